// Form lines: the line layout, the form class, collections, string lists
// and the length limit.
#include "importexport/zelDFM.h"
#include "util/CodePageUtils.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Puts the numeric value of Kind in front of each text, so renumbering that enum changes the
// expectations below. formClass is a copy; the class found by the parser gets out only through
// classOut. A parse failure is reported but does not stop the caller.
QStringList Lines(const QByteArray &form, QString formClass = {}, int maxStrLen = 65535,
                  QString *classOut = nullptr)
{
    TFormLines lines;
    QString error;
    EXPECT_TRUE(FormTextToLines(form, lines, formClass, error, maxStrLen)) << error.toStdString();
    if (classOut)
        *classOut = formClass;
    QStringList out;
    for (const TFormLine &l : lines)
        out << QString::number(int(l.Kind)) + u' ' + l.Text;
    return out;
}

// Mixes values that give a line with ones that give none: the set, the binary data and the float
// are left out. The TImage has no name, so its Tag is left out too, yet the named Label1 inside it
// still counts.
const QByteArray Form1 = "object Form1: TForm1\n"
                         "  Caption = 'Main'#13#10'window'#9'!'\n"
                         "  Font.Height = -11\n"
                         "  Anchors = [akLeft]\n"
                         "  Picture.Data = {00FF}\n"
                         "  Scale = 1.5\n"
                         "  Color = clBtnFace\n"
                         "  Columns = <item Caption = 'c' end>\n"
                         "  object Panel1: TPanel\n"
                         "    Caption = 'P'\n"
                         "    object Button1: TButton\n"
                         "      Caption = 'B'\n"
                         "    end\n"
                         "  end\n"
                         "  object TImage\n"
                         "    Tag = 1\n"
                         "    object Label1: TLabel\n"
                         "      Caption = 'L'\n"
                         "    end\n"
                         "  end\n"
                         "  object Edit1: TEdit\n"
                         "    Text = 'E'\n"
                         "  end\n"
                         "end\n";

// A line reads class, bar, component, property, value. Button1 sits inside Panel1 but is not
// prefixed with it, and CR LF in a text becomes one escaped \n. Inside a collection the class side
// gets "Columns[]" without a number, while the path side carries the index, "Columns[0]".
TEST(FormLines, LayoutOrderAndKinds)
{
    QString formClass;
    EXPECT_EQ(Lines(Form1, {}, 65535, &formClass), (QStringList{
        "1 TForm1|Self.Caption=Main\\nwindow\\t!",
        "2 TForm1|Self.Font.Height=-11",
        "0 TForm1|Self.Color=clBtnFace",
        "1 TForm1.Columns[]|Self.Columns[0].Caption=c",
        "1 TPanel|Panel1.Caption=P",
        "1 TButton|Button1.Caption=B",
        "1 TLabel|Label1.Caption=L",
        "1 TEdit|Edit1.Text=E",
    }));
    EXPECT_EQ(formClass, "TForm1") << "an empty form class receives the root's class";
}

TEST(FormLines, GivenFormClassReplacesTheRootClass)
{
    QString formClass;
    const QStringList lines = Lines(Form1, "TfrmMain", 65535, &formClass);
    EXPECT_EQ(formClass, "TfrmMain");
    EXPECT_EQ(lines.value(0), "1 TfrmMain|Self.Caption=Main\\nwindow\\t!");
    // Index 3 is the collection, because the set, the binary data and the float before it gave no
    // lines. The replacement class also reaches the collection's class path, while child controls
    // keep their own class.
    EXPECT_EQ(lines.value(3), "1 TfrmMain.Columns[]|Self.Columns[0].Caption=c");
    EXPECT_EQ(lines.value(4), "1 TPanel|Panel1.Caption=P");
}

// A root without a name still gives lines, unlike the nameless TImage in Form1, and "inherited" is
// read the same way as "object".
TEST(FormLines, RootIsSelfWhateverItsName)
{
    EXPECT_EQ(Lines("object TForm2\n  Tag = 7\nend"), QStringList{"2 TForm2|Self.Tag=7"});
    EXPECT_EQ(Lines("inherited frmX: TfrmX\n  Tag = 7\nend"), QStringList{"2 TfrmX|Self.Tag=7"});
}

TEST(FormLines, StringLists)
{
    // The first value decides: a list that starts with a number or an identifier, or is empty,
    // gives no line. After a leading string, a number becomes an empty entry and an identifier its
    // own name, so ('a' 5 x 'b') turns into a, empty, x, b. A CR LF inside an entry looks the same
    // as the break between two entries.
    struct { const char *value; QStringList lines; } cases[] = {
        {"('a' 'b' 'c')", {"5 TF|Self.Lines.Strings=a\\nb\\nc"}},
        {"('a' 5 x 'b')", {"5 TF|Self.Lines.Strings=a\\n\\nx\\nb"}},
        {"(x 'a')", {}},
        {"(1 'a')", {}},
        {"()", {}},
        {"('one'#13#10'two' 'x'#9)", {"5 TF|Self.Lines.Strings=one\\ntwo\\nx\\t"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Lines(QByteArray("object F: TF\n  Lines.Strings = ") + c.value + "\nend"), c.lines) << c.value;
}

TEST(FormLines, TextsLongerThanTheLimit)
{
    // With a limit of 10, these two lie exactly on it and one above it.
    const QByteArray at = "'" + QByteArray(10, 'x') + "'";
    const QByteArray over = "'" + QByteArray(11, 'x') + "'";
    auto one = [](const QByteArray &value) {
        return Lines("object F: TF\n  P = " + value + "\nend", {}, 10);
    };
    EXPECT_EQ(one(at), QStringList{"1 TF|Self.P=xxxxxxxxxx"});
    EXPECT_EQ(one(over), QStringList{"1 TF|Self.P= "}) << "an over-long string is one blank";
    EXPECT_EQ(one("'" + QByteArray(6, 'x') + "'#13#10'xx'"), QStringList{"1 TF|Self.P=xxxxxx\\nxx"})
        << "the limit counts the text before escaping";
    // The breaks between entries count as two characters each: 4 + 2 + 4 = 10 fits, 4 + 2 + 5 = 11
    // does not.
    EXPECT_EQ(one("('xxxx' 'xxxx')"), QStringList{"5 TF|Self.P=xxxx\\nxxxx"});
    EXPECT_EQ(one("('xxxx' 'xxxxx')"), QStringList{}) << "an over-long list gives no line";

    // 600 letters and 599 breaks of two characters make 1798. The line from Lines is 12 longer, 2
    // for the kind and its blank and 10 for "TF|Self.P="; an escaped \n is as long as CR LF, so
    // escaping adds nothing here.
    QByteArray many = "(";
    for (int i = 0; i < 600; ++i)
        many += "'a' ";
    many += ")";
    EXPECT_EQ(one(many), QStringList{});
    // 600 texts joined by CR LF: 1798 characters.
    EXPECT_EQ(Lines("object F: TF\n  P = " + many + "\nend", {}, 1798).value(0).size(), 2 + 10 + 1798);
    EXPECT_EQ(Lines("object F: TF\n  P = " + many + "\nend", {}, 1797), QStringList{});

    // The default limit of the setting: 65535 characters.
    TFormLines lines;
    QString formClass, error;
    // Leaves the limit argument out, so that the default applies: P is one character over it and Q
    // exactly on it.
    ASSERT_TRUE(FormTextToLines("object F: TF\n  P = '" + QByteArray(65536, 'y') + "'\n  Q = '"
                                    + QByteArray(65535, 'y') + "'\nend",
                                lines, formClass, error));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].Text, "TF|Self.P= ");
    // Text is read directly here, without the kind in front, so only the 10 characters of
    // "TF|Self.Q=" are added.
    EXPECT_EQ(lines[1].Text.size(), 65535 + 10);
}

TEST(FormLines, Collections)
{
    // The explicit "[5]" has no effect: items are numbered by position, so the first is
    // Columns[0]. Nested collections extend the class path, as in "Columns[].Sub[].Deep[]". The
    // inner "columns" has its parent's name apart from case, so the class path stays
    // "TListView.Columns[]" and only the component path shows the extra level.
    const QByteArray form = "object F: TF\n"
                            "  object ListView1: TListView\n"
                            "    Columns = <\n"
                            "      item [5]\n"
                            "        Caption = 'A'\n"
                            "        Width = 50\n"
                            "      end\n"
                            "      item\n"
                            "        Caption = 'B'\n"
                            "        Sub = <item Items.Strings = ('s') end item Deep = <item Caption = 'D' end> end>\n"
                            "        columns = <item Caption = 'same' end>\n"
                            "      end>\n"
                            "  end\n"
                            "end\n";
    EXPECT_EQ(Lines(form), (QStringList{
        "1 TListView.Columns[]|ListView1.Columns[0].Caption=A",
        "2 TListView.Columns[]|ListView1.Columns[0].Width=50",
        "1 TListView.Columns[]|ListView1.Columns[1].Caption=B",
        "5 TListView.Columns[].Sub[]|ListView1.Columns[1].Sub[0].Items.Strings=s",
        "1 TListView.Columns[].Sub[].Deep[]|ListView1.Columns[1].Sub[1].Deep[0].Caption=D",
        "1 TListView.Columns[]|ListView1.Columns[1].columns[0].Caption=same",
    }));
}

TEST(FormLines, MalformedFormAddsNothing)
{
    TFormLines lines{{"kept", dpkString}};
    QString formClass, error;
    EXPECT_FALSE(FormTextToLines("object F: TF\n  Caption = 'x'\n  Top = ;\nend", lines, formClass, error));
    EXPECT_EQ(error, "Invalid property value on line 3");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].Text, "kept");
    EXPECT_TRUE(formClass.isEmpty());
}

TEST(FormLines, LinesAreAppended)
{
    // Entries already in the list stay in front, so one list can gather the lines of several
    // forms.
    TFormLines lines{{"first", dpkString}};
    QString formClass, error;
    ASSERT_TRUE(FormTextToLines("object F: TF\n  Tag = 1\nend", lines, formClass, error));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].Text, "TF|Self.Tag=1");
    EXPECT_EQ(lines[1].Kind, dpkInteger);
}

TEST(FormLines, BytesOutsideUtf8FollowTheAnsiSetting)
{
    // The code page is a process-wide setting, so it is put back right after the conversion,
    // before the results are compared.
    const QByteArray before = AnsiCodePage();
    ASSERT_TRUE(SetAnsiCodePage("CP1251"));
    // The decision is made per value, not per form. CF F0 E8 is not valid UTF-8 and is read as
    // three Cyrillic letters through CP1251, while C3 A9 is valid UTF-8 and stays one accented
    // letter, although CP1251 could read it as two characters.
    const QStringList cyrillic = Lines("object F: TF\n  C = '\xCF\xF0\xE8'\n  U = '\xC3\xA9'\nend");
    SetAnsiCodePage(before);
    EXPECT_EQ(cyrillic, (QStringList{QString::fromUtf8("1 TF|Self.C=\xD0\x9F\xD1\x80\xD0\xB8"),
                                     QString::fromUtf8("1 TF|Self.U=\xC3\xA9")}));
}

} // namespace
