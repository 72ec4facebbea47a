// Bookmarks, source-sync states, committing source values and the tips.
#include "navigator_fixture.h"

#include "editing/SyncStates.h"
#include "editing/Tips.h"

#include <algorithm>

namespace {

// Checks bookmarks, source-sync states, the commit of source values, the tips panel, the
// add-language menu and the click on the not-filled tip, all against the model without a window.
// The fixture adds an event sink to the navigator fixture: it logs each application event as
// "id:param" and, while Refuse is set, vetoes those whose id starts with "OnBefore". The tests
// build rows with Add, set tags or the focus in the grid and the language-file list, call the
// function under test and read the result back from the same shared state.
struct SyncStates : TNavigatorFixture
{
    QStringList Events;
    struct TEvents : IAppEvents
    {
        SyncStates *T;
        bool Refuse = false;
        bool FireAppEvent(const QString &id, const QString &param, TNodeHandle) override
        {
            T->Events << id + u':' + param;
            // The event is logged before the verdict, so a refused "OnBefore" still leaves its
            // entry in Events.
            return !(Refuse && id.startsWith("OnBefore"));
        }
    } Sink;
    void SetUp() override
    {
        TNavigatorFixture::SetUp();
        // T has to point at the fixture before the sink is handed over, as FireAppEvent writes
        // through it.
        Sink.T = this;
        S.SetAppEvents(&Sink);
        // With this option off ComputeSrcSyncState answers sssNone for any row, which the States
        // test checks at its end.
        CurrentProject.ShowSrcSyncInfos = true;
    }
};

TEST_F(SyncStates, Bookmarks)
{
    const TNodeHandle a = Add("A", likConstant, "x"), b = Add("B", likConstant, "y");
    ToggleBookmark(S, 3, a);
    EXPECT_TRUE(IsBookmarkSet(S, 3));
    EXPECT_EQ(FindBookmark(a), 3);
    EXPECT_TRUE(CurrentProject.Modified);
    ToggleBookmark(S, 3, a);
    EXPECT_FALSE(IsBookmarkSet(S, 3));
    // The second toggle emptied slot 3, so it is filled again here to give the toggle with b
    // something to move.
    ToggleBookmark(S, 3, a);
    ToggleBookmark(S, 3, b); // moves
    EXPECT_EQ(BookmarkRow(S, 3), b);
    EXPECT_EQ(FindBookmark(a), -1);
    // Slots 10 and -1 are out of range: both calls must leave a without a bookmark instead of
    // storing it or failing.
    ToggleBookmark(S, 10, a);
    ToggleBookmark(S, -1, a);
    EXPECT_EQ(FindBookmark(a), -1);

    // A jump to a row hidden by the search text resets the filters.
    F.SearchText = "A";
    F.ApplyItemsFilter(false);
    ASSERT_FALSE(S.vstLangs.IsVisible(b));
    EXPECT_TRUE(GotoBookmark(S, F, 3));
    EXPECT_TRUE(S.vstLangs.IsVisible(b));
    EXPECT_TRUE(F.SearchText.isEmpty());
    EXPECT_EQ(S.vstLangs.FocusedNode(), b);
    EXPECT_EQ(S.vstLangs.GetSelectedNodes(), std::vector<TNodeHandle>{b});

    // A deleted row empties its slot; the jump then does nothing.
    S.DeleteItemNodes({b});
    EXPECT_FALSE(IsBookmarkSet(S, 3));
    EXPECT_FALSE(GotoBookmark(S, F, 3));
    EXPECT_FALSE(GotoBookmark(S, F, 7));
    EXPECT_EQ(S.vstLangs.FocusedNode(), NoNode);
}

TEST_F(SyncStates, States)
{
    TNodeHandle src2;
    // A source file with an empty value gives sssNew, a value without a source file sssRemoved;
    // Button1 and Gone show the two. Edit1 has both and is in step, Label1 would be new but its
    // DoNotSave tag silences it. A constant with neither is sssNone, yet the one with an empty id
    // counts as sssRemoved.
    const struct
    {
        const char *id;
        TLangItemKind kind;
        bool sourceFile, bound, doNotSave;
        TSrcSyncState state;
    } cases[] = {
        {"TForm1.Button1.Caption", likProperty, true, false, false, sssNew},
        {"TForm1.Edit1.Text", likProperty, true, true, false, sssNone},
        {"TForm1.Label1.Caption", likProperty, true, false, true, sssNone},
        {"TForm1.Gone.Caption", likProperty, false, true, false, sssRemoved},
        {"MyConst", likConstant, false, false, false, sssNone},
        {"@Unit1.SHello", likConstant, false, true, false, sssRemoved},
        {"@Unit1.SNew", likConstant, true, false, false, sssNew},
        {"", likConstant, false, false, false, sssRemoved},
        {"A message", likMessage, false, false, false, sssNone},
    };
    std::vector<TNodeHandle> rows;
    for (const auto &c : cases) {
        const TNodeHandle row = Add(c.id, c.kind, c.bound ? "x" : "");
        TLangItem *item = S.Item(row);
        item->SourceFile = c.sourceFile ? Src : NoNode;
        // DoNotSave is set in column 0, on the item itself, not on one of its language values.
        if (c.doNotSave)
            S.SetItemTag(item, DoNotSave, false, 0);
        rows.push_back(row);
    }
    DoNotSaveTag = NoNode; // the paint-time global is not consulted
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(ComputeSrcSyncState(S, S.Item(rows[i])), cases[i].state) << cases[i].id;
    // Without a list of states both sssNew and sssRemoved match: from row 0 the search passes rows
    // 1 and 2, which are sssNone, and stops at row 3.
    EXPECT_EQ(FirstItemWithSyncState(S), rows[0]);
    EXPECT_EQ(NextItemWithSyncState(S, rows[0]), rows[3]);
    EXPECT_EQ(FirstItemWithSyncState(S, {sssRemoved}), rows[3]);
    // Row 5 is sssRemoved, so a search for sssNew alone goes on to row 6.
    EXPECT_EQ(NextItemWithSyncState(S, rows[3], {sssNew}), rows[6]);
    S.vstLangs.SetVisible(rows[6], false); // hidden rows count
    EXPECT_EQ(NextItemWithSyncState(S, rows[5], {sssNew}), rows[6]);
    // Only row 8 follows and it is sssNone: the search ends with NoNode and does not wrap to row
    // 0.
    EXPECT_EQ(NextItemWithSyncState(S, rows[7], {sssNew, sssRemoved}), NoNode);

    // Off with the project option, or without any source file.
    CurrentProject.ShowSrcSyncInfos = false;
    EXPECT_EQ(ComputeSrcSyncState(S, S.Item(rows[0])), sssNone);
    EXPECT_EQ(FirstItemWithSyncState(S), NoNode);
    // The option is switched on again so that the emptied source list alone explains the sssNone
    // of row 3, which was sssRemoved before.
    CurrentProject.ShowSrcSyncInfos = true;
    S.vstVCL.Clear();
    EXPECT_EQ(ComputeSrcSyncState(S, S.Item(rows[3])), sssNone);
    (void)src2;
}

TEST_F(SyncStates, CommitSourceValues)
{
    // Only A meets every condition: an empty value, a source text, a checked source file and the
    // "translate" tag. Its line break ends up as the two characters \n. Each of the other rows
    // breaks one condition and must keep the value it had, B its "Da" and the rest their empty
    // text.
    const struct
    {
        const char *id, *source, *de;
        bool sourceFile, sourceChecked, translate;
        const char *after;
    } cases[] = {
        {"A", "Hello\r\nWorld", "", true, true, true, "Hello\\nWorld"},
        {"B", "Kept", "Da", true, true, true, "Da"},
        {"C", "No tag", "", true, true, false, ""},
        {"D", "", "", true, true, true, ""},
        {"E", "No file", "", false, true, true, ""},
        {"F", "Unchecked", "", true, false, true, ""},
    };
    TNodeHandle off;
    // This second source file is left without a check; row F points to it and is skipped for that
    // reason.
    S.vstVCL.AddChild(NoNode, &off)->FileName = "Off.pas";
    std::vector<TNodeHandle> rows;
    for (const auto &c : cases) {
        const TNodeHandle row = Add(c.id, likConstant, c.de);
        TLangItem *item = S.Item(row);
        item->SourceValue = c.source;
        item->SourceFile = c.sourceFile ? (c.sourceChecked ? Src : off) : NoNode;
        if (c.translate)
            S.SetItemTag(item, Translate, false, 1);
        S.vstLangs.SetSelected(row, true);
        rows.push_back(row);
    }
    S.vstLangFiles.SetFocusedNode(De); // the file unbound values go into
    // Column 0 holds no language value, so there is nothing to commit into and the action is
    // disabled until column 1 has the focus.
    S.vstLangs.SetFocusedColumn(0);
    EXPECT_FALSE(acCommitSrcValuesEnabled(S));
    S.vstLangs.SetFocusedColumn(1);
    EXPECT_TRUE(acCommitSrcValuesEnabled(S));
    EXPECT_FALSE(acCommitSrcValuesEnabled(S, true));
    // A veto from the "OnBefore" event must stop the commit before any value is written; -1
    // reports it.
    Sink.Refuse = true;
    EXPECT_EQ(acCommitSrcValuesExecute(S), -1);
    EXPECT_EQ(S.Item(rows[0])->Values[0].Text, QString());
    Sink.Refuse = false;
    // The refused run has logged its own event and the setup has changed the project, so both are
    // reset: the checks below then see the effects of the successful run alone.
    Events.clear();
    CurrentProject.Modified = false;
    EXPECT_EQ(acCommitSrcValuesExecute(S), 1);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(S.Item(rows[i])->Values[0].Text, QString(cases[i].after)) << cases[i].id;
    // A had no value of its own, so the new one is bound to the language file focused above. The
    // commit leaves the "translate" tag in place.
    EXPECT_EQ(S.Item(rows[0])->Values[0].LangFile, De);
    EXPECT_TRUE(S.Item(rows[0])->Values[0].Tags.Contains(Translate));
    EXPECT_TRUE(CurrentProject.Modified);
    EXPECT_EQ(Events, QStringList({"OnBeforeCommitSrcValues:1", "OnAfterCommitSrcValues:1"}));

    // Without any "translate" tag every empty value takes its source.
    S.DeleteTag(Translate);
    EXPECT_EQ(acCommitSrcValuesExecute(S), 1);
    EXPECT_EQ(S.Item(rows[2])->Values[0].Text, QString("No tag"));
}

TEST_F(SyncStates, TipsCaptionsAndHeights)
{
    // Rows 0 to 3 get the tag in column 1, rows 4 and 5 in column 2: 4 + 2 = 6 items over 2
    // languages, the numbers expected in the caption.
    for (int i = 0; i < 10; ++i) {
        const TNodeHandle row = Add(QStringLiteral("I%1").arg(i), likConstant, "x", "y");
        if (i < 4)
            S.SetItemTag(S.Item(row), Translate, false, 1);
        if (i >= 4 && i < 6)
            S.SetItemTag(S.Item(row), Translate, false, 2);
    }
    const int heading = 17;
    TTipsState tips = RefreshTips(S, F, heading);
    EXPECT_TRUE(tips.NotFilledVisible);
    EXPECT_EQ(tips.NotFilledCaption, QString("Items to localize: 6 (languages: 2)"));
    EXPECT_FALSE(tips.FilteredVisible);
    EXPECT_FALSE(tips.AddToVisible);
    // Each visible tip takes 23 from the 104 of the tags area. One tip leaves 81, and the tips
    // panel needs 23 + 17 + 4 = 44.
    EXPECT_EQ(tips.Layout.TagsMiscHeight, 104 - 23);
    EXPECT_EQ(tips.Layout.TipsHeight, 23 + heading + 4);
    EXPECT_TRUE(tips.Layout.TipsVisible);

    S.vstLangFiles.SetFocusedNode(Fr);
    F.SearchText = "x";
    F.ApplyItemsFilter(false);
    tips = RefreshTips(S, F, heading);
    EXPECT_EQ(tips.AddToCaption, QString("New into: main (fr)"));
    EXPECT_TRUE(tips.FilteredVisible);
    // All three tips are visible now: 3 * 23 = 69, which leaves 35.
    EXPECT_EQ(tips.Layout.TagsMiscHeight, 104 - 69);

    // The third argument true removes the tag, where false has set it. Without tags, filter and
    // focused language file no tip has a reason left, and the tags area gets its full 104 back.
    for (TNodeHandle h = S.vstLangs.GetFirst(); h; h = S.vstLangs.GetNext(h))
        for (int c = 1; c <= 2; ++c)
            S.SetItemTag(S.Item(h), Translate, true, c);
    F.ApplyItemsFilter(true);
    S.vstLangFiles.SetFocusedNode(NoNode);
    tips = RefreshTips(S, F, heading);
    EXPECT_FALSE(tips.NotFilledVisible);
    EXPECT_FALSE(tips.Layout.TipsVisible);
    EXPECT_EQ(tips.Layout.TagsMiscHeight, 104);

    // The language-file list follows the grid's focused cell.
    S.vstLangs.SetFocusedNode(S.vstLangs.GetFirst());
    S.vstLangs.SetFocusedColumn(1);
    S.Item(S.vstLangs.GetFirst())->Values[0].LangFile = De;
    EXPECT_TRUE(ItemsTimerFired(S));
    EXPECT_EQ(S.vstLangFiles.FocusedNode(), De);
    // The list already stands on the file of the focused cell, so a second run has nothing to move
    // and says so.
    EXPECT_FALSE(ItemsTimerFired(S));

    const std::vector<TAddToEntry> addTo = AddToMenuEntries(S);
    ASSERT_EQ(addTo.size(), 2u);
    EXPECT_EQ(addTo[0].Caption, QString("main (de)"));
    SelectAddToFile(S, addTo[1].File);
    EXPECT_EQ(S.vstLangFiles.FocusedNode(), Fr);
    EXPECT_TRUE(AddToMenuEntries(S)[1].Checked);
}

TEST_F(SyncStates, AddLanguageMenuColumns)
{
    // LCNames is shared by the whole process; its content is kept here and put back at the end for
    // the tests that follow.
    TStringList saved;
    saved.Assign(LCNames);
    LCNames.Clear();
    for (int i = 0; i < 50; ++i)
        LCNames.Add(QStringLiteral("l%1=Lang %1").arg(i, 2, 10, QChar(u'0')));
    LCNames.Add("de=German");
    const std::vector<TNewLangEntry> entries = NewLangsMenuEntries(S);
    ASSERT_EQ(entries.size(), 51u);
    int perColumn[3] = {0, 0, 0};
    for (const TNewLangEntry &e : entries)
        ++perColumn[e.MenuColumn];
    // A column takes 23 entries, so 50 made-up languages plus German give 23 + 23 + 5 = 51, and
    // index 23 opens the second column at row 0.
    EXPECT_EQ(perColumn[0], 23);
    EXPECT_EQ(perColumn[1], 23);
    EXPECT_EQ(perColumn[2], 5);
    EXPECT_EQ(entries[23].MenuColumn, 1);
    EXPECT_EQ(entries[23].MenuRow, 0);
    const TNewLangEntry &de = *std::find_if(entries.begin(), entries.end(),
                                            [](const TNewLangEntry &e) { return e.Code == "de"; });
    EXPECT_EQ(de.Caption, QString("German (de)"));
    EXPECT_EQ(de.Hint, QString("de|German"));
    EXPECT_TRUE(de.Checked);
    EXPECT_FALSE(entries[1].Checked);
    // Choosing the language that is already checked leads to its column, 1, and moves the focus
    // there.
    EXPECT_EQ(NewLangsMenuChosen(S, de), 1);
    EXPECT_EQ(S.vstLangs.FocusedColumn(), 1);
    LCNames.Assign(saved);
}

TEST_F(SyncStates, NotFilledClick)
{
    Add("A", likConstant, "x", "y");
    const TNodeHandle b = Add("B", likConstant, "x", "y");
    S.SetItemTag(S.Item(b), Translate, false, 2);
    // Without the filter "?": the first cell with "translate", even hidden.
    F.SearchText = "A";
    F.ApplyItemsFilter(false);
    ASSERT_FALSE(S.vstLangs.IsVisible(b));
    EXPECT_EQ(agbNotFilledClick(S, N, F), b);
    EXPECT_TRUE(S.vstLangs.IsVisible(b));
    EXPECT_EQ(S.vstLangs.FocusedColumn(), 2);
    // With it: the filter is selected and applied.
    F.ApplyItemsFilter(true);
    // The entry reads label=mask. It must be in the list before LoadUserNavigatorNodes runs, since
    // the nodes are made from the lists.
    NavigAllMasks.Add("Todo=?");
    N.LoadUserNavigatorNodes();
    agbNotFilledClick(S, N, F);
    EXPECT_EQ(S.vstNavig.FocusedNode(), N.FindUserNavigNode("?"));
    EXPECT_EQ(VisibleIDs(), QString("B"));
}

} // namespace
