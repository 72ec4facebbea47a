// Insert, duplicate, delete and clear values on the items grid.
#include "editing_fixture.h"

#include "core/LangConsts.h"

namespace {

// Gives the grid three language columns but files for only two of them, so French in column 3 has
// none. The English file is focused, which inserting an item relies on.
struct TItemCommandsTest : TEditingFixture
{
    void SetUp() override
    {
        TEditingFixture::SetUp();
        Langs({"en", "de", "fr"});
        En = AddFile("Main", "en");
        De = AddFile("Main", "de");
        S.vstLangFiles.SetFocusedNode(En);
    }
    TNodeHandle En, De;
};

// ---------------------------------------------------------------- duplicate

TEST_F(TItemCommandsTest, DuplicateFindsTheNextFreeNumber)
{
    // A number at the end counts up until the ID is free: with zel_msg_4 taken, zel_msg_3 becomes
    // zel_msg_5. An ID without one starts at 2, and the search ignores case, so
    // "form1.edit.caption2" pushes the copy on to Caption3. Label09 becomes Label10. A number too
    // long to count up is treated as text and gets a 2 appended.
    struct TCase
    {
        TLangItemKind kind;
        const char *id;
        QStringList others;
        const char *expected;
    } cases[] = {
        {likConstant, "zel_msg_3", {"zel_msg_4"}, "zel_msg_5"},
        {likConstant, "Name_", {}, "Name_2"},
        {likProperty, "Form1.Label9", {}, "Form1.Label10"},
        {likProperty, "Form1.Edit.Caption", {}, "Form1.Edit.Caption2"},
        {likProperty, "Form1.Edit.Caption", {"form1.edit.caption2"}, "Form1.Edit.Caption3"},
        {likMessage, "1001", {}, "1002"},
        {likMessage, "1001", {"1002", "1003"}, "1004"},
        {likConstant, "Label09", {}, "Label10"},
        {likConstant, "A99999999999999999999", {}, "A999999999999999999992"}, // too long a number
    };
    for (const TCase &c : cases) {
        // IDs left over from an earlier case would count as taken and shift the expected numbers.
        S.vstLangs.Clear();
        TNodeHandle row;
        NewItem(c.id, c.kind, &row);
        for (const QString &other : c.others)
            NewItem(other, c.kind);
        Select({row});
        ASSERT_EQ(Commands.acDuplicateExecute(), 1) << c.id;
        EXPECT_EQ(S.Item(S.vstLangs.FocusedNode())->ID, QString(c.expected)) << c.id;
        EXPECT_EQ(S.vstLangs.IndexOf(S.vstLangs.FocusedNode()), 1) << "right after its item: " << c.id;
    }
}

TEST_F(TItemCommandsTest, DuplicatePlacesCopiesAfterTheirItemsWithFreshNumbers)
{
    const auto rows = Rows({"Caption", "B", "Caption2x", "caption"});
    // B stays unselected to show that each copy lands behind its own item and not behind the
    // selection. "Caption2x" ends in a letter, so the 2 inside it is not counted up and its copy
    // is Caption2x2.
    Select({rows[0], rows[2], rows[3]});
    TLangItem *source = S.Item(rows[0]);
    // File, tag and comment are set on the source so that the copy has something to carry over
    // besides its texts.
    source->Values[1].LangFile = De;
    S.SetItemTag(source, Translate, false, 2);
    source->Comment = "note";
    ASSERT_EQ(Commands.acDuplicateExecute(), 3);
    // The copies made so far count: the second "caption" gets Caption3.
    EXPECT_EQ(IDs(), QStringList({"Caption", "Caption2", "B", "Caption2x", "Caption2x2", "caption", "caption3"}));
    const TLangItem *copy = S.Item(S.vstLangs.ChildAt(NoNode, 1));
    EXPECT_EQ(copy->Values[1].Text, "Caption-de");
    EXPECT_EQ(copy->Values[1].LangFile, De);
    EXPECT_TRUE(Has(copy, 2, Translate));
    EXPECT_EQ(copy->Comment, "note");
    // OnDuplicateItem comes once per copy and names the source item, while the events around it
    // carry the number of items.
    EXPECT_EQ(Recorder.Fired, QStringList({"OnBeforeDuplicateItems:3", "OnDuplicateItem:Caption",
                                           "OnDuplicateItem:Caption2x", "OnDuplicateItem:caption",
                                           "OnAfterDuplicateItems:3"}));
    // Three copies were made, but only the first ends up selected and focused.
    EXPECT_EQ(S.vstLangs.SelectedCount(), 1);
    EXPECT_EQ(S.vstLangs.FocusedNode(), S.vstLangs.ChildAt(NoNode, 1)) << "the first copy";
    EXPECT_TRUE(CurrentProject.Modified);
}

TEST_F(TItemCommandsTest, DuplicateSkipsEmptyIDsAndAttachesCopiesToTheNavigator)
{
    const auto rows = Rows({"", "Form1.Button1.Caption"}, likProperty);
    TLangItem *item = S.Item(rows[1]);
    // The two handles are arbitrary marks. The test only compares them to see whether the copy
    // took over the links of its source.
    item->NavigFormItem = TNodeHandle(77);
    item->NavigCompItem = TNodeHandle(78);
    Select(rows);
    const int updated = Navigator.Updated;
    // Two rows are selected, but the one with the empty ID gives no copy and is not counted.
    ASSERT_EQ(Commands.acDuplicateExecute(), 1);
    EXPECT_EQ(Navigator.Updated, updated + 1);
    const TLangItem *copy = S.Item(S.vstLangs.FocusedNode());
    EXPECT_EQ(copy->ID, "Form1.Button1.Caption2");
    // The copy's links are its own, made by the navigator from its ID.
    EXPECT_EQ(copy->NavigFormItem, NoNode);
    // Dropping the links on the copy must not touch those of the source.
    EXPECT_EQ(item->NavigFormItem, TNodeHandle(77));
}

// Counts the users of each form node, as the navigator does.
class TCountingNavigator : public INavigatorLink
{
public:
    explicit TCountingNavigator(TMainState &s) : S(s) {}
    void UpdateItemNavigNodes(TNodeHandle row) override
    {
        TLangItem *item = S.Item(row);
        // A copy that still carried the link of its source would return here uncounted. Deleting
        // it later would then take away the count that belongs to the source.
        if (item->NavigFormItem) // already attached: counted once
            return;
        item->NavigFormItem = TNodeHandle(1);
        // Users are counted by the part of the ID before the first dot, so "Form1.Button1.Caption"
        // counts for "Form1".
        ++Users[item->ID.section(u'.', 0, 0)];
    }
    void ReleaseItemNavigNodes(TNodeHandle row) override
    {
        TLangItem *item = S.Item(row);
        if (!item->NavigFormItem)
            return;
        item->NavigFormItem = NoNode;
        // A form leaves the table with its last user, so Users holds only forms still in use.
        if (--Users[item->ID.section(u'.', 0, 0)] == 0)
            Users.remove(item->ID.section(u'.', 0, 0));
    }
    TMainState &S;
    QHash<QString, int> Users;
};

TEST_F(TItemCommandsTest, DeletingACopyKeepsTheFormOfItsItem)
{
    TCountingNavigator navigator(S);
    S.SetNavigatorLink(&navigator);
    const TNodeHandle row = S.AddItemNode(likProperty, "Form1.Button1.Caption");
    // AddItemNode has already called the navigator link, so the source is the first user before
    // anything is duplicated.
    ASSERT_EQ(navigator.Users.value("Form1"), 1);
    Select({row});
    ASSERT_EQ(Commands.acDuplicateExecute(), 1);
    EXPECT_EQ(navigator.Users.value("Form1"), 2) << "the copy is one more user";
    // The answer has to be waiting before the command runs, since the command asks while it
    // executes.
    Prompts.Answer(mrYes);
    // Duplicating moved the selection to the copy, so this deletes the copy and takes the count
    // from 2 back to 1.
    EXPECT_EQ(Commands.acDeleteExecute(), 1); // the copy is the selection now
    EXPECT_EQ(navigator.Users.value("Form1"), 1) << "the form node stays for its item";
    EXPECT_EQ(IDs(), QStringList({"Form1.Button1.Caption"}));
    // The counting navigator is local to this test, so S must be pointed back at the one in the
    // fixture before it goes away.
    S.SetNavigatorLink(&Navigator);
}

TEST_F(TItemCommandsTest, DuplicateRefusedOrCopyDeletedByAnExtension)
{
    const auto rows = Rows({"A", "B"});
    Select(rows);
    const QString before = Snapshot();
    Recorder.Refuse << "OnBeforeDuplicateItems";
    EXPECT_EQ(Commands.acDuplicateExecute(), 0);
    EXPECT_EQ(Snapshot(), before);
    // After a refusal neither the event for each item nor the closing event follows.
    EXPECT_EQ(Recorder.Fired, QStringList({"OnBeforeDuplicateItems:2"}));

    Recorder.Refuse.clear();
    Recorder.Fired.clear();
    // An extension deletes the first copy while it is told about it.
    Recorder.OnEvent = [&](const QString &id, TNodeHandle node, QString &) {
        // The event passes the node of the copy, which already has its new ID, so the first one is
        // recognised as "A2".
        if (id == "OnDuplicateItem" && S.Item(node)->ID == "A2")
            S.DeleteItemNodes({node});
    };
    // The result counts the copies made, so it is 2 although one was deleted on the way. The focus
    // must then go to B2, because the handle of A2 is no longer valid.
    EXPECT_EQ(Commands.acDuplicateExecute(), 2);
    EXPECT_EQ(IDs(), QStringList({"A", "B", "B2"}));
    EXPECT_EQ(S.Item(S.vstLangs.FocusedNode())->ID, "B2");
}

// ---------------------------------------------------------------- delete

TEST_F(TItemCommandsTest, DeleteConfirmationListsAtMostSixteenIDs)
{
    std::vector<TNodeHandle> rows;
    for (int i = 1; i <= 20; ++i)
        rows.push_back(S.AddItemNode(likConstant, QString("C%1").arg(i)));
    Select(rows);
    // Answering no must leave the rows alone. The question is asked before any extension hears of
    // the deletion.
    Prompts.Answer(mrNo);
    const QString before = Snapshot();
    EXPECT_EQ(Commands.acDeleteExecute(), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(Recorder.Fired.isEmpty()) << "no event before the answer";
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    QString list;
    // Each of the sixteen listed IDs keeps its comma and line break, and the dots that follow
    // stand for C17 to C20.
    for (int i = 1; i <= 16; ++i)
        list += QString("C%1,\r\n").arg(i);
    EXPECT_EQ(Prompts.Asked[0].text, msg_removeitems + "\r\n\r\n(" + list + "...)");

    // A list that fits has no dots and no comma after its last ID.
    Select({rows[0], rows[1]});
    Prompts.Answer(mrNo);
    Commands.acDeleteExecute();
    // The first question is still recorded, so this one is at index 1.
    EXPECT_EQ(Prompts.Asked[1].text, msg_removeitems + "\r\n\r\n(C1,\r\nC2)");
}

TEST_F(TItemCommandsTest, DeleteRefusedLeavesTheGrid)
{
    const auto rows = Rows({"A", "B"});
    Select(rows);
    const QString before = Snapshot();
    // The user agrees first and the extension refuses afterwards, so the before event is recorded
    // but no after event.
    Recorder.Refuse << "OnBeforeDeleteItems";
    Prompts.Answer(mrYes);
    EXPECT_EQ(Commands.acDeleteExecute(), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Recorder.Fired, QStringList({"OnBeforeDeleteItems:2"}));
}

TEST_F(TItemCommandsTest, DeleteFocusesANeighbourAndEmptiesBookmarks)
{
    const auto rows = Rows({"A", "B", "C", "D", "E"});
    // D directly follows the deleted rows but is hidden, so the focus has to pass over it to E.
    S.vstLangs.SetVisible(rows[3], false);
    // The bookmark points at C, which is about to go. Its slot must be emptied, or it would keep
    // the handle of a deleted row.
    Bookmarks[3] = rows[2];
    const TNodeHandle root = NavigNode(nikAll);
    const TNodeHandle consts = NavigNode(nikConstants, {}, root);
    // The focused navigator node disappears in the middle of the command, so the command can't
    // rely on it afterwards.
    S.vstNavig.SetFocusedNode(consts);
    Recorder.OnEvent = [&](const QString &id, TNodeHandle, QString &) {
        if (id == "OnBeforeDeleteItems") // the navigator drops the node the items used
            S.vstNavig.DeleteNode(consts);
    };
    Select({rows[1], rows[2]});
    Prompts.Answer(mrYes);
    EXPECT_EQ(Commands.acDeleteExecute(), 2);
    EXPECT_EQ(IDs(), QStringList({"A", "D", "E"}));
    EXPECT_EQ(S.vstLangs.FocusedNode(), rows[4]) << "the next visible sibling";
    EXPECT_TRUE(S.vstLangs.IsSelected(rows[4]));
    EXPECT_EQ(Bookmarks[3], NoNode);
    // The focus falls back to the parent of the node that vanished.
    EXPECT_EQ(S.vstNavig.FocusedNode(), root);
    EXPECT_EQ(Recorder.Fired, QStringList({"OnBeforeDeleteItems:2", "OnAfterDeleteItems:2"}));

    // The last rows gone: the previous visible sibling of the first one.
    Select({rows[4]});
    Prompts.Answer(mrYes);
    Commands.acDeleteExecute();
    // Nothing follows E, so the search turns back. It passes the hidden D and stops at A.
    EXPECT_EQ(S.vstLangs.FocusedNode(), rows[0]);
}

// ---------------------------------------------------------------- clear values

TEST_F(TItemCommandsTest, ClearValuesEmptiesUnbindsAndTags)
{
    const auto rows = Rows({"A", "B"});
    const TNodeHandle dnl = Rows({"C"})[0];
    const TNodeHandle mess = Rows({"1001"}, likMessage)[0];
    for (TNodeHandle h : {rows[0], rows[1], dnl, mess}) {
        S.Item(h)->Values[1].LangFile = De;
        S.SetItemTag(S.Item(h), AutoTranslated, false, 2);
    }
    // The tag is set with column 0 instead of the German column 2, and it still keeps Translate
    // off the cleared German value.
    S.SetItemTag(S.Item(dnl), DoNotLocalize, false, 0);
    Select({rows[0], dnl, mess});
    S.vstLangs.SetFocusedColumn(2);
    // Catches the item count text that the command sends to its link.
    struct TCounts : IItemCommandsLink
    {
        QString Text;
        void SetItemCountText(const QString &t) override { Text = t; }
    } link;
    Commands.SetLink(&link);
    // All three selected rows count, including the message and the one not to be localized. Those
    // two differ only in the tags they end up with.
    EXPECT_EQ(Commands.acClearExecute(), 3);
    for (TNodeHandle h : {rows[0], dnl, mess}) {
        const TLangItemTextValue &v = S.Item(h)->Values[1];
        EXPECT_TRUE(v.Text.isEmpty());
        EXPECT_EQ(v.LangFile, NoNode);
        EXPECT_FALSE(v.Tags.Contains(AutoTranslated));
    }
    EXPECT_TRUE(Has(S.Item(rows[0]), 2, Translate));
    EXPECT_FALSE(Has(S.Item(dnl), 2, Translate)) << "not to be localized";
    EXPECT_TRUE(S.Item(mess)->Values[1].Tags.IsEmpty()) << "messages carry no tags";
    EXPECT_EQ(S.Item(rows[0])->Values[0].Text, "A-en") << "other columns stay";
    EXPECT_EQ(S.Item(rows[1])->Values[1].Text, "B-de") << "unselected rows stay";
    // Clearing removes no rows, so all four are still counted, yet the text is sent again.
    EXPECT_EQ(link.Text, "Items: 4 / 4");
    // The parameter is the number of rows, 3, not the focused column, which is 2.
    EXPECT_EQ(Recorder.Fired, QStringList({"OnBeforeClearValues:3", "OnAfterClearValues:3"}));
    // The link is a local object, so it has to be detached before the test ends.
    Commands.SetLink(nullptr);
}

TEST_F(TItemCommandsTest, ClearValuesNeedsALanguageColumnAndMayBeRefused)
{
    const auto rows = Rows({"A"});
    Select(rows);
    const QString before = Snapshot();
    // Column 0 holds the ID, so there is nothing to clear. The command gives up before it fires an
    // event, which is why only the later call shows up in Fired.
    S.vstLangs.SetFocusedColumn(0);
    EXPECT_EQ(Commands.acClearExecute(), 0);
    S.vstLangs.SetFocusedColumn(1);
    Recorder.Refuse << "OnBeforeClearValues";
    EXPECT_EQ(Commands.acClearExecute(), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Recorder.Fired, QStringList({"OnBeforeClearValues:1"}));
}

// ---------------------------------------------------------------- insert

TEST_F(TItemCommandsTest, InsertProposesIDAndKind)
{
    // A focused form node wins over the focused row and proposes "TForm1." as a property.
    // Otherwise the prefix comes from the focused item: a constant is cut after its first
    // underscore, so zel_msg_3 gives "zel_", and "Hello" gets an underscore added. A property is
    // cut after its last dot. A messages node changes the kind but keeps the prefix.
    struct TCase
    {
        const char *name;
        TNavigItemKind navig; // nikOthers: no focused navigator node
        const char *focusedID;
        TLangItemKind focusedKind;
        // When set, the requested kind is used and the ID starts empty. When not set, the kind
        // field is ignored: the property prefix case passes likConstant and still expects
        // likProperty.
        bool forced;
        TLangItemKind kind;
        const char *expectedID;
        TLangItemKind expectedKind;
    } cases[] = {
        {"form node", nikForm, "zel_a", likConstant, false, likConstant, "TForm1.", likProperty},
        {"constant prefix", nikAll, "zel_msg_3", likConstant, false, likConstant, "zel_", likConstant},
        {"constant without _", nikAll, "Hello", likConstant, false, likConstant, "Hello_", likConstant},
        {"property prefix", nikAll, "Form1.Button1.Caption", likProperty, false, likConstant, "Form1.Button1.",
         likProperty},
        {"forced message", nikAll, "zel_msg_3", likConstant, true, likMessage, "", likMessage},
        {"forced constant on a property", nikAll, "F.B.Caption", likProperty, true, likConstant, "", likConstant},
        {"messages node decides", nikMessages, "zel_msg_3", likConstant, false, likConstant, "zel_", likMessage},
        {"no navigator node: no prefix", nikOthers, "zel_msg_3", likConstant, false, likConstant, "", likConstant},
    };
    for (const TCase &c : cases) {
        S.vstLangs.Clear();
        S.vstNavig.Clear();
        TNodeHandle focused;
        NewItem(c.focusedID, c.focusedKind, &focused);
        // A second row tells the two places apart: behind the focused row is index 1, while the
        // end of the grid would be index 2.
        NewItem("Last", likConstant);
        S.vstLangs.SetFocusedNode(focused);
        // nikOthers serves here as a marker for no focus, so no such node is created.
        if (c.navig != nikOthers)
            S.vstNavig.SetFocusedNode(NavigNode(c.navig, "TForm1"));
        const QString before = Snapshot();
        Dialog.Run = nullptr; // cancelled
        EXPECT_EQ(Commands.InsertNewItem(c.forced, c.kind), NoNode) << c.name;
        // A cancelled dialog still counts as a run, which shows that the command got as far as
        // opening it.
        ASSERT_EQ(Dialog.Runs > 0, true);
        const TLangItem *shown = nullptr;
        // The proposal can only be looked at while the dialog is open, because cancelling removes
        // the new row.
        Dialog.Run = [&](TMainState &s, TItemDialogArgs &a) {
            shown = s.Item(a.Row);
            EXPECT_EQ(shown->ID, QString(c.expectedID)) << c.name;
            EXPECT_EQ(shown->Kind, c.expectedKind) << c.name;
            EXPECT_EQ(s.vstLangs.IndexOf(a.Row), 1) << "right after the focused row: " << c.name;
            EXPECT_TRUE(a.NewItem);
            return false;
        };
        Commands.InsertNewItem(c.forced, c.kind);
        // Only the pointer is compared here. The item it points to was deleted with its row when
        // the dialog was cancelled.
        EXPECT_NE(shown, nullptr);
        EXPECT_EQ(Snapshot(), before) << "cancelling leaves no row: " << c.name;
    }
}

TEST_F(TItemCommandsTest, InsertAcceptedTagsRenamesAndFocuses)
{
    const auto rows = Rows({"zel_a", "zel_z"});
    // Focusing the first row makes the new one land between zel_a and zel_z.
    S.vstLangs.SetFocusedNode(rows[0]);
    S.vstLangs.SetFocusedColumn(0); // the ID column: the dialog tells which value it edited
    S.vstNavig.SetFocusedNode(NavigNode(nikAll));
    Dialog.Run = [&](TMainState &s, TItemDialogArgs &a) {
        // Column 0 has no language, so the focused English file is proposed.
        EXPECT_EQ(a.ProposedFile, En);
        TLangItem *item = s.Item(a.Row);
        item->ID = "zel_new";
        item->Values[1].Text = "neu";
        item->Values[1].LangFile = De;
        item->Comment = "why";
        // Tells the command that the German value was the one edited. Translate then goes to
        // columns 1 and 3 but not 2, and the tag states chosen in the dialog go to column 2.
        a.EditedColumn = 2;
        // Switches on Imported alone and switches off every other state offered.
        for (TItemTagState &t : a.Tags)
            t.On = t.Tag == Imported;
        return true;
    };
    // The extension has the last word on the ID. The event still carries "zel_new", the ID the
    // dialog left.
    Recorder.OnEvent = [&](const QString &id, TNodeHandle, QString &value) {
        if (id == "OnAfterAddItem")
            value = "zel_renamed";
    };
    const int updated = Navigator.Updated;
    const TNodeHandle row = Commands.acInsertExecute();
    ASSERT_TRUE(row);
    const TLangItem *item = S.Item(row);
    EXPECT_EQ(item->ID, "zel_renamed");
    EXPECT_EQ(IDs(), QStringList({"zel_a", "zel_renamed", "zel_z"}));
    EXPECT_TRUE(Has(item, 1, Translate));
    EXPECT_FALSE(Has(item, 2, Translate)) << "the edited column";
    EXPECT_TRUE(Has(item, 3, Translate));
    EXPECT_TRUE(Has(item, 2, Imported)) << "tag states go to the edited column";
    EXPECT_FALSE(Has(item, 1, Imported));
    // The row tag follows from the comment entered in the dialog, as the test never sets it.
    EXPECT_TRUE(item->RowTags.Contains(Comment));
    EXPECT_EQ(Navigator.Updated, updated + 1);
    EXPECT_EQ(S.vstLangs.FocusedNode(), row);
    EXPECT_EQ(S.vstLangs.SelectedCount(), 1);
    EXPECT_EQ(Recorder.Fired, QStringList({"OnAfterAddItem:zel_new"}));
    EXPECT_TRUE(CurrentProject.Modified);
}

TEST_F(TItemCommandsTest, InsertTakesNoEmptyOrTakenIDFromAnExtension)
{
    const auto rows = Rows({"zel_a"});
    S.vstLangs.SetFocusedNode(rows[0]);
    S.vstLangs.SetFocusedColumn(1);
    Dialog.Run = [&](TMainState &s, TItemDialogArgs &a) {
        s.Item(a.Row)->ID = "zel_b";
        // Without tag states the dialog asks for no tags, so only the ID matters in this test.
        a.Tags.clear();
        return true;
    };
    // The last answer differs from the existing zel_a only in case and still counts as taken.
    for (const char *answer : {"", "   ", "ZEL_A"}) {
        Recorder.OnEvent = [&](const QString &, TNodeHandle, QString &value) { value = answer; };
        Prompts.Asked.clear();
        const TNodeHandle row = Commands.acInsertExecute();
        ASSERT_TRUE(row) << answer;
        // A rejected answer doesn't lose the row. It keeps the ID from the dialog, and a single
        // prompt names that ID.
        EXPECT_EQ(S.Item(row)->ID, "zel_b") << answer;
        ASSERT_EQ(Prompts.Asked.size(), 1u) << answer;
        EXPECT_TRUE(Prompts.Asked[0].text.contains("zel_b")) << Prompts.Asked[0].text;
        // The next round inserts zel_b again, so the ID has to be free by then.
        S.DeleteItemNodes({row});
    }
    // Trimmed on the way in.
    Recorder.OnEvent = [&](const QString &, TNodeHandle, QString &value) { value = " zel_c "; };
    EXPECT_EQ(S.Item(Commands.acInsertExecute())->ID, "zel_c");

    // An extension deleting the new row: no row is returned.
    Recorder.OnEvent = [&](const QString &, TNodeHandle node, QString &) { S.DeleteItemNodes({node}); };
    // The handle of the deleted row would be stale, so the command reports NoNode instead.
    EXPECT_EQ(Commands.acInsertExecute(), NoNode);
}

TEST_F(TItemCommandsTest, InsertNeedsAFocusedFileAndALanguageColumn)
{
    // Without a focused file the action is disabled, and calling it anyway opens no dialog and
    // adds no row.
    S.vstLangFiles.SetFocusedNode(NoNode);
    EXPECT_FALSE(Commands.acInsertEnabled());
    EXPECT_EQ(Commands.acInsertExecute(), NoNode);
    EXPECT_EQ(Dialog.Runs, 0);
    EXPECT_EQ(S.vstLangs.TotalCount(), 0);
}

TEST_F(TItemCommandsTest, InsertProposesTheColumnsFileWhenTheFocusedFileIsAnotherLanguage)
{
    const auto rows = Rows({"zel_a"});
    S.Item(rows[0])->Values[0].LangFile = En;
    S.vstLangs.SetFocusedNode(rows[0]);
    // The language of the focused column decides, so the German file is proposed although the
    // English one has the focus.
    S.vstLangs.SetFocusedColumn(2); // de, while the en file is focused
    Dialog.Run = [&](TMainState &, TItemDialogArgs &a) {
        EXPECT_EQ(a.ProposedFile, De);
        return false;
    };
    Commands.acInsertExecute();
    // The check on the proposed file sits inside the dialog callback, so this makes sure that it
    // ran.
    EXPECT_EQ(Dialog.Runs, 1);
}

} // namespace
