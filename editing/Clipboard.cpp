// Copy, cut and paste of values through the clipboard.
#include "editing/Clipboard.h"

#include "core/LangConsts.h"
#include "core/UserPrompts.h"
#include "util/ErrorList.h"
#include "util/StrUtilsEx.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

qsizetype SkipSpace(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return i;
}

// A stored value as one clipboard line. Stored texts keep a lone CR or LF
// as it is; on the clipboard it would end the line and the rest of the
// value would be pasted as a line (a row) of its own, so it is written as
// the escaped line break.
QString OneLine(const QString &stored)
{
    if (!stored.contains(u'\r') && !stored.contains(u'\n'))
        return stored;
    QString r = stored;
    // The CR LF pair goes first so that it becomes one escaped break; taken as single characters
    // it would give two.
    r.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    r.replace(u'\r', QStringLiteral("\\n"));
    r.replace(u'\n', QStringLiteral("\\n"));
    return r;
}

// Restores the form importer's batch flag on every way out.
struct TBatchFlagOff
{
    // The initializer reads the flag before the constructor body clears it, so the destructor puts
    // the old value back.
    bool Saved = FormParserBatchFlag;
    TBatchFlagOff() { FormParserBatchFlag = false; }
    ~TBatchFlagOff() { FormParserBatchFlag = Saved; }
};

} // namespace

const QString TClipboardCommands::ZelDataMarker = QStringLiteral("zel_data");

TClipboardCommands::TClipboardCommands(TItemCommands &commands, IClipboard *clipboard)
    : FCommands(commands), FState(commands.State()), FClipboard(clipboard)
{
}

// Writes the marker line, then ID=value for each selected top-level row. The marker is what lets
// Paste tell this format from bare texts; without a focused language column it is the whole
// result.
QString TClipboardCommands::ZelDataText() const
{
    const int column = FCommands.FocusedLangColumn();
    QString text = ZelDataMarker + CRLF;
    if (!column)
        return text;
    FState.vstLangs.ForEachTop([&](TVTNode *n, const TLangItem &item) {
        if (n->IsSelected())
            text += item.ID + u'=' + OneLine(item.Values[size_t(column - 1)].Text) + CRLF;
    });
    return text;
}

// Has no marker and no IDs, so Paste can only hand these lines out row by row. A selected row with
// an empty value still gives an empty line.
QString TClipboardCommands::PlainText() const
{
    const int column = FCommands.FocusedLangColumn();
    QString text;
    if (!column)
        return text;
    FState.vstLangs.ForEachTop([&](TVTNode *n, const TLangItem &item) {
        if (n->IsSelected())
            text += OneLine(item.Values[size_t(column - 1)].Text) + CRLF;
    });
    return text;
}

bool TClipboardCommands::acCopyEnabled() const
{
    return FCommands.FocusedLangColumn() && FState.vstLangs.SelectedCount() > 0 && !FCommands.Link().EditRunning();
}

// A cut passes false for withEvents, so its handlers get the cut events and not the copy pair too.
// When the before-event refuses, the clipboard keeps what it had.
bool TClipboardCommands::Copy(bool withEvents)
{
    if (!FClipboard || FState.vstLangs.SelectedCount() == 0 || !FCommands.FocusedLangColumn())
        return false;
    if (withEvents && !FState.FireAppEvent(QStringLiteral("OnBeforeCopyToClipboard")))
        return false;
    FClipboard->SetText(ZelDataText());
    if (withEvents)
        FState.FireAppEvent(QStringLiteral("OnAfterCopyToClipboard"));
    return true;
}

bool TClipboardCommands::acCopyAsTextExecute()
{
    if (!FClipboard || FState.vstLangs.SelectedCount() == 0 || !FCommands.FocusedLangColumn())
        return false;
    // Passed with both events so that a handler can tell this copy from the one with IDs, which
    // uses the same event names.
    const QString asText = QStringLiteral("AsText");
    if (!FState.FireAppEvent(QStringLiteral("OnBeforeCopyToClipboard"), asText))
        return false;
    FClipboard->SetText(PlainText());
    FState.FireAppEvent(QStringLiteral("OnAfterCopyToClipboard"), asText);
    return true;
}

bool TClipboardCommands::acCutExecute()
{
    // Counted before anything changes, so that both cut events report the same number of rows.
    const int count = FState.vstLangs.SelectedCount();
    if (!FClipboard || count == 0 || !FCommands.FocusedLangColumn())
        return false;
    if (!FState.FireAppEvent(QStringLiteral("OnBeforeCutToClipboard"), QString::number(count)))
        return false;
    // Must come before ClearValues, which would leave nothing to copy.
    Copy(false);
    FCommands.ClearValues(false);
    FState.FireAppEvent(QStringLiteral("OnAfterCutToClipboard"), QString::number(count));
    return true;
}

// ---------------------------------------------------------------- paste

bool TClipboardCommands::acPasteEnabled() const
{
    return FClipboard && FState.LangColumnCount() > 0 && !FCommands.Link().EditRunning() && FClipboard->HasText();
}

// Empty lines inside the text are kept, since by rows each line stands for a row. With CR LF after
// a, an empty line and then b, the result is three lines: a, an empty one and b.
QStringList TClipboardCommands::SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise count as an empty line.
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // A break at the very end opens no further line, so copied text gives back as many lines as
    // were written.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

TNodeHandle TClipboardCommands::acPasteByIDsExecute()
{
    PasteMode = 0;
    return acPasteExecute();
}

TNodeHandle TClipboardCommands::acPasteByRowsExecute()
{
    PasteMode = 1;
    return acPasteExecute();
}

TNodeHandle TClipboardCommands::acPasteExecute()
{
    const bool byRows = PasteMode == 1;
    // Reset ahead of the early returns, so that a paste that finds no text does not leave the
    // by-rows mode on for the next one.
    PasteMode = 0;
    if (!FClipboard || !FClipboard->HasText())
        return NoNode;
    const QString text = FClipboard->Text();
    // Leading white space goes first, so that the marker or the form header is found on the first
    // line even after blank lines.
    const QStringList lines = SplitLines(text.mid(SkipSpace(text)));
    if (lines.isEmpty())
        return NoNode;

    const QString first = lines.first().trimmed().toLower();
    TNodeHandle row;
    if (first.startsWith(u"object ") || first.startsWith(u"inherited ") || first.startsWith(u"inline "))
        row = PasteFormText(lines);
    else {
        // Only marked text carries IDs, so bare text goes row by row even when PasteMode is 0.
        // Marked text pasted by rows keeps zelData true, so its marker line and IDs are still
        // stripped.
        const bool zelData = first == ZelDataMarker;
        row = PasteValues(lines, zelData, zelData && !byRows);
    }
    // Nothing was pasted: the focus, the selection and the filter stay as they are.
    if (!row)
        return NoNode;
    FCommands.FocusOnlyRow(row);
    FCommands.ItemsChanged();
    FState.Project().ApplyItemsFilter();
    return row;
}

// Escapes the text and keeps the value's language file in step with it: an empty text has no file,
// and a value that had none gets one. The column counts from 1; column 1 is Values[0].
void TClipboardCommands::StoreValue(TNodeHandle row, int column, const QString &text)
{
    TLangItem *item = FState.Item(row);
    if (!item || size_t(column) > item->Values.size())
        return;
    const QString stored = EscapeLangText(text);
    TLangItemTextValue &v = item->Values[size_t(column - 1)];
    if (stored.isEmpty())
        v.LangFile = NoNode;
    else if (!v.LangFile)
        v.LangFile = FState.FindValueLangFile(row, column, QString());
    v.Text = stored;
}

TNodeHandle TClipboardCommands::PasteValues(const QStringList &lines, bool zelData, bool byIDs)
{
    const int column = FCommands.FocusedLangColumn();
    if (!column)
        return NoNode;
    TVirtualTree<TLangItem> &grid = FState.vstLangs;
    TVTUpdateGuard update(grid);
    TItemCacheScope cache(FState);

    auto nextVisible = [&](TNodeHandle h) {
        for (h = grid.GetNextSibling(h); h && !grid.IsVisible(h); h = grid.GetNextSibling(h)) {
        }
        return h;
    };
    TNodeHandle target; // by rows: the row the next line goes to
    // Starts at the focused row if it is a visible top-level one, else at the first visible row.
    // Rows hidden by the filter are passed over and take no line.
    if (!byIDs) {
        target = grid.FocusedNode();
        if (!grid.IsVisible(target) || grid.GetParent(target) != NoNode) {
            target = grid.GetFirstChild(NoNode);
            if (target && !grid.IsVisible(target))
                target = nextVisible(target);
        }
    }

    TNodeHandle first;
    for (qsizetype i = zelData ? 1 : 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        QString id, value;
        if (zelData) {
            // IDs are stored trimmed; the value is taken as it was copied,
            // spaces at its ends included.
            const qsizetype eq = line.indexOf(u'=');
            // Splits at the first equals sign, so in A.B=x=y the ID is A.B and the value is x=y. A
            // line without the sign has no ID: by IDs it is skipped, by rows it is used whole.
            if (eq >= 0) {
                id = line.left(eq).trimmed();
                value = line.mid(eq + 1);
            } else
                value = line.trimmed();
        } else
            value = line.trimmed();

        TNodeHandle row;
        if (byIDs) {
            if (id.isEmpty())
                continue;
            row = FState.CacheFindItem(id);
            // Unknown IDs and rows hidden by the filter are skipped, so a paste changes only what
            // the user can see.
            if (!row || !grid.IsVisible(row))
                continue;
        } else {
            if (!target)
                break;
            row = target;
            // Moves on before the value is stored. When the visible rows run out, the remaining
            // lines are dropped.
            target = nextVisible(target);
        }
        StoreValue(row, column, value);
        if (!first)
            first = row;
    }
    return first;
}

TNodeHandle TClipboardCommands::PasteFormText(const QStringList &lines)
{
    if (!FImporter)
        return NoNode;
    const QStringList forms = FState.ProjectFormIDs();
    QString formClass;
    // The question starts with the form focused in the navigator, or else with the project's first
    // form.
    if (const TNavigItem *navig = FState.vstNavig.Data(FState.vstNavig.FocusedNode()); navig && navig->Kind == nikForm)
        formClass = navig->FormID;
    else if (!forms.isEmpty())
        formClass = forms.first();
    if (!InputQueryEx(acPasteHint, dlg_pastevclform, formClass, false, false, &forms))
        return NoNode;
    formClass = formClass.trimmed();
    if (formClass.isEmpty())
        return NoNode;

    QStringList wrapped;
    wrapped.reserve(lines.size() + 2);
    // The clipboard holds components without their form, while the importer wants a whole one. For
    // the class TMainForm the first line becomes "object MainForm: TMainForm", with the leading
    // letter dropped for the name.
    wrapped << QStringLiteral("object ") + formClass.mid(1) + QStringLiteral(": ") + formClass;
    wrapped += lines;
    wrapped << QStringLiteral("end");

    TErrorList errors;
    TNodeHandle row;
    {
        // The inner block ends these three guards before the error list is shown, so the flag is
        // restored and the grid's update is closed by then.
        TBatchFlagOff batchOff;
        TItemCacheScope cache(FState);
        TVTUpdateGuard update(FState.vstLangs);
        row = FImporter->ImportFormText(FState, formClass, wrapped, SetImportedTag, errors);
    }
    if (!errors.IsEmpty())
        TMainState::ShowErrorList(errors);
    // Entries that are not errors are listed too but still let the row through; with an error the
    // caller gets no row and leaves the focus and filter alone.
    if (errors.HasErrors())
        return NoNode;
    return row;
}
