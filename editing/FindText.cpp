// Search and replace over the visible cells of the items grid.
#include "editing/FindText.h"

#include "core/LangConsts.h"
#include "core/UserPrompts.h"
#include "util/StrUtilsEx.h"

#include <vector>

namespace {

QString Unescaped(const QString &text)
{
    if (!text.contains(u'\\'))
        return text;
    QString r = text;
    UnescapeLangText(r);
    return r;
}

// The escape-free form of a stored text matches and takes replacements;
// the result is stored escaped again.
QString ReplaceUnescaped(const QString &stored, const QString &find, const QString &replacement)
{
    QString text = Unescaped(stored);
    text.replace(find, replacement, Qt::CaseInsensitive);
    if (text.contains(u'\r') || text.contains(u'\t'))
        return EscapeLangText(text);
    return text;
}

} // namespace

TFindText::TFindText(TItemCommands &commands) : FCommands(commands), FState(commands.State()) {}

// Only a repeat of the newest entry is dropped; an older equal entry stays, so a text can appear
// twice.
void TFindText::AddToHistory(QStringList &history, const QString &text)
{
    if (history.isEmpty() || history.first() != text)
        history.prepend(text);
}

// Loads the saved options on the first call only; later calls keep what the user has set since.
// FCreated also opens the way for FindNextItem, which does nothing before it is set.
void TFindText::ShowFindDialog()
{
    if (FCreated)
        return;
    FCreated = true;
    Ask = AppSettings.SrchAsk;
    SearchInIDs = AppSettings.SrchIDs;
}

void TFindText::acSearchExecute()
{
    ShowFindDialog();
    ReplaceMode = false;
    if (OnShowDialog)
        OnShowDialog(false);
}

void TFindText::acReplaceExecute()
{
    ShowFindDialog();
    ReplaceMode = true;
    if (OnShowDialog)
        OnShowDialog(true);
}

void TFindText::acSearchNextExecute()
{
    if (!FCreated || FindText.isEmpty()) {
        acSearchExecute();
        return;
    }
    // Find next never replaces without asking.
    if (ReplaceMode && !Ask)
        Ask = true;
    FindNextItem(true);
}

// Does not call OnShowDialog, so the dialog stays hidden, yet Find next can then run with this
// text at once.
void TFindText::PrepareFind(const QString &text)
{
    ShowFindDialog();
    ReplaceMode = false;
    FindText = text;
}

// Rows hidden by the filter do not count: with all of them hidden there is nothing to search.
bool TFindText::acSearchEnabled() const
{
    for (TVTNode *n : FState.vstLangs.RootNode()->Children())
        if (n->IsVisible())
            return true;
    return false;
}

void TFindText::Ok()
{
    AddToHistory(FindHistory, FindText);
    if (ReplaceMode) {
        // Lets the replace run include the focused cell itself, which a plain search skips.
        StartFlag = true;
        AddToHistory(ReplaceHistory, ReplaceText);
    }
    AppSettings.SrchAsk = Ask;
    AppSettings.SrchIDs = SearchInIDs;
    FindNextItem(true);
}

QString TFindText::ReplaceInStored(const QString &stored, const QString &find, const QString &replacement)
{
    // Search and replacement texts are unescaped as well, so an escaped line break typed by the
    // user matches a stored one.
    return ReplaceUnescaped(stored, Unescaped(find), Unescaped(replacement));
}

// The IDs of the grid while a replacement in IDs runs: built on the first
// changed ID, kept up to date with every change.
struct TFindText::TWalk
{
    TMainState &S;
    TItemIDTable IDs;
    bool Built = false;

    bool IDTaken(const QString &id, TNodeHandle row)
    {
        if (!Built) {
            Built = true;
            IDs.Reserve(size_t(S.vstLangs.RootNodeCount()));
            for (TVTNode *n : S.vstLangs.RootNode()->Children())
                IDs.Insert(TVirtualTree<TLangItem>::DataOf(n).ID, n->Handle(), false);
        }
        // No entry means the ID is free, without a look at the rows. Renamed only adds entries, so
        // a hit may name a row that has changed its ID since and has to be checked against the
        // row.
        const TNodeHandle hit = IDs.Find(id);
        if (!hit)
            return false;
        const TLangItem *other = S.Item(hit);
        if (hit != row && other && SameName(other->ID, id))
            return true;
        // The entry is this row or out of date: only the rows can tell.
        return S.ItemIDExists(id, row);
    }
    void Renamed(const QString &id, TNodeHandle row) { IDs.Insert(id, row, true); }
};

// Goes through the visible top-level rows cell by cell. In find mode it focuses the first match
// and stops, and returns 0 even then; in replace mode it runs on to the last row unless cancelled
// and returns the number of cells changed.
int TFindText::FindNextItem(bool fromFocused)
{
    if (!FCreated || FindText.isEmpty())
        return 0;
    FCommands.Link().FocusGrid();
    TVirtualTree<TLangItem> &grid = FState.vstLangs;
    const TVTHeader &header = grid.Header();

    // The searched columns in display order; the ID column only with IDs.
    std::vector<int> columns;
    // Column 0 goes by SearchInIDs alone, whether or not it is visible; the other columns go by
    // their visibility.
    for (int c : header.ColumnsInPositionOrder())
        if (c == 0 ? SearchInIDs : header.Column(c).Visible)
            columns.push_back(c);

    auto nextVisible = [&](TNodeHandle h) {
        for (h = grid.GetNextSibling(h); h && !grid.IsVisible(h); h = grid.GetNextSibling(h)) {
        }
        return h;
    };
    TNodeHandle firstVisible = grid.GetFirstChild(NoNode);
    if (firstVisible && !grid.IsVisible(firstVisible))
        firstVisible = nextVisible(firstVisible);

    TNodeHandle row = firstVisible;
    size_t column = 0;
    bool canWrap = false;
    const TNodeHandle focused = grid.FocusedNode();
    if (fromFocused && grid.IsValid(focused) && grid.GetParent(focused) == NoNode) {
        const int focusedColumn = grid.FocusedColumn();
        const int focusedPos =
            focusedColumn >= 0 && focusedColumn < header.Count() ? header.Column(focusedColumn).Position : 0;
        // Read and cleared here, so the focused cell is included for one run only.
        const bool withFocused = StartFlag;
        StartFlag = false;
        column = 0;
        // Finds the first column to search in the focused row. With columns at positions 0, 1 and
        // 2 and the focus at 1, a search begins at 2, so that repeating it moves on, while a run
        // started with StartFlag begins at 1.
        while (column < columns.size() && (withFocused ? header.Column(columns[column]).Position < focusedPos
                                                       : header.Column(columns[column]).Position <= focusedPos))
            ++column;
        row = focused;
        // No column is left in this row, or the filter hides it: go on from the start of the next
        // visible row.
        if (column >= columns.size() || !grid.IsVisible(row)) {
            row = nextVisible(focused);
            column = 0;
        }
        // A run that begins at the first visible cell covers the whole grid, so there is nothing
        // to wrap to.
        canWrap = !(row == firstVisible && column == 0);
    }

    const QString find = Unescaped(FindText);
    const QString replacement = Unescaped(ReplaceText);
    const bool replacementHasBreaks = replacement.contains(u'\r') || replacement.contains(u'\t');
    TWalk walk{FState, {}, false};
    // A local copy: Yes to all ends the questions for this run and leaves the option as the user
    // set it.
    bool ask = Ask;
    bool found = false;
    int hits = 0, replaced = 0, skipped = 0;
    QString firstSkipped;
    bool stop = false;
    // Only the starting row can begin in the middle; the column goes back to 0 for each row after
    // it.
    for (; row && !stop; row = nextVisible(row), column = 0) {
        TLangItem *item = FState.Item(row);
        for (; column < columns.size(); ++column) {
            const int c = columns[column];
            const QString *text = nullptr;
            if (c == 0)
                text = &item->ID;
            else if (size_t(c) <= item->Values.size()) {
                const TLangItemTextValue &v = item->Values[size_t(c - 1)];
                // A cell without a value of its own is searched by its source text in find mode.
                // In replace mode it is passed over, so the source text is never changed.
                if (v.LangFile)
                    text = &v.Text;
                else if (!ReplaceMode)
                    text = &item->SourceValue.Get();
            }
            if (!text)
                continue;
            // Most texts hold no escape: they are matched (and replaced) as
            // they are stored.
            const bool escaped = text->contains(u'\\');
            // Matching the stored form would hit the letters of escapes: a search for n would find
            // one in a\nb, where it belongs to the line break.
            const QString unescaped = escaped ? Unescaped(*text) : QString();
            if (!(escaped ? unescaped : *text).contains(find, Qt::CaseInsensitive))
                continue;
            if (!ReplaceMode) {
                found = true;
                FCommands.FocusOnlyRow(row, true);
                grid.SetFocusedColumn(c);
                stop = true;
                break;
            }
            // Counts matches, also those the user then declines, so that declining them all is not
            // reported as text not found.
            ++hits;
            if (ask) {
                FCommands.FocusOnlyRow(row, true);
                grid.SetFocusedColumn(c);
                const int answer = MessageDlgEx(
                    QString(), FormatMessage(msg_askreplace, {FindText, ReplaceText}), TMsgDlgType::mtConfirmation,
                    MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbYesToAll},
                               TMsgDlgBtn::mbYes));
                if (answer == mrNo)
                    continue;
                // Yes to all replaces this match too and goes on; Cancel or closing the question
                // ends the run but keeps the replacements already made.
                if (answer == mrYesToAll)
                    ask = false;
                else if (answer != mrYes) {
                    stop = true;
                    break;
                }
                // The row is looked up again, because it can disappear while the question is open.
                item = FState.Item(row);
                if (!item) { // gone while the question was open
                    stop = true;
                    break;
                }
            }
            if (c != 0) {
                QString &value = item->Values[size_t(c - 1)].Text;
                // Text with escapes is replaced in its plain form and escaped again afterwards;
                // the direct way below serves texts where neither side needs that.
                if (escaped || replacementHasBreaks) {
                    value = escaped ? unescaped : value;
                    value.replace(find, replacement, Qt::CaseInsensitive);
                    value = EscapeLangText(value);
                } else
                    value.replace(find, replacement, Qt::CaseInsensitive);
                ++replaced;
                continue;
            }
            // An ID must stay one the project can save and find again.
            QString id = item->ID;
            id.replace(find, replacement, Qt::CaseInsensitive);
            id = id.trimmed();
            // Refuses an empty ID, one that another row has, and a property ID with fewer than two
            // dots. If a replacement turns Form.Button.Caption into Form.Caption, one dot is left
            // and the row keeps its old ID.
            if (id.isEmpty() || walk.IDTaken(id, row) || (item->Kind == likProperty && id.count(u'.') < 2)) {
                if (skipped++ == 0)
                    firstSkipped = item->ID;
                continue;
            }
            item->ID = id;
            // Later rows in this run must see the new ID as taken, or two rows could end up with
            // the same one.
            walk.Renamed(id, row);
            if (item->Kind == likProperty)
                FState.Navigator().UpdateItemNavigNodes(row);
            ++replaced;
        }
    }

    // Nothing matched. If the run began below the top, the user may go on from there; that second
    // run starts at the first cell and cannot wrap, so the question comes once at most.
    if (ReplaceMode ? hits == 0 : !found) {
        if (canWrap) {
            if (MessageDlgEx(QString(), FormatMessage(msg_asksearch, {FindText}), TMsgDlgType::mtConfirmation,
                             MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes)) == mrYes)
                return FindNextItem(false);
        } else
            MessageDlgEx(QString(), FormatMessage(msg_srchnotfound, {FindText}), TMsgDlgType::mtInformation);
        return 0;
    }
    // A find that succeeded needs no report, nor does a replace in which the user declined every
    // match.
    if (!ReplaceMode || (replaced == 0 && skipped == 0))
        return replaced;
    // The grid and the item state are refreshed once for the whole run and not after each
    // replacement.
    if (replaced > 0) {
        grid.Invalidate();
        FState.Window().RepaintGrid();
        FCommands.ItemsChanged();
    }
    QString report = FormatMessage(msg_replstat, {QString::number(replaced)});
    // Names the first refused ID as an example beside the number of refusals.
    if (skipped > 0)
        report += QStringLiteral("\r\n") + FormatMessage(msg_replskipped, {QString::number(skipped), firstSkipped});
    MessageDlgEx(QString(), report, TMsgDlgType::mtInformation);
    return replaced;
}
