/*
 * Checks what an edit typed into the items grid does to the stored item, to the events sent to
 * extensions and to the prompts shown. A test builds rows with Row, scripts focus or the answers
 * of TextEvents, calls Edit and reads the item back through S. Column 0 is the ID and a language
 * column n is Values[n - 1], so column 2 is the German text in Values[1]. TextEvents and Prompts
 * keep their records between calls, so a test clears them before it looks at a later step alone.
 */
#include "test_grid_fixture.h"

#include "core/LangConsts.h"

namespace {

using GridEdit = TDisplayFixture;

TEST_F(GridEdit, AnEditedValueIsStoredEscapedAndBoundToTheProposedFile)
{
    struct TCase
    {
        // Typed holds the marks shown in the cell, Stored the two-character escapes. The space
        // after a mark is dropped, so the first two cases store the same text.
        QString Typed, Stored;
    } const cases[] = {
        {"Line1\u00B6 Line2", "Line1\\nLine2"},
        {"Line1\u00B6Line2", "Line1\\nLine2"},
        {"a\u00AC b", "a\\tb"},
        {"Hallo", "Hallo"},
    };
    for (const TCase &c : cases) {
        const TNodeHandle row = Row("Item", "Hello");
        TLangItem *item = S.Item(row);
        // Both tags go on before the edit, because the checks for their absence would prove
        // nothing on an untagged row.
        S.SetItemTag(item, AutoTranslated, false, 2);
        S.SetItemTag(item, Translate, false, 2);
        // Row leaves an empty German value unbound, so the FileDE found after the edit can only
        // come from this focused file.
        S.vstLangFiles.SetFocusedNode(FileDE);
        CurrentProject.Modified = false;
        EXPECT_EQ(Edit.NewText(row, 2, c.Typed), TGridEditResult::erStored);
        EXPECT_EQ(item->Values[1].Text, c.Stored) << c.Typed;
        EXPECT_EQ(item->Values[1].LangFile, FileDE);
        EXPECT_FALSE(Has(item, 2, Translate));
        EXPECT_FALSE(Has(item, 2, AutoTranslated));
        EXPECT_TRUE(CurrentProject.Modified);
        // Each case uses the ID "Item" again, so its row has to go before the next one starts.
        S.DeleteItemNodes({row});
    }
    // Stops here if no event was recorded, since first() and last() need a list that is not empty.
    ASSERT_FALSE(TextEvents.Fired.isEmpty());
    // The parameter is the language of the edited column, not the ID of the item.
    EXPECT_EQ(TextEvents.Fired.last(), "OnChangeItemText:de");
    // The extension saw the text with real line breaks.
    EXPECT_EQ(TextEvents.Texts.first(), "Line1\r\nLine2");
}

TEST_F(GridEdit, ClearingAValueUnbindsItsFile)
{
    const TNodeHandle row = Row("Item", "Hello", "Hallo");
    S.SetItemTag(S.Item(row), Translate, false, 2);
    EXPECT_EQ(Edit.NewText(row, 2, ""), TGridEditResult::erStored);
    EXPECT_EQ(S.Item(row)->Values[1].Text, "");
    EXPECT_EQ(S.Item(row)->Values[1].LangFile, NoNode);
    // Typing an empty text removes Translate, whereas ClearValues puts it on the rows it empties.
    EXPECT_FALSE(Has(S.Item(row), 2, Translate));
}

TEST_F(GridEdit, ExtensionsMayRefuseOrChangeTheText)
{
    const TNodeHandle row = Row("Item", "Hello", "Hallo");
    // Refuse is matched against the bare event name, without the ":de" that is added in Fired.
    TextEvents.Refuse << "OnChangeItemText";
    CurrentProject.Modified = false;
    EXPECT_EQ(Edit.NewText(row, 2, "Servus"), TGridEditResult::erRefused);
    EXPECT_EQ(S.Item(row)->Values[1].Text, "Hallo");
    EXPECT_FALSE(CurrentProject.Modified);
    EXPECT_TRUE(Prompts.Asked.empty()); // a refusal is not reported

    TextEvents.Refuse.clear();
    // The replacement has a real line break and is stored escaped, so escaping comes after the
    // event. The typed "Servus" is lost.
    TextEvents.Replace.insert("OnChangeItemText", "Moin\r\nMoin");
    EXPECT_EQ(Edit.NewText(row, 2, "Servus"), TGridEditResult::erStored);
    EXPECT_EQ(S.Item(row)->Values[1].Text, "Moin\\nMoin");
}

TEST_F(GridEdit, TheMultiLineEditorStoresLineBreaksOfAnyKind)
{
    const TNodeHandle row = Row("Item", "Hello");
    // A lone \n, a \r\n pair and a lone \r each count as one break, so this text gets three breaks
    // and one escaped tab.
    EXPECT_EQ(Edit.SetValuePlainText(row, 1, "a\nb\r\nc\rd\te"), TGridEditResult::erStored);
    EXPECT_EQ(S.Item(row)->Values[0].Text, "a\\nb\\nc\\nd\\te");
    // A text with an escaped break or tab can't be edited in place. The ID in column 0 of the same
    // row still can.
    EXPECT_FALSE(Edit.CanEditInPlace(row, 1));
    EXPECT_TRUE(Edit.CanEditInPlace(row, 0));
    S.Item(row)->Values[0].Text = "tab\\there";
    EXPECT_FALSE(Edit.CanEditInPlace(row, 1));
    // The answer follows the current text, so the column opens again once the escapes are gone.
    S.Item(row)->Values[0].Text = "plain";
    EXPECT_TRUE(Edit.CanEditInPlace(row, 1));
}

TEST_F(GridEdit, IDEdits)
{
    const TNodeHandle other = Row("Other", "x");
    const TNodeHandle constant = Row("Item1", "x");
    const TNodeHandle prop = Row("TForm1.Button1.Caption", "OK", {}, likProperty);
    const TNodeHandle message = Row("Msg1", "m", {}, likMessage);
    (void)other;

    // The cases run in order on the same three rows, so a refused edit must leave the ID the next
    // case starts from. "OTHER" clashes with "Other", so case is ignored. Blank input changes
    // nothing and asks nothing, while the leading space of " Item2" is kept. A property refuses
    // "TForm1.Caption" but takes "TForm1.Button1.Hint".
    struct TCase
    {
        TNodeHandle Row;
        QString Typed;
        TGridEditResult Result;
        QString StoredID;
        QString Warning;
    } const cases[] = {
        {constant, "OTHER", TGridEditResult::erIDExists, "Item1", "Identifier \"OTHER\" already exists."},
        {constant, "   ", TGridEditResult::erIgnored, "Item1", ""},
        {constant, " Item2", TGridEditResult::erStored, " Item2", ""},
        {prop, "TForm1.Caption", TGridEditResult::erBadForm, "TForm1.Button1.Caption", msg_badform},
        {prop, "TForm1.Button1.Hint", TGridEditResult::erStored, "TForm1.Button1.Hint", ""},
        {message, "Other", TGridEditResult::erIDExists, "Msg1", "Identifier \"Other\" already exists."},
        {message, "Msg2", TGridEditResult::erStored, "Msg2", ""},
    };
    for (const TCase &c : cases) {
        Prompts.Asked.clear();
        TextEvents.Fired.clear();
        EXPECT_EQ(Edit.NewText(c.Row, 0, c.Typed), c.Result) << c.Typed;
        EXPECT_EQ(S.Item(c.Row)->ID, c.StoredID) << c.Typed;
        if (c.Warning.isEmpty())
            EXPECT_TRUE(Prompts.Asked.empty()) << c.Typed;
        else {
            ASSERT_EQ(Prompts.Asked.size(), 1u) << c.Typed;
            EXPECT_EQ(Prompts.Asked[0].text, c.Warning);
            EXPECT_EQ(Prompts.Asked[0].dialogType, TMsgDlgType::mtWarning);
        }
        // Messages fire no event.
        const bool fired = TextEvents.Fired.contains("OnChangeItemID:Msg1");
        // The event would carry the ID from before the edit, so renaming Msg1 to Msg2 would show
        // up under Msg1.
        EXPECT_FALSE(fired);
    }
    // The navigator's links were renewed for the renamed property.
    EXPECT_GT(Navigator.Updated, 0);
}

TEST_F(GridEdit, RefusedOrChangedIDs)
{
    const TNodeHandle constant = Row("Item1", "x");
    TextEvents.Refuse << "OnChangeItemID";
    EXPECT_EQ(Edit.NewText(constant, 0, "Item2"), TGridEditResult::erRefused);
    EXPECT_EQ(S.Item(constant)->ID, "Item1");
    // The parameter is the current ID, not the typed "Item2".
    EXPECT_EQ(TextEvents.Fired.last(), "OnChangeItemID:Item1");
    TextEvents.Refuse.clear();
    TextEvents.Replace.insert("OnChangeItemID", "Item3");
    EXPECT_EQ(Edit.NewText(constant, 0, "Item2"), TGridEditResult::erStored);
    EXPECT_EQ(S.Item(constant)->ID, "Item3");
}

TEST_F(GridEdit, ShortenedIDsGetTheirFormBack)
{
    TNodeHandle form;
    TNavigItem *f = S.vstNavig.AddChild(NoNode, &form);
    f->Kind = nikForm;
    f->FormID = "TForm1";
    S.vstNavig.SetFocusedNode(form);
    // With the filter on and a form node focused, the ID is typed without its form. "Button1.Hint"
    // therefore gets "TForm1." put back in front.
    Display.NavigFilterOn = true;
    const TNodeHandle prop = Row("TForm1.Button1.Caption", "OK", {}, likProperty);
    EXPECT_EQ(Edit.NewText(prop, 0, "Button1.Hint"), TGridEditResult::erStored);
    EXPECT_EQ(S.Item(prop)->ID, "TForm1.Button1.Hint");
    // With the filter off the typed ID is taken whole, so even the form part can change.
    Display.NavigFilterOn = false;
    EXPECT_EQ(Edit.NewText(prop, 0, "TForm2.Button1.Hint"), TGridEditResult::erStored);
    EXPECT_EQ(S.Item(prop)->ID, "TForm2.Button1.Hint");
}

TEST_F(GridEdit, ClearValuesEmptiesTheFocusedColumnOfSelectedRows)
{
    const TNodeHandle a = Row("A", "a", "A-de");
    const TNodeHandle b = Row("B", "b", "B-de");
    const TNodeHandle c = Row("C", "c", "C-de");
    S.SetItemTag(S.Item(a), AutoTranslated, false, 2);
    // This row tag keeps Translate off row B when its value is emptied.
    S.Item(b)->RowTags.Add(DoNotLocalize);
    S.vstLangs.SetSelected(a, true);
    S.vstLangs.SetSelected(b, true);
    // The focused column picks the value to empty and the selection picks the rows, so C keeps its
    // text.
    S.vstLangs.SetFocusedNode(a);
    S.vstLangs.SetFocusedColumn(2);

    TextEvents.Refuse << "OnBeforeClearValues";
    EXPECT_FALSE(Edit.ClearValues(true));
    EXPECT_EQ(S.Item(a)->Values[1].Text, "A-de");

    TextEvents.Refuse.clear();
    TextEvents.Fired.clear();
    CurrentProject.Modified = false;
    EXPECT_TRUE(Edit.ClearValues(true));
    // One pair of events covers the whole selection, not one pair per row.
    EXPECT_EQ(TextEvents.Fired, QStringList({"OnBeforeClearValues:2", "OnAfterClearValues:2"}));
    for (TNodeHandle h : {a, b}) {
        EXPECT_EQ(S.Item(h)->Values[1].Text, "");
        EXPECT_EQ(S.Item(h)->Values[1].LangFile, NoNode);
        // Row A has the English text "a" and row B has "b", so the lower-case ID is the expected
        // value.
        EXPECT_EQ(S.Item(h)->Values[0].Text, S.Item(h)->ID.toLower()); // other columns untouched
    }
    EXPECT_TRUE(Has(S.Item(a), 2, Translate));
    EXPECT_FALSE(Has(S.Item(a), 2, AutoTranslated));
    EXPECT_FALSE(Has(S.Item(b), 2, Translate)); // donotlocalize
    EXPECT_EQ(S.Item(c)->Values[1].Text, "C-de");
    EXPECT_TRUE(CurrentProject.Modified);

    S.vstLangs.SetFocusedColumn(0);
    EXPECT_FALSE(Edit.CanClearValues());
}

} // namespace
