/*
 * Exercises the item grid of a TMainState: language columns and the values that follow them,
 * look-ups by ID with and without the item cache, the choice of a language file for a value, and
 * what deleting rows does to bookmarks and navigator nodes. Language columns count from 1, because
 * column 0 holds the ID, so the value of column c sits at Values[c - 1]. A TItemCacheScope fills
 * the cache when it opens, and the outermost one empties it when it closes; inside it the Cache
 * methods answer from the table, outside it they search the rows. The ItemIDTable tests use the
 * hash table behind such look-ups on its own, without a main state.
 */
#include "test_items_fixture.h"

#include "util/NameCompare.h"

#include <stdexcept>

using TItems = TGridFixture;

TEST_F(TItems, AddLangColumnAppendsAfterTheExistingOnes)
{
    // The third argument makes the column right-to-left and the fourth tags the new value of
    // existing items as still to be translated; the de and ar columns below show one flag each.
    S.AddLangColumn("en", "English", false, false);
    // Both items exist before the second language is added and their pointers are used to the end
    // of the test, so adding columns has to grow Values in place and leave the items where they
    // are.
    TLangItem *a = NewItem("A");
    TLangItem *m = NewItem("Msg", likMessage);
    a->Values[0].Text = "Hello";
    ASSERT_EQ(a->Values.size(), 1u);

    EXPECT_EQ(S.AddLangColumn("de", "German", false, true), 2);
    const TVTColumn &de = S.vstLangs.Header().Column(2);
    EXPECT_EQ(de.Text, "German (de)");
    EXPECT_EQ(de.Hint, "de");
    EXPECT_EQ(de.MinWidth, 128);
    EXPECT_EQ(de.MaxWidth, 400);
    EXPECT_EQ(de.CaptionAlignment, TColumnAlignment::taCenter);
    ASSERT_EQ(a->Values.size(), 2u);
    EXPECT_EQ(a->Values[0].Text, "Hello");
    EXPECT_TRUE(a->Values[1].Text.isEmpty());
    EXPECT_TRUE(Has(a, 2, Translate)) << "a new language starts as still to be translated";
    EXPECT_FALSE(Has(a, 1, Translate));
    // The message item gets its value for the new column like any other row, but not the tag,
    // although the flag was set for this column.
    ASSERT_EQ(m->Values.size(), 2u);
    EXPECT_TRUE(m->Values[1].Tags.IsEmpty()) << "message items never carry tags";

    EXPECT_EQ(S.AddLangColumn("de", "Deutsch", false, true), 2) << "adding twice keeps one column";
    EXPECT_EQ(S.LangColumnCount(), 2);
    EXPECT_EQ(S.vstLangs.Header().Column(2).Text, "German (de)") << "not even the caption changes";

    // Only the stored code in Hint is lowered; the caption shows the code in the case it was
    // given.
    EXPECT_EQ(S.AddLangColumn("PT-BR", "Portuguese", false, false), 3);
    EXPECT_EQ(S.vstLangs.Header().Column(3).Hint, "pt-br") << "codes are kept lower-case";
    EXPECT_EQ(S.vstLangs.Header().Column(3).Text, "Portuguese (PT-BR)");
    EXPECT_EQ(S.AddLangColumn("Pt-Br", "Portuguese", false, false), 3) << "found again in any case";
    EXPECT_EQ(S.ColumnOfLangCode("pt-br"), 3);
    // Removing pt-br frees number 3, so Arabic takes that column next and its value is Values[2]
    // again.
    S.RemoveLangColumn(3);

    EXPECT_EQ(S.AddLangColumn("ar", "Arabic", true, false), 3);
    EXPECT_EQ(S.vstLangs.Header().Column(3).BiDiMode, TBiDiMode::bdRightToLeft);
    EXPECT_TRUE(a->Values[2].Tags.IsEmpty());
}

TEST_F(TItems, ColumnOfLangCode)
{
    Langs({"en", "de", "pt-br"});
    struct Case { const char *code; int column; };
    // Only a whole code matches, in any case: en-US does not fall back to en. The empty code gives
    // -1 although column 0 reports an empty code, so the ID column can't be found as a language.
    for (const Case &c : {Case{"DE", 2}, Case{"de", 2}, Case{"pt-BR", 3}, Case{"en-US", -1}, Case{"", -1},
                          Case{"ID", -1}, Case{"xx", -1}})
        EXPECT_EQ(S.ColumnOfLangCode(c.code), c.column) << c.code;
    EXPECT_EQ(S.ColumnLangCode(2), "de");
    EXPECT_EQ(S.ColumnLangCode(0), "");
}

TEST_F(TItems, AddItemNodeGivesOneValuePerColumn)
{
    Langs({"en", "de"});
    TNodeHandle row;
    TLangItem *item = NewItem("Form1.Caption", likProperty, &row);
    EXPECT_EQ(item->Kind, likProperty);
    EXPECT_EQ(item->Values.size(), 2u);
    // One row added means one navigator update; the row is neither selected nor focused by being
    // added.
    EXPECT_EQ(Navigator.Updated, 1);
    EXPECT_FALSE(S.vstLangs.IsSelected(row));
    EXPECT_NE(S.vstLangs.FocusedNode(), row);
    EXPECT_TRUE(Events.Fired.isEmpty()) << "no event";
    // The cache is filled here, with Form1.Caption as its only row. AddItemNode does not enter new
    // rows into it, and a look-up during the scope does not fall back to searching the grid, so
    // bulk code has to add its rows through CacheAddItem or CacheAddItemEx to find them again.
    TItemCacheScope cache(S);
    const TNodeHandle later = S.AddItemNode(likConstant, "Later");
    EXPECT_EQ(S.CacheFindItem("Form1.Caption"), row);
    EXPECT_EQ(S.CacheFindItem("Later"), NoNode) << "a row added past the cache is not in it";
    EXPECT_TRUE(S.vstLangs.IsValid(later));
}

TEST_F(TItems, FindItemByIDIgnoresCase)
{
    TNodeHandle first, second, empty;
    NewItem("Form1.Button1.Caption", likProperty, &first);
    NewItem("FORM1.button1.caption", likProperty, &second);
    NewItem("", likConstant, &empty);
    EXPECT_EQ(S.FindItemByID("form1.BUTTON1.caption"), first) << "first in grid order";
    // The whole ID has to match; a leading part such as the form name is not enough.
    EXPECT_EQ(S.FindItemByID("Form1"), NoNode);
    EXPECT_EQ(S.FindItemByID(""), empty);
    // The second argument is the row to leave out of the search, as when a row's own ID is
    // checked. With first left out, second still has the ID; once second is deleted only first is
    // left, so the answer turns false, and with NoNode nothing is left out.
    EXPECT_TRUE(S.ItemIDExists("form1.button1.caption", first));
    S.vstLangs.DeleteNode(second);
    EXPECT_FALSE(S.ItemIDExists("form1.button1.caption", first));
    EXPECT_TRUE(S.ItemIDExists("form1.button1.caption", NoNode));
}

TEST_F(TItems, CacheFindsAndAddsCaseInsensitively)
{
    Langs({"en"});
    TNodeHandle existing;
    NewItem("form1.button1.caption", likProperty, &existing);
    {
        TItemCacheScope cache(S);
        EXPECT_EQ(S.ItemCacheCount(), 1);
        // Set to the opposite of the expected result, so the check fails if the call doesn't write
        // the flag.
        bool added = true;
        EXPECT_EQ(S.CacheAddItemEx(likConstant, "Form1.Button1.Caption", added), existing);
        EXPECT_FALSE(added);
        EXPECT_EQ(S.Item(existing)->Kind, likProperty) << "an existing row is returned as it is";
        // Unlike a row from AddItemNode, this one enters the cache at once, so the two calls after
        // it find it under other spellings and the grid stays at two rows.
        const TNodeHandle row = S.CacheAddItemEx(likConstant, "NewConst", added);
        EXPECT_TRUE(added);
        EXPECT_EQ(S.CacheFindItem("NEWCONST"), row);
        EXPECT_EQ(S.CacheAddItem(likConstant, "newconst"), row);
        EXPECT_EQ(S.vstLangs.RootNodeCount(), 2);
        {
            // The inner scope must not empty the cache when it closes, as the outer operation
            // still relies on it.
            TItemCacheScope nested(S);
            EXPECT_EQ(S.CacheFindItem("newconst"), row);
        }
        EXPECT_EQ(S.CacheFindItem("newconst"), row) << "a nested scope keeps the outer fill";
        // The table may still know the ID of a deleted row, but a look-up must not hand out the
        // dead handle. Adding the same ID again then makes a new row with a handle that differs
        // from the old one.
        S.DeleteItemNodes({row});
        EXPECT_EQ(S.CacheFindItem("newconst"), NoNode) << "a deleted row resolves to none";
        EXPECT_NE(S.CacheAddItem(likConstant, "newconst"), row);
    }
    EXPECT_EQ(S.ItemCacheCount(), 0) << "emptied at the end of the bulk operation";
}

TEST_F(TItems, CacheLookupsWithoutAPreparedCacheNeverAddDuplicates)
{
    TNodeHandle existing;
    NewItem("Form1.Caption", likProperty, &existing);
    // Outside a bulk operation the cache is empty: look-ups search the rows.
    EXPECT_EQ(S.CacheFindItem("FORM1.caption"), existing);
    bool added = true;
    EXPECT_EQ(S.CacheAddItemEx(likConstant, "form1.caption", added), existing);
    EXPECT_FALSE(added);
    // With no scope open, the second call can find Fresh only by searching the rows; if it trusted
    // the empty cache it would add a third row.
    const TNodeHandle fresh = S.CacheAddItem(likConstant, "Fresh");
    EXPECT_EQ(S.CacheAddItem(likConstant, "FRESH"), fresh);
    EXPECT_EQ(S.vstLangs.RootNodeCount(), 2);
    EXPECT_EQ(S.ItemCacheCount(), 0) << "nothing entered outside a bulk operation";

    // Emptying the cache while a bulk operation still runs on it fills it
    // again, so the operation goes on finding its rows.
    {
        // The scope starts with Form1.Caption and Fresh, and Third makes three. A count of 3 right
        // after ClearItemCache therefore means the cache was refilled from the grid, including the
        // row added during the scope.
        TItemCacheScope cache(S);
        const TNodeHandle third = S.CacheAddItem(likConstant, "Third");
        S.ClearItemCache();
        EXPECT_EQ(S.ItemCacheCount(), 3);
        EXPECT_EQ(S.CacheAddItem(likConstant, "third"), third);
        EXPECT_EQ(S.CacheAddItem(likConstant, "form1.CAPTION"), existing);
    }
    EXPECT_EQ(S.ItemCacheCount(), 0);
    EXPECT_EQ(S.vstLangs.RootNodeCount(), 3);
}

TEST_F(TItems, CacheFindsTheDuplicateOfADeletedRow)
{
    TNodeHandle first, second;
    NewItem("Dup", likConstant, &first);
    NewItem("DUP", likConstant, &second);
    // Both rows share one ID, and the look-up gives the first of them. When that row goes, the
    // second has to be found in its place, or CacheAddItem would add a duplicate of an ID the grid
    // still holds.
    TItemCacheScope cache(S);
    EXPECT_EQ(S.CacheFindItem("dup"), first);
    S.DeleteItemNodes({first});
    EXPECT_EQ(S.CacheFindItem("dup"), second) << "the row left with the ID, not a new one";
    EXPECT_EQ(S.CacheAddItem(likConstant, "dup"), second);
    EXPECT_EQ(S.vstLangs.RootNodeCount(), 1);
}

TEST_F(TItems, CacheIsEmptiedAfterAFailure)
{
    NewItem("A");
    try {
        // The exception leaves the block while the scope is open; its destructor runs during
        // unwinding and empties the cache, so a failed import can't leave stale entries for the
        // next operation.
        TItemCacheScope cache(S);
        EXPECT_EQ(S.ItemCacheCount(), 1);
        throw std::runtime_error("import failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(S.ItemCacheCount(), 0);
}

TEST_F(TItems, CacheOfDuplicateIDsGivesTheFirstRow)
{
    TNodeHandle first;
    NewItem("Dup", likConstant, &first);
    NewItem("DUP");
    // Without a scope object the fill and the clearing have to be paired by hand, as done here.
    S.PrepareItemCache();
    EXPECT_EQ(S.CacheFindItem("dup"), first);
    S.ClearItemCache();
}

TEST_F(TItems, RemoveLangColumnMovesLaterValuesDown)
{
    Langs({"en", "de", "fr", "it"});
    TLangItem *item = NewItem("A");
    item->Values[2].Text = "Bonjour";
    // This test makes no language files, so the handle serves only as a mark to follow through the
    // move.
    item->Values[2].LangFile = TNodeHandle(99);
    item->Values[2].Tags.Add(Translate);
    item->Values[1].Text = "Hallo";
    // Removing de at column 2 drops Values[1] with its text Hallo and moves fr from Values[2] to
    // Values[1]. Text, file and tags have to move together, or the French text would end up bound
    // to another language's file.
    S.RemoveLangColumn(2);
    EXPECT_EQ(S.LangColumnCount(), 3);
    EXPECT_EQ(S.ColumnOfLangCode("fr"), 2);
    ASSERT_EQ(item->Values.size(), 3u);
    EXPECT_EQ(item->Values[1].Text, "Bonjour");
    EXPECT_EQ(item->Values[1].LangFile, TNodeHandle(99));
    EXPECT_TRUE(Has(item, 2, Translate));
    // Column 0 is the ID column, 4 lies past the three languages left and -1 is no column; each
    // call is ignored.
    S.RemoveLangColumn(0);
    S.RemoveLangColumn(4);
    S.RemoveLangColumn(-1);
    EXPECT_EQ(S.LangColumnCount(), 3);
}

// Goes through the choices in turn by taking away the one that matched before: the file bound to
// the cell, the file of the same group in the wanted language, then the focused file if it has
// that language, then the first file that has it. A form name as the third argument brings in the
// files already used by other items of that form.
TEST_F(TItems, FindValueLangFileSteps)
{
    Langs({"en", "de"});
    const TNodeHandle enMain = AddFile("Main", "en");
    const TNodeHandle deOther = AddFile("Other", "de");
    const TNodeHandle deMain = AddFile("Main", "de");
    TNodeHandle row;
    TLangItem *item = NewItem("Form1.Label1.Caption", likProperty, &row);

    EXPECT_EQ(S.FindValueLangFile(NoNode, 1, {}), NoNode);
    EXPECT_EQ(S.FindValueLangFile(row, 0, {}), NoNode) << "column 0 without a bound value";

    item->Values[0].LangFile = enMain;
    EXPECT_EQ(S.FindValueLangFile(row, 0, {}), enMain);
    EXPECT_EQ(S.FindValueLangFile(row, 1, {}), enMain) << "the cell's own file";
    // The en value is bound to Main, so de gets the file with that same ID, although Other comes
    // first in the list.
    EXPECT_EQ(S.FindValueLangFile(row, 2, {}), deMain) << "the de file of the en value's group";

    // With the de file of Main gone the group gives nothing, and the focused file is an en file,
    // which can't hold a German value.
    S.vstLangFiles.DeleteNode(deMain);
    S.vstLangFiles.SetFocusedNode(enMain);
    EXPECT_EQ(S.FindValueLangFile(row, 2, {}), deOther) << "the first de file";
    const TNodeHandle deThird = AddFile("Third", "de");
    S.vstLangFiles.SetFocusedNode(deThird);
    EXPECT_EQ(S.FindValueLangFile(row, 2, {}), deThird) << "the focused file when it is a de file";

    // Items of one form are kept in one file.
    TNodeHandle sibling;
    TLangItem *other = NewItem("form1.Button1.Caption", likProperty, &sibling);
    other->Values[1].LangFile = deOther;
    NewItem("Form2.Button1.Caption", likProperty)->Values[1].LangFile = deThird;
    // The sibling form1.Button1.Caption has its German value in Other, and that wins over the
    // focused file Third.
    EXPECT_EQ(S.FindValueLangFile(row, 2, "Form1"), deOther);
    EXPECT_EQ(S.FindValueLangFile(row, 2, "Form"), deThird) << "prefix followed by a dot only";
    // There are only two languages, so column 9 has no file and gives no node.
    EXPECT_EQ(S.FindValueLangFile(row, 9, {}), NoNode);
}

TEST_F(TItems, AssignLangFileToSelectedItems)
{
    Langs({"en", "de"});
    const TNodeHandle enA = AddFile("A", "en"), deA = AddFile("A", "de");
    AddFile("B", "en");
    TNodeHandle r1, r2;
    TLangItem *i1 = NewItem("One", likConstant, &r1);
    TLangItem *i2 = NewItem("Two", likConstant, &r2);
    i1->Values[0].Text = "one";
    i1->Values[1].Text = "eins";
    i2->Values[0].Text = "two";
    // Nothing is selected and no file has the focus yet.
    EXPECT_FALSE(S.CanAssignLangFileToItems());
    S.vstLangFiles.SetFocusedNode(enA);
    S.vstLangs.SetSelected(r1, true);
    EXPECT_TRUE(S.CanAssignLangFileToItems());
    CurrentProject.Modified = false;
    // Only enA is focused, yet each value goes to the file of group A in its own language: the en
    // value to enA, the de value to deA.
    S.AssignLangFileToItems();
    EXPECT_EQ(i1->Values[0].LangFile, enA);
    EXPECT_EQ(i1->Values[1].LangFile, deA);
    EXPECT_FALSE(i2->Values[0].LangFile) << "not selected";
    EXPECT_TRUE(CurrentProject.Modified);
    CurrentProject.Modified = false;
    // The values are already bound to these files, so the second run must not mark the project as
    // modified.
    S.AssignLangFileToItems();
    EXPECT_FALSE(CurrentProject.Modified) << "nothing changed";
}

TEST_F(TItems, DeletedRowsLeaveNoBookmarksOrHandles)
{
    // Bookmarks belong to no fixture and outlive the test, so they are cleared before it and after
    // it.
    ClearBookmarks();
    std::vector<TNodeHandle> rows;
    for (int i = 0; i < 6; ++i) {
        TNodeHandle h;
        // Odd numbers are properties and even ones constants: P1, P3 and P5 have navigator nodes
        // to release.
        NewItem(QString("P%1").arg(i), i % 2 ? likProperty : likConstant, &h);
        rows.push_back(h);
    }
    Bookmarks[0] = rows[1];
    Bookmarks[5] = rows[4];
    Bookmarks[9] = rows[5];
    // Of the rows 1, 3 and 4 only 1 and 3 are properties, which gives two releases. Bookmarks 0
    // and 5 point at deleted rows and become empty, while 9 keeps row 5.
    S.DeleteItemNodes({rows[1], rows[3], rows[4]});
    EXPECT_EQ(Navigator.Released, 2) << "property items release their navigator nodes";
    EXPECT_FALSE(Bookmarks[0]);
    EXPECT_FALSE(Bookmarks[5]);
    EXPECT_EQ(Bookmarks[9], rows[5]);
    EXPECT_EQ(S.Item(rows[1]), nullptr);
    EXPECT_EQ(S.vstLangs.RootNodeCount(), 3);
    // Deletes straight from the tree, past DeleteItemNodes, so the bookmark has to be emptied by
    // the deletion of the node itself.
    S.vstLangs.DeleteNode(rows[5]);
    EXPECT_FALSE(Bookmarks[9]) << "any way of deleting a row empties its bookmark";
    Navigator.Released = 0;
    // The list may hold repeats, rows deleted earlier (rows[1]) and NoNode; such entries are
    // skipped. The rows really deleted here are 0 and 2, both constants.
    S.DeleteItemNodes({rows[2], rows[2], rows[0], rows[1], NoNode, rows[0]});
    EXPECT_EQ(Navigator.Released, 0) << "constants only";
    TNodeHandle p1, p2;
    NewItem("Form1.A.Caption", likProperty, &p1);
    NewItem("Form1.B.Caption", likProperty, &p2);
    S.DeleteItemNodes({p1, p2, p1, p1});
    EXPECT_EQ(Navigator.Released, 2) << "a row listed twice is released once";
    EXPECT_EQ(S.vstLangs.RootNodeCount(), 0);
    ClearBookmarks();
}

TEST(ItemIDTable, ComparesAndHashesAsTheNameComparison)
{
    // Pairs on both sides of the ASCII fast path, of the four-unit chunks
    // and of the fall-back to the full comparison.
    const char16_t *pairs[][2] = {
        {u"Form1.Button1.Caption", u"FORM1.button1.CAPTION"},
        {u"abc", u"abd"},
        {u"abcd", u"ABCD"},
        {u"abcde", u"abcdE"},
        {u"@Unit1.SRes", u"@unit1.sres"},
        {u"[Z]", u"[z]"},
        {u"@", u"`"},  // neighbours of the capitals
        {u"[", u"{"},
        {u"Größe", u"GRÖSSE"},
        {u"Größe", u"GRÖßE"},
        {u"\u212Aey", u"key"}, // Kelvin sign folds to k
        {u"ÄÖÜ.x", u"äöü.X"},
        {u"a\U0001F600b", u"A\U0001F600B"},
        {u"\U00010400x", u"\U00010428X"}, // Deseret capital and small letter
        {u"", u""},
        {u"", u"a"},
        {u"Straße", u"STRASSE"},
        {u"ab\U00010400", u"AB\U00010428"}, // differ in the second unit of a pair
        {u"\U00010400\U00010400", u"\U00010400\U00010428"},
        {u"x\u00C4y", u"X\u00E4Y"},
        {u"\u0131", u"i"}, // dotless i
        {u"I", u"i"},
    };
    // SameName is the reference. Equal is asked in both directions, since its shortcuts could
    // depend on which side holds the non-ASCII text. Hashes are compared only for equal names:
    // equal names with different hashes would be missed by a look-up, while different names may
    // share a hash.
    for (const auto &p : pairs) {
        const QString a = QString::fromUtf16(p[0]), b = QString::fromUtf16(p[1]);
        SCOPED_TRACE(a.toStdString() + " / " + b.toStdString());
        const bool equal = SameName(a, b);
        EXPECT_EQ(TItemIDTable::Equal(a, b), equal);
        EXPECT_EQ(TItemIDTable::Equal(b, a), equal);
        if (equal) {
            EXPECT_EQ(TItemIDTable::Hash(a), TItemIDTable::Hash(b));
        }
    }
}

// The grid finds items by the same comparison the language files use for
// keys: "Straße" and "STRASSE" are two names, "I" and "i" one.
TEST_F(TItems, ItemLookupsCompareAsNames)
{
    TNodeHandle strasse, upper, dotless, capital;
    NewItem("Straße", likConstant, &strasse);
    NewItem("STRASSE", likConstant, &upper);
    NewItem("\u0131", likConstant, &dotless);
    NewItem("I", likConstant, &capital);
    // Differs from the first row only in case, as ß stays one letter and is not widened to SS; the
    // ss spelling finds the other row.
    EXPECT_EQ(S.FindItemByID("STRAßE"), strasse);
    EXPECT_EQ(S.FindItemByID("strasse"), upper);
    // The dotless i stands earlier in the grid, so a comparison that treated it as i would return
    // that row here.
    EXPECT_EQ(S.FindItemByID("i"), capital);
    EXPECT_EQ(S.FindItemByID("\u0131"), dotless);
    // With the STRASSE row left out only Straße remains, and that is another name.
    EXPECT_FALSE(S.ItemIDExists("strasse", upper));
    EXPECT_TRUE(S.ItemIDExists("i", NoNode));
    EXPECT_FALSE(S.ItemIDExists("i", capital));
    {
        // The same questions again, now answered by the hash table, which has to agree with the
        // search through the rows.
        TItemCacheScope cache(S);
        EXPECT_EQ(S.CacheFindItem("STRAßE"), strasse);
        EXPECT_EQ(S.CacheFindItem("strasse"), upper);
        EXPECT_EQ(S.CacheFindItem("i"), capital);
    }
}

TEST(ItemIDTable, FindsInAnyOrderAndReplacesOnlyWhenAsked)
{
    TItemIDTable t;
    std::vector<QString> ids;
    // The running number in the Comp part makes the IDs distinct: 8 gives Form1.Comp8.Caption,
    // stored with handle 9.
    for (int i = 0; i < 1000; ++i)
        ids.push_back(QStringLiteral("Form%1.Comp%2.Caption").arg(i % 7).arg(i));
    for (int i = 0; i < 1000; ++i)
        t.Insert(ids[size_t(i)], TNodeHandle(uint32_t(i + 1)), false);
    EXPECT_EQ(t.Size(), 1000u);
    // Mixes steps forward, jumps, a repeat and a step back, so the result may not depend on asking
    // in the order of insertion.
    for (int i : {0, 1, 2, 999, 500, 501, 3, 3, 998})
        EXPECT_EQ(t.Find(ids[size_t(i)].toUpper()), TNodeHandle(uint32_t(i + 1))) << i;
    EXPECT_EQ(t.Find(u"Form1.Comp1.Captio"), NoNode);
    // The last argument says whether an entry with an equal name is replaced. With false the
    // handle stays 1, with true it becomes 5000; either way the size stays 1000.
    t.Insert(QStringLiteral("FORM0.COMP0.CAPTION"), TNodeHandle(5000), false);
    EXPECT_EQ(t.Find(ids[0]), TNodeHandle(1)) << "the first entry is kept";
    t.Insert(QStringLiteral("FORM0.COMP0.CAPTION"), TNodeHandle(5000), true);
    EXPECT_EQ(t.Find(ids[0]), TNodeHandle(5000));
    EXPECT_EQ(t.Size(), 1000u);
    t.Clear(false);
    EXPECT_EQ(t.Find(ids[1]), NoNode);
    EXPECT_EQ(t.Size(), 0u);
}

TEST_F(TItems, ReservedColumnsStillGiveOneValuePerColumn)
{
    // The reserve raises the capacity of each new item's Values but not its size, since code
    // relies on the size being the number of language columns.
    S.ReserveLangColumns(8);
    Langs({"en"});
    TLangItem *a = NewItem("A");
    a->Values[0].Text = "Hello";
    EXPECT_EQ(a->Values.size(), 1u);
    EXPECT_GE(a->Values.capacity(), 8u);
    EXPECT_EQ(S.AddLangColumn("de", "German", false, true), 2);
    ASSERT_EQ(a->Values.size(), 2u);
    EXPECT_EQ(a->Values[0].Text, "Hello");
    EXPECT_TRUE(Has(a, 2, Translate));
    // A smaller reserve must not take values away. Two columns and these nine codes make 11, which
    // passes the 8 reserved, for the existing item and for a new one.
    S.ReserveLangColumns(0);
    for (const char *code : {"fr", "it", "es", "pt", "nl", "pl", "cs", "ru", "ja"})
        S.AddLangColumn(code, code, false, false);
    EXPECT_EQ(a->Values.size(), 11u) << "growing past the reserve";
    EXPECT_EQ(NewItem("B")->Values.size(), 11u);
}
