/*
 * Works out what the tips panel and its two menus show, and carries out the clicks on them. The
 * refresh recounts tag use, builds the captions and ends with the panel layout, which depends on
 * how many tips are visible. The target file for new items has no variable of its own: it is the
 * focused node of the language-file list, which the timer and the menu move and the tip and the
 * menu's check mark read. The remaining code fills the add-language menu and leads the user to
 * untranslated values.
 */
#include "editing/Tips.h"

#include "core/LangConsts.h"
#include "core/LangFiles.h"
#include "editing/ItemsFilter.h"
#include "editing/Navigator.h"
#include "editing/TextMatch.h"

TTipsLayout ArrangeTipsPanel(int visibleButtons, int headingHeight)
{
    TTipsLayout l;
    // The buttons take their height from the tags part. Two buttons under a heading of 20 give a =
    // 46, so 58 remain for the tags and the tips get 70. With no buttons the defaults stay, and a
    // negative count is treated as none.
    const int a = TipButtonHeight * std::max(0, visibleButtons);
    if (a > 0) {
        l.TagsMiscHeight = TagsMiscFullHeight - a;
        l.TipsHeight = a + headingHeight + 4;
        l.TipsVisible = true;
    }
    return l;
}

void UpdateAddToTip(const TMainState &state, TTipsState &tips, int headingHeight)
{
    const TLangFileInfo *file = state.vstLangFiles.Data(state.vstLangFiles.FocusedNode());
    tips.AddToVisible = file != nullptr;
    tips.AddToCaption = file ? FormatText(str_addtofile, {file->FileID + QStringLiteral(" (") + file->LangCode + u')'})
                             : QString();
    // Laid out last, because the button count includes the visibility just set above.
    tips.Layout = ArrangeTipsPanel(tips.VisibleButtons(), headingHeight);
}

TTipsState RefreshTips(TMainState &state, const TItemsFilter &filter, int headingHeight)
{
    TTipsState tips;
    tips.FilteredVisible = filter.Filtered();
    // The recount comes before the not-filled totals are read for the tip.
    state.RecountTagUsage();
    tips.NotFilledVisible = state.NotFilledTotal() > 0;
    tips.NotFilledCaption = FormatText(
        str_notfilled, {QString::number(state.NotFilledTotal()), QString::number(state.NotFilledLanguages())});
    UpdateAddToTip(state, tips, headingHeight);
    return tips;
}

bool ItemsTimerFired(TMainState &state)
{
    const TNodeHandle row = state.vstLangs.FocusedNode();
    const TLangItem *item = state.Item(row);
    if (!item)
        return false;
    // For a property the form name is the ID's part before the first dot; other kinds pass an
    // empty one.
    const QString form = item->Kind == likProperty ? item->ID.section(u'.', 0, 0) : QString();
    const TNodeHandle file = state.FindValueLangFile(row, state.vstLangs.FocusedColumn(), form);
    // With no proposal, or with the proposed file already focused, the list is left alone and the
    // caller learns that nothing moved.
    if (!file || file == state.vstLangFiles.FocusedNode())
        return false;
    SelectAddToFile(state, file);
    return true;
}

std::vector<TAddToEntry> AddToMenuEntries(const TMainState &state)
{
    std::vector<TAddToEntry> entries;
    const TNodeHandle focused = state.vstLangFiles.FocusedNode();
    for (TNodeHandle h = state.vstLangFiles.GetFirst(); h; h = state.vstLangFiles.GetNext(h)) {
        const TLangFileInfo *f = state.vstLangFiles.Data(h);
        TAddToEntry e;
        e.Caption = f->FileID + QStringLiteral(" (") + f->LangCode + u')';
        e.Hint = f->FileRelativePath;
        e.Checked = h == focused;
        e.File = h;
        entries.push_back(std::move(e));
    }
    return entries;
}

void SelectAddToFile(TMainState &state, TNodeHandle file)
{
    if (!state.vstLangFiles.IsValid(file))
        return;
    state.vstLangFiles.ClearSelection();
    state.vstLangFiles.SetSelected(file, true);
    state.vstLangFiles.SetFocusedNode(file);
}

std::vector<TNewLangEntry> NewLangsMenuEntries(const TMainState &state)
{
    std::vector<TNewLangEntry> entries;
    entries.reserve(size_t(LCNames.Count()));
    for (int i = 0; i < LCNames.Count(); ++i) {
        TNewLangEntry e;
        e.Code = LCNames.Names(i);
        e.Name = LCNames.ValueFromIndex(i);
        e.Caption = e.Name + QStringLiteral(" (") + e.Code + u')';
        e.Hint = e.Code + u'|' + e.Name;
        e.Checked = state.ColumnOfLangCode(e.Code) >= 0;
        // The position in the list gives the menu cell: with 23 entries per column, entry 25 lands
        // in column 1, row 2, both counted from 0.
        const int at = int(entries.size());
        e.MenuColumn = at / NewLangsPerColumn;
        e.MenuRow = at % NewLangsPerColumn;
        entries.push_back(std::move(e));
    }
    return entries;
}

int NewLangsMenuChosen(TMainState &state, const TNewLangEntry &entry, IEditingView *view)
{
    // A language that already has a column is only focused, so choosing it twice creates no second
    // file.
    const int column = state.ColumnOfLangCode(entry.Code);
    if (column >= 0) {
        state.vstLangs.SetFocusedColumn(column);
        if (view)
            view->FocusGrid();
        return column;
    }
    return CreateLanguageFile(state, entry.Code, entry.Name, true, true);
}

TNodeHandle agbNotFilledClick(TMainState &state, TNavigator &navigator, TItemsFilter &filter, IEditingView *view)
{
    if (const TNodeHandle node = navigator.FindUserNavigNode(QStringLiteral("?"))) {
        navigator.FocusNode(node);
        // Called directly so that the filter is applied before the focused row is read below.
        filter.NavigTimerFired();
        if (view)
            view->FocusGrid();
        return state.vstLangs.FocusedNode();
    }
    const TNodeHandle translate = state.FindTagNode(TMainState::TagTranslate);
    if (!translate)
        return NoNode;
    const int columns = state.LangColumnCount();
    // Gives the first language column whose value has the tag, counted from 1, which leaves 0 free
    // to mean none. An item may hold fewer values than there are columns, so both limits apply.
    auto taggedColumn = [&](const TLangItem &item) {
        for (int c = 1; c <= columns && size_t(c) <= item.Values.size(); ++c)
            if (item.Values[size_t(c - 1)].Tags.Contains(translate))
                return c;
        return 0;
    };
    TNodeHandle row;
    int column = 0;
    // The first pass takes visible rows only, so a match in the current view wins; the second
    // accepts hidden rows as well.
    for (int pass = 0; pass < 2 && !row; ++pass) {
        for (TVTNode *n : state.vstLangs.RootNode()->Children()) {
            if (pass == 0 && !n->IsVisible())
                continue;
            if (const int c = taggedColumn(TVirtualTree<TLangItem>::DataOf(n))) {
                row = n->Handle();
                column = c;
                break;
            }
        }
    }
    if (!row)
        return NoNode;
    // The second pass may have found a hidden row, which must be shown and enabled before it is
    // scrolled to and focused.
    state.vstLangs.SetVisible(row, true);
    state.vstLangs.SetDisabled(row, false);
    state.vstLangs.ClearSelection();
    if (view)
        view->ScrollToRow(row, true);
    state.vstLangs.SetSelected(row, true);
    state.vstLangs.SetFocusedNode(row);
    state.vstLangs.SetFocusedColumn(column);
    if (view)
        view->FocusGrid();
    return row;
}
