// The item dialog's data, its close checks in order, and the edit command.
#include "editing_fixture.h"

#include "core/LangConsts.h"
#include "editing/ItemDialog.h"

namespace {

// Two language columns are set up, en as column 1 and de as column 2; column 0 holds the ID. An
// item's Values are counted from 0, so column 2 reads and writes Values[1]. De and DeOther share a
// language, which gives the de column two files to choose from.
struct TItemDialogTest : TEditingFixture
{
    TNodeHandle En, De, DeOther;
    void SetUp() override
    {
        TEditingFixture::SetUp();
        Langs({"en", "de"});
        En = AddFile("Main", "en");
        De = AddFile("Main", "de");
        DeOther = AddFile("Other", "de");
    }
    // The tag states are a snapshot of the given column at the time of the call, so tags have to
    // be set on the item before this runs. Events points at the fixture's Recorder.
    TItemDialogArgs Args(TNodeHandle row, int column, bool withEvents = true)
    {
        TItemDialogArgs a;
        a.Row = row;
        a.Column = column;
        a.Tags = S.ListItemTagStates(S.Item(row), column);
        a.Events = withEvents ? &Recorder : nullptr;
        return a;
    }
};

// Each of the first rows leaves the next fault in place to prove the order: the blank ID also has
// no file, and the row without a file also has an ID with one dot. "zel_taken" is refused by the
// event before its being taken is noticed, and "ZEL_TAKEN" shows that the event fires first and
// that case is ignored.
TEST_F(TItemDialogTest, CloseChecksInOrder)
{
    using C = TItemDialogModel;
    struct TCase
    {
        const char *name;
        TLangItemKind kind;
        const char *id;   // typed into the ID edit
        int fileIndex;    // -1: nothing selected
        bool valueEdited;
        // Names of the events the recorder turns down in this case.
        QStringList refuse;
        C::TControl expected;
        const char *message; // nullptr: none
        // Expected firings in order, as name and detail: the ID event carries the old ID, the text
        // event the language code.
        QStringList events;
    } cases[] = {
        {"empty ID first", likProperty, "  ", -1, true, {}, C::ctID, nullptr, {}},
        {"then no file", likProperty, "Form1.Caption", -1, true, {}, C::ctFiles, nullptr, {}},
        {"then a property needs two dots", likProperty, "Form1.Caption", 0, true, {}, C::ctID,
         "VCL property must have an identifier in form \"TFormClass.ComponentName.PropertyName\"", {}},
        {"then the ID event may refuse", likConstant, "zel_taken", 0, true, {"OnChangeItemID"}, C::ctID, nullptr,
         {"OnChangeItemID:zel_start"}},
        {"then the ID must be free", likConstant, "ZEL_TAKEN", 0, true, {}, C::ctID,
         "Identifier \"ZEL_TAKEN\" already exists.", {"OnChangeItemID:zel_start"}},
        {"then the text event may refuse", likConstant, "zel_new", 0, true, {"OnChangeItemText"}, C::ctValue, nullptr,
         {"OnChangeItemID:zel_start", "OnChangeItemText:de"}},
        {"a case change fires no ID event", likConstant, "ZEL_START", 0, false, {}, C::ctNone, nullptr, {}},
        {"all good", likProperty, "Form1.Label1.Caption", 0, true, {}, C::ctNone, nullptr,
         {"OnChangeItemID:zel_start", "OnChangeItemText:de"}},
    };
    for (const TCase &c : cases) {
        // Every case creates the same two IDs again, so the rows of the case before have to go
        // first.
        S.vstLangs.Clear();
        NewItem("zel_taken");
        TNodeHandle row;
        NewItem("zel_start", c.kind, &row);
        TItemDialogModel m(S, Args(row, 2));
        m.ID = c.id;
        m.IDModified = true;
        m.FileIndex = c.fileIndex;
        if (c.valueEdited)
            m.ValueEdited("neu");
        // Emptied directly before CloseCheck, so whatever is recorded below comes from the check
        // and not from building the item or typing.
        Recorder.Fired.clear();
        Recorder.Refuse = c.refuse;
        Prompts.Asked.clear();
        EXPECT_EQ(m.CloseCheck(), c.expected) << c.name;
        if (c.message) {
            // The size is asserted because the next line indexes the list; a failure here ends the
            // whole test, not just this case.
            ASSERT_EQ(Prompts.Asked.size(), 1u) << c.name;
            EXPECT_EQ(Prompts.Asked[0].text, QString(c.message)) << c.name;
        } else
            EXPECT_TRUE(Prompts.Asked.empty()) << c.name;
        EXPECT_EQ(Recorder.Fired, c.events) << c.name;
    }
}

TEST_F(TItemDialogTest, ExtensionTextsAreWrittenBack)
{
    TNodeHandle row;
    NewItem("zel_a", likConstant, &row);
    NewItem("zel_other");
    TItemDialogModel m(S, Args(row, 2));
    m.FileIndex = 0;
    m.ID = "zel_b";
    m.IDModified = true;
    m.ValueEdited("text");
    // The handler rewrites the text through its reference argument. The check for a free ID then
    // runs on the rewritten "zel_other", not on the typed "zel_b", which is free.
    Recorder.OnEvent = [](const QString &id, TNodeHandle, QString &value) {
        value = id == "OnChangeItemID" ? "zel_other" : "changed";
    };
    EXPECT_EQ(m.CloseCheck(), TItemDialogModel::ctID) << "the extension's ID is taken";
    EXPECT_EQ(m.ID, "zel_other");
    Recorder.OnEvent = [](const QString &id, TNodeHandle, QString &value) {
        value = id == "OnChangeItemID" ? "zel_c" : "changed";
    };
    // The refused check left "zel_other" in the model, so the typed ID is put back for the second
    // run.
    m.ID = "zel_b";
    EXPECT_EQ(m.CloseCheck(), TItemDialogModel::ctNone);
    EXPECT_EQ(m.ID, "zel_c");
    EXPECT_EQ(m.Value, "changed");
}

TEST_F(TItemDialogTest, FillShowsTheSourceValueAndTakesItOver)
{
    TNodeHandle src;
    TVCLFileInfo *vcl = S.vstVCL.AddChild(NoNode, &src);
    vcl->DisplayName = "Main.dfm";
    TNodeHandle row;
    TLangItem *item = NewItem("Form1.Label1.Caption", likProperty, &row);
    item->SourceFile = src;
    // Stored text holds a line break as a backslash and an n; the dialog shows it as CR LF, and
    // Apply turns it back.
    item->SourceValue = "Hello\\nWorld";
    // Only the en column gets a text. The de column is empty, which is why the dialog shows the
    // source value there.
    item->Values[0] = {"Hallo en", En, {}};
    TItemDialogArgs a = Args(row, 2);
    a.ProposedFile = DeOther;
    TItemDialogModel m(S, a);
    EXPECT_EQ(m.Title, "Form1.Label1.Caption");
    EXPECT_EQ(m.TitleHint, "Lang de (de)");
    EXPECT_TRUE(m.ShowsSourceValue);
    EXPECT_EQ(m.Value, "Hello\r\nWorld");
    EXPECT_EQ(m.SourceFile, "Main.dfm");
    // Just the files of the column's language are offered: two of the three, with Main.en left
    // out. DeOther is therefore index 1.
    ASSERT_EQ(m.Files.size(), 2u);
    EXPECT_EQ(m.Files[0].first, "Main.de");
    EXPECT_EQ(m.FileIndex, 1) << "the proposal is selected";
    EXPECT_EQ(m.FirstFocus(), TItemDialogModel::ctValue);

    // Only the comment changed: the shown source value becomes the text.
    m.Comment = "  a note  ";
    m.CommentModified = true;
    ASSERT_EQ(m.CloseCheck(), TItemDialogModel::ctNone);
    TItemDialogArgs out = a;
    EXPECT_TRUE(m.Apply(out));
    EXPECT_EQ(item->Values[1].Text, "Hello\\nWorld");
    EXPECT_EQ(item->Values[1].LangFile, DeOther);
    EXPECT_EQ(item->Comment, "a note");
    EXPECT_TRUE(out.Tags.empty()) << "tags untouched";
}

TEST_F(TItemDialogTest, WithoutLanguageColumnsAndForMessages)
{
    // Removed from the right, so that index 1 still names the en column in the second call.
    S.RemoveLangColumn(2);
    S.RemoveLangColumn(1);
    TNodeHandle row;
    NewItem("zel_x_", likConstant, &row);
    TItemDialogModel m(S, Args(row, 0));
    EXPECT_FALSE(m.HasLanguageColumn());
    EXPECT_EQ(m.TitleHint, "(Constants)");
    EXPECT_EQ(m.FirstFocus(), TItemDialogModel::ctID);
    EXPECT_EQ(m.CloseCheck(), TItemDialogModel::ctNone) << "no file needed without a value";

    TNodeHandle mess;
    NewItem("", likMessage, &mess);
    TItemDialogModel mm(S, Args(mess, 0));
    EXPECT_EQ(mm.Title, "New item");
    EXPECT_FALSE(mm.TagsEnabled());
}

TEST_F(TItemDialogTest, OpenedOnTheIDColumnEditsAndReportsALanguageColumn)
{
    TNodeHandle row;
    TLangItem *item = NewItem("zel_a", likConstant, &row);
    // The tag is set on column 2, while the arguments below carry the states of column 0. The
    // model has to fetch the states again once it settles on the de column, or Imported would not
    // show.
    S.SetItemTag(item, Imported, false, 2);
    TItemDialogArgs a = Args(row, 0);
    a.ProposedFile = De;
    TItemDialogModel m(S, a);
    EXPECT_EQ(m.Column(), 2) << "the column of the proposed file";
    bool importedShown = false;
    for (const TItemTagState &t : m.Tags)
        importedShown |= t.Tag == Imported && t.On;
    EXPECT_TRUE(importedShown) << "the tag states of the edited column";
    m.ID = " zel_b ";
    m.IDModified = true;
    ASSERT_EQ(m.CloseCheck(), TItemDialogModel::ctNone);
    EXPECT_TRUE(m.Apply(a));
    EXPECT_EQ(a.EditedColumn, 2);
    EXPECT_EQ(item->ID, "zel_b") << "stored trimmed";

    // Nothing is edited in this model, so Apply returns false and hands back no tag states.
    TItemDialogModel unchanged(S, Args(row, 1));
    TItemDialogArgs b = Args(row, 1);
    EXPECT_FALSE(unchanged.Apply(b));
    EXPECT_TRUE(b.Tags.empty());
}

TEST_F(TItemDialogTest, EditCommandAppliesTagsToTheEditedColumn)
{
    TNodeHandle row;
    TLangItem *item = NewItem("Form1.Label1.Caption", likProperty, &row);
    item->Values[1] = {"alt", De, {}};
    // Translate is set on both columns, so the test can tell clearing it on the edited column from
    // clearing it on the whole row.
    S.SetItemTag(item, Translate, false, 2);
    S.SetItemTag(item, AutoTranslated, false, 1);
    S.SetItemTag(item, Translate, false, 1);
    S.vstLangs.SetFocusedNode(row);
    S.vstLangs.SetFocusedColumn(0);
    // A marker: with the ID column focused, the command must leave this focus on De although the
    // text goes to an en file.
    S.vstLangFiles.SetFocusedNode(De);
    // Run plays the user: it fills a model, closes it and applies it to the command's own
    // arguments, through which the command learns the edited column and the tags.
    Dialog.Run = [&](TMainState &s, TItemDialogArgs &a) {
        TItemDialogModel m(s, a);
        EXPECT_EQ(m.Column(), 1) << "first visible language column";
        m.ID = "Form1.Label2.Caption";
        m.IDModified = true;
        m.ValueEdited("new");
        m.FileIndex = 0;
        m.Comment = "c";
        m.CommentModified = true;
        if (m.CloseCheck() != TItemDialogModel::ctNone)
            return false;
        return m.Apply(a);
    };
    const int updated = Navigator.Updated;
    ASSERT_TRUE(Commands.acEditExecute());
    EXPECT_EQ(item->Values[0].Text, "new");
    EXPECT_EQ(item->Values[0].LangFile, En);
    EXPECT_FALSE(Has(item, 1, Translate)) << "the edited column's text changed";
    EXPECT_FALSE(Has(item, 1, AutoTranslated));
    EXPECT_TRUE(Has(item, 2, Translate)) << "other columns keep theirs";
    // The comment tag belongs to the row and not to a language column, so it is looked up in
    // RowTags.
    EXPECT_TRUE(item->RowTags.Contains(Comment));
    EXPECT_EQ(Navigator.Updated, updated + 1) << "a renamed property renews its links";
    EXPECT_EQ(S.vstLangFiles.FocusedNode(), De) << "the ID column was focused";
    EXPECT_EQ(Recorder.Fired, QStringList({"OnChangeItemID:Form1.Label1.Caption", "OnChangeItemText:en"}));

    // Tag states checked in the dialog win over the text rule.
    S.vstLangs.SetFocusedColumn(2);
    Dialog.Run = [&](TMainState &s, TItemDialogArgs &a) {
        TItemDialogModel m(s, a);
        m.ValueEdited("neu");
        // Exactly Translate is switched on. A changed text alone would clear it, as the first edit
        // showed; TagsClicked makes the checked states count instead.
        for (TItemTagState &t : m.Tags)
            t.On = t.Tag == Translate;
        m.TagsClicked = true;
        return m.CloseCheck() == TItemDialogModel::ctNone && m.Apply(a);
    };
    ASSERT_TRUE(Commands.acEditExecute());
    EXPECT_EQ(item->Values[1].Text, "neu");
    EXPECT_TRUE(Has(item, 2, Translate));

    // Cancelled: nothing changes; the translator is let go also then.
    int afterDialog = 0;
    Commands.AfterEditDialog = [&] { ++afterDialog; };
    const QString before = Snapshot();
    Dialog.Run = nullptr;
    EXPECT_FALSE(Commands.acEditExecute());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(afterDialog, 1);
}

TEST_F(TItemDialogTest, TranslateReplacesTheValue)
{
    TNodeHandle row;
    NewItem("zel_a", likConstant, &row);
    TItemDialogArgs a = Args(row, 2);
    TItemDialogModel without(S, a);
    EXPECT_FALSE(without.CanTranslate());
    // Any other row or column yields an empty text, so the result proves that the model passes on
    // its own row and column.
    a.Translate = [&](TNodeHandle r, int column) { return r == row && column == 2 ? QString("übersetzt") : QString(); };
    TItemDialogModel m(S, a);
    ASSERT_TRUE(m.CanTranslate());
    EXPECT_TRUE(m.Translate());
    EXPECT_EQ(m.Value, "übersetzt");
    EXPECT_TRUE(m.ValueModified);
}

} // namespace
