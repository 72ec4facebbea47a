/*
 * Drives the Qt message and input dialogs with simulated clicks and keys, and checks their titles,
 * buttons, results and returned values. A call that shows a dialog blocks in the dialog's own
 * event loop, so a test queues a step with WhenShown first and makes the call after it. The step
 * runs inside that loop, finds widgets by object name and has to end the dialog before the call
 * can return. Other tests build a TMessageDialog without showing it and read it directly. Title,
 * look, help handler and texts are shared by the whole process, so they are put back after use.
 */
#include "platform/dialogs/UserPrompts.h"
#include "platform/dialogs/ui/zelDialogs.h"
#include "test_app.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <gtest/gtest.h>

namespace {

// Runs Step on the modal dialog as soon as it is shown.
void WhenShown(std::function<void(QWidget *)> step)
{
    // A zero timer fires once an event loop runs, here the loop of the dialog opened next, so
    // WhenShown must come before the blocking call. The step is copied because WhenShown has
    // returned by then; whatever the step captures by reference must outlive the dialog call.
    QTimer::singleShot(0, [step] {
        QWidget *w = QApplication::activeModalWidget();
        // ASSERT_NE returns from this lambda alone: the step is skipped and the test itself goes
        // on.
        ASSERT_NE(w, nullptr);
        step(w);
    });
}

void Click(QWidget *dialog, const char *name)
{
    auto *b = dialog->findChild<QPushButton *>(QLatin1String(name));
    // A failed check leaves Click but not the step that called it, so the step's later lines still
    // run. The name is printed to tell which button was missing.
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

// Gives each test the same title, look and help handler, so no test depends on what an earlier one
// set.
class Dialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The QApplication has to exist before the first widget is built.
        TestApp();
        SetPromptsApplicationTitle(QStringLiteral("ZelTest"));
        SetTaskDialogLook(true);
    }
    void TearDown() override
    {
        SetPromptsApplicationTitle({});
        SetTaskDialogLook(true);
        // Handlers set by the tests capture their local variables by reference, so none may stay
        // installed after the test.
        SetHelpHandler({});
    }
};

} // namespace

TEST_F(Dialogs, ButtonsInOrderWithDefault)
{
    // The buttons are passed as Cancel, No, Yes; the dialog shows them in its own fixed order, not
    // in the order given.
    const TMessageOptions o = MsgOptions({TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes},
                                         TMsgDlgBtn::mbNo);
    TMessageDialog d(QStringLiteral("Save?"), QStringLiteral("Really?"),
                     TMsgDlgType::mtConfirmation, o, true);
    QStringList texts;
    for (const auto &[kind, button] : d.Buttons())
        texts << button->text();
    EXPECT_EQ(texts, QStringList({"&Yes", "&No", "Cancel"}));
    EXPECT_TRUE(d.Button(TMsgDlgBtn::mbNo)->isDefault());
    EXPECT_FALSE(d.Button(TMsgDlgBtn::mbYes)->isDefault());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Confirm"));
    EXPECT_EQ(d.InstructionText(), QStringLiteral("Save?"));
    EXPECT_EQ(d.ContentText(), QStringLiteral("Really?"));

    // The usual question keeps OK as the default: no button is marked.
    TMessageDialog q({}, QStringLiteral("?"), TMsgDlgType::mtConfirmation,
                     MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}), true);
    for (const auto &[kind, button] : q.Buttons())
        EXPECT_FALSE(button->isDefault());
}

TEST_F(Dialogs, CaptionRules)
{
    // With the task look the title comes from the message type and the caption becomes the
    // instruction, so a warning with caption "Main" is titled "Warning". An empty caption is
    // replaced by the application title, and mtCustom, having no title of its own, takes that too.
    // In the classic look the caption, or else the application title, is the window title and the
    // instruction stays empty.
    struct Case
    {
        bool taskLook;
        TMsgDlgType type;
        QString caption, title, instruction;
    } cases[] = {
        {true, TMsgDlgType::mtWarning, "Main", "Warning", "Main"},
        {true, TMsgDlgType::mtError, {}, "Error", "ZelTest"},
        {true, TMsgDlgType::mtCustom, "Main", "ZelTest", "Main"},
        {false, TMsgDlgType::mtInformation, "Main", "Main", {}},
        {false, TMsgDlgType::mtInformation, {}, "ZelTest", {}},
    };
    for (const Case &c : cases) {
        TMessageDialog d(c.caption, QStringLiteral("text & more"), c.type, {}, c.taskLook);
        EXPECT_EQ(d.windowTitle(), c.title) << c.caption.toStdString() << c.taskLook;
        EXPECT_EQ(d.InstructionText(), c.instruction) << c.caption.toStdString() << c.taskLook;
        // The ampersand must come back as typed, neither dropped nor doubled as a shortcut mark.
        EXPECT_EQ(d.ContentText(), QStringLiteral("text & more"));
    }
    TMessageDialog classic({}, QStringLiteral("x"), TMsgDlgType::mtWarning, {}, false);
    // Even a one-letter text gets a classic dialog at least 300 wide.
    EXPECT_GE(classic.width(), 300);
}

TEST_F(Dialogs, PlacedFromTheWorkAreaEdge)
{
    TMessageOptions o;
    // Only Left is set: the dialog goes 10 pixels from the left edge and is centred vertically.
    o.Left = 10;
    TMessageDialog d({}, QStringLiteral("x"), TMsgDlgType::mtInformation, o, true);
    d.PlaceOnScreen();
    // The work area need not start at 0, for instance beside a panel on the left, so the expected
    // position is counted from its edge.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(d.frameGeometry().left(), area.left() + 10);
    // One pixel of tolerance covers the rounding when a height is odd.
    EXPECT_NEAR(d.frameGeometry().center().y(), area.center().y(), 1);
}

TEST_F(Dialogs, ClickedButtonIsTheResult)
{
    // The results are written as plain numbers, so the test pins the values callers receive and
    // not just the names of the constants.
    struct Case
    {
        const char *button;
        int result;
    } cases[] = {{"MsgBtnYes", 6}, {"MsgBtnNo", 7}, {"MsgBtnCancel", 2}, {"MsgBtnClose", 11},
                 {"MsgBtnYesToAll", 10}};
    const TMessageOptions o = MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel,
                                          TMsgDlgBtn::mbYesToAll, TMsgDlgBtn::mbClose});
    for (const Case &c : cases) {
        // Capturing c by reference works because the step has run before MessageDlgEx returns,
        // within the same pass of the loop.
        WhenShown([&](QWidget *d) { Click(d, c.button); });
        EXPECT_EQ(QtUserPrompts().MessageDlgEx(QStringLiteral("Q"), QStringLiteral("?"),
                                               TMsgDlgType::mtConfirmation, o),
                  c.result)
            << c.button;
    }
}

TEST_F(Dialogs, HelpAndEscapeDoNotClose)
{
    int helpShown = 0;
    SetHelpHandler([&](const QString &, int context) {
        // The context set in the options must reach the handler unchanged.
        EXPECT_EQ(context, 17);
        ++helpShown;
    });
    TMessageOptions o = MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbHelp});
    o.HelpContext = 17;
    // Three inputs go to one dialog: Help and Escape must leave it open, and the click on No ends
    // it. The result mrNo below therefore shows that neither of the first two set a result.
    WhenShown([&](QWidget *d) {
        Click(d, "MsgBtnHelp");
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d, Qt::Key_Escape); // no Cancel: stays open
        EXPECT_TRUE(d->isVisible());
        Click(d, "MsgBtnNo");
    });
    EXPECT_EQ(QtUserPrompts().MessageDlgEx({}, QStringLiteral("?"), TMsgDlgType::mtWarning, o), mrNo);
    EXPECT_EQ(helpShown, 1);

    // With a Cancel button present, the same key does close the dialog and counts as Cancel.
    WhenShown([](QWidget *d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(QtUserPrompts().MessageDlgEx({}, QStringLiteral("?"), TMsgDlgType::mtWarning,
                                           MsgOptions({TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel})),
              mrCancel);
}

TEST_F(Dialogs, WithoutButtonsEscapeCloses)
{
    // No button to press: Escape (or the close box) still ends the dialog.
    WhenShown([](QWidget *d) {
        EXPECT_TRUE(d->findChildren<QPushButton *>().isEmpty());
        QTest::keyClick(d, Qt::Key_Escape);
        // If Escape did nothing, the modal loop would go on and the test would hang. Ending it
        // with -99 lets the test finish, and the result check below fails as well.
        if (d->isVisible()) {
            ADD_FAILURE() << "Escape left the dialog open";
            static_cast<QDialog *>(d)->done(-99);
        }
    });
    EXPECT_EQ(QtUserPrompts().MessageDlgEx({}, QStringLiteral("?"), TMsgDlgType::mtInformation,
                                           MsgOptions({})),
              mrCancel);
}

TEST_F(Dialogs, HelpThatFailsIsShownAndTheDialogStays)
{
    // An exception derived from std::exception is shown with its own text; any other thrown value,
    // such as 42, gives the general message.
    struct Case
    {
        std::function<void()> fail;
        QString message;
    } cases[] = {
        {[] { throw std::runtime_error("no help viewer"); }, QStringLiteral("no help viewer")},
        {[] { throw 42; }, QStringLiteral("The help topic cannot be shown")},
    };
    for (const Case &c : cases) {
        // The handler refers to c, so it is valid for this pass only; the next pass replaces it
        // and TearDown removes the last one.
        SetHelpHandler([&](const QString &, int) { c.fail(); });
        TMessageOptions o = MsgOptions({TMsgDlgBtn::mbOK, TMsgDlgBtn::mbHelp});
        o.HelpContext = 5;
        QString shown;
        // Two modal loops are nested here. The inner step must be queued before Help is clicked,
        // because that click does not return until the error dialog is closed; its timer then
        // fires while the error dialog is the active modal widget.
        WhenShown([&](QWidget *d) {
            // The error message is a dialog of its own over this one.
            WhenShown([&](QWidget *err) {
                auto *label = err->findChild<QLabel *>(QStringLiteral("lblMessage"));
                ASSERT_NE(label, nullptr);
                shown = label->text();
                Click(err, "MsgBtnOK");
            });
            Click(d, "MsgBtnHelp");
            // Reached after the error dialog has closed: the failed help has not ended the
            // question, which still takes its OK.
            EXPECT_TRUE(d->isVisible());
            Click(d, "MsgBtnOK");
        });
        EXPECT_EQ(QtUserPrompts().MessageDlgEx({}, QStringLiteral("?"), TMsgDlgType::mtWarning, o), mrOk);
        EXPECT_EQ(shown, c.message);
    }
}

TEST_F(Dialogs, InputQueryWidth)
{
    // The units are quarters of the average character width: at 7 pixels per character, 248 units
    // are 248 * 7 / 4 = 434 pixels and 496 units are 868. The lengths 2 and 200 give these two
    // widths, and 40 falls between them with 280.
    EXPECT_EQ(InputQueryWidthUnits(200, 7), 496);
    EXPECT_EQ(InputQueryWidthUnits(2, 7), 248);
    EXPECT_EQ(InputQueryWidthUnits(40, 7), 280);

    for (int chars : {2, 200}) {
        QString value(chars, u'x');
        int width = 0, expected = 0;
        WhenShown([&](QWidget *d) {
            // The expected width depends on the dialog's font, so it can only be worked out while
            // the dialog exists.
            const int cx = GetAveCharSize(d->fontMetrics()).width();
            expected = InputQueryWidthUnits(chars, cx) * cx / 4;
            width = d->width();
            Click(d, "btnCancel");
        });
        EXPECT_FALSE(QtUserPrompts().InputQueryEx(QStringLiteral("C"), QStringLiteral("P"), value,
                                                  false, false, nullptr));
        // Cancel returns false and leaves the caller's value as it was.
        EXPECT_EQ(value, QString(chars, u'x'));
        EXPECT_EQ(width, expected) << chars;
    }
}

TEST_F(Dialogs, InputQueryValues)
{
    // Edit box, password echo.
    QString value = QStringLiteral("old");
    WhenShown([](QWidget *d) {
        auto *e = d->findChild<QLineEdit *>(QStringLiteral("edValue"));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
        // The old value is fully selected at the start, so typing replaces it: the result is
        // "secret", not "oldsecret".
        EXPECT_EQ(e->selectedText(), QStringLiteral("old"));
        QTest::keyClicks(e, QStringLiteral("secret"));
        Click(d, "btnOK");
    });
    EXPECT_TRUE(QtUserPrompts().InputQueryEx(QStringLiteral("C"), QStringLiteral("P"), value, true,
                                             false, nullptr));
    EXPECT_EQ(value, QStringLiteral("secret"));

    const QStringList items = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
    // In a drop-down list "beta" selects "Beta" regardless of case, and "Gamma", which is not in
    // the list, falls back to the first entry. In an editable box a typed "ALPHA" returns in the
    // list's spelling, while "Delta" matches nothing and is returned as typed.
    struct Case
    {
        bool listOnly;
        QString value, typed, expected;
        const QStringList *items;
    } cases[] = {
        {true, "beta", {}, "Beta", &items},
        {true, "Gamma", {}, "Alpha", &items},
        {false, "x", "ALPHA", "Alpha", &items},
        {false, "x", "Delta", "Delta", &items},
    };
    for (const Case &c : cases) {
        value = c.value;
        WhenShown([&](QWidget *d) {
            auto *cb = d->findChild<QComboBox *>(QStringLiteral("cbValue"));
            ASSERT_NE(cb, nullptr);
            EXPECT_EQ(cb->isEditable(), !c.listOnly);
            // A list-only box has no line edit (lineEdit() is null), so typed must stay empty in
            // the listOnly cases.
            if (!c.typed.isEmpty()) {
                // Without this the typed text would be added to the initial "x".
                cb->lineEdit()->clear();
                QTest::keyClicks(cb->lineEdit(), c.typed);
            }
            Click(d, "btnOK");
        });
        EXPECT_TRUE(QtUserPrompts().InputQueryEx(QStringLiteral("C"), QStringLiteral("P"), value,
                                                 false, c.listOnly, c.items));
        EXPECT_EQ(value, c.expected) << c.value.toStdString() << c.typed.toStdString();
    }

    // An empty list is an empty drop-down list.
    const QStringList none;
    value = QStringLiteral("x");
    WhenShown([](QWidget *d) { Click(d, "btnOK"); });
    // A pointer to an empty list is not the same as nullptr, which gives the plain edit box. With
    // nothing to select, OK returns an empty text in place of "x".
    EXPECT_TRUE(QtUserPrompts().InputQueryEx({}, {}, value, false, true, &none));
    EXPECT_EQ(value, QString());
}

TEST_F(Dialogs, InputQueryMemo)
{
    QString value = QStringLiteral("a\r\nb");
    WhenShown([](QWidget *d) {
        auto *m = d->findChild<QPlainTextEdit *>(QStringLiteral("mmValue"));
        ASSERT_NE(m, nullptr);
        // The editor holds the line break as a single "\n"; on OK it goes back to the caller as
        // "\r\n".
        EXPECT_EQ(m->toPlainText(), QStringLiteral("a\nb"));
        m->moveCursor(QTextCursor::End);
        QTest::keyClick(m, Qt::Key_Tab); // moves the focus, inserts nothing
        // Tab has moved the focus away, so it is brought back before typing goes on.
        m->setFocus();
        m->moveCursor(QTextCursor::End);
        QTest::keyClicks(m, QStringLiteral("c"));
        // Return must not add a line: the value ends in "bc" with no line break after it.
        QTest::keyClick(m, Qt::Key_Return); // presses OK
    });
    EXPECT_TRUE(QtUserPrompts().InputQueryMemo(QStringLiteral("C"), QStringLiteral("P"), value, 0,
                                               100, 200));
    EXPECT_EQ(value, QStringLiteral("a\r\nbc"));

    WhenShown([](QWidget *d) { Click(d, "btnCancel"); });
    EXPECT_FALSE(QtUserPrompts().InputQueryMemo({}, {}, value, 0, 100, 200));
    EXPECT_EQ(value, QStringLiteral("a\r\nbc"));
}

// A program sets its own texts: they reach the captions and buttons of
// every dialog, and an empty button text keeps the English one.
TEST_F(Dialogs, InjectedTextsReachCaptionsAndButtons)
{
    TDialogTexts german;
    // Captions go by position: warning, error, information, confirmation.
    german.Captions = {QStringLiteral("Warnung"), QStringLiteral("Fehler"),
                       QStringLiteral("Information"), QStringLiteral("Bestätigen")};
    german.Buttons[size_t(TMsgDlgBtn::mbYes)] = QStringLiteral("&Ja");
    german.Buttons[size_t(TMsgDlgBtn::mbNo)] = QString();
    german.Buttons[size_t(TMsgDlgBtn::mbCancel)] = QStringLiteral("Abbrechen");
    german.HelpFailed = QStringLiteral("Das Hilfethema kann nicht angezeigt werden");
    SetDialogTexts(german);
    // Puts the default texts back when the test ends, even if an ASSERT leaves it early; the
    // fixture's TearDown does not reset them.
    struct TRestore
    {
        ~TRestore() { SetDialogTexts(TDialogTexts()); }
    } restore;

    const TMessageOptions o =
        MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, TMsgDlgBtn::mbYes);
    TMessageDialog task(QStringLiteral("Main"), QStringLiteral("t"), TMsgDlgType::mtError, o, true);
    EXPECT_EQ(task.windowTitle(), QStringLiteral("Fehler"));
    EXPECT_EQ(task.Button(TMsgDlgBtn::mbYes)->text(), QStringLiteral("&Ja"));
    EXPECT_EQ(task.Button(TMsgDlgBtn::mbNo)->text(), QStringLiteral("&No"));
    EXPECT_EQ(task.Button(TMsgDlgBtn::mbCancel)->text(), QStringLiteral("Abbrechen"));
    // The default text is not touched by the injected ones, which is what an empty entry such as
    // mbNo can fall back on.
    EXPECT_EQ(MsgDlgButtonDefault(TMsgDlgBtn::mbCancel), QStringLiteral("Cancel"));

    // The input dialogs' buttons.
    for (bool memo : {false, true}) {
        QString cancelText;
        // The text is copied out while the dialog is open, since the button is gone once the call
        // returns.
        WhenShown([&](QWidget *d) {
            auto *b = d->findChild<QPushButton *>(QStringLiteral("btnCancel"));
            ASSERT_NE(b, nullptr);
            cancelText = b->text();
            Click(d, "btnCancel");
        });
        QString value = QStringLiteral("v");
        if (memo)
            EXPECT_FALSE(QtUserPrompts().InputQueryMemo(QStringLiteral("C"), QStringLiteral("P"), value, 0, 100, 300));
        else
            EXPECT_FALSE(QtUserPrompts().InputQueryEx(QStringLiteral("C"), QStringLiteral("P"), value, false, false, nullptr));
        EXPECT_EQ(cancelText, QStringLiteral("Abbrechen")) << memo;
    }

    // The message shown when the help topic fails.
    SetHelpHandler([](const QString &, int) { throw 42; });
    TMessageOptions help = MsgOptions({TMsgDlgBtn::mbOK, TMsgDlgBtn::mbHelp});
    help.HelpContext = 5;
    QString shown, title;
    WhenShown([&](QWidget *d) {
        // Queued before the Help click for the same reason as above: the click blocks until the
        // error dialog is closed.
        WhenShown([&](QWidget *err) {
            auto *label = err->findChild<QLabel *>(QStringLiteral("lblMessage"));
            ASSERT_NE(label, nullptr);
            shown = label->text();
            title = err->windowTitle();
            Click(err, "MsgBtnOK");
        });
        Click(d, "MsgBtnHelp");
        Click(d, "MsgBtnOK");
    });
    EXPECT_EQ(QtUserPrompts().MessageDlgEx({}, QStringLiteral("?"), TMsgDlgType::mtWarning, help), mrOk);
    // The thrown 42 carries no text of its own, so the injected HelpFailed is shown, under the
    // injected caption for errors.
    EXPECT_EQ(shown, german.HelpFailed);
    EXPECT_EQ(title, QStringLiteral("Fehler"));
}
