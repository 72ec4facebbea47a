// Default and Cancel buttons, ModalResult, form-text errors with their
// lines, and the event records the script binds by name.
#include "forms_test_app.h"

#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Edit1 is there to hold the focus, so that Enter and Escape arrive at a control that is not a
// button. The numeric ModalResult values 1 and 2 are what the tests expect back as mrOk and
// mrCancel.
const char *const DialogText =
    "object Dialog1: TForm\n"
    "  ClientWidth = 300\n"
    "  ClientHeight = 120\n"
    "  BorderStyle = bsDialog\n"
    "  Position = poScreenCenter\n"
    "  object Edit1: TEdit\n"
    "    Left = 8\n"
    "    Top = 8\n"
    "  end\n"
    "  object OkButton: TButton\n"
    "    Left = 130\n"
    "    Top = 80\n"
    "    Caption = 'OK'\n"
    "    Default = True\n"
    "    ModalResult = 1\n"
    "    OnClick = OkButtonClick\n"
    "  end\n"
    "  object CancelButton: TButton\n"
    "    Left = 215\n"
    "    Top = 80\n"
    "    Caption = 'Cancel'\n"
    "    Cancel = True\n"
    "    ModalResult = 2\n"
    "  end\n"
    "end\n";

TEST(FormDialogs, EnterAndEscapeEndShowModal)
{
    TBuiltForm b = BuildText(DialogText);
    ASSERT_TRUE(b.Form);
    forms::TForm *form = b.Form.get();
    auto *edit = dynamic_cast<forms::TEdit *>(form->FindComponent(QStringLiteral("Edit1")));
    ASSERT_TRUE(edit);
    int clicks = 0;
    // No script is bound in this test, so a native handler takes the place of OkButtonClick and
    // counts the clicks.
    form->FindComponent(QStringLiteral("OkButton"))->SetNativeHandler(QStringLiteral("OnClick"),
                                                                      [&](forms::TComponent *) { ++clicks; });
    // ShowModal blocks until the dialog ends, so the key press has to be queued beforehand; the
    // zero timer fires inside the modal loop. The key goes to the edit, which means that the form
    // has to pass it on to the default or cancel button.
    auto run = [&](Qt::Key key) {
        QTimer::singleShot(0, [edit, key] {
            edit->SetFocus();
            QTest::keyClick(edit->Widget(), key);
        });
        return form->ShowModal();
    };
    EXPECT_EQ(run(Qt::Key_Return), forms::mrOk);
    EXPECT_EQ(clicks, 1);
    // Ending the modal loop hides the form without destroying it, which is why the same object can
    // be run again below.
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(run(Qt::Key_Escape), forms::mrCancel);
    // The count is still 1: Escape went to CancelButton and did not touch the OK handler.
    EXPECT_EQ(clicks, 1);
    // A disabled default button does not answer Enter; closing gives mrCancel.
    dynamic_cast<forms::TButton *>(form->FindComponent(QStringLiteral("OkButton")))->SetEnabled(false);
    // The visibility check runs inside the loop, after Enter and before Close, since by the time
    // ShowModal returns the form is hidden in either case. Close is also what lets ShowModal
    // return here, as the disabled button leaves the loop running.
    QTimer::singleShot(0, [form, edit] {
        edit->SetFocus();
        QTest::keyClick(edit->Widget(), Qt::Key_Return);
        EXPECT_TRUE(form->Visible());
        form->Close();
    });
    EXPECT_EQ(form->ShowModal(), forms::mrCancel);
}

TEST(FormDialogs, ModalResultOnlyStoredWhenNotModal)
{
    TBuiltForm b = BuildText(DialogText);
    ASSERT_TRUE(b.Form);
    forms::TForm *form = b.Form.get();
    form->Show();
    auto *ok = dynamic_cast<forms::TButton *>(form->FindComponent(QStringLiteral("OkButton")));
    QTest::mouseClick(ok->Widget(), Qt::LeftButton);
    // The click stores the button's result in the form, but with no modal loop to end the form
    // stays open.
    EXPECT_EQ(form->ModalResult(), forms::mrOk);
    EXPECT_TRUE(form->Visible());
    // Set from a handler inside ShowModal, it ends the loop with that value.
    QTimer::singleShot(0, [form] { form->SetModalResult(forms::mrRetry); });
    // The form is already visible and still holds mrOk from the click when ShowModal starts.
    // Getting mrRetry back shows that the leftover value did not end the new loop at once.
    EXPECT_EQ(form->ShowModal(), forms::mrRetry);
}

TEST(FormDialogs, ErrorsNameComponentAndLine)
{
    struct TCase {
        const char *Text;
        const char *Error;
    };
    const TCase cases[] = {
        {"object Form1: TForm\n  object Foo1: TFooBar\n  end\nend\n", "Foo1: Class TFooBar not found (line 2)"},
        {"object Form1: TForm\n  object Button1: TButton\n    Left = 1\n    Bogus = 5\n  end\nend\n",
         "Button1.Bogus: Property Bogus does not exist (line 4)"},
        {"object Form1: TForm\n  Caption = 'x'\n  Font.Nothing = 1\nend\n",
         "Form1.Font: Property Font.Nothing does not exist (line 3)"},
        {"object Form1: TForm\n  object Button1: TButton\n    Default = Maybe\n  end\nend\n",
         "Button1.Default: Invalid property value of Default (line 3)"},
        {"object Form1: TForm\n  object Edit1: TEdit\n  end\n  object Edit1: TEdit\n  end\nend\n",
         "Edit1: A component named Edit1 already exists (line 4)"},
        {"object Form1: TForm\n  Caption = \n", "Unterminated form block"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        TBuiltForm b = BuildText(c.Text);
        // With BuildText's default setting the first error ends the build and no form is returned,
        // even if the rest of the text is valid.
        EXPECT_FALSE(b.Form);
        ASSERT_EQ(b.Result.Errors.size(), 1);
        // For broken syntax the table entry is a marker and not the expected text; the test asks
        // just for some message, so its wording may change freely.
        if (std::string(c.Error) == "Unterminated form block")
            EXPECT_FALSE(b.Result.Errors[0].isEmpty());
        else
            EXPECT_EQ(b.Result.Errors[0].toStdString(), c.Error);
    }
    // Collected instead of stopping: the rest of the form is built.
    TBuiltForm b = BuildText("object Form1: TForm\n  LCLVersion = '2.2.6.0'\n  object X: TNope\n  end\n"
                             "  object Edit1: TEdit\n    Zap = 1\n    BorderSpacing.Left = 3\n"
                             "    Text = 'kept'\n  end\nend\n",
                             false);
    ASSERT_TRUE(b.Form) << b.Result.Errors.join(QLatin1Char('\n')).toStdString();
    // Errors come in the order of the text. LCLVersion and BorderSpacing.Left are missing from the
    // list, so these properties are accepted without a complaint although the forms make no use of
    // them here.
    EXPECT_EQ(b.Result.Errors, QStringList({QStringLiteral("X: Class TNope not found (line 3)"),
                                            QStringLiteral("Edit1.Zap: Property Zap does not exist (line 6)")}));
    // Text stands after the bad Zap property in the same object, so a value here shows that the
    // reader went on with the next property instead of dropping the component.
    EXPECT_EQ(dynamic_cast<forms::TEdit *>(b.Form->FindComponent(QStringLiteral("Edit1")))->Text(),
              QStringLiteral("kept"));
}

TEST(FormDialogs, EventsAreRecordedAndDispatchedByName)
{
    TBuiltForm b = BuildText("object Form1: TForm\n"
                             "  OnCreate = FormCreate\n"
                             "  object Button1: TButton\n"
                             "    OnClick = Button1Click\n"
                             "  end\n"
                             "  object MainMenu1: TMainMenu\n"
                             "    object Quit1: TMenuItem\n"
                             "      Caption = 'Quit'\n"
                             "      OnClick = QuitClick\n"
                             "    end\n"
                             "  end\n"
                             "end\n");
    ASSERT_TRUE(b.Form);
    const auto &events = b.Result.Events;
    // The records follow the order of the text and include the menu item nested in MainMenu1. The
    // count must be asserted because the entries are indexed below.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].ComponentName, QStringLiteral("Form1"));
    EXPECT_EQ(events[0].Event, QStringLiteral("OnCreate"));
    EXPECT_EQ(events[1].Component, b.Form->FindComponent(QStringLiteral("Button1")));
    EXPECT_EQ(events[1].Handler, QStringLiteral("Button1Click"));
    EXPECT_EQ(events[1].Line, 4);
    EXPECT_EQ(events[2].Handler, QStringLiteral("QuitClick"));

    // The callback answers whether a method exists. It denies just QuitClick, so one message is
    // expected, with the line kept in the record: OnClick of Quit1 is the ninth line of the form
    // text.
    const QStringList missing = forms::CheckEventHandlers(
        events, [](const QString &name) { return name != QLatin1String("QuitClick"); });
    EXPECT_EQ(missing, QStringList{QStringLiteral("Quit1.OnClick: Method QuitClick not found (line 9)")});

    QStringList fired;
    // The sink is also offered events that have no handler name, which it declines by returning
    // false. For named ones it logs sender, event and handler and returns true.
    b.Form->SetEventSink([&](forms::TComponent *sender, const QString &event, const QString &handler, QVariantList *) {
        if (handler.isEmpty())
            return false;
        fired << sender->Name() + QLatin1Char('.') + event + QLatin1Char('=') + handler;
        return true;
    });
    b.Form->Show();
    auto *button = dynamic_cast<forms::TButton *>(b.Form->FindComponent(QStringLiteral("Button1")));
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    // Triggering the QAction fires the item without opening the menu.
    dynamic_cast<forms::TMenuItem *>(b.Form->FindComponent(QStringLiteral("Quit1")))->Action()->trigger();
    // OnCreate is among the records but not in this list: the sink was installed after the build,
    // and Show does not send that event.
    EXPECT_EQ(fired, QStringList({QStringLiteral("Button1.OnClick=Button1Click"),
                                  QStringLiteral("Quit1.OnClick=QuitClick")}));
}

TEST(FormDialogs, ActionUpdateRunsWhenIdle)
{
    TBuiltForm b = BuildText("object Form1: TForm\n  object ActionList1: TActionList\n"
                             "    object Action1: TAction\n      OnUpdate = Action1Update\n    end\n  end\nend\n");
    ASSERT_TRUE(b.Form);
    int updates = 0;
    QEventLoop loop;
    // The handler is set before the form is shown, so that the first idle pass already finds it.
    // It captures the counter and the loop by reference, and both outlive the exec call below.
    b.Form->FindComponent(QStringLiteral("Action1"))
        ->SetNativeHandler(QStringLiteral("OnUpdate"), [&](forms::TComponent *) {
            ++updates;
            loop.quit();
        });
    b.Form->Show();
    // The loop waits for events; the update ends it (the timer only guards
    // against a hang).
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    // Idle updates may run more than once before the loop stops, so the count is not compared
    // exactly. If the guard timer ended the loop instead, the count is 0 and the test fails.
    EXPECT_GT(updates, 0);
}

} // namespace

namespace {

TEST(FormDialogs, ButtonWithoutHandlerRunsItsAction)
{
    // Button1 refers to Action1 before the action list appears in the text, so the link has to be
    // completed after the later objects are created.
    TBuiltForm b = BuildText("object Form1: TForm\n  object Button1: TButton\n    Action = Action1\n  end\n"
                             "  object ActionList1: TActionList\n    object Action1: TAction\n"
                             "      OnExecute = Action1Execute\n    end\n  end\nend\n");
    ASSERT_TRUE(b.Form);
    int runs = 0;
    b.Form->FindComponent(QStringLiteral("Action1"))
        ->SetNativeHandler(QStringLiteral("OnExecute"), [&](forms::TComponent *) { ++runs; });
    auto *button = dynamic_cast<forms::TButton *>(b.Form->FindComponent(QStringLiteral("Button1")));
    // Button1 has no OnClick of its own, so Click falls through to the linked action and runs its
    // OnExecute.
    button->Click();
    EXPECT_EQ(runs, 1);
    // A handler of the button's own replaces the action.
    button->SetNativeHandler(QStringLiteral("OnClick"), [](forms::TComponent *) {});
    // The button's handler is empty, yet its presence is enough: the action is skipped and the
    // count stays at 1.
    button->Click();
    EXPECT_EQ(runs, 1);
}

TEST(FormDialogs, FormFilesMustBeRegularFiles)
{
    // Widgets need a QApplication, and this test builds its form without going through BuildText.
    FormsTestApp();
    // The process id in the name keeps test runs that overlap from sharing a directory.
    const QString dir = QDir::tempPath() + QStringLiteral("/forms_test_%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString file = dir + QStringLiteral("/a.dfm");
    {
        // The inner scope closes the file, which flushes the text to disk before LoadFormFile
        // opens it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("object Form1: TForm\n  Caption = 'From file'\nend\n");
    }
    forms::TFormBuildResult ok = forms::LoadFormFile(file, nullptr);
    // The result carries a raw pointer that the caller owns, so it is wrapped at once.
    std::unique_ptr<forms::TForm> form(ok.Form);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), QStringLiteral("From file"));
    // A directory and a path that does not exist must each give no form and exactly one error.
    for (const QString &bad : {dir, dir + QStringLiteral("/missing.dfm")}) {
        forms::TFormBuildResult r = forms::LoadFormFile(bad, nullptr);
        EXPECT_FALSE(r.Form);
        EXPECT_EQ(r.Errors.size(), 1);
    }
    QDir(dir).removeRecursively();
}

} // namespace
