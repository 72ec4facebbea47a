// The item filter: each input alone and combined, with hidden columns,
// the focus rules, the status and reset, and the focus-only mode.
#include "navigator_fixture.h"

#include "editing/CellText.h"
#include "editing/SyncStates.h"
#include "core/LangFileList.h"

#include <functional>

namespace {

// Seven rows that differ in kind, bound values, source file and tags, so that each filter input
// picks out its own subset. Column 0 is the ID, column 1 the De value and column 2 the Fr value.
// The expected lists below rest on these exact texts and on the order of adding, so a changed row
// here shifts many of them.
struct TFilterProject : TNavigatorFixture
{
    void SetUp() override
    {
        // The base set-up comes first: the rows below refer to its handles, such as Src and
        // Translate.
        TNavigatorFixture::SetUp();
        // With this option off the sync state of a row is sssNone, and the ~ cases expect new and
        // removed rows.
        CurrentProject.ShowSrcSyncInfos = true;
        // The Fr value is empty, so column 2 falls back to the source text "Ok" while column 1
        // shows "OK". The different case lets a test tell which of the two was read.
        const TNodeHandle p1 = Add("TForm1.Button1.Caption", likProperty, "OK", "");
        S.Item(p1)->SourceValue = "Ok";
        S.Item(p1)->SourceFile = Src;
        // The last argument is the column that carries the tag: 2 is Fr, so hiding column 2 takes
        // this tag out of the filter. A 0 tags the row as a whole, as in the "row tag counts"
        // case.
        S.SetItemTag(S.Item(p1), Translate, false, 2);
        Add("TForm1.Edit1.Text", likProperty, "Text", "Texte");
        // The * and ? are plain characters of the values here, there to be found by [*] and [?].
        const TNodeHandle p3 = Add("TForm2.Label1.Caption", likProperty, "Stern*", "Etoile?");
        S.SetItemTag(S.Item(p3), Translate, false, 1);
        Add("SHello", likConstant, "Hallo", "Bonjour");
        // No value and no SourceFile, so the source text "ok" is not shown: the mask o*k would
        // match it, yet finds Button1 alone. With all files checked the row passes, but as soon as
        // one file is unchecked it drops out, because no checked file holds it.
        const TNodeHandle c2 = Add("zel_btn_ok", likConstant);
        S.Item(c2)->SourceValue = "ok";
        // Has a source file but no value in either language, which makes it the one new row for
        // the ~ mask.
        const TNodeHandle c3 = Add("@Unit1.SNew", likConstant);
        S.Item(c3)->SourceValue = "New one";
        S.Item(c3)->SourceFile = Src;
        Add("Message one", likMessage, "Nachricht", "");
    }
    // Changes the header alone; the rows follow at the next ApplyItemsFilter.
    void HideColumn(int column)
    {
        S.vstLangs.Header().Modify(column, [](TVTColumn &c) { c.Visible = false; });
    }
    void FocusNavig(TNavigItemKind kind) { N.FocusNode(N.FindNavigNodeByKind(kind)); }
    // Focuses a user-defined navigator node. The node is looked up by its mask and not by its
    // label, so two nodes with the same mask could not be told apart here.
    void FocusUser(const QString &label, const QString &mask)
    {
        // The entry has the form label=mask and must be in the list before LoadUserNavigatorNodes
        // builds the nodes from it, or the search by mask has nothing to find.
        NavigAllMasks.Add(label + u'=' + mask);
        N.LoadUserNavigatorNodes();
        N.FocusNode(N.FindUserNavigNode(mask));
    }
};

// One row of the table: setup changes the filter inputs on a fresh project, then VisibleRows
// applies the filter once and compares the rows left.
struct TFilterCase
{
    const char *name;
    // Takes the fixture as an argument because the table is built before any fixture exists; the
    // running test passes itself in.
    std::function<void(TFilterProject &)> setup;
    // The IDs joined by spaces in grid order. The string is compared as a whole, so an ID with a
    // space, such as "Message one", does no harm, but a different order fails.
    const char *visible;
};

// Joins the project fixture with the parameter interface that TEST_P needs for GetParam.
class FilterCases : public TFilterProject, public ::testing::WithParamInterface<TFilterCase>
{
};

TEST_P(FilterCases, VisibleRows)
{
    GetParam().setup(*this);
    // The setups only change inputs such as SearchText, check states and the focused node. This
    // call makes the rows follow, so it has to come after the setup.
    F.ApplyItemsFilter(false);
    EXPECT_EQ(VisibleIDs(), QString(GetParam().visible)) << GetParam().name;
    // Hidden rows are disabled, shown ones enabled.
    S.vstLangs.ForEachTop([&](TVTNode *n, TLangItem &item) {
        EXPECT_NE(n->IsVisible(), n->IsDisabled()) << GetParam().name << " " << item.ID;
    });
}

// The full list in the order of the Add calls in SetUp.
const char *const All = "TForm1.Button1.Caption TForm1.Edit1.Text TForm2.Label1.Caption SHello zel_btn_ok "
                        "@Unit1.SNew Message one";

// In these rows the user mask # takes rows without the Translate tag, ? those with it, _ those
// with an empty value, ~ those with source changes and ^ bookmarked ones; other text is a
// comma-separated list of ID masks, case ignored. Search text is a substring until it holds a
// wildcard: o*k must match a whole cell, while [*] stands for a plain star and finds "Stern*" by a
// part of it.
const TFilterCase FilterTable[] = {
    {"nothing set", [](TFilterProject &) {}, All},
    {"substring in ID or shown text, any case", [](TFilterProject &t) { t.F.SearchText = "ok"; },
     "TForm1.Button1.Caption zel_btn_ok"},
    {"source value shown when no file", [](TFilterProject &t) { t.F.SearchText = "NEW ONE"; }, "@Unit1.SNew"},
    {"unbound value's source not shown without a checked source file",
     [](TFilterProject &t) {
         t.F.SearchText = "ok";
         // With both De and Src unchecked, Button1 loses its value "OK" and its source text "Ok".
         // The ID zel_btn_ok still contains "ok", but that row has no checked file and is filtered
         // out by the file rule.
         t.S.vstLangFiles.SetCheckState(t.De, TCheckState::csUncheckedNormal);
         t.S.vstVCL.SetCheckState(t.Src, TCheckState::csUncheckedNormal);
     },
     ""},
    {"mask matches whole cells", [](TFilterProject &t) { t.F.SearchText = "o*k"; }, "TForm1.Button1.Caption"},
    {"mask over IDs", [](TFilterProject &t) { t.F.SearchText = "*.caption"; },
     "TForm1.Button1.Caption TForm2.Label1.Caption"},
    {"literal star", [](TFilterProject &t) { t.F.SearchText = "[*]"; }, "TForm2.Label1.Caption"},
    {"literal question mark", [](TFilterProject &t) { t.F.SearchText = "[?]"; }, "TForm2.Label1.Caption"},
    {"text in a hidden column not searched",
     [](TFilterProject &t) {
         t.F.SearchText = "bonjour";
         t.HideColumn(2);
     },
     ""},
    {"hidden ID column not searched",
     [](TFilterProject &t) {
         t.F.SearchText = "zel_btn";
         t.HideColumn(0);
     },
     ""},
    {"form node", [](TFilterProject &t) { t.N.FocusNode(t.N.FindNavigForm(u"TForm1")); },
     "TForm1.Button1.Caption TForm1.Edit1.Text"},
    {"component node",
     [](TFilterProject &t) {
         t.N.FocusNode(t.N.FindNavigComponent(t.N.FindNavigForm(u"TForm1"), u"Button1"));
     },
     "TForm1.Button1.Caption"},
    {"components node", [](TFilterProject &t) { t.FocusNavig(nikProps); },
     "TForm1.Button1.Caption TForm1.Edit1.Text TForm2.Label1.Caption"},
    {"constants", [](TFilterProject &t) { t.FocusNavig(nikConstants); }, "SHello zel_btn_ok @Unit1.SNew"},
    {"messages", [](TFilterProject &t) { t.FocusNavig(nikMessages); }, "Message one"},
    {"root", [](TFilterProject &t) { t.FocusNavig(nikAll); }, All},
    {"localized", [](TFilterProject &t) { t.FocusUser("Done", "#"); },
     "TForm1.Edit1.Text SHello zel_btn_ok @Unit1.SNew Message one"},
    {"not localized", [](TFilterProject &t) { t.FocusUser("Todo", "?"); },
     "TForm1.Button1.Caption TForm2.Label1.Caption"},
    {"not localized: a hidden column's tag does not count",
     [](TFilterProject &t) {
         t.FocusUser("Todo", "?");
         // Button1 carries its Translate tag in column 2 and Label1 in column 1, so only Label1 is
         // left.
         t.HideColumn(2);
     },
     "TForm2.Label1.Caption"},
    {"empty", [](TFilterProject &t) { t.FocusUser("Empty", "_"); },
     "TForm1.Button1.Caption zel_btn_ok @Unit1.SNew Message one"},
    {"empty over the visible columns only",
     [](TFilterProject &t) {
         t.FocusUser("Empty", "_");
         // Button1 and "Message one" are empty in Fr alone; without that column they count as
         // filled.
         t.HideColumn(2);
     },
     "zel_btn_ok @Unit1.SNew"},
    {"source changes", [](TFilterProject &t) { t.FocusUser("Changed", "~"); },
     "TForm1.Edit1.Text TForm2.Label1.Caption @Unit1.SNew"},
    {"source changes: donotsave is not new",
     [](TFilterProject &t) {
         // Column 0 makes it a row tag. It takes the row out of the new ones although it still has
         // a source and no value.
         t.S.SetItemTag(t.Item("@Unit1.SNew"), t.DoNotSave, false, 0);
         t.FocusUser("Changed", "~");
     },
     "TForm1.Edit1.Text TForm2.Label1.Caption"},
    {"bookmarks",
     [](TFilterProject &t) {
         ToggleBookmark(t.S, 4, t.Row("SHello"));
         t.FocusUser("Marked", "^");
     },
     "SHello"},
    {"ID masks", [](TFilterProject &t) { t.FocusUser("Some", "*.BUTTON*,*.label*"); },
     "TForm1.Button1.Caption TForm2.Label1.Caption"},
    {"language file unchecked",
     [](TFilterProject &t) { t.S.vstLangFiles.SetCheckState(t.De, TCheckState::csUncheckedNormal); },
     "TForm1.Button1.Caption TForm1.Edit1.Text TForm2.Label1.Caption SHello @Unit1.SNew"},
    {"unchecked file's text is not shown",
     [](TFilterProject &t) {
         // Rows with an Fr value or a checked source file stay in the grid, SHello among them, so
         // the empty result comes from the hidden text and not from the file rule.
         t.S.vstLangFiles.SetCheckState(t.De, TCheckState::csUncheckedNormal);
         t.F.SearchText = "hallo";
     },
     ""},
    {"only the unchecked file visible",
     [](TFilterProject &t) {
         t.S.vstLangFiles.SetCheckState(t.Fr, TCheckState::csUncheckedNormal);
         // Edit1 has a value in the checked De file, but a file counts only through a visible
         // column. Button1 and @Unit1.SNew pass through their checked source file.
         t.HideColumn(1);
     },
     "TForm1.Button1.Caption @Unit1.SNew"},
    {"source file unchecked",
     [](TFilterProject &t) { t.S.vstVCL.SetCheckState(t.Src, TCheckState::csUncheckedNormal); },
     "TForm1.Button1.Caption TForm1.Edit1.Text TForm2.Label1.Caption SHello Message one"},
    {"tag unchecked", [](TFilterProject &t) { t.S.vstTags.SetCheckState(t.Translate, TCheckState::csUncheckedNormal); },
     "TForm1.Edit1.Text SHello zel_btn_ok @Unit1.SNew Message one"},
    {"items without tags off", [](TFilterProject &t) { t.S.ShowItemsWithoutTags = false; },
     "TForm1.Button1.Caption TForm2.Label1.Caption"},
    {"items without tags off, tag in a hidden column",
     [](TFilterProject &t) {
         t.S.ShowItemsWithoutTags = false;
         // The tag of Button1 sits in column 2 and no longer counts, so that row is treated as one
         // without tags.
         t.HideColumn(2);
     },
     "TForm2.Label1.Caption"},
    {"row tag counts",
     [](TFilterProject &t) {
         t.S.ShowItemsWithoutTags = false;
         t.S.SetItemTag(t.Item("SHello"), t.DoNotSave, false, 0);
     },
     "TForm1.Button1.Caption TForm2.Label1.Caption SHello"},
    {"navigator and text",
     [](TFilterProject &t) {
         t.FocusNavig(nikConstants);
         t.F.SearchText = "hallo";
     },
     "SHello"},
    {"form and tags",
     [](TFilterProject &t) {
         t.N.FocusNode(t.N.FindNavigForm(u"TForm1"));
         t.S.ShowItemsWithoutTags = false;
     },
     "TForm1.Button1.Caption"},
    {"text, file and tag",
     [](TFilterProject &t) {
         t.F.SearchText = "t";
         t.S.vstLangFiles.SetCheckState(t.Fr, TCheckState::csUncheckedNormal);
         // Every input removes something: the tag takes Button1 and Label1, the text takes SHello,
         // and zel_btn_ok contains a t but has no checked file. Left are Edit1, @Unit1.SNew by its
         // ID and "Message one" by "Nachricht".
         t.S.vstTags.SetCheckState(t.Translate, TCheckState::csUncheckedNormal);
     },
     "TForm1.Edit1.Text @Unit1.SNew Message one"},
    {"focus-only mode never filters",
     [](TFilterProject &t) {
         // With FocusOnly the focused node moves the focus and hides no row, so the Messages node
         // leaves all seven visible.
         t.F.FocusOnly = true;
         t.FocusNavig(nikMessages);
     },
     All},
};
// Makes one test of each table row. They are numbered and not named, which is why the checks print
// GetParam().name.
INSTANTIATE_TEST_SUITE_P(Table, FilterCases, ::testing::ValuesIn(FilterTable));

// Stands in for the main window and the find dialog at once and keeps the last value of each call,
// so a test can pass the same object to SetView and SetFindDialog.
class TRecordingView : public IEditingView, public IFindDialogLink
{
public:
    // Counts the request and starts no timer; the tests call NavigTimerFired themselves when the
    // filter should run.
    void StartNavigTimer() override { ++NavigTimers; }
    void SetGridSearchText(const QString &text) override { Box = text; }
    void SetDetailHeading(const QString &text) override { Heading = text; }
    // The mask keeps the index within Panels, which has four entries: panel 5 would land in 1. The
    // item count arrives in panel 2.
    void SetStatusPanel(int panel, const QString &text) override { Panels[panel & 3] = text; }
    void FilterStatusChanged(bool filtered) override { Filtered = filtered; }
    void PrepareFind(const QString &text) override { FindText = text; }
    int NavigTimers = 0;
    // Box starts as "unset" so that an empty text sent by the reset differs from no call at all.
    QString Box = "unset", Heading, Panels[4], FindText;
    bool Filtered = false;
};

using Filter = TFilterProject;

TEST_F(Filter, HeadingShortIDsAndStatus)
{
    TRecordingView view;
    F.SetView(&view);
    F.SetFindDialog(&view);
    const TNodeHandle form = N.FindNavigForm(u"TForm1");
    const TNodeHandle comp = N.FindNavigComponent(form, u"Edit1");
    const struct
    {
        TNodeHandle node;
        const char *heading;
        // At most one of the two is set: a form node shortens IDs by the form name, a component
        // node by form and component together.
        bool shortForm, shortComp;
    } cases[] = {
        {S.vstNavig.GetFirst(), "All items", false, false},
        {N.FindNavigNodeByKind(nikProps), "VCL Components", false, false},
        {form, "TForm1", true, false},
        {comp, "TForm1.Edit1", false, true},
        {N.FindNavigNodeByKind(nikConstants), "Constants", false, false},
        {N.FindNavigNodeByKind(nikMessages), "Messages", false, false},
    };
    for (const auto &c : cases) {
        N.FocusNode(c.node);
        // Focusing a node just asks for the timer. The heading, the short-ID flags and the status
        // change when it fires.
        F.NavigTimerFired();
        EXPECT_EQ(view.Heading, QString(c.heading));
        EXPECT_EQ(F.ShortIDsForm(), c.shortForm) << c.heading;
        EXPECT_EQ(F.ShortIDsComponent(), c.shortComp) << c.heading;
        EXPECT_EQ(view.Filtered, c.node != S.vstNavig.GetFirst()) << c.heading;
    }
    // The state after the last case, Messages, where one row of the seven is left.
    EXPECT_EQ(view.Panels[2], QString("Items: 1 / 7"));
    EXPECT_TRUE(F.FilterMenu().Navigator);
    EXPECT_FALSE(F.FilterMenu().Text);
    // The loop focused six nodes, and each is expected to have asked for the timer; more requests
    // are allowed.
    EXPECT_GE(view.NavigTimers, 6);

    // A hidden language column alone counts as filtered.
    N.FocusNode(S.vstNavig.GetFirst());
    HideColumn(1);
    F.ApplyItemsFilter(false);
    EXPECT_TRUE(view.Filtered);
    EXPECT_TRUE(F.FilterMenu().Languages);
    // The hidden column sets the filtered state although it removes no row.
    EXPECT_EQ(view.Panels[2], QString("Items: 7 / 7"));
    // No search text was set in this test, so the find dialog must not have received one.
    EXPECT_TRUE(view.FindText.isEmpty());
}

TEST_F(Filter, FocusRules)
{
    TRecordingView view;
    F.SetView(&view);
    F.SetFindDialog(&view);
    // The focused row stays when it passes.
    S.vstLangs.SetFocusedNode(Row("TForm1.Edit1.Text"));
    // Edit1 is a property and passes, but it is not the first one: a rule that took the first
    // visible row would move the focus to Button1.
    FocusNavig(nikProps);
    F.ApplyItemsFilter(false);
    EXPECT_EQ(S.vstLangs.FocusedNode(), Row("TForm1.Edit1.Text"));
    // Hidden: the first visible row takes the focus, selected alone.
    FocusNavig(nikConstants);
    F.ApplyItemsFilter(false);
    EXPECT_EQ(S.vstLangs.FocusedNode(), Row("SHello"));
    EXPECT_EQ(S.vstLangs.GetSelectedNodes(), std::vector<TNodeHandle>{Row("SHello")});
    // The text filter focuses its first match and the first column holding it;
    // the find dialog is prepared with the text.
    FocusNavig(nikAll);
    F.SearchText = "BONJOUR";
    F.ApplyItemsFilter(false);
    EXPECT_EQ(S.vstLangs.FocusedNode(), Row("SHello"));
    // "Bonjour" is the Fr value, hence column 2; "zel_" further down matches an ID, hence column
    // 0.
    EXPECT_EQ(S.vstLangs.FocusedColumn(), 2);
    EXPECT_EQ(view.FindText, QString("BONJOUR"));
    F.SearchText = "zel_";
    F.ApplyItemsFilter(false);
    EXPECT_EQ(S.vstLangs.FocusedColumn(), 0);
    // Nothing visible: no row focused.
    F.SearchText = "no such text";
    F.ApplyItemsFilter(false);
    EXPECT_FALSE(S.vstLangs.FocusedNode());
    EXPECT_EQ(S.vstLangs.SelectedCount(), 0);
    EXPECT_EQ(view.Panels[2], QString("Items: 0 / 7"));
    EXPECT_TRUE(F.TextFilterOn());
    // RootDummy is 1 while no row is visible; ResetShowsEverything expects it back at 0 once rows
    // are shown.
    EXPECT_EQ(S.vstLangs.RootDummy(), 1);
}

TEST_F(Filter, ResetShowsEverything)
{
    TRecordingView view;
    F.SetView(&view);
    S.vstLangFiles.SetCheckState(De, TCheckState::csUncheckedNormal);
    S.vstVCL.SetCheckState(Src, TCheckState::csUncheckedNormal);
    S.vstTags.SetCheckState(Translate, TCheckState::csUncheckedNormal);
    S.ShowItemsWithoutTags = false;
    // The inputs set here are all changed together, so that an input the reset forgets shows up in
    // one of the checks below.
    F.SearchText = "x";
    FocusNavig(nikMessages);
    F.ApplyItemsFilter(false);
    EXPECT_TRUE(F.acFilterOffEnabled());
    EXPECT_EQ(VisibleIDs(), QString());
    // Remembered so that the reset can be shown to focus the root node without asking for the
    // timer; a request would run the filter a second time.
    const int timers = view.NavigTimers;
    F.acFilterOffExecute();
    EXPECT_EQ(VisibleIDs(), QString(All));
    EXPECT_EQ(view.NavigTimers, timers); // the root focused without a new run
    EXPECT_EQ(S.vstNavig.FocusedNode(), S.vstNavig.GetFirst());
    EXPECT_TRUE(F.SearchText.isEmpty());
    EXPECT_EQ(view.Box, QString());
    EXPECT_TRUE(S.ShowItemsWithoutTags);
    // The three trees are reached through their common base, so the list needs its element type
    // spelled out.
    for (const TVirtualTreeBase *tree :
         std::initializer_list<const TVirtualTreeBase *>{&S.vstLangFiles, &S.vstVCL, &S.vstTags})
        tree->ForEachNode([](TVTNode *n) { EXPECT_EQ(n->CheckState(), TCheckState::csCheckedNormal); });
    EXPECT_FALSE(F.acFilterOffEnabled());
    EXPECT_FALSE(view.Filtered);
    // The heading follows although no timer fired, so the reset has to update it itself.
    EXPECT_EQ(view.Heading, QString("All items"));
    EXPECT_EQ(S.vstLangs.RootDummy(), 0);
}

TEST_F(Filter, CheckListsApplyTheFilter)
{
    F.ConnectCheckLists();
    TLangFileActions actions(S);
    S.vstLangFiles.SetCheckState(De, TCheckState::csUncheckedNormal);
    // Changing the check state does not run the filter here. The handler does, through the hook
    // connected above, as a click in the list would.
    actions.vstLangFilesChecked(De, false);
    EXPECT_TRUE(F.LangFileFilterOn());
    EXPECT_FALSE(S.vstLangs.IsVisible(Row("zel_btn_ok")));
    F.cbTagsMiscClick(false);
    EXPECT_TRUE(F.TagFilterOn());
    // Both filters hold at once: with De unchecked, Button1 stays through its source file and
    // Label1 through its Fr value, and both carry a tag.
    EXPECT_EQ(VisibleIDs(), QString("TForm1.Button1.Caption TForm2.Label1.Caption"));
    // The hook is reached through a free function and not through the fixture, so it is emptied
    // here. The calls that follow go straight to F and do not need it.
    LangFileListHooks().ApplyItemsFilter = nullptr;
    F.acFilterOffExecute();
    // Shift on a source file leaves it the only checked one.
    TNodeHandle other;
    S.vstVCL.AddChild(NoNode, &other)->FileName = "Unit2.pas";
    // Both source files are checked at this point, so it is the Shift call that has to uncheck
    // Src.
    S.vstVCL.SetCheckState(other, TCheckState::csCheckedNormal);
    F.vstVCLChecked(other, true);
    EXPECT_EQ(S.vstVCL.CheckState(Src), TCheckState::csUncheckedNormal);
    EXPECT_TRUE(F.SrcFileFilterOn());
    EXPECT_FALSE(S.vstLangs.IsVisible(Row("@Unit1.SNew")));
}

TEST_F(Filter, FocusOnlyFocusesTheFirstVisibleItem)
{
    F.FocusOnly = true;
    // Hidden by hand, so that the first visible constant is zel_btn_ok and not SHello.
    S.vstLangs.SetVisible(Row("SHello"), false);
    // The order matters: for nikAll the focus stays on zel_btn_ok from the case before, because
    // that row passes. Run on its own, that case would expect the first visible row, Button1.
    const struct
    {
        TNavigItemKind kind;
        const char *id;
    } cases[] = {
        {nikMessages, "Message one"},
        {nikConstants, "zel_btn_ok"},
        {nikAll, "zel_btn_ok"},
        {nikProps, "TForm1.Button1.Caption"},
    };
    for (const auto &c : cases) {
        FocusNavig(c.kind);
        F.NavigTimerFired();
        EXPECT_EQ(S.vstLangs.FocusedNode(), Row(c.id)) << c.id;
        EXPECT_EQ(S.vstLangs.GetSelectedNodes(), std::vector<TNodeHandle>{Row(c.id)});
    }
    FocusUser("Todo", "?");
    F.NavigTimerFired();
    EXPECT_EQ(S.vstLangs.FocusedNode(), Row("TForm1.Button1.Caption"));
    N.FocusNode(N.FindNavigForm(u"TForm2"));
    F.NavigTimerFired();
    EXPECT_EQ(S.vstLangs.FocusedNode(), Row("TForm2.Label1.Caption"));
    // The row hidden by hand is still hidden, so none of the runs above touched the visibility.
    EXPECT_FALSE(S.vstLangs.IsVisible(Row("SHello"))); // nothing filtered
}

TEST_F(Filter, CellDisplayText)
{
    const TNodeHandle p1 = Row("TForm1.Button1.Caption");
    EXPECT_EQ(GetCellDisplayText(S, p1, 0), QString("TForm1.Button1.Caption"));
    EXPECT_EQ(GetCellDisplayText(S, p1, 1), QString("OK"));
    EXPECT_EQ(GetCellDisplayText(S, p1, 2), QString("Ok")); // unbound: the source value
    S.vstVCL.SetCheckState(Src, TCheckState::csUncheckedNormal);
    EXPECT_EQ(GetCellDisplayText(S, p1, 2), QString());
    // Neither the De file nor the source file is checked now, so column 1 has nothing to show.
    S.vstLangFiles.SetCheckState(De, TCheckState::csUncheckedNormal);
    EXPECT_EQ(GetCellDisplayText(S, p1, 1), QString());
    S.vstVCL.SetCheckState(Src, TCheckState::csCheckedNormal);
    // "Ok" is the source text and "OK" the De value, so the case proves that the unchecked file
    // was passed over.
    EXPECT_EQ(GetCellDisplayText(S, p1, 1), QString("Ok"));
    const TCellTextRule rule(S);
    EXPECT_EQ(*rule.Shown(*S.Item(p1), 1), QString("Ok"));
    // Nothing to show is a null pointer and not an empty text, so a caller must test the result
    // before reading it. SHello has no source file, and its De file is unchecked.
    EXPECT_EQ(rule.Shown(*Item("SHello"), 1), nullptr);
}

} // namespace
