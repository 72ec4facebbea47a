// Library constants and messages taken into the project as items.
#include "core/BatchRun.h"
#include "core/LangFileList.h"
#include "importexport/LibItems.h"
#include "tests/common/MainStateTestUtil.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Counts the calls, so a test can tell that a run which added items rearranged the panel once and
// a run without additions did not.
class TCountingWindow : public IMainWindowLink
{
public:
    void ArrangeTipsPanel() override { ++Arranged; }
    int Arranged = 0;
};

// The library lists and the project info are globals, so SetUp copies them and TearDown writes the
// copies back. Each language has two files, which makes it visible whether an item was bound to
// the focused row's file or to the first one.
class LibItemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SavedConstants.Assign(LibConstants);
        SavedMessages.Assign(LibMessages);
        SavedProject = CurrentProject;
        S.SetLangFileListLink(&Files);
        S.SetWindowLink(&Window);
        AddTestLangs(S, {"en", "de"});
        MainEn = AddTestLangFile(S, "main", "en");
        MainDe = AddTestLangFile(S, "main", "de");
        OtherEn = AddTestLangFile(S, "other", "en");
        OtherDe = AddTestLangFile(S, "other", "de");
        Translate = S.AddTagNode(TMainState::TagTranslate, clNone, {}, "Translate", true, false);
        // Cleared after the columns, files and tag are added, so that a later true comes from the
        // test's own action.
        CurrentProject.Modified = false;
    }
    void TearDown() override
    {
        LibConstants.Assign(SavedConstants);
        LibMessages.Assign(SavedMessages);
        CurrentProject = SavedProject;
        // Files and Window are declared after S and therefore destroyed before it, so S must let
        // go of both pointers first.
        S.SetLangFileListLink(nullptr);
        S.SetWindowLink(nullptr);
    }
    TLangItem *ItemOf(const QString &id) { return S.Item(S.FindItemByID(id)); }

    TStringList SavedConstants, SavedMessages;
    TProjectInfo SavedProject;
    TMainState S;
    TLangFileListLink Files{S};
    TCountingWindow Window;
    TNodeHandle MainEn, MainDe, OtherEn, OtherDe, Translate;
};

} // namespace

// Each action depends on its own list only, and both are off without a language column or while a
// batch runs.
TEST_F(LibItemsTest, UpdateRules)
{
    struct TCase
    {
        const char *Name;
        QStringList Constants, Messages;
        bool Columns;
        bool Const, Mess;
        // Last and with a default, so that only the batch case has to spell it out.
        bool Batch = false;
    };
    const TCase cases[] = {
        {"both lists", {"A=1"}, {"Hello"}, true, true, true},
        {"empty constants", {}, {"Hello"}, true, false, true},
        {"empty messages", {"A=1"}, {}, true, true, false},
        {"no language column", {"A=1"}, {"Hello"}, false, false, false},
        {"a batch running", {"A=1"}, {"Hello"}, true, false, false, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        LibConstants.Clear();
        LibConstants.AddStrings(c.Constants);
        LibMessages.Clear();
        LibMessages.AddStrings(c.Messages);
        TMainState bare;
        // Both operands are lvalues of the same type, so state refers to S or bare itself and
        // nothing is copied.
        const TMainState &state = c.Columns ? S : bare;
        // The optional starts the batch only for the case that asks for it and ends it with the
        // loop turn, so the next case does not inherit it.
        std::optional<TBatchRunScope> batch;
        if (c.Batch)
            batch.emplace();
        EXPECT_EQ(acLibAddConstUpdate(state), c.Const);
        EXPECT_EQ(acLibAddMessUpdate(state), c.Mess);
    }
}

// New constants get the library's value in every column, bound to the file
// the focused row uses there, and the "translate" tag; existing ones (IDs
// without regard to case) keep theirs; a second run adds nothing.
TEST_F(LibItemsTest, ConstantsAddedOnceIntoTheFocusedRowsFiles)
{
    const TNodeHandle focused = S.AddItemNode(likConstant, "Work");
    // Uses the "other" files, which are not the first of their languages, so falling back to the
    // first file would fail the checks below.
    S.Item(focused)->Values = {{"Work", OtherEn, {}}, {"Arbeit", OtherDe, {}}};
    const TNodeHandle existing = S.AddItemNode(likConstant, "SOK");
    // The second column has neither text nor file, to show that an existing item is not filled up
    // either.
    S.Item(existing)->Values = {{"Okay", MainEn, {}}, {"", NoNode, {}}};
    S.vstLangs.SetFocusedNode(focused);
    S.vstLangs.SetSelected(focused, true);
    LibConstants.Clear();
    // "sok" matches the existing SOK, which leaves two constants to add. The \\n is a backslash
    // and an n, and must arrive in the item still escaped.
    LibConstants.AddStrings(QStringList{"sok=OK", "SCancel=Cancel\\nnow", "SYes=Yes"});

    EXPECT_TRUE(acLibAddConstExecute(S));
    EXPECT_TRUE(CurrentProject.Modified);
    EXPECT_EQ(S.ItemCacheCount(), 0);
    EXPECT_EQ(Window.Arranged, 1);
    const TLangItem *ok = S.Item(existing);
    EXPECT_EQ(ok->Values[0].Text, "Okay");
    EXPECT_TRUE(ok->Values[0].Tags.IsEmpty());
    EXPECT_FALSE(S.ItemHasTag(ok, 0, false, TMainState::TagTranslate));
    for (const char *id : {"SCancel", "SYes"}) {
        SCOPED_TRACE(id);
        const TLangItem *item = ItemOf(id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Kind, likConstant);
        ASSERT_EQ(item->Values.size(), 2u);
        EXPECT_EQ(item->Values[0].Text, item->Values[1].Text);
        EXPECT_EQ(item->Values[0].LangFile, OtherEn);
        EXPECT_EQ(item->Values[1].LangFile, OtherDe);
        EXPECT_TRUE(S.ItemHasTag(item, 1, false, TMainState::TagTranslate));
        EXPECT_TRUE(S.ItemHasTag(item, 2, false, TMainState::TagTranslate));
    }
    EXPECT_EQ(ItemOf("SCancel")->Values[0].Text, "Cancel\\nnow");
    // The first added item alone is focused and selected.
    EXPECT_EQ(S.vstLangs.FocusedNode(), S.FindItemByID("SCancel"));
    // "Work" was selected before the run, so comparing the whole list also shows that the old
    // selection is gone.
    EXPECT_EQ(S.vstLangs.GetSelectedNodes(), std::vector<TNodeHandle>{S.FindItemByID("SCancel")});

    // Reset so that the second run, which finds all three IDs present, can be seen to leave the
    // project unmodified, the row count alone and the panel untouched.
    CurrentProject.Modified = false;
    const int rows = S.vstLangs.RootNodeCount();
    EXPECT_FALSE(acLibAddConstExecute(S));
    EXPECT_FALSE(CurrentProject.Modified);
    EXPECT_EQ(S.vstLangs.RootNodeCount(), rows);
    EXPECT_EQ(Window.Arranged, 1);
    EXPECT_EQ(S.ItemCacheCount(), 0);
}

// Without a focused row the first file of each column's language is used;
// messages are their own ID and value and get no tag.
TEST_F(LibItemsTest, MessagesWithoutFocusUseTheFirstFileOfTheLanguage)
{
    LibMessages.Clear();
    LibMessages.AddStrings(QStringList{"File not found.", "Access denied."});
    // An ID is one row whatever its kind: the constant stays as it is.
    S.AddItemNode(likConstant, "file not found.");
    // "File not found." meets the constant that differs only in case, so just "Access denied." is
    // added and the call still returns true.
    EXPECT_TRUE(acLibAddMessExecute(S));
    int messages = 0;
    S.vstLangs.ForEach([&](TVTNode *, TLangItem &item) {
        if (item.Kind != likMessage)
            return;
        // The count matters because the expectations in this lambda would pass unnoticed if no
        // message row existed.
        ++messages;
        EXPECT_EQ(item.Values[0].Text, item.ID);
        EXPECT_EQ(item.Values[1].Text, item.ID);
        EXPECT_EQ(item.Values[0].LangFile, MainEn);
        EXPECT_EQ(item.Values[1].LangFile, MainDe);
        EXPECT_FALSE(S.ItemHasTag(&item, 0, false, TMainState::TagTranslate));
    });
    EXPECT_EQ(messages, 1);
    // The lookup ignores case and finds the constant, whose kind and empty value are unchanged.
    EXPECT_EQ(S.Item(S.FindItemByID("File not found."))->Kind, likConstant);
    EXPECT_TRUE(S.Item(S.FindItemByID("File not found."))->Values[0].Text.isEmpty());
    // Both IDs now exist, one as a constant and one as a message, so nothing is left to add.
    EXPECT_FALSE(acLibAddMessExecute(S));
}
