// Script forms through the wrapper: handlers named in form text run the
// script's routines, Default and Cancel buttons, ModalResult, and the
// "[DFM Error]" texts with their lines.
#include "ScriptFormsTestApp.h"

#include "platform/forms/StdCtrls.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The two buttons differ in Default and Cancel, so Return and Escape pressed in Edit1 reach
// different handlers. Their results 1 and 2 are mrOk and mrCancel, the values ShowModal is
// expected to return.
const char *const DialogForm =
    "object Dialog1: TForm\n"
    "  ClientWidth = 300\n"
    "  ClientHeight = 120\n"
    "  object Edit1: TEdit\n"
    "    Left = 8\n"
    "  end\n"
    "  object OkButton: TButton\n"
    "    Top = 80\n"
    "    Caption = 'OK'\n"
    "    Default = True\n"
    "    ModalResult = 1\n"
    "    OnClick = OkButtonClick\n"
    "  end\n"
    "  object CancelButton: TButton\n"
    "    Left = 100\n"
    "    Top = 80\n"
    "    Caption = 'Cancel'\n"
    "    Cancel = True\n"
    "    ModalResult = 2\n"
    "    OnClick = CancelButtonClick\n"
    "  end\n"
    "end\n";

// The modal part runs when the script variable Modal is 1. Without it the main block just fills
// Edit1 and ends, so the same script serves the tests that click buttons on a form that is not
// modal.
const char *const DialogScript =
    "procedure OkButtonClick(Sender: TObject);\n"
    "begin\n  Writeln('ok ' + Edit1.Text);\nend;\n"
    "procedure CancelButtonClick(Sender: TObject);\n"
    "begin\n  Writeln('cancel ' + TButton(Sender).Caption);\nend;\n"
    "begin\n"
    "  Edit1.Text := 'typed';\n"
    "  if GetVariable('Modal') = '1' then\n"
    "    Writeln('result ' + IntToStr(Self.ShowModal));\n"
    "end.\n";

TEST(ScriptForms, HandlersNamedInFormTextRunScriptRoutines)
{
    auto w = FormWrapper(DialogScript, DialogForm);
    ASSERT_TRUE(w->Execute()) << w->ErrorText.toStdString();
    ASSERT_TRUE(w->Form());
    // The main block has finished by now, but its routines can still be called as event handlers
    // for as long as the wrapper lives.
    auto *ok = FormComponent<forms::TButton>("Dialog1", "OkButton");
    ASSERT_TRUE(ok);
    EXPECT_FALSE(w->Form()->Visible()); // shown by the message loop, not by building
    auto *form = dynamic_cast<forms::TForm *>(pshost::FindGlobalComponent(QStringLiteral("Dialog1")));
    form->Show();
    // Cleared so that the comparison below sees nothing but what the two clicks write.
    w->SetStdOut(QString());
    QTest::mouseClick(ok->Widget(), Qt::LeftButton);
    QTest::mouseClick(FormComponent<forms::TButton>("Dialog1", "CancelButton")->Widget(), Qt::LeftButton);
    EXPECT_EQ(w->StdOut(), QStringLiteral("ok typed\r\ncancel Cancel\r\n"));
    // On a form that is not modal the buttons' results are only stored.
    EXPECT_TRUE(w->Form()->Visible());
    // The OK click stored 1 first and the Cancel click replaced it with 2. Neither hid the form.
    EXPECT_EQ(form->ModalResult(), forms::mrCancel);
    // The form is the application's main form while the wrapper has it.
    EXPECT_EQ(pshost::ApplicationMainForm(), form);
    // The wrapper frees its form here, so ok and form point to destroyed objects from this line on
    // and must not be used.
    w.reset();
    EXPECT_EQ(pshost::FindGlobalComponent(QStringLiteral("Dialog1")), nullptr);
    EXPECT_EQ(pshost::ApplicationMainForm(), nullptr);
}

TEST(ScriptForms, DefaultAndCancelButtonsEndShowModal)
{
    struct TCase {
        Qt::Key Key;
        const char *Out;
    };
    const TCase cases[] = {
        {Qt::Key_Return, "ok typed\r\nresult 1\r\n"},
        {Qt::Key_Escape, "cancel Cancel\r\nresult 2\r\n"},
    };
    for (const TCase &c : cases) {
        auto w = FormWrapper(DialogScript, DialogForm);
        // Script variables are given as name=value and have to be in place before Execute, because
        // the main block reads Modal.
        w->ScriptVars().Add(QStringLiteral("Modal=1"));
        const Qt::Key key = c.Key;
        // Execute does not return while ShowModal runs, so the key press must be queued first. The
        // zero timer fires once the modal loop handles events. FormWrapper has to come before it,
        // as it creates the application that timers need.
        QTimer::singleShot(0, [key] {
            auto *edit = FormComponent<forms::TEdit>("Dialog1", "Edit1");
            ASSERT_TRUE(edit);
            // The key goes to the edit, not to a button, so it is the form that has to pass Return
            // to the Default button and Escape to the Cancel one.
            edit->SetFocus();
            QTest::keyClick(edit->Widget(), key);
        });
        ASSERT_TRUE(w->Execute()) << w->ErrorText.toStdString();
        // For Return the OK handler writes "ok typed", then its result 1 ends ShowModal, and the
        // main block goes on to write "result 1".
        EXPECT_EQ(w->StdOut(), QString::fromLatin1(c.Out)) << int(c.Key);
        EXPECT_FALSE(w->Form()->Visible());
    }
}

TEST(ScriptForms, ModalResultFromScriptEndsOnlyShowModal)
{
    // Shown without ShowModal, the form keeps 1 as its result and stays visible, giving "1 True".
    // The later ShowModal must start from a cleared result: the leftover 1 would otherwise end it
    // at once, while the expected 4 is the mrRetry set by the timer.
    const char *script =
        "procedure Timer1Timer(Sender: TObject);\n"
        "begin\n  Timer1.Enabled := False;\n  Self.ModalResult := mrRetry;\nend;\n"
        "begin\n"
        "  Self.Show;\n"
        "  Self.ModalResult := mrOk;\n"
        "  Writeln(IntToStr(Self.ModalResult) + ' ' + BoolToStr(Self.Visible, True));\n"
        "  Self.Hide;\n"
        "  Timer1.Enabled := True;\n"
        "  Writeln(IntToStr(Self.ShowModal));\n"
        "end.\n";
    // The timer starts disabled, so it cannot fire before the script enables it just ahead of
    // ShowModal. Its handler switches it off again, so it acts once.
    const char *dfm =
        "object Form1: TForm\n"
        "  object Timer1: TTimer\n    Enabled = False\n    Interval = 1\n    OnTimer = Timer1Timer\n  end\n"
        "end\n";
    auto w = FormWrapper(script, dfm);
    ASSERT_TRUE(w->Execute()) << w->ErrorText.toStdString();
    EXPECT_EQ(w->StdOut(), QStringLiteral("1 True\r\n4\r\n"));
}

TEST(ScriptForms, FormErrorsNameComponentAndLine)
{
    struct TCase {
        const char *Dfm;
        const char *Script;
        bool Compiles; // the script compiles; the run reports the form's error
        const char *Error;
    };
    const TCase cases[] = {
        // A handler the script lacks fails the compile.
        {"object Form1: TForm\n  object Button1: TButton\n    Caption = 'x'\n    OnClick = Button1Click\n  end\nend\n",
         "begin\nend.\n", false,
         "[DFM Error]: Button1.OnClick: Method Button1Click not found (line 4)\r\n"
         "[Fatal Error]: Syntax check failed!"},
        // Two of them: one line each.
        {"object Form1: TForm\n  OnShow = FormShow\n  object Button1: TButton\n    OnClick = Go\n  end\nend\n",
         "begin\nend.\n", false,
         "[DFM Error]: Form1.OnShow: Method FormShow not found (line 2)\r\n"
         "[DFM Error]: Button1.OnClick: Method Go not found (line 4)\r\n"
         "[Fatal Error]: Syntax check failed!"},
        // An unknown class leaves no form: the component is no variable.
        {"object Form1: TForm\n  object Foo1: TFooBar\n  end\nend\n", "begin\n  Foo1.Tag := 1;\nend.\n", false,
         "[DFM Error]: Foo1: Class TFooBar not found (line 2)\r\n"},
        // The script does not need the component: compiled, the run fails.
        {"object Form1: TForm\n  object Button1: TButton\n    Left = 1\n    Bogus = 5\n  end\nend\n",
         "begin\nend.\n", true, "[DFM Error]: Button1.Bogus: Property Bogus does not exist (line 4)"},
    };
    for (const TCase &c : cases) {
        auto w = FormWrapper(c.Script, c.Dfm);
        EXPECT_EQ(w->Compile(true), c.Compiles) << c.Dfm;
        if (c.Compiles) {
            // The script itself is valid, so the error appears when the run needs the form, and
            // ErrorText then holds the form's message with nothing added.
            EXPECT_FALSE(w->Execute());
            EXPECT_EQ(w->ErrorText, QString::fromLatin1(c.Error));
        } else {
            // Start and end are checked apart because the compiler's own messages may stand
            // between them: with Foo1 missing from the form, the script's use of Foo1 is an error
            // too.
            EXPECT_TRUE(w->ErrorText.startsWith(QString::fromLatin1(c.Error))) << w->ErrorText.toStdString();
            EXPECT_TRUE(w->ErrorText.endsWith(QStringLiteral("[Fatal Error]: Syntax check failed!")));
        }
        // A form with an error is not kept in part, whether the compile or the run reported it.
        EXPECT_FALSE(w->Form());
    }
}

TEST(ScriptForms, ApplicationScreenAndMainFormVariables)
{
    const char *script =
        "begin\n"
        "  Writeln(Application.MainForm.Name + ' ' + MainForm.Caption + ' ' + Self.Name);\n"
        "  Writeln(IntToStr(Screen.FormCount) + ' ' + IntToStr(Screen.PixelsPerInch) + ' ' + Screen.Forms[0].Name);\n"
        "end.\n";
    // Self, MainForm and Application.MainForm must all lead to this one form. It counts as a
    // screen form although nothing has shown it, and a form left over from an earlier test would
    // make FormCount more than 1.
    auto w = FormWrapper(script, "object MyForm: TForm\n  Caption = 'Mine'\nend\n");
    ASSERT_TRUE(w->Execute()) << w->GetMessages().toStdString();
    EXPECT_EQ(w->StdOut(), QStringLiteral("MyForm Mine MyForm\r\n1 96 MyForm\r\n"));
    // A script without a form sees no MainForm while none exists.
    w.reset();
    auto plain = FormWrapper("begin\n  Writeln(Application.Title);\nend.\n", "");
    // FormWrapper switches the form on, so a script that is to run without one has to switch it
    // off again before it is compiled.
    plain->SetUseForm(false);
    ASSERT_TRUE(plain->Execute()) << plain->ErrorText.toStdString();
    auto noMain = FormWrapper("begin\n  MainForm.Caption := 'x';\nend.\n", "");
    noMain->SetUseForm(false);
    // MainForm is a name the compiler knows only while such a form exists, so the script fails to
    // compile instead of meeting nil when it runs.
    EXPECT_FALSE(noMain->Compile(false));
}

TEST(ScriptForms, MessageLoopEndsWhenTheMainFormCloses)
{
    struct TCase {
        const char *Name;
        const char *Script;
        const char *Out;
    };
    // These scripts have no main block. Execute succeeds all the same and leaves their routines
    // ready for the events that the message loop brings.
    const TCase cases[] = {
        {"timer", "procedure Timer1Timer(Sender: TObject);\nbegin\n  Timer1.Enabled := False;\n"
                  "  Writeln('tick');\n  Self.Close;\nend;\n"
                  "procedure FormShow(Sender: TObject);\nbegin\n  Timer1.Enabled := True;\nend;\n",
         "tick\r\n"},
        // Closed while being shown: the form stays hidden, the loop returns.
        {"show", "procedure FormShow(Sender: TObject);\nbegin\n  Writeln('shown');\n  Self.Close;\nend;\n"
                 "procedure Timer1Timer(Sender: TObject);\nbegin\nend;\n",
         "shown\r\n"},
        {"terminate", "procedure FormShow(Sender: TObject);\nbegin\n  Timer1.Enabled := True;\nend;\n"
                      "procedure Timer1Timer(Sender: TObject);\nbegin\n  Timer1.Enabled := False;\n"
                      "  Application.Terminate;\nend;\n",
         ""},
    };
    // The form text names both FormShow and Timer1Timer, so each script must declare both, even
    // with an empty body, or the compile fails.
    const char *dfm = "object Form1: TForm\n  OnShow = FormShow\n"
                      "  object Timer1: TTimer\n    Enabled = False\n    Interval = 1\n    OnTimer = Timer1Timer\n  end\nend\n";
    for (const TCase &c : cases) {
        auto w = FormWrapper(c.Script, dfm);
        ASSERT_TRUE(w->Execute()) << w->GetMessages().toStdString();
        // The loop is given no form and works on the application's main form, so this has to be
        // Form1 before it starts.
        ASSERT_EQ(pshost::ApplicationMainForm(), pshost::FindGlobalComponent(QStringLiteral("Form1")));
        // The loop shows the form, which runs FormShow, and returns when the form closes or the
        // application is terminated. In the timer case FormShow enables the timer, whose tick
        // writes its line and closes the form.
        pshost::RunScriptMessageLoop();
        EXPECT_EQ(w->StdOut(), QString::fromLatin1(c.Out)) << c.Name;
        // Terminate ends the loop without closing the form, so nothing is claimed about its
        // visibility in that case.
        if (QString::fromLatin1(c.Name) != QLatin1String("terminate"))
            EXPECT_FALSE(w->Form()->Visible()) << c.Name;
    }
    // Without a main form the loop returns at once.
    pshost::RunScriptMessageLoop();
}

TEST(ScriptForms, FormBuiltAgainAfterTheCompileIsBoundByName)
{
    auto w = FormWrapper(DialogScript, DialogForm);
    // A check frees the form; the run builds it again for the compiled script.
    ASSERT_TRUE(w->Compile(false)) << w->GetMessages().toStdString();
    EXPECT_FALSE(w->Form());
    ASSERT_TRUE(w->Execute()) << w->ErrorText.toStdString();
    ASSERT_TRUE(w->Form());
    // Components are looked up after Execute, since that call built them. The text "typed" shows
    // that the script's Edit1 variable was bound to the new object and not to the one freed after
    // the check.
    auto *edit = FormComponent<forms::TEdit>("Dialog1", "Edit1");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->Text(), QStringLiteral("typed"));
    w->SetStdOut(QString());
    // Click runs the handler directly, so the form need not be shown as it must be for a mouse
    // click.
    FormComponent<forms::TButton>("Dialog1", "OkButton")->Click();
    EXPECT_EQ(w->StdOut(), QStringLiteral("ok typed\r\n"));
    // Freed after the run: the variables lose their objects.
    w->FreeFormAfterRun = true;
    ASSERT_TRUE(w->Execute());
    EXPECT_FALSE(w->Form());
    std::vector<pscript::TPSValue> sender{pscript::TPSValue::Nil()};
    pscript::TPSValue result;
    // OkButtonClick reads Edit1, whose object went with the form. The call returns false and
    // leaves an exception class on the engine, so the test program itself does not crash.
    EXPECT_FALSE(w->CallFunction(QStringLiteral("OkButtonClick"), sender, result));
    EXPECT_EQ(w->Engine().ErrorClass(), QStringLiteral("EAccessViolation"));
}

// Wrappers alive together share one host library: the declarations over
// components act for the calling wrapper, and each form's events go to
// its own script, also once the other wrapper has gone.
TEST(ScriptForms, WrappersSharingTheLibraryKeepTheirOwnForms)
{
    // Both forms use the same component and handler names, so a mix-up between wrappers would show
    // in the output. The tag and the form's name are what tells them apart. One arg call fills
    // both places marked %1 in the script.
    auto make = [](const char *formName, const char *tag) {
        const QString script = QStringLiteral(
            "procedure B1Click(Sender: TObject);\n"
            "begin\n  Writeln('%1 ' + ReadPropertyStr(Self, 'Edit1.Text') + ' ' + Self.Name);\nend;\n"
            "begin\n  WritePropertyStr(Self, 'Edit1.Text', '%1 text');\nend.\n").arg(QLatin1String(tag));
        const QString dfm = QStringLiteral("object %1: TForm\n  object Edit1: TEdit\n  end\n"
                                           "  object B1: TButton\n    OnClick = B1Click\n  end\nend\n")
                                .arg(QLatin1String(formName));
        // The temporary byte array lives until the end of this statement, which is enough because
        // FormWrapper converts the text to a QString before it returns.
        auto w = FormWrapper("", dfm.toUtf8().constData());
        w->SetScriptText(script);
        return w;
    };
    // Both wrappers exist before either runs, and making the second sets up the host's globals
    // again while the first is alive.
    auto a = make("FormA", "a");
    auto b = make("FormB", "b");
    ASSERT_TRUE(a->Execute()) << a->ErrorText.toStdString();
    ASSERT_TRUE(b->Execute()) << b->ErrorText.toStdString();
    // A failed ASSERT_TRUE leaves just this lambda, not the test. The form is looked up anew on
    // each call, so no pointer is kept across the release of a wrapper.
    auto click = [](const char *form) {
        auto *f = dynamic_cast<forms::TForm *>(pshost::FindGlobalComponent(QLatin1String(form)));
        ASSERT_TRUE(f) << form;
        f->Show();
        QTest::mouseClick(FormComponent<forms::TButton>(form, "B1")->Widget(), Qt::LeftButton);
    };
    a->SetStdOut(QString());
    b->SetStdOut(QString());
    click("FormA");
    click("FormB");
    // The three parts are the script's own tag, the text it wrote by path to its Edit1, and the
    // name of the form that Self stands for.
    EXPECT_EQ(a->StdOut(), QStringLiteral("a a text FormA\r\n"));
    EXPECT_EQ(b->StdOut(), QStringLiteral("b b text FormB\r\n"));
    // The wrapper made last goes first, and the click that follows checks that this took nothing
    // from the library that the other one still needs.
    b.reset();
    EXPECT_EQ(pshost::FindGlobalComponent(QStringLiteral("FormB")), nullptr);
    a->SetStdOut(QString());
    click("FormA");
    EXPECT_EQ(a->StdOut(), QStringLiteral("a a text FormA\r\n"));
}

} // namespace
