/*
 * Stores edited values and IDs in the grid's items and clears values. NewText sends an edit to
 * StoreID or StoreValue, while SetValuePlainText normalizes line breaks and goes straight to
 * StoreValue. Both store methods let the extensions refuse first, then fetch the item again, since
 * an extension may have deleted it, and finish in AfterChange, which marks the project modified
 * and recounts the tags. ClearValues handles many rows at once and does that closing work itself,
 * a single time.
 */
#include "editing/GridEdit.h"

#include "core/LangConsts.h"
#include "core/UserPrompts.h"
#include "util/StrUtilsEx.h"

namespace {

void Warn(const QString &text)
{
    MessageDlgEx(QString(), text, TMsgDlgType::mtWarning);
}

} // namespace

bool TGridEdit::CanEditInPlace(TNodeHandle row, int column) const
{
    const TLangItem *item = FState.Item(row);
    if (!item || column < 0 || column >= FState.vstLangs.Header().Count())
        return false;
    // An ID can be edited in place in any existing row.
    if (column == 0)
        return true;
    // Tests the text the cell shows, so a source text with a line break rules out in-place editing
    // even when the value itself is empty.
    const QString raw = FDisplay.RawText(*item, column);
    return !raw.contains(QStringLiteral("\\n")) && !raw.contains(QStringLiteral("\\t"));
}

TGridEditResult TGridEdit::NewText(TNodeHandle row, int column, const QString &text)
{
    if (column == 0)
        return StoreID(row, text);
    // An ID is passed on as typed; only a value has its marks turned back into line breaks and
    // tabs.
    return StoreValue(row, column, MarksToPlainText(text));
}

TGridEditResult TGridEdit::SetValuePlainText(TNodeHandle row, int column, const QString &plainText)
{
    // Stored line breaks are CR LF whatever the editor gave.
    QString text = plainText;
    // Everything is brought to LF first and only then to CR LF. Turning each LF into CR LF at once
    // would give an existing CR LF a second CR. The pair has to go before the lone CR, or it would
    // count as two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return StoreValue(row, column, text);
}

TGridEditResult TGridEdit::StoreValue(TNodeHandle row, int column, QString plainText)
{
    TLangItem *item = FState.Item(row);
    if (!item || column < 1 || size_t(column) > item->Values.size())
        return TGridEditResult::erIgnored;
    // A file is proposed only for a value that has none yet. AfterChange gets the proposal too, to
    // tell a new binding from an old one.
    const TNodeHandle proposal =
        item->Values[size_t(column - 1)].LangFile ? NoNode : FState.FindValueLangFile(row, column, QString());
    if (!FState.FireAppEvent(QStringLiteral("OnChangeItemText"), FState.ColumnLangCode(column), row, plainText))
        return TGridEditResult::erRefused;
    // The extension may have deleted rows or columns.
    item = FState.Item(row);
    if (!item || size_t(column) > item->Values.size())
        return TGridEditResult::erIgnored;
    TLangItemTextValue &value = item->Values[size_t(column - 1)];
    value.Text = EscapeLangText(plainText);
    // An empty value belongs to no file. A value that already has a file keeps it, and only an
    // unbound one takes the proposal.
    if (value.Text.isEmpty())
        value.LangFile = NoNode;
    else if (!value.LangFile)
        value.LangFile = proposal;
    // The true asks for removal: a value just typed by hand no longer counts as untranslated or as
    // translated automatically.
    FState.SetItemTagByID(item, TMainState::TagTranslate, true, column);
    FState.SetItemTagByID(item, TMainState::TagAutoTranslated, true, column);
    const TNodeHandle bound = value.LangFile;
    FState.vstLangs.InvalidateNode(row);
    AfterChange(column, bound, proposal);
    return TGridEditResult::erStored;
}

TGridEditResult TGridEdit::StoreID(TNodeHandle row, const QString &text)
{
    TLangItem *item = FState.Item(row);
    if (!item || text.trimmed().isEmpty())
        return TGridEditResult::erIgnored;
    const QString oldID = item->ID;
    // The editor may have shown a shortened ID. With Form1 focused in the navigator, Button1.Hint
    // becomes Form1.Button1.Hint before it is checked.
    QString id = FDisplay.IDPrefix(*item) + text;
    // The ID of a message goes neither to the extensions nor through the form check.
    if (item->Kind != likMessage) {
        if (!FState.FireAppEvent(QStringLiteral("OnChangeItemID"), oldID, row, id))
            return TGridEditResult::erRefused;
        item = FState.Item(row);
        if (!item)
            return TGridEditResult::erIgnored;
        // Form, object and property need two dots between them: Form1.Button1.Hint passes,
        // Button1.Hint does not.
        if (item->Kind == likProperty && id.count(u'.') < 2) {
            Warn(msg_badform);
            return TGridEditResult::erBadForm;
        }
    }
    // Checked after the extensions have run, as they may have changed the other rows. The row
    // itself is left out, so storing an unchanged ID is no conflict.
    if (FState.ItemIDExists(id, row)) {
        QString message = str_idexists;
        message.replace(QStringLiteral("%s"), id);
        Warn(message);
        return TGridEditResult::erIDExists;
    }
    // Has to be taken before the ID is overwritten. The navigator is updated only for a property
    // whose ID really changed.
    const bool changed = id != item->ID;
    item->ID = id;
    if (changed && item->Kind == likProperty)
        FState.Navigator().UpdateItemNavigNodes(row);
    FState.vstLangs.InvalidateNode(row);
    // Column 0 keeps AfterChange from touching the selection of language files.
    AfterChange(0, NoNode, NoNode);
    return TGridEditResult::erStored;
}

void TGridEdit::AfterChange(int column, TNodeHandle boundFile, TNodeHandle proposal)
{
    FState.SetModified(true);
    FState.RecountTagUsage();
    // Selects the file the value was stored in, but not when the value has only now been bound to
    // the proposed file. A value that was bound before comes with the proposal NoNode, so its file
    // is selected.
    if (column > 0 && boundFile && boundFile != proposal && FState.vstLangFiles.IsValid(boundFile)) {
        TVTUpdateGuard update(FState.vstLangFiles);
        FState.vstLangFiles.ClearSelection();
        FState.vstLangFiles.SetSelected(boundFile, true);
        FState.vstLangFiles.SetFocusedNode(boundFile);
    }
    FState.Window().ArrangeTipsPanel();
}

// ---------------------------------------------------------------- clear

bool TGridEdit::CanClearValues() const
{
    const int column = FState.vstLangs.FocusedColumn();
    return column >= 1 && column < FState.vstLangs.Header().Count() && FState.vstLangs.SelectedCount() > 0;
}

bool TGridEdit::ClearValues(bool fireEvents)
{
    if (!CanClearValues())
        return false;
    const int column = FState.vstLangs.FocusedColumn();
    // A list of its own, taken before the extensions run. They may delete rows, which is why each
    // one is looked up again in the loop.
    const std::vector<TNodeHandle> rows = FState.vstLangs.GetSelectedNodes();
    if (fireEvents && !FState.FireAppEvent(QStringLiteral("OnBeforeClearValues"), QString::number(rows.size())))
        return false;
    const TNodeHandle translate = FState.FindTagNode(TMainState::TagTranslate);
    int handled = 0;
    {
        TVTUpdateGuard update(FState.vstLangs);
        for (TNodeHandle row : rows) {
            TLangItem *item = FState.Item(row);
            if (!item || size_t(column) > item->Values.size())
                continue;
            TLangItemTextValue &value = item->Values[size_t(column - 1)];
            value.Text.clear();
            value.LangFile = NoNode;
            // A row tagged as not to be localized is emptied as well, but not marked for
            // translation. The false adds the tag, the true below removes one.
            if (translate && !FState.ItemHasTag(item, 0, false, TMainState::TagDoNotLocalize))
                FState.SetItemTag(item, translate, false, column);
            FState.SetItemTagByID(item, TMainState::TagAutoTranslated, true, column);
            ++handled;
        }
        FState.vstLangs.Invalidate();
    }
    // Nothing was changed, so the project is not marked modified and the closing event is not
    // sent.
    if (handled == 0)
        return false;
    FState.Window().RepaintGrid();
    FState.SetModified(true);
    FState.RecountTagUsage();
    FState.Window().ArrangeTipsPanel();
    // Reports the rows really handled, which can be fewer than the number announced before.
    if (fireEvents)
        FState.FireAppEvent(QStringLiteral("OnAfterClearValues"), QString::number(handled));
    return true;
}
