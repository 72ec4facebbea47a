/*
 * Exercises how tags are set, removed, looked up and counted on language items. A typical test
 * adds language columns, creates items with NewItem, changes tags through the state S and reads
 * the result from the item's own RowTags and Values lists. Row tags belong to the whole item,
 * value tags to one language. Language columns count from 1 while Values counts from 0, so column
 * 2 is Values[1]. The last test builds its own TMainState, because it needs tags whose IDs are
 * spelled in another case.
 */
#include "core/GlobalUtils.h"
#include "test_items_fixture.h"

using TTags = TGridFixture;

TEST_F(TTags, AutoTranslatedReplacesTranslateInItsColumnOnly)
{
    Langs({"en", "de", "fr"});
    TLangItem *item = NewItem("A");
    // Column 0 addresses all languages, so Translate is in en, de and fr before the next call
    // narrows the change to de.
    S.SetItemTag(item, Translate, false, 0);
    S.SetItemTag(item, AutoTranslated, false, 2);
    EXPECT_TRUE(Has(item, 2, AutoTranslated));
    EXPECT_FALSE(Has(item, 2, Translate));
    EXPECT_TRUE(Has(item, 3, Translate));
    EXPECT_TRUE(Has(item, 1, Translate));
    // A count of one shows that AutoTranslated took the place of Translate and was not stored next
    // to it.
    EXPECT_EQ(item->Values[1].Tags.Count(), 1);
}

TEST_F(TTags, DoNotLocalizeRemovesTranslateAndAutoTranslatedEverywhere)
{
    Langs({"en", "de", "fr"});
    TLangItem *item = NewItem("A");
    S.SetItemTag(item, Translate, false, 0);
    S.SetItemTag(item, AutoTranslated, false, 3);
    S.SetItemTag(item, Imported, false, 1);
    // At this point column 1 holds Translate and Imported, column 2 Translate and column 3
    // AutoTranslated. The column 2 passed here limits nothing: the tag goes to RowTags and the
    // clearing reaches all three languages.
    S.SetItemTag(item, DoNotLocalize, false, 2);
    EXPECT_TRUE(item->RowTags.Contains(DoNotLocalize));
    for (int c = 1; c <= 3; ++c) {
        EXPECT_FALSE(Has(item, c, Translate)) << c;
        EXPECT_FALSE(Has(item, c, AutoTranslated)) << c;
    }
    EXPECT_TRUE(Has(item, 1, Imported)) << "other tags stay";
    S.SetItemTag(item, DoNotLocalize, true, 0);
    EXPECT_TRUE(item->RowTags.IsEmpty());
    EXPECT_FALSE(Has(item, 1, Translate)) << "removing it brings nothing back";
}

TEST_F(TTags, AutoTranslatedAndDoNotLocalizeActAlsoWhenAlreadySet)
{
    Langs({"en", "de"});
    // A value that carries both (as read from a file, or "translate" set
    // after "autotranslated"): setting "autotranslated" again still
    // removes "translate" there.
    TLangItem *a = NewItem("A");
    // Add writes to the list directly, past the rules in SetItemTag, so de starts with both tags.
    // SetItemTag then finds AutoTranslated already there and must still apply its side effect
    // instead of stopping early.
    a->Values[1].Tags.Add(AutoTranslated);
    a->Values[1].Tags.Add(Translate);
    S.SetItemTag(a, AutoTranslated, false, 2);
    EXPECT_FALSE(Has(a, 2, Translate));
    EXPECT_TRUE(Has(a, 2, AutoTranslated));

    // "translate" set again on an item that is not to be localized goes
    // when "donotlocalize" is set again.
    TLangItem *b = NewItem("B");
    S.SetItemTag(b, DoNotLocalize, false, 0);
    S.SetItemTag(b, Translate, false, 0);
    S.SetItemTag(b, AutoTranslated, false, 1);
    // This second call meets a tag that is already in RowTags. It must not store a duplicate, so
    // the count stays 1, yet it still has to clear the value tags set in between.
    S.SetItemTag(b, DoNotLocalize, false, 0);
    EXPECT_EQ(b->RowTags.Count(), 1);
    for (int c = 1; c <= 2; ++c) {
        EXPECT_FALSE(Has(b, c, Translate)) << c;
        EXPECT_FALSE(Has(b, c, AutoTranslated)) << c;
    }

    // Defined as a value tag, it still clears every column of the item.
    S.vstTags.Data(DoNotLocalize)->IsRowTag = false;
    // With IsRowTag off, the tag is stored only in the column asked for, here Values[0]. The
    // clearing of Translate doesn't follow that limit. The changed definition holds for the rest
    // of the test, so this part has to come last.
    TLangItem *c = NewItem("C");
    S.SetItemTag(c, Translate, false, 0);
    S.SetItemTag(c, DoNotLocalize, false, 1);
    EXPECT_TRUE(Has(c, 1, DoNotLocalize));
    EXPECT_FALSE(Has(c, 2, DoNotLocalize));
    EXPECT_FALSE(Has(c, 1, Translate));
    EXPECT_FALSE(Has(c, 2, Translate));
}

TEST_F(TTags, ColumnRuleOfTheTagOperations)
{
    Langs({"en", "de", "fr"});
    struct Case { int column; bool en, de, fr; };
    // With three languages only 1 to 3 select a single column. 0, -1, 4 and 7 lie outside that
    // range and act on all of them, while 2 touches de alone and 3 fr alone.
    const Case cases[] = {{0, true, true, true},  {-1, true, true, true}, {7, true, true, true},
                          {4, true, true, true},  {2, false, true, false}, {3, false, false, true}};
    for (const Case &c : cases) {
        TLangItem *item = NewItem(QString("I%1").arg(c.column));
        S.SetItemTag(item, Translate, false, c.column);
        EXPECT_EQ(Has(item, 1, Translate), c.en) << c.column;
        EXPECT_EQ(Has(item, 2, Translate), c.de) << c.column;
        EXPECT_EQ(Has(item, 3, Translate), c.fr) << c.column;
        // The lookup has to accept the same column values as the setter, and it matches the ID
        // without regard to case.
        EXPECT_TRUE(S.ItemHasTag(item, c.column, false, "TRANSLATE"));
        S.SetItemTag(item, Translate, true, c.column);
        // Asking with column 0 searches all languages, so one false result shows that the removal
        // left no copy behind.
        EXPECT_FALSE(S.ItemHasTag(item, 0, false, "translate")) << c.column;
    }
}

TEST_F(TTags, RowTagsIgnoreTheColumnAndStayUnique)
{
    Langs({"en"});
    TLangItem *item = NewItem("A");
    S.SetItemTag(item, DoNotLocalize, false, 1);
    S.SetItemTag(item, DoNotLocalize, false, 0);
    EXPECT_EQ(item->RowTags.Count(), 1);
    // Column 5 doesn't exist with one language, but a row tag is found whatever column is given.
    // The tag is named by its handle here, with an empty ID.
    EXPECT_TRUE(S.ItemHasTag(item, 5, true, {}, DoNotLocalize));
    EXPECT_TRUE(item->Values[0].Tags.IsEmpty());
}

TEST_F(TTags, MessagesNeverCarryTagsAndNoConstsIsForConstants)
{
    Langs({"en", "de"});
    TLangItem *msg = NewItem("Msg", likMessage);
    TLangItem *prop = NewItem("Form1.Caption", likProperty);
    TLangItem *constant = NewItem("SConst", likConstant);
    // A message item has to refuse value tags, row tags and tags given by ID alike, so the same
    // check must hold on each of these routes.
    S.SetItemTag(msg, Translate, false, 0);
    S.SetItemTag(msg, DoNotLocalize, false, 0);
    S.SetItemTagByID(msg, "mytag", false, 0);
    EXPECT_TRUE(msg->RowTags.IsEmpty());
    EXPECT_TRUE(msg->Values[0].Tags.IsEmpty());
    EXPECT_TRUE(S.ListItemTagStates(msg, 1).empty());
    // Adding a language puts Translate on the new column of existing items. The property gets it
    // in column 3, which is Values[2], but the message must be passed over here as well.
    S.AddLangColumn("fr", "French", false, true);
    EXPECT_TRUE(msg->Values[2].Tags.IsEmpty());
    EXPECT_TRUE(Has(prop, 3, Translate));

    S.SetItemTag(prop, NoConsts, false, 0);
    EXPECT_FALSE(prop->RowTags.Contains(NoConsts));
    S.SetItemTag(constant, NoConsts, false, 0);
    EXPECT_TRUE(constant->RowTags.Contains(NoConsts));
    // Changing Kind after the tag was set leaves NoConsts on an item that may not carry it. The
    // kind is checked for removals too, so the tag can't be taken off in this way.
    constant->Kind = likProperty;
    S.SetItemTag(constant, NoConsts, true, 0);
    EXPECT_TRUE(constant->RowTags.Contains(NoConsts)) << "removing it from a non-constant does nothing either";
    // A null item and a handle without a tag must be ignored. There is no result to compare: the
    // test passes if both calls return.
    S.SetItemTag(nullptr, Translate, false, 0);
    S.SetItemTag(prop, TNodeHandle(0xFFFFFFF0u), false, 0);
}

TEST_F(TTags, SetItemTagByIDCreatesMissingTags)
{
    Langs({"en", "de"});
    TLangItem *item = NewItem("A");
    S.SetItemTagByID(item, "Review", true, 0);
    EXPECT_EQ(S.FindTagNode("review"), NoNode) << "removing a missing tag creates nothing";
    // A tag created on demand gets its sort from the column: 2 makes a value tag, 0 makes a row
    // tag, as "Flagged" shows below. Its title keeps the spelling of the ID, although later
    // searches ignore case.
    S.SetItemTagByID(item, "Review", false, 2);
    const TNodeHandle review = S.FindTagNode("REVIEW");
    ASSERT_TRUE(review);
    const TLangTag *t = S.vstTags.Data(review);
    EXPECT_EQ(t->Title, "Review");
    EXPECT_EQ(t->Color, clInfoBk);
    EXPECT_FALSE(t->IsRowTag) << "a value tag when a column is given";
    EXPECT_FALSE(t->IsSystemTag);
    EXPECT_EQ(S.vstTags.CheckState(review), TCheckState::csCheckedNormal);
    EXPECT_TRUE(Has(item, 2, review));
    S.SetItemTagByID(item, "Flagged", false, 0);
    EXPECT_TRUE(S.GetTag("flagged")->IsRowTag);
    EXPECT_TRUE(item->RowTags.Contains(S.FindTagNode("flagged")));
    EXPECT_EQ(S.AddTagNode("FLAGGED", 0, {}, {}, false, false), NoNode) << "one tag per ID";
    // The second argument names a node to leave out of the search. "flagged" exists once, so
    // leaving it out finds nothing, which tells a caller that no other tag uses the ID.
    EXPECT_EQ(S.FindTagNode("flagged", S.FindTagNode("flagged")), NoNode) << "skip";
}

TEST_F(TTags, CommentKeepsTheCommentTagInStep)
{
    Langs({"en"});
    TLangItem *item = NewItem("A");
    S.SetItemComment(item, "check this");
    EXPECT_EQ(item->Comment, "check this");
    EXPECT_TRUE(item->RowTags.Contains(Comment));
    // Clearing the list by hand puts text and tag out of step. Setting an equal text doesn't
    // repair that; the tag returns only with a real change of the text.
    item->RowTags.Clear();
    S.SetItemComment(item, "check this");
    EXPECT_FALSE(item->RowTags.Contains(Comment)) << "the same text changes nothing";
    S.SetItemComment(item, "other");
    EXPECT_TRUE(item->RowTags.Contains(Comment));
    S.SetItemComment(item, "");
    EXPECT_TRUE(item->Comment.isEmpty());
    EXPECT_FALSE(item->RowTags.Contains(Comment));
    S.SetItemComment(item, "again");
    // The link works in both directions, so code that removes this tag from an item also loses the
    // user's text.
    S.SetItemTag(item, Comment, true, 0);
    EXPECT_TRUE(item->Comment.isEmpty()) << "removing the tag empties the comment";
}

TEST_F(TTags, CommentTagIsCreatedWhenMissing)
{
    // An empty comment on an item without one must not bring the deleted tag back; only a real
    // text creates it. No language is added here, since a row tag needs no column.
    S.DeleteTag(Comment);
    TLangItem *item = NewItem("A");
    S.SetItemComment(item, "");
    EXPECT_EQ(S.FindTagNode("comment"), NoNode);
    S.SetItemComment(item, "note");
    const TLangTag *t = S.GetTag("comment");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsRowTag);
    EXPECT_TRUE(t->IsSystemTag);
    EXPECT_EQ(t->Color, 0xC0C0C0u);
    EXPECT_TRUE(item->RowTags.Contains(S.FindTagNode("comment")));
}

TEST_F(TTags, ItemHasTagWithVisibleOnly)
{
    Langs({"en", "de"});
    TLangItem *item = NewItem("A");
    S.SetItemTag(item, Translate, false, 2);
    // Header column 2 is the second language, as column 0 holds the ID. Hiding it takes its tags
    // out of a visible-only search but leaves them on the item.
    S.vstLangs.Header().Modify(2, [](TVTColumn &c) { c.Visible = false; });
    EXPECT_FALSE(S.ItemHasTag(item, 0, true, "translate")) << "only the hidden second column holds it";
    EXPECT_TRUE(S.ItemHasTag(item, 0, false, "translate"));
    S.vstLangs.Header().Modify(2, [](TVTColumn &c) { c.Visible = true; });
    // Now the other language is hidden, so the answer must depend on where the tag sits and not on
    // whether some column is hidden.
    S.vstLangs.Header().Modify(1, [](TVTColumn &c) { c.Visible = false; });
    EXPECT_TRUE(S.ItemHasTag(item, 0, true, "translate"));
    EXPECT_FALSE(S.ItemHasTag(item, 0, true, "nosuchtag"));
    EXPECT_FALSE(S.ItemHasTag(nullptr, 0, false, "translate"));
}

TEST_F(TTags, ToggleTranslateWithTheIDColumnFocused)
{
    Langs({"en", "de", "fr"});
    TNodeHandle r1, r2;
    TLangItem *onlyFr = NewItem("A", likConstant, &r1);
    TLangItem *none = NewItem("B", likConstant, &r2);
    S.SetItemTag(onlyFr, Translate, false, 3);
    // No row is selected yet, so there is nothing to toggle.
    EXPECT_FALSE(S.CanToggleTagTranslate());
    S.vstLangs.SetSelected(r1, true);
    S.vstLangs.SetSelected(r2, true);
    S.vstLangs.SetFocusedColumn(0);
    // Each selected item is decided on its own. One language with Translate is enough to count as
    // tagged, so the first item goes from fr to nothing, while the second goes from nothing to en,
    // de and fr.
    S.ToggleTagTranslate();
    for (int c = 1; c <= 3; ++c) {
        EXPECT_FALSE(Has(onlyFr, c, Translate)) << "removed from fr and added nowhere";
        EXPECT_TRUE(Has(none, c, Translate)) << "an item without it gets it everywhere";
    }
    EXPECT_TRUE(CurrentProject.Modified);
    // UsedCount counts values and not items: the first item adds 0 and the second 3.
    EXPECT_EQ(S.vstTags.Data(Translate)->UsedCount, 3) << "use recounted";

    S.vstLangs.SetFocusedColumn(2);
    S.AssignTagToItems(Imported, false);
    EXPECT_TRUE(Has(onlyFr, 2, Imported));
    EXPECT_FALSE(Has(onlyFr, 1, Imported));
    // The toggle removes Imported from the second item only because the assignment above had
    // reached it in column 2. An item without the tag would have gained it.
    S.ToggleTagOnItems(Imported);
    EXPECT_FALSE(Has(none, 2, Imported));
}

TEST_F(TTags, ClearItemTagsKeepsTheComment)
{
    Langs({"en", "de"});
    TNodeHandle r1, r2;
    TLangItem *a = NewItem("A", likConstant, &r1);
    TLangItem *b = NewItem("B", likConstant, &r2);
    S.SetItemComment(a, "note");
    S.SetItemTag(a, DoNotLocalize, false, 0);
    S.SetItemTag(a, Imported, false, 0);
    S.SetItemTag(b, Translate, false, 0);
    S.vstLangs.SetSelected(r1, true);

    // The refusal has to be asked for before a tag is touched. The item then still has Comment and
    // DoNotLocalize in RowTags, which makes two.
    Events.Refuse << "OnBeforeClearItemTags";
    EXPECT_FALSE(S.ClearItemTags());
    EXPECT_EQ(a->RowTags.Count(), 2) << "a refusal leaves all tags";
    Events.Refuse.clear();
    // Emptying the log leaves only the events of the next run for the comparison below.
    Events.Fired.clear();

    EXPECT_TRUE(S.ClearItemTags());
    EXPECT_EQ(a->Comment, "note");
    // The count must be certain before RowTags[0] is read, so a mismatch ends the test here.
    ASSERT_EQ(a->RowTags.Count(), 1);
    EXPECT_EQ(a->RowTags[0], Comment);
    EXPECT_TRUE(a->Values[0].Tags.IsEmpty());
    EXPECT_TRUE(Has(b, 1, Translate)) << "unselected rows keep their tags";
    EXPECT_EQ(Events.Fired, (QStringList{"OnBeforeClearItemTags:1", "OnAfterClearItemTags:1"}));

    S.DeleteTag(Comment);
    S.ClearItemTags();
    EXPECT_TRUE(a->Comment.isEmpty()) << "without a comment tag the comment goes";
}

TEST_F(TTags, DeletingATagRemovesItFromEveryItem)
{
    Langs({"en", "de"});
    TLangItem *a = NewItem("A");
    TLangItem *b = NewItem("B");
    // The first item gets Imported in both languages, the second only in de. The deletion
    // therefore has to visit each item and each column, or handles to a removed tag would stay in
    // the lists.
    S.SetItemTag(a, Imported, false, 0);
    S.SetItemTag(b, Imported, false, 2);
    S.SetItemTag(b, DoNotLocalize, false, 0);
    EXPECT_TRUE(S.IsTagUsed(Imported));
    S.DeleteTag(Imported);
    EXPECT_FALSE(S.vstTags.IsValid(Imported));
    EXPECT_TRUE(a->Values[0].Tags.IsEmpty());
    EXPECT_TRUE(a->Values[1].Tags.IsEmpty());
    EXPECT_TRUE(b->Values[1].Tags.IsEmpty());
    EXPECT_TRUE(b->RowTags.Contains(DoNotLocalize));
    EXPECT_FALSE(S.IsTagUsed(Imported));
    EXPECT_TRUE(S.IsTagUsed(DoNotLocalize));
}

TEST_F(TTags, ListItemTagStates)
{
    Langs({"en", "de"});
    TLangItem *item = NewItem("A");
    S.SetItemTag(item, Translate, false, 2);
    S.SetItemTag(item, DoNotLocalize, false, 0);
    S.SetItemComment(item, "c");
    QStringList lines;
    // The states come in a fixed order that later checks rely on by index. The item has a comment,
    // yet the Comment tag isn't among the five lines.
    for (const TItemTagState &t : S.ListItemTagStates(item, 2))
        lines << t.Line();
    EXPECT_EQ(lines, (QStringList{"To translate=0", "Auto=0", "Do not localize=1", "No consts=0", "Imported=0"}))
        << "translate is off: DoNotLocalize removed it";
    S.SetItemTag(item, DoNotLocalize, true, 0);
    // Translate must be set again by hand, since taking DoNotLocalize off doesn't restore what it
    // had cleared.
    S.SetItemTag(item, Translate, false, 2);
    const auto states = S.ListItemTagStates(item, 2);
    EXPECT_TRUE(states[0].On);
    EXPECT_EQ(states[0].Tag, Translate);
    // The same entry is off for column 1, because Translate was set in column 2 alone.
    EXPECT_FALSE(S.ListItemTagStates(item, 1)[0].On);
    EXPECT_FALSE(S.ListItemTagStates(item, 0)[0].On) << "column 0 shows row tags only";
}

TEST_F(TTags, RecountTagUsage)
{
    class TWindow : public IMainWindowLink
    {
    public:
        void NotFilledChanged(int total, int languages) override
        {
            Total = total;
            Languages = languages;
        }
        // Starting at -1 keeps a callback that never came from looking like a report of zero.
        int Total = -1, Languages = -1;
    } window;
    S.SetWindowLink(&window);
    Langs({"en", "de", "fr"});
    std::vector<TLangItem *> items;
    for (int i = 0; i < 10; ++i)
        items.push_back(NewItem(QString("I%1").arg(i)));
    for (int i = 0; i < 4; ++i)
        S.SetItemTag(items[size_t(i)], Translate, false, 2);
    for (int i = 4; i < 6; ++i)
        S.SetItemTag(items[size_t(i)], Translate, false, 3);
    S.SetItemTag(items[9], DoNotLocalize, false, 0);
    items[8]->RowTags.Add(TNodeHandle(0xFFFFFFF0u)); // a stale reference is skipped
    S.RecountTagUsage();
    // Four items lack de and two lack fr, so the total is 4 + 2 = 6. en has no Translate tag and
    // isn't counted, which leaves two languages.
    EXPECT_EQ(window.Total, 6);
    EXPECT_EQ(window.Languages, 2);
    EXPECT_EQ(S.NotFilledTotal(), 6);
    EXPECT_EQ(S.vstTags.Data(Translate)->UsedCount, 6);
    EXPECT_EQ(S.vstTags.Data(DoNotLocalize)->UsedCount, 1);
    EXPECT_EQ(S.vstTags.Data(Imported)->UsedCount, 0);
    for (int i = 0; i < 6; ++i)
        S.SetItemTag(items[size_t(i)], Translate, true, 0);
    S.RecountTagUsage();
    // The window has to be told when the numbers fall to zero as well, or it would go on showing
    // the old total.
    EXPECT_EQ(window.Total, 0);
    EXPECT_EQ(window.Languages, 0);
    // The window object is a local variable, so the link must be cut before it goes out of scope.
    S.SetWindowLink(nullptr);
}

// The built-in rules go by the tag's ID without regard to case, as a library
// may spell it differently.
TEST(TTagsByID, BuiltInRulesIgnoreTheCaseOfTheTagID)
{
    // A fresh state with its own three tags. Their handles are new, so the rules can recognize
    // them only by ID.
    TMainState s;
    const TNodeHandle translate = s.AddTagNode("TRANSLATE", 0xFF, {}, "To translate", false, false);
    const TNodeHandle auto_ = s.AddTagNode("AutoTranslated", 0xFF00, {}, "Auto", false, false);
    const TNodeHandle dnl = s.AddTagNode("DoNotLocalize", 0xFF0000, {}, "Do not localize", false, true);
    AddTestLangs(s, {"en", "de"});
    TLangItem *item = s.Item(s.AddItemNode(likConstant, "A"));
    s.SetItemTag(item, translate, false, 0);
    s.SetItemTag(item, auto_, false, 2);
    EXPECT_FALSE(item->Values[1].Tags.Contains(translate)) << "autotranslated removes translate";
    EXPECT_TRUE(item->Values[0].Tags.Contains(translate));
    s.SetItemTag(item, dnl, false, 0);
    EXPECT_FALSE(item->Values[0].Tags.Contains(translate)) << "donotlocalize removes translate";
    EXPECT_FALSE(item->Values[1].Tags.Contains(auto_)) << "and autotranslated";
}
