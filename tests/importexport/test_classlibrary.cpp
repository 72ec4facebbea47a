// The class rules: splitting, the ancestor of a form class and the rule
// trees of the libraries.
#include "test_formimport_fixture.h"

#include "util/IniFiles.h"

// A line has the shape class|object.property=value. The table pins where the path is cut:
// Self.Font.Name gives the object Self and the property Font.Name, but an indexed element stays
// with the object, so LV.Columns[1].Caption gives LV.Columns[1] and Caption. Lines.Strings comes
// back as Lines.Text, while Strings.Other keeps its name. An empty value is accepted; an empty
// object or property, or a missing bar or dot, is refused.
TEST(SplitFormLine, Cases)
{
    struct TCase
    {
        const char *Line;
        bool Ok;
        const char *Class, *Object, *Property, *Value;
    };
    const TCase cases[] = {
        {"TLabel|Label1.Caption=Hello", true, "TLabel", "Label1", "Caption", "Hello"},
        {"TForm1|Self.Font.Name=Sans", true, "TForm1", "Self", "Font.Name", "Sans"},
        {"TMemo|M.Lines.Strings=a\\nb", true, "TMemo", "M", "Lines.Text", "a\\nb"},
        {"TX|M.Strings.Other=v", true, "TX", "M", "Strings.Other", "v"},
        {"TListView.Columns[]|LV.Columns[1].Caption=Size", true, "TListView.Columns[]", "LV.Columns[1]", "Caption",
         "Size"},
        {"TA.C[].D[]|A.C[0].D[2].Text=x", true, "TA.C[].D[]", "A.C[0].D[2]", "Text", "x"},
        {"TLabel|Label1.Caption=", true, "TLabel", "Label1", "Caption", ""},
        {"TLabel|.Caption=x", false},
        {"TLabel|Label1.=x", false},
        {"TLabel Label1.Caption=x", false},
        {"TLabel|Label1Caption=x", false},
    };
    for (const TCase &c : cases) {
        QString cls, object, property, value;
        ASSERT_EQ(SplitFormLine(c.Line, cls, object, property, value), c.Ok) << c.Line;
        // Refused rows leave the four expected strings null, so the loop moves on before comparing
        // them. What the out parameters hold after a refusal is not pinned.
        if (!c.Ok)
            continue;
        EXPECT_EQ(cls, c.Class) << c.Line;
        EXPECT_EQ(object, c.Object) << c.Line;
        EXPECT_EQ(property, c.Property) << c.Line;
        EXPECT_EQ(value, c.Value) << c.Line;
    }
}

// Elements are cut at commas, the space before an element is dropped, and quotes keep an element
// with inner spaces together. SplitSkipElement then cuts at the first equals sign only: A=b=c
// gives the property A and the mask b=c. Tag= and a bare Tag both give an empty mask.
TEST(SplitRuleValue, ElementsAndMasks)
{
    EXPECT_EQ(SplitRuleValue("Caption,Hint"), (QStringList{"Caption", "Hint"}));
    EXPECT_EQ(SplitRuleValue(" Caption, Hint"), (QStringList{"Caption", "Hint"}));
    EXPECT_EQ(SplitRuleValue("\"Caption=a b\",Tag=5"), (QStringList{"Caption=a b", "Tag=5"}));
    EXPECT_TRUE(SplitRuleValue("").isEmpty());
    for (const auto &[element, property, mask] :
         std::vector<std::array<const char *, 3>>{{"Tag=5", "Tag", "5"}, {"Tag=", "Tag", ""}, {"Tag", "Tag", ""},
                                                 {"A=b=c", "A", "b=c"}}) {
        QString p, m;
        SplitSkipElement(element, p, m);
        EXPECT_EQ(p, property) << element;
        EXPECT_EQ(m, mask) << element;
    }
}

struct TAncestor : TFormImportFixture
{
    // Opening for writing empties an existing file, so a second call with the same name replaces
    // the unit. The file is closed on return, before the caller uses the path.
    QString WriteUnit(const QString &name, const QByteArray &text)
    {
        QFile f(Templates.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return Templates.filePath(name);
    }
};

TEST_F(TAncestor, MasksThenUnitThenTForm)
{
    TClassLibrary lib;
    // The last argument is the key and the third its value, so list 3 maps the ancestor TfrmBase
    // to the masks of the form classes that descend from it.
    lib.AddEntries(nullptr, 3, "TfrmDlg*,TfrmWiz*", "TfrmBase");
    EXPECT_EQ(GetFormAncestorClass("TfrmDlgOptions", lib, QString()), "TfrmBase");
    EXPECT_EQ(GetFormAncestorClass("TfrmOther", lib, QString()), "TForm");

    const QByteArray head = "unit Main;\ninterface\ntype\n";
    WriteUnit("Main.pas", head + "  TfrmOther = class(TfrmBase)\n  end;\n");
    const QString form = WriteUnit("Main.lfm", "object frmOther: TfrmOther\nend\n");
    EXPECT_EQ(GetFormAncestorClass("TfrmOther", lib, form), "TfrmBase");
    EXPECT_EQ(GetFormAncestorClass("tfrmother", lib, form), "TfrmBase") << "the lower-cased search";

    // The search goes by the text of the declaration: without spaces round the equals sign it is
    // not found, and the answer falls back to TForm.
    WriteUnit("Main.pas", head + "  TfrmOther=class(TfrmBase)\n");
    EXPECT_EQ(GetFormAncestorClass("TfrmOther", lib, form), "TForm") << "other spacing";
    // The 8200 spaces alone exceed 8192, so the declaration starts too late whatever the length of
    // the head.
    WriteUnit("Main.pas", head + QByteArray(8200, ' ') + "  TfrmOther = class(TfrmBase)\n");
    EXPECT_EQ(GetFormAncestorClass("TfrmOther", lib, form), "TForm") << "past the first 8192 bytes";

    QFile::remove(Templates.filePath("Main.pas"));
    // TfrmPP is an ancestor no earlier unit used, so this answer can only come from the .pp file.
    WriteUnit("Main.pp", head + "  TfrmOther = class(TfrmPP)\n");
    EXPECT_EQ(GetFormAncestorClass("TfrmOther", lib, form), "TfrmPP");
}

TEST_F(TFormImportFixture, ManagerReadsTheRulesOfThePlatformPerLibrary)
{
    Library("rules.zlb", "[VCL.class.properties]\nTLabel=Caption, Hint,Caption\n"
                         "[VCL.skip.classes]\nTPanel=Tag=5,Tag=,Visible\n"
                         "[FMX.class.properties]\nTLabel=Text\n");
    Library("cprops.zlb", "[VCL.class.properties]\nTLabel=Hint\n");
    TClassLibManager m;
    m.LoadLibraries(S, 2); // LCL reads the VCL sections
    // TLabel stands in the tree once for each library that has it, here rules and cprops. The
    // trees keep the libraries apart, unlike the merged lists checked at the end.
    ASSERT_EQ(m.Trees[1].size(), 2u);
    const TClassLibItem *rules = m.FindClass(1, "tlabel", "rules");
    ASSERT_TRUE(rules);
    ASSERT_EQ(rules->Children.size(), 2u) << "a property is listed once";
    EXPECT_EQ(rules->Children[1].Name, "Hint");
    ASSERT_TRUE(m.FindClass(1, "TLabel", ""));
    const TClassLibItem *panel = m.FindClass(0, "TPanel", "rules");
    ASSERT_TRUE(panel);
    // Repeated properties are kept here because their masks differ: Tag=5 and Tag= are two rules.
    // The mask goes into Value, and a bare Visible is a third rule.
    ASSERT_EQ(panel->Children.size(), 3u);
    EXPECT_EQ(panel->Children[0].Name, "Tag");
    EXPECT_EQ(panel->Children[0].Value, "5");
    EXPECT_EQ(panel->Children[1].Value, "");
    EXPECT_EQ(panel->Children[2].Name, "Visible");
    // The user library cprops.zlb goes by the empty name, other libraries by their file name
    // without extension.
    EXPECT_EQ(m.OfferedNames, (QStringList{"", "rules"}));
    // The in-memory rules merge both libraries (in the list's order).
    EXPECT_EQ(ClassLibraryVCL.List(1).Values("TLabel"), "Hint,Caption, Hint,Caption");
    // Platform 2 was loaded, yet the FMX list holds its rule too.
    EXPECT_EQ(ClassLibraryFMX.List(1).Values("TLabel"), "Text");
}

TEST_F(TFormImportFixture, SystemLibrariesAreNeverWritten)
{
    Library("sys.zlb", "[VCL.class.properties]\nTLabel=Caption\n");
    QFile list(Templates.filePath("syszlb.lst"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The list names one library a line without its extension; the blank line and the spaces round
    // the name must be ignored.
    list.write("\n sys \n");
    list.close();
    const QByteArray before = [&] {
        QFile f(Templates.filePath("sys.zlb"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    TClassLibManager m;
    m.LoadLibraries(S, 0);
    ASSERT_EQ(m.SystemNames, QStringList{"sys"});
    ASSERT_TRUE(m.FindClass(1, "TLabel", "sys"));
    EXPECT_TRUE(m.FindClass(1, "TLabel", "sys")->System);
    // An unknown property of a system class goes into the user library.
    TFormLines lines{{"TLabel|L.Hint=tip", dpkString}};
    m.FillUnknownProperties(lines, "TForm1", "TForm");
    // The arguments are the index of the class in Unknown, the index of the property in that class
    // and the target tree. Tree 1 takes class properties, tree 0 skip rules.
    ASSERT_TRUE(m.AddFromUnknown(0, 0, 1));
    ASSERT_TRUE(m.SaveLibraries(S, Errors)) << Errors.Text().toStdString();
    QFile f(Templates.filePath("sys.zlb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    TMemIniFile user;
    ASSERT_TRUE(user.LoadFromFile(Templates.filePath("cprops.zlb")));
    EXPECT_EQ(user.ReadString("VCL.class.properties", "TLabel"), "Hint");
    EXPECT_EQ(user.ReadString(libraryfile::kHeader, libraryfile::kDescription),
              "User defined visual components classes and properties");
    // Saving also refreshes the lists in memory. The system library's Caption comes before the
    // user library's Hint.
    EXPECT_EQ(ClassLibraryVCL.List(1).Values("TLabel"), "Caption,Hint");
}

TEST_F(TFormImportFixture, UnknownLinesUnderTheAncestorWithSamples)
{
    TClassLibManager m;
    TFormLines lines{
        {"TfrmMain|Self.Note=one", dpkString},
        {"TfrmMain|Self.Note=two", dpkString},
        {"TfrmMain.Items[]|Self.Items[0].Text=x", dpkString},
        {"TListView.Columns[]|LV.Columns[0].Caption=" + QString(200, u'c'), dpkString},
        {"broken line", dpkString},
    };
    m.FillUnknownProperties(lines, "TfrmMain", "TForm");
    // A line that cannot be split is emptied in the caller's own list and adds nothing to Unknown.
    EXPECT_TRUE(lines[4].Text.isEmpty());
    // Five lines give three classes. The two Note lines share one property with two samples, and
    // TfrmMain is replaced by its ancestor TForm, also as the first part of TfrmMain.Items[].
    ASSERT_EQ(m.Unknown.size(), 3u);
    EXPECT_EQ(m.Unknown[0].Name, "TForm");
    ASSERT_EQ(m.Unknown[0].Children.size(), 1u);
    EXPECT_EQ(m.Unknown[0].Children[0].Name, "Note");
    EXPECT_EQ(m.Unknown[0].Children[0].Samples, "TfrmMain.Self.Note = one\r\n---\r\nTfrmMain.Self.Note = two");
    EXPECT_EQ(m.Unknown[1].Name, "TForm.Items[]");
    EXPECT_EQ(m.Unknown[2].Name, "TListView.Columns[]");
    EXPECT_EQ(m.Unknown[2].Children[0].Name, "Caption");
    // The 200-character value is shortened and the cut marked; the check asks for at least 128
    // characters before the mark.
    EXPECT_TRUE(m.Unknown[2].Children[0].Samples.endsWith(QString(128, u'c') + " ..."));

    // A mask takes the value of the first sample; a whole class has no masks.
    ASSERT_TRUE(m.AddFromUnknown(0, 0, 0));
    const TClassLibItem *form = m.FindClass(0, "TForm", "");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Children[0].Name, "Note");
    EXPECT_EQ(form->Children[0].Value, "one");
    // Index 1 now means TListView.Columns[]: moving Note took the last property of TForm, so that
    // class left Unknown and the others moved up by one. The property index -1 takes the class as
    // a whole.
    ASSERT_TRUE(m.AddFromUnknown(1, -1, 0));
    EXPECT_TRUE(m.FindClass(0, "TListView.Columns[]", "")->Children.empty());
    EXPECT_EQ(m.Unknown.size(), 1u);
    EXPECT_FALSE(m.AddFromUnknown(0, 0, 3)) << "no form classes from unknown lines";
    EXPECT_TRUE(m.Modified);
}

TEST_F(TFormImportFixture, RefusedSaveIsReported)
{
    Library("rules.zlb", "[VCL.class.properties]\nTLabel=Caption\n");
    // A folder where the user library belongs.
    ASSERT_TRUE(QDir(Templates.path()).mkdir("cprops.zlb"));
    TClassLibManager m;
    m.LoadLibraries(S, 0);
    TFormLines lines{{"TLabel|L.Hint=tip", dpkString}};
    m.FillUnknownProperties(lines, "TForm1", "TForm");
    // The new Hint rule belongs to the user library, so the save has to write cprops.zlb, where
    // the folder stands.
    m.AddFromUnknown(0, 0, 1);
    EXPECT_FALSE(m.SaveLibraries(S, Errors));
    EXPECT_TRUE(Errors.HasErrors());
    EXPECT_EQ(ClassLibraryVCL.List(1).Values("TLabel"), "Caption") << "the rules in memory stay";
}
