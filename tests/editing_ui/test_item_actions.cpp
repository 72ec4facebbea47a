// The item command actions: keys, enabled states and the wait timer.
#include "editing/ui/ItemCommandActions.h"
#include "tests/core/test_items_fixture.h"
#include "tests/core_ui/test_app.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

// Stands in for the item dialog. It counts the calls and returns false without touching its
// arguments, so the test sees whether an edit ran without opening a window.
class TCountingDialog : public IItemDialog
{
public:
    int Runs = 0;
    bool EditLangItem(TMainState &, TItemDialogArgs &) override
    {
        ++Runs;
        return false;
    }
};

// Reports no text whatever the system clipboard holds, so the state of the paste action does not
// depend on the machine running the test.
class TNoClipboard : public IClipboard
{
public:
    bool HasText() const override { return false; }
    QString Text() const override { return {}; }
    void SetText(const QString &) override {}
};

struct TItemActionsTest : TGridFixture
{
    void SetUp() override
    {
        TestApp();
        TGridFixture::SetUp();
    }
};

TEST_F(TItemActionsTest, KeysStatesAndTheWaitTimer)
{
    TItemCommands commands(S);
    TCountingDialog dialog;
    commands.SetItemDialog(&dialog);
    TNoClipboard clip;
    // The helpers are declared after the commands they are built on. Locals are destroyed in
    // reverse order, so the actions and both helpers go before the commands.
    TClipboardCommands clipboard(commands, &clip);
    TFindText find(commands);
    TItemCommandActions actions(commands, clipboard, find);

    const std::pair<QAction *, QKeySequence> keys[] = {
        {actions.acInsert, QKeySequence(Qt::Key_Insert)},
        {actions.acEdit, QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {actions.acDelete, QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {actions.acDuplicate, QKeySequence(Qt::CTRL | Qt::Key_D)},
        {actions.acClear, QKeySequence(Qt::Key_Delete)},
        {actions.acCopyAsText, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        {actions.acPasteByRows, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
        {actions.acSearchNext, QKeySequence(Qt::Key_F3)},
    };
    for (const auto &k : keys)
        EXPECT_EQ(k.first->shortcut(), k.second) << k.first->objectName().toStdString();
    EXPECT_EQ(actions.InsertMenu->actions().size(), 3);

    // Nothing to work on: everything off.
    for (QAction *a : actions.GridActions())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();

    Langs({"en"});
    const TNodeHandle file = AddTestLangFile(S, "Main", "en");
    S.vstLangFiles.SetFocusedNode(file);
    const TNodeHandle row = S.AddItemNode(likConstant, "zel_a");
    S.vstLangs.SetFocusedNode(row);
    S.vstLangs.SetSelected(row, true);
    // Column 0 is the ID, so column 1 is the first language, here "en".
    S.vstLangs.SetFocusedColumn(1);
    // Focus and selection were set straight on the trees, so the states are refreshed by hand
    // before they are checked.
    actions.UpdateActions();
    for (QAction *a : {actions.acInsert, actions.acEdit, actions.acDuplicate, actions.acDelete, actions.acCopy})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(actions.acPaste->isEnabled()) << "no text on the clipboard";

    // The wait timer (50 ms, one shot) runs the edit only with its tag 0.
    EXPECT_EQ(actions.TimerWait->interval(), 50);
    EXPECT_TRUE(actions.TimerWait->isSingleShot());
    actions.TimerWaitTag = 1;
    // The handler is called directly, so the test need not wait 50 ms. With tag 1 the count stays
    // 0; with tag 0 below it becomes 1.
    actions.TimerWaitTimer();
    EXPECT_EQ(dialog.Runs, 0);
    actions.TimerWaitTag = 0;
    actions.TimerWaitTimer();
    EXPECT_EQ(dialog.Runs, 1);
}

} // namespace
