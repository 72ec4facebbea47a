#pragma once
// The automatic translation commands: the batch over the selected items
// into the focused grid column, and the translation of the focused cell
// with its review. Headless: the panel (captions, counter, stop button,
// error list) is data here, shown by a view the window installs.
//
// While the batch runs it holds the batch flag (core/BatchRun.h): the
// commands that change items, columns, language files, the project or the
// source list are disabled. Rows are held by handles; a row deleted while
// events are processed is skipped.
#include "core/BatchRun.h"
#include "importexport/TranslationSources.h"
#include "importexport/zelTranslate.h"
#include "platform/vtree/VirtualTree.h"

#include <QString>

#include <vector>

class TMainState;
class THttpClient;

// One row of the error list: the item ID, the message and the grid row.
struct TATError
{
    QString ID;
    QString Message;
    TNodeHandle Node;
};

// One source-language entry of the translate button's drop-down.
struct TTransMenuEntry
{
    QString Caption; // the column's caption
    QString Code;    // the language code (the column hint)
    int Tag = 0;     // 0 for the default language, else the display position
    bool Default = false;
};

// What the panel and the window do for the commands. The defaults do
// nothing (tests and headless runs).
class IAutoTranslateView
{
public:
    virtual ~IAutoTranslateView() = default;
    // Hide: the panel goes; else the information page (when infoPage and a
    // source is checked) or the options page is shown.
    virtual void ShowAutoTranslatePanel(bool /*infoPage*/, bool /*hide*/) {}
    virtual void FocusSourceList() {}
    // The captions, the counter or the stop button changed.
    virtual void PanelChanged() {}
    // Row index of the error list was appended: focus it and scroll to it.
    virtual void ErrorAdded(int /*index*/) {}
    virtual void ErrorsCleared() {}
    // Fit the first column to its contents and the second to the rest.
    virtual void FitErrorColumns() {}
    virtual void SetWaitCursor(bool /*on*/) {}
    virtual void SetProgressVisible(bool /*visible*/) {}
    // Once per item of a batch: lets the user press the stop button.
    virtual void ProcessEvents() {}
    // A batch ended (on every way out after it started running): a window
    // that was asked to close during the run closes now.
    virtual void RunEnded() {}
    // The caption of the panel's head ("Automatic Translation").
    virtual QString PanelCaption() const { return QStringLiteral("Automatic Translation"); }
};

class TAutoTranslator
{
public:
    TAutoTranslator(TMainState &state, TTranslationSources &sources);
    ~TAutoTranslator();
    TAutoTranslator(const TAutoTranslator &) = delete;
    TAutoTranslator &operator=(const TAutoTranslator &) = delete;

    // Null restores the default view.
    void SetView(IAutoTranslateView *view);
    // Translator-script rows: none until a script runner is installed
    // (the engine then skips those rows).
    void SetCallback(TTranslateCallback callback) { FCallback = std::move(callback); }
    void SetHttpClient(THttpClient *client) { FHttp = client; }

    // ---- the panel's data
    QString StatusCaption;  // lbATStatusCap
    QString Status;         // lbATStatus
    QString TranslatedInfo; // lbATTranslated
    int TranslatedCount = 0;
    QString StopCaption;    // sbStopAutoTrans
    std::vector<TATError> Errors;

    bool Running() const { return FRunning; }
    bool StopRequested() const { return FStop; }

    // ---- commands
    // editing: a cell of the grid is being edited.
    bool acTranslateEnabled(bool editing = false) const;
    // The source-language entries: the default language first, then the
    // other language columns by display position (never the focused one).
    std::vector<TTransMenuEntry> pumTransPopup() const;
    // The batch over the selected rows; sender: the drop-down's entry, or
    // none for the first entry.
    void acTranslateExecute(const TTransMenuEntry *sender = nullptr);
    // The focused cell. True when resultText holds a translation.
    bool AutoTranslateItem(bool selectedSourceOnly, bool store, QString &resultText, bool interactive);
    bool acTranslateOneEnabled(bool editing = false) const;
    void acTranslateOneExecute();

    void AddATError(const QString &id, const QString &message, TNodeHandle node);
    void ResetATPanel();
    // The stop button: during a run the stop is requested (taking effect
    // before the next item) and false comes back; else true: hide the panel.
    bool sbStopAutoTransClick();
    // Enter or a double click in the error list: the row's grid node
    // becomes the only selected and the focused row, when it still exists.
    bool FocusErrorRow(int index);

private:
    struct TRunGuard;
    bool TranslateLines(const QString &text, const QString &sourceCode, const QString &targetCode,
                        TranslationSource *row, const TLangItem &key, bool webPause, QString &joined,
                        int &code, QString &failText);
    void StoreValue(TNodeHandle row, int column, const QString &escaped);
    QString StatusCaptionOf(const QString &sourceName, const QString &targetName) const;

    TMainState &FState;
    TTranslationSources &FSources;
    IAutoTranslateView FDefaultView;
    IAutoTranslateView *FView;
    TTranslateCallback FCallback;
    THttpClient *FHttp = nullptr;
    bool FRunning = false;
    bool FStop = false;
};

// "%s" and "%d" of a text replaced in order by args; the text is
// unescaped first ("\n" as a line break).
QString FormatLangText(const QString &format, const QStringList &args);
