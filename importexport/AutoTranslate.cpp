// The automatic translation commands and the data of their panel.
#include "importexport/AutoTranslate.h"

#include "core/LangConsts.h"
#include "core/MainState.h"
#include "core/UserPrompts.h"
#include "platform/http/HttpClient.h"
#include "util/NameCompare.h"
#include "util/StrUtilsEx.h"

#include <QFileInfo>
#include <QThread>

#include <cmath>

namespace {

// Translates grid texts line by line through TranslateText and writes the joined answers back into
// the focused language column. Two commands share TranslateLines and StoreValue:
// acTranslateExecute walks the selected rows, while AutoTranslateItem takes the focused cell and
// can let the user review the result. A batch lives inside a TRunGuard, and the stop button only
// sets FStop, which the loop reads after it has let events run. Since events and dialogs can
// delete rows, a row is kept as a handle and looked up again afterwards. Cells hold escaped text;
// the engine and the dialogs work on the unescaped form.
const QString kCrLf = QStringLiteral("\r\n");

// The scheme may stand anywhere in the text and one slash is enough, so "See HTTP:/x" counts. Both
// commands leave such a text out as a whole.
bool HoldsLink(const QString &text)
{
    for (const char *scheme : {"http:/", "https:/", "ftp:/"})
        if (text.contains(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    return false;
}

QStringList SplitLines(QString text)
{
    // The pair has to go first. With single CRs replaced first, "a\r\nb" would become "a\n\nb" and
    // gain an empty line.
    text.replace(kCrLf, QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.split(u'\n');
}

// The message of msg_transwarn without its closing question: cut before
// its last CR.
QString CutBeforeLastCr(const QString &text)
{
    // A text without a CR comes back whole; "Failed\r\nGo on?" gives "Failed", as the LF goes with
    // the cut part.
    const qsizetype cr = text.lastIndexOf(u'\r');
    return cr < 0 ? text : text.left(cr);
}

QString FormPrefixOf(const TLangItem &item)
{
    // Only properties carry a form prefix: "Form1.Button1.Caption" gives "Form1". Other kinds, and
    // an ID without a dot, give an empty prefix.
    if (item.Kind != likProperty)
        return {};
    const qsizetype dot = item.ID.indexOf(u'.');
    return dot < 0 ? QString() : item.ID.left(dot);
}

} // namespace

QString FormatLangText(const QString &format, const QStringList &args)
{
    QString text = format;
    // Only the format is unescaped, before the arguments go in, so backslashes inside an argument
    // stay as they are. The loop below reads the format alone: an item text that itself holds "%s"
    // uses up no argument.
    UnescapeLangText(text);
    QString out;
    out.reserve(text.size());
    int next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && (text[i + 1] == u's' || text[i + 1] == u'd')) {
            // A placeholder without an argument is dropped: "%s of %d" with the single argument
            // "3" gives "3 of ". Surplus arguments are ignored.
            if (next < args.size())
                out += args[next];
            ++next;
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// The idle state on every way out of a run: cursor, progress, status
// text, the running flag and the stop button.
struct TAutoTranslator::TRunGuard
{
    TAutoTranslator &T;
    // As a member it is destroyed after the body of the destructor, so RunEnded is still called
    // within the batch scope, although FRunning is false by then.
    TBatchRunScope Batch;
    explicit TRunGuard(TAutoTranslator &t) : T(t)
    {
        T.FRunning = true;
        // A stop request from the run before would otherwise end this one at its first item. The
        // destructor leaves the flag alone, so StopRequested still answers after the run.
        T.FStop = false;
        T.StopCaption = str_ATBtnAbort;
        T.FView->PanelChanged();
    }
    ~TRunGuard()
    {
        // The pause between web requests belongs to the run.
        AppSettings.TranslateWebSrvWait = false;
        T.FRunning = false;
        T.StopCaption = str_ATBtnClose;
        if (T.FHttp)
            T.FHttp->Disconnect();
        T.FView->PanelChanged();
        // Comes last, so that the view finds the idle flags and captions in place when it reacts,
        // for instance by closing the window.
        T.FView->RunEnded();
    }
};

TAutoTranslator::TAutoTranslator(TMainState &state, TTranslationSources &sources)
    : StopCaption(str_ATBtnClose), FState(state), FSources(sources), FView(&FDefaultView)
{
}

TAutoTranslator::~TAutoTranslator() = default;

void TAutoTranslator::SetView(IAutoTranslateView *view)
{
    // FView is never null, which is why the calls through it are not checked. The view is not
    // owned: it has to outlive its use here or be replaced by null first.
    FView = view ? view : &FDefaultView;
}

QString TAutoTranslator::StatusCaptionOf(const QString &sourceName, const QString &targetName) const
{
    return sourceName + QStringLiteral(" -> ") + targetName;
}

bool TAutoTranslator::acTranslateEnabled(bool editing) const
{
    const TVirtualTree<TLangItem> &grid = FState.vstLangs;
    // Column 0 holds no language, since the value of column c is Values[c - 1]. A target therefore
    // needs a focused column above 0, and the header at least two columns.
    return !IsBatchRunning() && !editing && grid.FocusedColumn() > 0 && grid.Header().Count() >= 2 &&
           grid.SelectedCount() > 0;
}

std::vector<TTransMenuEntry> TAutoTranslator::pumTransPopup() const
{
    std::vector<TTransMenuEntry> entries;
    const TVTHeader &h = FState.vstLangs.Header();
    const int focused = FState.vstLangs.FocusedColumn();
    const int defaultColumn =
        CurrentProject.DefaultLangCode.isEmpty() ? -1 : FState.ColumnOfLangCode(CurrentProject.DefaultLangCode);
    // This entry must be the first one: acTranslateExecute takes the front entry when it is called
    // without a sender. A default language that is itself focused is left out, as it would be
    // source and target at once.
    if (defaultColumn > 0 && defaultColumn != focused)
        entries.push_back({h.Column(defaultColumn).Text, h.Column(defaultColumn).Hint, 0, true});
    for (const int c : h.ColumnsInPositionOrder()) {
        // With the display order 3, 1, 2, column 1 as the default and column 2 focused, the list
        // is column 1, then column 3.
        if (c < 1 || c == focused || c == defaultColumn)
            continue;
        entries.push_back({h.Column(c).Text, h.Column(c).Hint, h.Column(c).Position, false});
    }
    return entries;
}

bool TAutoTranslator::TranslateLines(const QString &text, const QString &sourceCode, const QString &targetCode,
                                     TranslationSource *row, const TLangItem &key, bool webPause, QString &joined,
                                     int &code, QString &failText)
{
    // The return value and code answer different questions. whole stays true only while each
    // non-empty line gets a non-empty translation; code keeps the last status other than
    // trNothing. One line found and one not found gives trTranslated with whole false, so callers
    // must test both. A text of blank lines alone gives trNothing with whole true.
    bool whole = true;
    code = trNothing;
    failText.clear();
    QString unescaped = text;
    UnescapeLangText(unescaped);
    const QStringList lines = SplitLines(unescaped);
    QStringList results;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        QString result;
        if (!line.isEmpty()) {
            // The pause lies between lines, so the first line goes out at once and blank lines
            // cost nothing. An interval of 1000 gives 251 ms; the added 1 keeps small intervals
            // above zero. The thread sleeps here without handling events.
            if (webPause && i > 0 && AppSettings.TranslateWebSrvWaitInterval > 0)
                QThread::msleep(unsigned(AppSettings.TranslateWebSrvWaitInterval / 4 + 1));
            const int c = TranslateText(line, sourceCode, targetCode, FCallback, row, FSources.Rows, FHttp, &key,
                                        result);
            if (c != trNothing)
                code = c;
            if (c != trTranslated || result.isEmpty())
                whole = false;
            // Negative codes are failures. The result then carries text for the message instead of
            // a translation, so it moves to failText and the remaining lines are not asked for.
            if (c < 0) {
                failText = result;
                break;
            }
        }
        // Blank lines add an empty result, which keeps the layout: "A\n\nB" yields three results
        // joined by two line breaks.
        results << result;
    }
    joined = results.join(kCrLf);
    return whole;
}

void TAutoTranslator::StoreValue(TNodeHandle row, int column, const QString &escaped)
{
    TLangItem *item = FState.Item(row);
    // A row that is gone or a column without a value slot is passed over silently, so callers get
    // no sign that nothing was stored.
    if (!item || column < 1 || size_t(column) > item->Values.size())
        return;
    TLangItemTextValue &v = item->Values[size_t(column - 1)];
    v.Text = escaped;
    // A value that already belongs to a language file keeps it; only a value without one gets a
    // file looked up by its form prefix.
    if (!v.LangFile)
        v.LangFile = FState.FindValueLangFile(row, column, FormPrefixOf(*item));
}

void TAutoTranslator::acTranslateExecute(const TTransMenuEntry *sender)
{
    // Events processed during a run can call this command again. The test has to come before the
    // guard, whose constructor would clear a pending stop and whose destructor would end the outer
    // run's state.
    if (FRunning)
        return;
    // 1. Nothing to ask: the options page instead.
    if (!AnyATSourceChecked(FSources.Rows)) {
        FView->ShowAutoTranslatePanel(false, false);
        FView->FocusSourceList();
        return;
    }
    // 2. Running until the guard goes, on every way out.
    TRunGuard guard(*this);
    IMainWindowLink &window = FState.Window();
    TVirtualTree<TLangItem> &grid = FState.vstLangs;

    // 3. The target: the focused language column.
    const int targetColumn = grid.FocusedColumn();
    if (targetColumn < 1 || targetColumn >= grid.Header().Count())
        return;
    const QString targetCode = FState.ColumnLangCode(targetColumn);
    const QString targetName = grid.Header().Column(targetColumn).Text;

    // 4. The source language.
    QString sourceCode, sourceName;
    if (sender) {
        sourceCode = sender->Code;
        sourceName = sender->Caption;
    } else {
        const std::vector<TTransMenuEntry> entries = pumTransPopup();
        if (!entries.empty()) {
            sourceCode = entries.front().Code;
            sourceName = entries.front().Caption;
        } else {
            // Reached when the drop-down has no entry. If the grid has no column for this code,
            // the test of sourceColumn ends the command.
            sourceCode = QStringLiteral("en");
            sourceName = QStringLiteral("English");
        }
    }
    const int sourceColumn = FState.ColumnOfLangCode(sourceCode);
    if (sourceColumn < 1)
        return;

    // 5. The rows, held by handles.
    const std::vector<TNodeHandle> rows = grid.GetSelectedNodes();
    // The list is a copy, so a selection changed while events run does not alter which rows the
    // batch visits.
    if (rows.empty())
        return;
    window.SetStatusText(pg_translating);
    window.SetStatusProgress(0);
    FView->SetProgressVisible(true);
    FView->SetWaitCursor(true);
    const TNodeHandle autoTag = FState.FindTagNode(TMainState::TagAutoTranslated);
    StatusCaption = FormatLangText(str_autotranslate, {sourceName, targetName}) + QStringLiteral(" ...");
    Status.clear();
    TranslatedCount = 0;
    // Counts the rows that can be translated and drops by one for each empty, linked or vanished
    // row. Progress uses rows.size() instead: of four rows with one empty, the counter ends at a
    // total of 3 while the bar still goes 25, 50, 75, 100.
    int total = int(rows.size());
    TranslatedInfo = FormatLangText(str_translate_info, {QStringLiteral("0"), QString::number(total)});
    Errors.clear();
    FView->ErrorsCleared();
    FView->ShowAutoTranslatePanel(true, false);
    FView->PanelChanged();
    AppSettings.TranslateWebSrvWait = false;

    bool modified = false;
    for (size_t pos = 0; pos < rows.size(); ++pos) {
        const TNodeHandle row = rows[pos];
        if (pos > 0 && AppSettings.TranslateWebSrvWaitInterval > 0)
            AppSettings.TranslateWebSrvWait = true;
        const bool last = pos + 1 == rows.size();

        // A null item gives an empty text. The text test after ProcessEvents thus also catches a
        // deleted row, before item is dereferenced.
        auto sourceText = [&](const TLangItem *item) {
            return item && size_t(sourceColumn) <= item->Values.size() ? item->Values[size_t(sourceColumn - 1)].Text
                                                                       : QString();
        };
        const TLangItem *item = FState.Item(row);
        QString text = sourceText(item);
        if (text.isEmpty() || HoldsLink(text)) {
            --total;
        } else {
            Status = item->ID + QStringLiteral(" ...");
            FView->PanelChanged();
            FView->ProcessEvents();
            // Rows done before the stop keep their translations; this row and the later ones stay
            // untouched.
            if (FStop)
                break;
            // The events may have deleted or changed the row.
            item = FState.Item(row);
            text = sourceText(item);
            if (text.isEmpty() || HoldsLink(text)) {
                --total;
            } else {
                // The engine gets a copy of the item's key: the row can go
                // during the pause before a web request.
                TLangItem key;
                key.Kind = item->Kind;
                key.ID = item->ID;
                QString joined, failText;
                int code;
                const bool whole =
                    TranslateLines(text, sourceCode, targetCode, nullptr, key, false, joined, code, failText);
                // The pointer from before the call may dangle by now, so the row is looked up
                // again through its handle.
                item = FState.Item(row);
                if (!item) {
                    --total; // gone during the translation
                } else if (code == trTranslated && whole) {
                    const QString escaped = EscapeLangText(joined);
                    const size_t index = size_t(targetColumn - 1);
                    // The comparison ignores case: "open" for a cell that holds "Open" changes
                    // neither the cell nor its tag nor the modified state, yet the row still
                    // counts as translated.
                    if (index < item->Values.size() &&
                        escaped.toLower() != item->Values[index].Text.toLower()) {
                        StoreValue(row, targetColumn, escaped);
                        // The tag was looked up before the loop and events have run since, so its
                        // handle is checked again before use.
                        if (autoTag && FState.vstTags.IsValid(autoTag))
                            FState.SetItemTag(FState.Item(row), autoTag, false, targetColumn);
                        modified = true;
                    }
                    ++TranslatedCount;
                } else if (code == trTranslated || code == trNothing) {
                    // Half a translation is no translation.
                    AddATError(key.ID, str_notfound, row);
                } else if (code == trKeyMissing) {
                    const QString message = FormatLangText(msg_translate_api_req, {failText});
                    AddATError(key.ID, message, row);
                    FView->FitErrorColumns();
                    FView->SetWaitCursor(false);
                    MessageDlgEx(FView->PanelCaption(), message, TMsgDlgType::mtWarning,
                                 MsgOptions({TMsgDlgBtn::mbOK}));
                    // For a missing key failText is the caption of the source row. That row is
                    // selected before the options page opens, so the user lands on the source that
                    // needs the key, and the batch ends.
                    for (size_t i = 0; i < FSources.Rows.size(); ++i)
                        if (SameName(FSources.Rows[i].Caption, failText)) {
                            FSources.Selected = int(i);
                            break;
                        }
                    FView->ShowAutoTranslatePanel(false, false);
                    FView->FocusSourceList();
                    break;
                } else if (!last) {
                    // The error list gets the full message, while the question shortens its parts
                    // to 255 characters. Any answer but Yes ends the batch.
                    AddATError(key.ID, failText, row);
                    FView->SetWaitCursor(false);
                    FView->FitErrorColumns();
                    const QString question = FormatLangText(msg_transwarn, {failText.left(255), key.ID, text.left(255)});
                    if (MessageDlgEx(QString(), question, TMsgDlgType::mtWarning,
                                     MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes)) != mrYes)
                        break;
                    FView->SetWaitCursor(true);
                } else {
                    AddATError(key.ID, failText, row);
                    FView->FitErrorColumns();
                    // After the last row there is nothing to continue, so the closing question is
                    // cut off and only OK is offered. The cut comes before the limit of 255, since
                    // a shortened text could have lost the CR that marks the question.
                    const QString message = CutBeforeLastCr(FormatLangText(msg_transwarn, {failText, key.ID, text}));
                    MessageDlgEx(QString(), message.left(255), TMsgDlgType::mtWarning, MsgOptions({TMsgDlgBtn::mbOK}));
                }
            }
        }
        TranslatedInfo =
            FormatLangText(str_translate_info, {QString::number(TranslatedCount), QString::number(total)});
        // Goes by rows visited, not by rows translated: with three rows the values are 33, 67 and
        // 100.
        window.SetStatusProgress(int(std::lround(double(pos + 1) / double(rows.size()) * 100)));
        FView->PanelChanged();
    }

    // 7. Back to idle (the guard clears the flags and the stop button).
    FView->SetWaitCursor(false);
    FView->SetProgressVisible(false);
    window.SetStatusText(QString());
    // A stopped or failed run comes through here too, so the rows it did change still mark the
    // project as modified. The recount and the repaint are done once for the whole batch.
    if (modified) {
        grid.Invalidate();
        window.RepaintGrid();
        FState.SetModified(true);
        FState.RecountTagUsage();
        window.ArrangeTipsPanel();
    }
    StatusCaption = StatusCaptionOf(sourceName, targetName);
    // After a stop, Status keeps the ID of the item shown last.
    if (!FStop)
        Status = PG_PROGRESS_DONE;
    FView->FitErrorColumns();
}

bool TAutoTranslator::AutoTranslateItem(bool selectedSourceOnly, bool store, QString &resultText, bool interactive)
{
    resultText.clear();
    if (IsBatchRunning())
        return false;
    TVirtualTree<TLangItem> &grid = FState.vstLangs;
    const int targetColumn = grid.FocusedColumn();
    const TNodeHandle row = grid.FocusedNode();
    const TLangItem *item = FState.Item(row);
    if (!item || targetColumn < 1 || targetColumn >= grid.Header().Count())
        return false;
    const TVTHeader &h = grid.Header();
    auto textOf = [&](int column) {
        return column >= 1 && size_t(column) <= item->Values.size() ? item->Values[size_t(column - 1)].Text
                                                                     : QString();
    };

    // 2. The source column.
    int sourceColumn = -1;
    const int defaultColumn =
        CurrentProject.DefaultLangCode.isEmpty() ? -1 : FState.ColumnOfLangCode(CurrentProject.DefaultLangCode);
    // The default language serves only if this row has a text in it. Otherwise the first filled
    // column in display order is taken: with the default empty, the order fr, de and the target
    // de, the source is fr.
    if (defaultColumn > 0 && defaultColumn != targetColumn && !textOf(defaultColumn).isEmpty())
        sourceColumn = defaultColumn;
    if (sourceColumn < 0)
        for (const int c : h.ColumnsInPositionOrder())
            if (c >= 1 && c != targetColumn && !textOf(c).isEmpty()) {
                sourceColumn = c;
                break;
            }
    if (sourceColumn < 0)
        return false;
    const QString text = textOf(sourceColumn);
    if (HoldsLink(text))
        return false;

    // 3. The source row and the dialogs' caption.
    TranslationSource *source = selectedSourceOnly ? FSources.SelectedRow() : nullptr;
    const QString caption = source ? source->Caption : FView->PanelCaption();
    // Turns on the pause between lines, for a selected source whose first sub-item names an ini
    // file. Without a selected source the lines follow each other directly.
    const bool webRow = source && QFileInfo(source->SubItems[0]).suffix().compare(u"ini", Qt::CaseInsensitive) == 0;

    // 4.-5. Line by line.
    FView->SetWaitCursor(true);
    QString unescaped = text;
    UnescapeLangText(unescaped);
    // Built once from the unescaped text, as both the failure messages and the review dialog show
    // it.
    const QString prompt = unescaped.left(255) + kCrLf + kCrLf + h.Column(sourceColumn).Text +
                           QStringLiteral(" -> ") + h.Column(targetColumn).Text + u':';
    TLangItem key;
    key.Kind = item->Kind;
    key.ID = item->ID;
    QString joined, failText;
    int code;
    const bool whole = TranslateLines(text, FState.ColumnLangCode(sourceColumn), FState.ColumnLangCode(targetColumn),
                                      source, key, webRow, joined, code, failText);
    FView->SetWaitCursor(false);

    // 6. The outcome.
    QString result;
    if (code == trTranslated && whole && !joined.isEmpty()) {
        result = joined;
    } else if (interactive) {
        // Without interactive a failure shows no dialog; the caller only sees false and an empty
        // resultText.
        if (code == trKeyMissing)
            MessageDlgEx(caption, prompt + kCrLf + kCrLf + FormatLangText(msg_translate_api_req, {failText}),
                         TMsgDlgType::mtWarning, MsgOptions({TMsgDlgBtn::mbOK}));
        else if (code == trError)
            MessageDlgEx(caption,
                         prompt + kCrLf + kCrLf +
                             CutBeforeLastCr(FormatLangText(msg_transwarn,
                                                            {failText.left(255), key.ID, unescaped.left(255)})),
                         TMsgDlgType::mtWarning, MsgOptions({TMsgDlgBtn::mbOK}));
        else
            MessageDlgEx(caption, prompt + kCrLf + kCrLf + str_notfound, TMsgDlgType::mtInformation,
                         MsgOptions({TMsgDlgBtn::mbOK}));
    }

    // 7. The review.
    if (!result.isEmpty() && interactive && !InputQueryMemo(caption, prompt, result, 0, 200, 250))
        result.clear();
    // A failed translation and a rejected review both end here, with the cell untouched and
    // resultText still empty.
    if (result.isEmpty())
        return false;
    // Set before the cell is written, so the caller gets the unescaped text even if the row has
    // gone or store is false.
    resultText = result;

    // 8. Into the cell.
    if (store && FState.Item(row)) {
        StoreValue(row, targetColumn, EscapeLangText(result));
        TLangItem *target = FState.Item(row);
        // Unlike the batch, which sets only the tag for automatic translation, the single command
        // sets two tags on the item.
        FState.SetItemTagByID(target, TMainState::TagTranslate, true, targetColumn);
        FState.SetItemTagByID(target, TMainState::TagAutoTranslated, true, targetColumn);
        grid.InvalidateNode(row);
        FState.Window().RepaintGrid();
        FState.SetModified(true);
        FState.RecountTagUsage();
        FState.Window().ArrangeTipsPanel();
    }
    return true;
}

bool TAutoTranslator::acTranslateOneEnabled(bool editing) const
{
    // The execute method asks for the selected source only, so a selected source row and a live
    // focused row are needed on top of the batch's conditions.
    return acTranslateEnabled(editing) && FState.vstLangs.IsValid(FState.vstLangs.FocusedNode()) &&
           FSources.SelectedRow() != nullptr;
}

void TAutoTranslator::acTranslateOneExecute()
{
    QString result;
    AutoTranslateItem(true, true, result, true);
    // No TRunGuard is at work for a single cell, so the connection is closed here.
    if (FHttp)
        FHttp->Disconnect();
}

void TAutoTranslator::AddATError(const QString &id, const QString &message, TNodeHandle node)
{
    // The entry is in the list before the view hears of it, so the index passed on is already
    // valid: the third error reports 2. The handle may outlive its row; FocusErrorRow checks it.
    Errors.push_back({id, message, node});
    FView->ErrorAdded(int(Errors.size()) - 1);
}

void TAutoTranslator::ResetATPanel()
{
    StatusCaption = ls_empty;
    Status.clear();
    TranslatedInfo.clear();
    Errors.clear();
    FView->ErrorsCleared();
    StopCaption = str_ATBtnClose;
    FView->PanelChanged();
}

bool TAutoTranslator::sbStopAutoTransClick()
{
    if (FRunning) {
        // Only a request: a translation under way is finished and stored before the loop reads the
        // flag.
        FStop = true;
        return false;
    }
    return true;
}

bool TAutoTranslator::FocusErrorRow(int index)
{
    if (index < 0 || index >= int(Errors.size()))
        return false;
    const TNodeHandle node = Errors[size_t(index)].Node;
    TVirtualTree<TLangItem> &grid = FState.vstLangs;
    if (!grid.IsValid(node))
        return false;
    // The order matters: the old selection goes first so that this row ends up as the only one,
    // and the focus is set before the grid scrolls to it.
    grid.ClearSelection();
    grid.SetFocusedNode(node);
    grid.SetSelected(node, true);
    FState.Project().ScrollToFocusedItem();
    return true;
}
