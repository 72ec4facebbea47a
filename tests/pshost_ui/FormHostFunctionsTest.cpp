// The host functions over component classes: property paths under a built
// form and under global roots, global components, actions, LoadDFMForm and
// the colour routines, called as a script calls them.
#include "ScriptFormsTestApp.h"

#include "platform/forms/FormBuilder.h"
#include "platform/pshost/PSResources.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using pshost::TFormPropObjects;
using pscript::TPSValue;

// Edit1 sits inside Panel1 so the tests can tell a component's owner from its parent. Memo1 has
// two lines and StatusBar1 two items, numbered 0 and 1, so a higher index names nothing.
const char *const PathForm =
    "object PathForm: TForm\n"
    "  Caption = 'Paths'\n"
    "  object Panel1: TPanel\n"
    "    Align = alTop\n"
    "    object Edit1: TEdit\n"
    "      Text = 'inner'\n"
    "      Font.Size = 11\n"
    "    end\n"
    "  end\n"
    "  object Memo1: TMemo\n"
    "    Lines.Strings = (\n      'a'\n      'b')\n"
    "  end\n"
    "  object StatusBar1: TStatusBar\n"
    "    Panels = <\n      item\n        Text = 'zero'\n      end\n      item\n        Text = 'one'\n      end>\n"
    "  end\n"
    "end\n";

// Each test builds a form of its own, so writes made by one test do not show in another. Form is
// null when the build gives no form, which is why the tests assert it before the first path.
struct TPathForm {
    TPathForm()
    {
        // Qt needs the application object before a widget is created, and the form classes are
        // installed here too, so this call must stay ahead of the build.
        ScriptFormsTestApp();
        Built = forms::BuildFormFromData(QByteArray(PathForm), nullptr);
        // Form becomes the owner. Built is kept for its Errors, and its Form member still points
        // to the same object, so it must not be deleted or given to a second owner.
        Form.reset(Built.Form);
    }
    forms::TFormBuildResult Built;
    std::unique_ptr<forms::TForm> Form;
};

TEST(FormPropertyPaths, ReadUnderARootComponent)
{
    TPathForm f;
    ASSERT_TRUE(f.Form) << f.Built.Errors.join(QLatin1Char('\n')).toStdString();
    struct TCase {
        const char *Path;
        const char *Text;
    };
    // A path that breaks at some segment reads as an empty string, the same as an empty property
    // would. The two list rows differ at the end: lines a and b give "a,b" as CommaText, but
    // "a\nb\n" as Text, with a line break after the last line too.
    const TCase cases[] = {
        {"Caption", "Paths"},
        {"Edit1.Text", "inner"},              // owned by the form, whatever its parent
        {"Panel1.Edit1.Text", ""},            // components are owned by the form, not the panel
        {"Edit1.Font.Size", "11"},            // object-valued property
        {"Panel1.Align", "alTop"},            // enumerations as text
        {"Memo1.Lines.CommaText", "a,b"},     // list texts
        {"Memo1.Lines.Text", "a\nb\n"},
        {"StatusBar1.Panels[1].Text", "one"}, // collection item by ID
        {"StatusBar1.Panels[7].Text", ""},
        {"StatusBar1.Panels[x].Text", ""},    // not a number: ID -1
        {"Missing1.Text", ""},                // unresolved: empty, no error
        {"Edit1.Nothing", ""},
        {"Edit1.", ""},
    };
    for (const TCase &c : cases) {
        // The pool turns the native form into the object value that the property functions take as
        // their root. A new one for each row keeps objects handed out for an earlier path out of
        // this read.
        TFormPropObjects pool;
        EXPECT_EQ(pshost::ReadPropertyStr(pool.Get(f.Form.get()), QLatin1String(c.Path)), QString::fromUtf8(c.Text))
            << c.Path;
    }
    TFormPropObjects pool;
    // The string form above cannot tell a missing path from an empty text. ReadProperty can: it
    // gives a value of kind Empty when the path does not resolve.
    EXPECT_EQ(pshost::ReadProperty(pool.Get(f.Form.get()), QStringLiteral("Missing1.Text")).k, pscript::VK::Empty);
    EXPECT_EQ(pshost::ReadProperty(pool.Get(f.Form.get()), QStringLiteral("Edit1.Font.Size")).toInt(), 11);
}

TEST(FormPropertyPaths, WriteUnderARootComponent)
{
    TPathForm f;
    ASSERT_TRUE(f.Form);
    struct TCase {
        const char *Path;
        TPSValue Value;
        const char *ReadBack;
    };
    // The rows share one form and run in order, so moving one can change another's result. Ordinal
    // 5 counts from alNone as 0 (top 1, bottom 2, left 3, right 4) and reads back as alClient, and
    // the alNowhere row expects alClient because that row ran before it.
    const TCase cases[] = {
        {"Edit1.Text", TPSValue::Str(QStringLiteral("new")), "new"},
        {"Panel1.Align", TPSValue::Str(QStringLiteral("alBottom")), "alBottom"},
        {"Panel1.Align", TPSValue::Int(5), "alClient"},
        {"Panel1.Align", TPSValue::Str(QStringLiteral("alNowhere")), "alClient"}, // does not fit: unchanged
        {"Edit1.Font.Size", TPSValue::Int(14), "14"},
        {"Memo1.Lines.Text", TPSValue::Str(QStringLiteral("x\ny")), "x\ny\n"},
        {"StatusBar1.Panels[0].Text", TPSValue::Str(QStringLiteral("first")), "first"},
        {"Edit1.Visible", TPSValue::Str(QStringLiteral("False")), "False"},
    };
    for (const TCase &c : cases) {
        TFormPropObjects pool;
        // The value is read back by the same path, not compared with what was passed in, so a
        // conversion shows: the memo takes "x\ny" and returns it with a closing line break.
        pshost::WriteProperty(pool.Get(f.Form.get()), QLatin1String(c.Path), c.Value);
        EXPECT_EQ(pshost::ReadPropertyStr(pool.Get(f.Form.get()), QLatin1String(c.Path)), QString::fromUtf8(c.ReadBack))
            << c.Path;
    }
    // Unresolved paths write nothing.
    TFormPropObjects pool;
    pshost::WritePropertyStr(pool.Get(f.Form.get()), QStringLiteral("Missing1.Text"), QStringLiteral("x"));
    pshost::WritePropertyStr(pool.Get(f.Form.get()), QStringLiteral("StatusBar1.Panels[9].Text"), QStringLiteral("x"));
    // The memo still holds the two lines that the table wrote, x and y, so neither failed write
    // has landed there.
    EXPECT_EQ(pshost::ReadPropertyStr(pool.Get(f.Form.get()), QStringLiteral("Memo1.Lines.CommaText")),
              QStringLiteral("x,y"));
}

TEST(FormPropertyPaths, GlobalRoots)
{
    TPathForm f;
    ASSERT_TRUE(f.Form);
    struct TCase {
        const char *Path;
        const char *Text;
    };
    // The first segment is looked up as a form's name. When no form has it, the remaining segments
    // are read from the application, so "NoSuchForm.Title" and plain "Title" give the same text.
    const TCase cases[] = {
        {"PathForm.Caption", "Paths"},
        {"pathform.Edit1.Text", "inner"}, // the form's name without case
        {"NoSuchForm.Title", "test_pshost_ui"}, // first segment dropped, the application is the root
        {"Title", "test_pshost_ui"},
    };
    // The application's title is read from Qt's display name, so it has to be set before the loop
    // for the two Title rows to match.
    QApplication::setApplicationDisplayName(QStringLiteral("test_pshost_ui"));
    for (const TCase &c : cases) {
        TFormPropObjects pool;
        pshost::TFormGlobals globals(pool);
        // Nothing registers the form in this test: building it was enough for the global lookup to
        // find it by name.
        EXPECT_EQ(pshost::ReadGlobalProperty(globals, QLatin1String(c.Path)).toString(), QString::fromUtf8(c.Text))
            << c.Path;
    }
    TFormPropObjects pool;
    pshost::TFormGlobals globals(pool);
    // Written through the global root and read back through the form itself, which shows that both
    // ways reach the same Edit1.
    pshost::WriteGlobalProperty(globals, QStringLiteral("PathForm.Edit1.Text"), TPSValue::Str(QStringLiteral("g")));
    EXPECT_EQ(pshost::ReadPropertyStr(pool.Get(f.Form.get()), QStringLiteral("Edit1.Text")), QStringLiteral("g"));
    // FindGlobalObject: the holder of the property the rest names.
    auto object = [&](const char *path) {
        // ObjectOf takes the native object out of the script value, so results can be compared by
        // pointer. A path that finds nothing gives null.
        return TFormPropObjects::ObjectOf(pshost::FindGlobalObject(globals, QLatin1String(path)));
    };
    // The dot decides. A form's name alone gives null, while "PathForm." with nothing after the
    // dot gives the form itself.
    EXPECT_EQ(object("PathForm"), nullptr);
    EXPECT_EQ(object("PathForm."), f.Form.get());
    EXPECT_EQ(object("PathForm.Edit1"), f.Form->FindComponent(QStringLiteral("Edit1")));
    EXPECT_EQ(object("PathForm.Edit1.Font")->ClassName(), QStringLiteral("TFont"));
    EXPECT_EQ(object("Other.Edit1"), nullptr);
}

TEST(FormHostFunctions, ScriptCallsTheDeclarations)
{
    QTemporaryDir dir;
    const QString dfmPath = dir.filePath(QStringLiteral("extra.dfm"));
    {
        // The inner block destroys the QFile, which flushes and closes it, so the text is on disk
        // before the script loads it.
        QFile file(dfmPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Act1 names a routine of the calling script, and Act2 is disabled and has no handler, so
        // the two give different answers to ActionEnabled and ActionExecute.
        file.write("object ExtraForm: TForm\n  Caption = 'From file'\n"
                   "  object Act1: TAction\n    OnExecute = Act1Execute\n  end\n"
                   "  object Act2: TAction\n    Enabled = False\n  end\nend\n");
    }
    // Each call prints its outcome, so one output text checks them in order. Act1Execute writes
    // "executed" while the arguments of the surrounding Writeln are still being worked out, hence
    // that line comes before "True False False". ActionUpdate gives False as Act1 has no update
    // handler. The file path replaces %1 inside a Pascal string, so it must not contain an
    // apostrophe.
    const QString script = QStringLiteral(
        "var F: TForm; O: TObject;\n"
        "procedure Act1Execute(Sender: TObject);\nbegin\n  Writeln('executed');\nend;\n"
        "begin\n"
        "  WritePropertyStr(Self, 'Edit1.Text', 'by path');\n"
        "  Writeln(ReadPropertyStr(Self, 'Edit1.Text') + '|' + ReadPropertyStr(Self, 'Gone1.Text') + '|');\n"
        "  WriteProperty(Self, 'Edit1.Tag', 42);\n"
        "  Writeln(IntToStr(ReadProperty(Self, 'Edit1.Tag')) + ' ' + IntToStr(Edit1.Tag));\n"
        "  WriteGlobalProperty('Form1.Caption', 'global');\n"
        "  Writeln(ReadGlobalProperty('form1.Caption') + ' ' + Self.Caption);\n"
        "  O := FindGlobalObject('Form1.Edit1.Font');\n"
        "  Writeln(O.ClassName);\n"
        "  Writeln(FindGlobalComponent('FORM1').Name);\n"
        "  if FindGlobalComponent('Nothing') = nil then Writeln('nil');\n"
        "  F := LoadDFMForm(nil, '%1');\n"
        "  Writeln(F.Caption);\n"
        "  Writeln(BoolToStr(ActionEnabled(F.FindComponent('Act1')), True) + ' '"
        " + BoolToStr(ActionEnabled(F.FindComponent('Act2')), True) + ' ' + BoolToStr(ActionEnabled(Self), True));\n"
        "  Writeln(BoolToStr(ActionExecute(F.FindComponent('Act1')), True) + ' '"
        " + BoolToStr(ActionExecute(F.FindComponent('Act2')), True) + ' ' + BoolToStr(ActionUpdate(F.FindComponent('Act1')), True));\n"
        "  if LoadDFMForm(nil, 'missing.dfm') = nil then Writeln('no form');\n"
        "  if LoadDFMForm(nil, 'EMBEDDED.DFM') <> nil then Writeln(FindGlobalComponent('Embedded1').Name);\n"
        "  Writeln(IntToStr(ColorToRGB(clRed)) + ' ' + IntToStr(ColorToRGB(clBtnFace)) + ' ' + IntToStr(ColorToRGB(RGB(1, 2, 3))));\n"
        "  Writeln(IntToStr(StringToColor('clBlue')) + ' ' + IntToStr(StringToColor('$00123456')) + ' '"
        " + IntToStr(StringToColor('rubbish')));\n"
        "end.\n").arg(dfmPath);
    auto w = FormWrapper("", "object Form1: TForm\n  object Edit1: TEdit\n  end\nend\n");
    w->SetScriptText(script);
    pshost::TResourceEntry embedded;
    embedded.Name = QStringLiteral("EMBEDDED.DFM");
    embedded.Data = "object Embedded1: TForm\nend\n";
    // This has to follow FormWrapper, which sets up the host's globals again on each call.
    // LoadDFMForm finds the entry by its name although no such file exists.
    pshost::HostGlobals().Resources.Add(embedded);
    ASSERT_TRUE(w->Execute()) << w->GetMessages().toStdString() << w->ErrorText.toStdString();
    // Colours carry red in the lowest byte: RGB(1, 2, 3) is 1 + 2*256 + 3*65536 = 197121, clBlue
    // is 255*65536 = 16711680 and $00123456 is 1193046. Text that is no colour gives 0. The empty
    // part between the bars in the first line is the unresolved Gone1.
    EXPECT_EQ(w->StdOut(), QStringLiteral("by path||\r\n42 42\r\nglobal global\r\nTFont\r\nForm1\r\nnil\r\n"
                                          "From file\r\nTrue False False\r\nexecuted\r\nTrue False False\r\n"
                                          "no form\r\nEmbedded1\r\n"
                                          "255 15790320 197121\r\n16711680 1193046 0\r\n"));
    // The forms the script loaded for itself go with it; their handlers
    // would have no script left to run.
    w.reset();
    // The script never frees F or the embedded form, so finding neither by name shows that
    // destroying the wrapper released both.
    EXPECT_EQ(pshost::FindGlobalComponent(QStringLiteral("ExtraForm")), nullptr);
    EXPECT_EQ(pshost::FindGlobalComponent(QStringLiteral("Embedded1")), nullptr);
}

} // namespace
