// The find dialog driven through its widgets.
#include "editing/ui/FindTextDialog.h"
#include "tests/core/test_items_fixture.h"
#include "tests/core_ui/test_app.h"

#include "core/UserPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Operates the find dialog through its own widgets, first to search, then to replace, and checks
// the grid's focus and texts. The fixture makes three rows with one English value each, of which
// the first and the last contain "hit". Questions and messages go to scripted prompts, so no modal
// box can block the run.
struct TFindDialogTest : TGridFixture
{
    TScriptedUserPrompts Prompts;
    // Declared after Prompts, so it is destroyed first and does not outlive the object it points
    // to.
    TUserPromptsScope Scope{&Prompts};
    TNodeHandle En;

    void SetUp() override
    {
        // The application object has to exist before the dialog's widgets are made.
        TestApp();
        TGridFixture::SetUp();
        Langs({"en"});
        En = AddFile("Main", "en");
        for (const char *t : {"one hit", "none", "hit two"}) {
            TLangItem *item = NewItem(QString("id_%1").arg(S.vstLangs.RootNodeCount()));
            item->Values[0] = {t, En, {}};
        }
    }
    int FocusedIndex() const { return S.vstLangs.IndexOf(S.vstLangs.FocusedNode()); }
};

TEST_F(TFindDialogTest, FindModeOkSearchesAndF3Continues)
{
    TItemCommands commands(S);
    TFindText find(commands);
    AppSettings.SrchIDs = false;
    TfrmFindText *dialog = TfrmFindText::Instance(find);
    EXPECT_EQ(TfrmFindText::Instance(find), dialog) << "one dialog per process";

    find.acSearchExecute();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->cbReplace->isEnabled());
    EXPECT_FALSE(dialog->cbAsk->isEnabled());
    EXPECT_FALSE(dialog->cbSearchInIDs->isChecked()) << "from the settings";
    QTest::keyClicks(dialog->cbFind, "HIT");
    QTest::keyClick(dialog->cbFind, Qt::Key_Return); // Enter presses OK
    EXPECT_FALSE(dialog->isVisible()) << "hidden, not freed";
    // "HIT" finds "one hit": the search ignores case here.
    EXPECT_EQ(FocusedIndex(), 0);
    EXPECT_EQ(find.FindHistory, QStringList({"HIT"}));

    find.acSearchExecute();
    EXPECT_EQ(dialog->cbFind->count(), 1) << "the history";
    QTest::keyClick(dialog->cbFind, Qt::Key_F3);
    // The search goes on from row 0 and passes "none", so the next match is row 2.
    EXPECT_EQ(FocusedIndex(), 2) << "F3 finds the next";
    EXPECT_TRUE(dialog->isVisible()) << "and the dialog stays open";
    dialog->sbCancel->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Prompts.Asked.empty());

    // Replace mode: label, box and the ask option enabled.
    find.acReplaceExecute();
    EXPECT_TRUE(dialog->lbReplace->isEnabled());
    EXPECT_TRUE(dialog->cbReplace->isEnabled());
    EXPECT_TRUE(dialog->cbAsk->isEnabled());
    EXPECT_EQ(dialog->windowTitle(), "Replace");
    dialog->cbFind->setEditText("hit");
    dialog->cbReplace->setEditText("HIT");
    dialog->cbAsk->setChecked(false);
    // The answer is queued before the click, because click() runs the whole replacement, closing
    // message included, before it returns.
    Prompts.Answer(mrOk);
    // Starting on the first value shows that the focused cell is included: rows 0 and 2 make the 2
    // replacements in the message. With the ask option off that message is the only prompt.
    S.vstLangs.SetFocusedNode(S.vstLangs.GetFirst());
    S.vstLangs.SetFocusedColumn(1);
    dialog->sbOK->click();
    EXPECT_EQ(S.Item(S.vstLangs.GetFirst())->Values[0].Text, "one HIT") << "from the focused cell itself";
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_EQ(Prompts.Asked[0].text, "Number of replaced occurrences: 2");
    // The unchecked box is written back to the settings when OK is pressed.
    EXPECT_FALSE(AppSettings.SrchAsk);
    // The state goes with this case: so does the dialog over it.
    delete dialog;
}

} // namespace
