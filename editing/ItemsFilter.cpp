// One pass of the item filter over the grid's rows, its flags, heading and
// status, and the navigator's focus-only mode.
#include "editing/ItemsFilter.h"

#include "core/LangConsts.h"
#include "core/LangFileList.h"
#include "core/UserPrompts.h"
#include "editing/CellText.h"
#include "editing/Navigator.h"
#include "editing/SyncStates.h"
#include "editing/TextMatch.h"
#include "util/Masks.h"

namespace {

using TItemTree = TVirtualTree<TLangItem>;

// An empty list answers false, and a state other than csCheckedNormal counts as unchecked, so a
// filter built on this stays off until something in its list is deselected.
bool HasUnchecked(const TVirtualTreeBase &tree)
{
    for (TVTNode *n = tree.FirstNode(); n; n = tree.NextNode(n))
        if (n->CheckState() != TCheckState::csCheckedNormal)
            return true;
    return false;
}

void CheckAll(TVirtualTreeBase &tree)
{
    TVTUpdateGuard update(tree);
    tree.ForEachNode([&](TVTNode *n) { tree.SetCheckState(n->Handle(), TCheckState::csCheckedNormal); });
}

// What a navigator node stands for, tested on one row.
class TNavigTest
{
public:
    // Reduces the node once to a mode and its operand, so that Passes only has to switch for a
    // row. A node without data, or the root when rootIsConstants is false, leaves mNone, which
    // lets every row through. FColumns is a reference, so the caller's column list must outlive
    // the test.
    TNavigTest(const TMainState &s, TNodeHandle node, const std::vector<int> &columns, bool rootIsConstants)
        : FColumns(columns), FSync(s)
    {
        const TNavigItem *r = s.vstNavig.Data(node);
        if (!r)
            return;
        switch (r->Kind) {
        case nikAll:
            // For the filter the root means no restriction; focus-only mode passes true and treats
            // it as the constants node.
            if (!rootIsConstants)
                return;
            [[fallthrough]];
        case nikConstants:
        case nikOthers:
            FMode = mKind;
            FKind = likConstant;
            break;
        case nikMessages:
            FMode = mKind;
            FKind = likMessage;
            break;
        case nikProps:
            FMode = mKind;
            FKind = likProperty;
            break;
        case nikForm:
            FMode = mForm;
            FLink = node;
            break;
        case nikComponent:
            FMode = mComponent;
            FLink = node;
            break;
        case nikUser:
            // A user node keeps its mask in FormID. Five one-character masks pick a special test
            // instead; other text is a mask list matched against the item's ID.
            if (r->FormID == QLatin1String("#") || r->FormID == QLatin1String("?")) {
                FMode = r->FormID == QLatin1String("#") ? mLocalized : mNotLocalized;
                FTranslate = s.FindTagNode(TMainState::TagTranslate);
                const TLangTag *t = s.vstTags.Data(FTranslate);
                FTranslateIsRow = t && t->IsRowTag;
            } else if (r->FormID == QLatin1String("_"))
                FMode = mEmpty;
            else if (r->FormID == QLatin1String("~"))
                FMode = mSync;
            else if (r->FormID == QLatin1String("^"))
                FMode = mBookmark;
            else {
                FMode = mMasks;
                FMasks = TMasksMatcher(r->FormID.toLower(), u',');
            }
            break;
        }
    }
    bool Active() const { return FMode != mNone; }
    bool Passes(TNodeHandle row, const TLangItem &item) const
    {
        switch (FMode) {
        case mNone:
            return true;
        case mKind:
            return item.Kind == FKind;
        case mForm:
            return item.Kind == likProperty && item.NavigFormItem == FLink;
        case mComponent:
            return item.Kind == likProperty && item.NavigCompItem == FLink;
        case mLocalized:
            // Localized means the translate tag is absent. When the tag node itself isn't found,
            // HasTranslate is false, so "#" passes every row and "?" passes none.
            return !HasTranslate(item);
        case mNotLocalized:
            return HasTranslate(item);
        case mEmpty:
            // One visible language column without a value, a language file or text is enough. With
            // no language column visible the loop finds nothing and the row fails.
            for (int c : FColumns) {
                const TLangItemTextValue *v = Value(item, c);
                if (!v || !v->LangFile || v->Text.isEmpty())
                    return true;
            }
            return false;
        case mSync:
            return FSync.State(item) != sssNone;
        case mBookmark:
            return FindBookmark(row) >= 0;
        case mMasks:
            return FMasks.Matches(item.ID);
        }
        return true;
    }

private:
    enum TMode { mNone, mKind, mForm, mComponent, mLocalized, mNotLocalized, mEmpty, mSync, mBookmark, mMasks };
    static const TLangItemTextValue *Value(const TLangItem &item, int column)
    {
        // Column 0 is the ID, so language column c reads Values[c - 1]: with 3 values, column 3
        // gives Values[2] and column 4 gives null. The column must be at least 1.
        return size_t(column) <= item.Values.size() ? &item.Values[size_t(column - 1)] : nullptr;
    }
    bool HasTranslate(const TLangItem &item) const
    {
        if (!FTranslate)
            return false;
        if (FTranslateIsRow)
            return item.RowTags.Contains(FTranslate);
        for (int c : FColumns)
            if (const TLangItemTextValue *v = Value(item, c); v && v->Tags.Contains(FTranslate))
                return true;
        return false;
    }
    const std::vector<int> &FColumns; // visible language columns
    TSrcSyncJudge FSync;
    TMode FMode = mNone;
    TLangItemKind FKind = likConstant;
    TNodeHandle FLink, FTranslate;
    bool FTranslateIsRow = false;
    TMasksMatcher FMasks;
};

// The grid's search text over the displayed texts of the visible columns.
class TTextTest
{
public:
    explicit TTextTest(const QString &text)
    {
        // The bracketed forms search for the wildcard character itself: "[*]" takes mid(1, 1), the
        // text "*", and looks for it literally. This check must come before the wildcard check,
        // which would take the same text as a mask.
        if (text == QLatin1String("[*]") || text == QLatin1String("[?]"))
            FLiteral = TFoldedText(text.mid(1, 1));
        else if (text.contains(u'*') || text.contains(u'?')) {
            FIsMask = true;
            FMask = TMaskMatcher(text.toLower());
        } else
            FLiteral = TFoldedText(text);
    }
    bool Matches(QStringView cell) const { return FIsMask ? FMask.Matches(cell) : FLiteral.FoundIn(cell); }

private:
    bool FIsMask = false;
    TFoldedText FLiteral;
    TMaskMatcher FMask;
};

} // namespace

// Holds the busy flag for a scope. The destructor clears it on every way out, including the early
// return in FocusFirstNavigItem, so the flag can't stay set and block later runs. It doesn't nest:
// callers test the flag before making one.
struct TItemsFilter::TBusy
{
    explicit TBusy(bool &flag) : F(flag) { F = true; }
    ~TBusy() { F = false; }
    bool &F;
};

TItemsFilter::TItemsFilter(TMainState &state, TNavigator &navigator) : S(state), FNavigator(navigator)
{
    // The callback captures this, so the navigator must outlive the filter, whose destructor takes
    // the callback away again.
    FNavigator.OnNodeFocused = [this] { NavigFocusChanged(); };
}

TItemsFilter::~TItemsFilter()
{
    // With the callback empty, TNavigator::FocusNode starts the view's timer itself instead of
    // calling into a destroyed filter.
    FNavigator.OnNodeFocused = nullptr;
}

void TItemsFilter::SetView(IEditingView *view)
{
    FView = view ? view : &FNoView;
}

void TItemsFilter::ConnectCheckLists()
{
    LangFileListHooks().ApplyItemsFilter = [this] { ApplyItemsFilter(false); };
}

// Settles the five filter flags first, then works out the heading, the tag marks, the row
// visibility, the focused row and the status from them, in that order. With reset the flags are
// forced off and the check lists restored; otherwise they are read from the navigator, SearchText
// and the check lists.
void TItemsFilter::ApplyItemsFilter(bool reset)
{
    // A call that arrives while a run or FocusFirstNavigItem is at work is dropped, not queued, so
    // the check changes of a reset can't start a nested run.
    if (FFilterBusy)
        return;
    TBusy busy(FFilterBusy);
    FShortIDsForm = FShortIDsComponent = false;
    const TNodeHandle root = FNavigator.FindNavigNodeByKind(nikAll);

    if (reset) {
        FTextFilterOn = false;
        SearchText.clear();
        FView->StopSearchTimer();
        FView->SetGridSearchText(QString());
        FNavigFilterOn = false;
        if (!FocusOnly && root) {
            S.vstNavig.ClearSelection();
            S.vstNavig.SetFocusedNode(root);
            S.vstNavig.SetSelected(root, true);
            FView->ScrollToNavigNode(root);
        }
        FLangFileFilterOn = FSrcFileFilterOn = FTagFilterOn = false;
        CheckAll(S.vstLangFiles);
        CheckAll(S.vstVCL);
        CheckAll(S.vstTags);
        // This belongs to the tag filter: were it left false, the next run without reset would
        // switch that filter on again.
        S.ShowItemsWithoutTags = true;
    } else {
        TNodeHandle focused = S.vstNavig.FocusedNode();
        if (!S.vstNavig.IsValid(focused))
            focused = NoNode;
        // The root stands for all items, so focusing it is the same as having no navigator filter.
        FNavigFilterOn = focused && focused != root && !FocusOnly;
        FTextFilterOn = !SearchText.isEmpty();
        FLangFileFilterOn = HasUnchecked(S.vstLangFiles);
        FSrcFileFilterOn = HasUnchecked(S.vstVCL);
        // Hiding untagged items is a filter of its own, even when every tag is checked.
        FTagFilterOn = HasUnchecked(S.vstTags) || !S.ShowItemsWithoutTags;
    }
    const bool showAll = !FNavigFilterOn && !FTextFilterOn && !FLangFileFilterOn && !FSrcFileFilterOn && !FTagFilterOn;

    // Heading and the navigator's node.
    TNodeHandle node = S.vstNavig.FocusedNode();
    if (!S.vstNavig.IsValid(node))
        node = root;
    const TNavigItem *nr = S.vstNavig.Data(node);
    FHeading = str_navigitem_all;
    if (!showAll && nr && node != root && !FocusOnly) {
        FHeading = FNavigator.NodeText(node);
        if (nr->Kind == nikForm)
            FShortIDsForm = true;
        else if (nr->Kind == nikComponent) {
            FShortIDsComponent = true;
            // A component's heading joins the form ID of its parent and its own ID, as in
            // "Form1.Button1". Without parent data the node text set above remains.
            if (const TNavigItem *form = S.vstNavig.Data(S.vstNavig.GetParent(node)))
                FHeading = form->FormID + u'.' + nr->CompID;
        }
    }
    FView->SetDetailHeading(FHeading);

    // Tag marks from the check states.
    THandleSet checkedTags;
    // The checked tags are gathered once into a set, so testing a row takes a lookup per tag
    // instead of a visit to the tag tree. FilterMark is renewed only while the tag filter is on.
    if (FTagFilterOn) {
        checkedTags.Reserve(size_t(S.vstTags.TotalCount()));
        S.vstTags.ForEach([&](TVTNode *n, TLangTag &t) {
            t.FilterMark = n->CheckState() == TCheckState::csCheckedNormal;
            if (t.FilterMark)
                checkedTags.Insert(n->Handle());
        });
    }

    TNodeHandle focusRow = S.vstLangs.FocusedNode();
    TNodeHandle firstMatch;
    int visibleCount = 0;
    const std::vector<TVTNode *> &rows = S.vstLangs.RootNode()->Children();
    {
        TVTUpdateGuard update(S.vstLangs);
        if (showAll) {
            for (TVTNode *n : rows) {
                S.vstLangs.SetVisible(n->Handle(), true);
                S.vstLangs.SetDisabled(n->Handle(), false);
            }
            S.vstLangs.SetRootDummy(0);
            visibleCount = int(rows.size());
        } else {
            const TVTHeader &header = S.vstLangs.Header();
            std::vector<int> textColumns, langColumns;
            for (int c = 0; c < header.Count(); ++c) {
                // Hidden columns take no part in the text and language tests. Column 0 holds the
                // ID, so it goes only into textColumns: with columns 0, 1 and 3 visible,
                // textColumns is 0, 1, 3 and langColumns is 1, 3.
                if (!header.Column(c).Visible)
                    continue;
                textColumns.push_back(c);
                if (c >= 1)
                    langColumns.push_back(c);
            }
            const TCellTextRule cells(S);
            const TTextTest text(SearchText);
            const TNavigTest navig(S, FNavigFilterOn ? node : NoNode, langColumns, false);
            const bool fileTest = FLangFileFilterOn || FSrcFileFilterOn;
            const bool withoutTags = S.ShowItemsWithoutTags;
            S.vstLangs.SetRootDummy(FTextFilterOn ? 1 : 0);

            auto textPasses = [&](const TLangItem &item) {
                for (int c : textColumns) {
                    if (c == 0) {
                        if (text.Matches(item.ID))
                            return true;
                    } else if (const QString *shown = cells.Shown(item, c); shown && text.Matches(*shown))
                        return true;
                }
                return false;
            };
            auto filePasses = [&](const TLangItem &item) {
                // A checked source file passes the item before any language file is looked at, so
                // unchecking language files alone can't hide an item whose source file is checked.
                if (cells.SourceFileChecked(item.SourceFile))
                    return true;
                for (int c : langColumns)
                    if (size_t(c) <= item.Values.size() && cells.LangFileChecked(item.Values[size_t(c - 1)].LangFile))
                        return true;
                return false;
            };
            auto tagPasses = [&](const TLangItem &item) {
                // anyTag records whether the row or a visible value carries a tag at all. An item
                // with tags needs a checked one; an item without tags passes only when
                // ShowItemsWithoutTags is on. With tag A checked and B not, an item with A and B
                // passes and one with B alone fails.
                bool anyTag = !item.RowTags.IsEmpty();
                for (TNodeHandle t : item.RowTags)
                    if (checkedTags.Contains(t))
                        return true;
                for (int c : langColumns) {
                    if (size_t(c) > item.Values.size())
                        continue;
                    const TTagRefs &refs = item.Values[size_t(c - 1)].Tags;
                    if (refs.IsEmpty())
                        continue;
                    anyTag = true;
                    for (TNodeHandle t : refs)
                        if (checkedTags.Contains(t))
                            return true;
                }
                return withoutTags && !anyTag;
            };

            const size_t rowCount = rows.size();
            for (size_t r = 0; r < rowCount; ++r) {
                TVTNode *n = rows[r];
                // The texts lie apart on the heap: fetch the next row's
                // while this one is tested.
                if (FTextFilterOn && r + 1 < rowCount)
                    for (const TLangItemTextValue &v : TItemTree::DataOf(rows[r + 1]).Values)
                        __builtin_prefetch(v.Text.constData());
                const TLangItem &item = TItemTree::DataOf(n);
                const bool pass = (!FTextFilterOn || textPasses(item)) &&
                                  (!navig.Active() || navig.Passes(n->Handle(), item)) &&
                                  (!fileTest || filePasses(item)) && (!FTagFilterOn || tagPasses(item));
                S.vstLangs.SetVisible(n->Handle(), pass);
                S.vstLangs.SetDisabled(n->Handle(), !pass);
                if (pass) {
                    ++visibleCount;
                    if (!firstMatch)
                        firstMatch = n->Handle();
                }
            }
        }

        // The row to focus.
        if (FTextFilterOn)
            focusRow = firstMatch;
        // With a text filter the first match takes the focus, otherwise the row focused before
        // keeps it. If that row is gone or hidden, the first visible row is taken; if none is
        // visible, the focus is cleared.
        if (!S.vstLangs.IsValid(focusRow) || !S.vstLangs.IsVisible(focusRow)) {
            focusRow = NoNode;
            for (TVTNode *n : rows)
                if (n->IsVisible()) {
                    focusRow = n->Handle();
                    break;
                }
        }
        if (focusRow) {
            S.vstLangs.ClearSelection();
            S.vstLangs.SetSelected(focusRow, true);
            S.vstLangs.SetFocusedNode(focusRow);
            if (FTextFilterOn) {
                if (FFindDialog)
                    FFindDialog->PrepareFind(SearchText);
                const TTextTest text(SearchText);
                const TLangItem &item = *S.Item(focusRow);
                const TVTHeader &header = S.vstLangs.Header();
                // Moves the focused column to the first visible one whose text matches, going from
                // the ID to the right. If none matches, the column stays as it was.
                for (int c = 0; c < header.Count(); ++c) {
                    if (!header.Column(c).Visible)
                        continue;
                    // The ID; the value when it has a language file, else
                    // the source value.
                    const QString *t = &item.ID;
                    if (c >= 1) {
                        const TLangItemTextValue *v =
                            size_t(c) <= item.Values.size() ? &item.Values[size_t(c - 1)] : nullptr;
                        t = v && v->LangFile ? &v->Text : &item.SourceValue.Get();
                    }
                    if (text.Matches(*t)) {
                        S.vstLangs.SetFocusedColumn(c);
                        break;
                    }
                }
            }
        } else {
            S.vstLangs.ClearSelection();
            S.vstLangs.SetFocusedNode(NoNode);
        }
    }

    FItemsCount = FormatText(str_items_count, {QString::number(visibleCount), QString::number(rows.size())});
    FView->SetStatusPanel(2, FItemsCount);
    UpdateFilterStatus();
}

bool TItemsFilter::IsFiltered() const
{
    // Starts at column 1, so a hidden ID column alone doesn't count as filtering. A hidden
    // language column does, since the row tests skip it.
    const TVTHeader &header = S.vstLangs.Header();
    for (int c = 1; c < header.Count(); ++c)
        if (!header.Column(c).Visible)
            return true;
    return FNavigFilterOn || FTextFilterOn || FLangFileFilterOn || FSrcFileFilterOn || FTagFilterOn;
}

void TItemsFilter::UpdateFilterStatus()
{
    // FFiltered keeps the answer of this moment for Filtered(), while IsFiltered works it out
    // anew. After a change of column visibility the two agree again only once this has run.
    FFiltered = IsFiltered();
    FView->FilterStatusChanged(FFiltered);
    S.Window().ArrangeTipsPanel();
}

TItemsFilter::TFilterMenu TItemsFilter::FilterMenu() const
{
    TFilterMenu m;
    // Languages is worked out here from the hidden columns, but the other entries are the flags of
    // the last run, so a changed check list shows up only after ApplyItemsFilter.
    const TVTHeader &header = S.vstLangs.Header();
    for (int c = 1; c < header.Count(); ++c)
        if (!header.Column(c).Visible)
            m.Languages = true;
    m.Navigator = FNavigFilterOn;
    m.Text = FTextFilterOn;
    m.LangFiles = FLangFileFilterOn;
    m.SrcFiles = FSrcFileFilterOn;
    m.Tags = FTagFilterOn;
    return m;
}

bool TItemsFilter::acFilterOffEnabled() const
{
    return IsFiltered();
}

void TItemsFilter::vstVCLChecked(TNodeHandle row, bool shift)
{
    // Shift acts only when the click left the row checked; then the other rows are unchecked. A
    // shift click that unchecks the row leaves the others alone.
    if (shift && S.vstVCL.CheckState(row) == TCheckState::csCheckedNormal) {
        TVTUpdateGuard update(S.vstVCL);
        S.vstVCL.ForEachNode([&](TVTNode *n) {
            if (n->Handle() != row)
                S.vstVCL.SetCheckState(n->Handle(), TCheckState::csUncheckedNormal);
        });
    }
    ApplyItemsFilter(false);
}

void TItemsFilter::cbTagsMiscClick(bool checked)
{
    S.ShowItemsWithoutTags = checked;
    ApplyItemsFilter(false);
}

// ---------------------------------------------------------------- navigator

void TItemsFilter::NavigFocusChanged()
{
    if (!FFilterBusy)
        FView->StartNavigTimer();
}

void TItemsFilter::NavigTimerFired()
{
    if (FocusOnly)
        FocusFirstNavigItem(S.vstNavig.FocusedNode());
    else
        ApplyItemsFilter(false);
}

// Goes through the rows in grid order and stops at the first that is visible and passes. NoNode
// means that a run was busy, the node was invalid or no row matched; in these cases the grid's
// focus is untouched.
TNodeHandle TItemsFilter::FocusFirstNavigItem(TNodeHandle node)
{
    if (FFilterBusy || !S.vstNavig.IsValid(node))
        return NoNode;
    TBusy busy(FFilterBusy);
    std::vector<int> langColumns;
    const TVTHeader &header = S.vstLangs.Header();
    for (int c = 1; c < header.Count(); ++c)
        if (header.Column(c).Visible)
            langColumns.push_back(c);
    // The root is read as the constants node here, so focusing it leads to the first visible
    // constant.
    const TNavigTest test(S, node, langColumns, true);
    for (TVTNode *n : S.vstLangs.RootNode()->Children()) {
        if (!n->IsVisible() || !test.Passes(n->Handle(), TItemTree::DataOf(n)))
            continue;
        S.vstLangs.ClearSelection();
        S.vstLangs.SetFocusedNode(n->Handle());
        S.vstLangs.SetSelected(n->Handle(), true);
        FView->ScrollToRow(n->Handle(), false);
        return n->Handle();
    }
    return NoNode;
}

// ---------------------------------------------------------------- saving the search text

bool TItemsFilter::acSaveTextFilterExecute()
{
    if (SearchText.isEmpty())
        return false;
    QString label = SearchText;
    if (!InputQueryEx(NavigatorCaption, btn_SaveAs, label))
        return false;
    label = label.trimmed();
    if (label.isEmpty())
        return false;
    if (const QString problem = TNavigator::UserFilterProblem(label, SearchText); !problem.isEmpty()) {
        MessageDlgEx(QString(), problem, TMsgDlgType::mtError);
        return false;
    }
    const TNodeHandle parent = FNavigator.UserFilterParent(S.vstNavig.FocusedNode());
    QString error;
    const TNodeHandle node = FNavigator.AddUserFilter(parent, label, TNavigator::SearchTextMask(SearchText), &error);
    if (!node)
        return false;
    if (!error.isEmpty())
        MessageDlgEx(QString(), error, TMsgDlgType::mtError);
    // The search text is cleared before the new node is focused: focusing starts the navigator's
    // timer, and its run would otherwise apply the text filter and the node together. Stopping the
    // search timer drops a pending search for the old text.
    FView->StopSearchTimer();
    SearchText.clear();
    FView->SetGridSearchText(QString());
    FNavigator.FocusNode(node);
    return true;
}
