#pragma once
// The commands of the Edit menu that add and remove items or empty their
// values: insert through the item dialog, duplicate, delete and clear.
// They work on the selection of the items grid in TMainState and tell the
// extensions before and after through the application events.
#include "core/MainState.h"

#include "util/NameCompare.h"

#include <QString>

#include <functional>
#include <unordered_map>
#include <vector>

// Application events that carry a text the extension may change (the new
// ID of an added item). Without one installed the text stays as it is.
class IAppEventValues
{
public:
    virtual ~IAppEventValues() = default;
    // False when an extension refused; value is in/out.
    virtual bool DispatchAppEvent(const QString &eventID, const QString &param, TNodeHandle node, QString &value) = 0;
};

// The item dialog as the commands see it. The program installs the
// widget; tests install a scripted one.
struct TItemDialogArgs
{
    TNodeHandle Row;
    int Column = 0;           // the focused grid column (0: the ID column)
    TNodeHandle ProposedFile; // storage file proposed for the value
    bool NewItem = false;     // no event or translation callbacks
    // In: the tag states of the item. Out: empty when the tags were not
    // touched, else every state as checked in the dialog.
    std::vector<TItemTagState> Tags;
    // Out: the language column whose value the dialog edited (0 without
    // language columns).
    int EditedColumn = 0;
    // OnChangeItemID and OnChangeItemText; none for a new item.
    IAppEventValues *Events = nullptr;
    // A translation of the edited cell, empty when none; none: the
    // Translate button is disabled.
    std::function<QString(TNodeHandle row, int column)> Translate;
};

class IItemDialog
{
public:
    virtual ~IItemDialog() = default;
    // Writes into the item when OK was pressed and something changed;
    // true then.
    virtual bool EditLangItem(TMainState &state, TItemDialogArgs &args) = 0;
};

// What the commands need of the window beyond the state's own links. The
// defaults do nothing.
class IItemCommandsLink
{
public:
    virtual ~IItemCommandsLink() = default;
    // An in-place edit of the grid runs.
    virtual bool EditRunning() const { return false; }
    // The grid is to show row (in the middle when centre is set).
    virtual void ScrollIntoView(TNodeHandle /*row*/, bool /*centre*/) {}
    // The grid is to get the keyboard focus.
    virtual void FocusGrid() {}
    // The navigator's root was focused after its focused node went away:
    // its filter is to be applied and the node scrolled into view.
    virtual void NavigatorRootFocused() {}
    // The status bar's item count ("Items: %d / %d").
    virtual void SetItemCountText(const QString & /*text*/) {}
};

// A message text with its "%s" and "%d" place holders filled in order,
// the escapes turned into line breaks, as message boxes show it.
QString FormatMessage(const QString &format, const QStringList &args);

class TItemCommands
{
public:
    explicit TItemCommands(TMainState &state);

    // Null restores the defaults (no dialog: every insert is cancelled).
    void SetLink(IItemCommandsLink *link);
    void SetItemDialog(IItemDialog *dialog) { FDialog = dialog; }
    void SetEventValues(IAppEventValues *events) { FEventValues = events; }
    TMainState &State() const { return FState; }
    IItemCommandsLink &Link() const { return *FLink; }

    // The kind acInsert proposes when nothing else decides.
    static constexpr TLangItemKind DefaultInsertKind = likConstant;

    bool acInsertEnabled() const;
    // The new row, or none when cancelled or impossible.
    TNodeHandle InsertNewItem(bool forced, TLangItemKind kind);
    TNodeHandle acInsertExecute() { return InsertNewItem(false, DefaultInsertKind); }
    TNodeHandle acInsPropExecute() { return InsertNewItem(true, likProperty); }
    TNodeHandle acInsConstExecute() { return InsertNewItem(true, likConstant); }
    TNodeHandle acInsMessExecute() { return InsertNewItem(true, likMessage); }

    // The item dialog on the focused cell.
    bool acEditEnabled() const;
    // True when the item was changed.
    bool acEditExecute();
    // Supplies the Translate button of the item dialog (none: disabled).
    std::function<QString(TNodeHandle row, int column)> TranslateItem;
    // Runs after every item dialog of the edit command (the web client of
    // automatic translation lets go of its connection).
    std::function<void()> AfterEditDialog;

    bool acDuplicateEnabled() const;
    // The number of copies made.
    int acDuplicateExecute();
    struct TFreeIDs;

    bool acDeleteEnabled() const { return acDuplicateEnabled(); }
    // The number of rows deleted.
    int acDeleteExecute();

    bool acClearEnabled() const { return FState.vstLangs.SelectedCount() > 0; }
    // Empties the focused column of the selected items; the number of rows
    // handled (0 also when refused).
    int ClearValues(bool fireEvents);
    int acClearExecute() { return ClearValues(true); }

    // --- shared by the clipboard and search commands
    // The focused grid column when it is a language column, else 0.
    int FocusedLangColumn() const;
    // Clears the selection, then focuses, selects and shows row.
    void FocusOnlyRow(TNodeHandle row, bool centre = false);
    // Project modified, tag use recounted, tips panel laid out.
    void ItemsChanged();
    // The language file of a value's cell is to be shown in the list.
    void SelectLangFile(TNodeHandle file);

private:
    bool DispatchValue(const QString &eventID, const QString &param, TNodeHandle node, QString &value);
    QString ProposeInsertID(bool forced, TLangItemKind kind) const;
    TNodeHandle ProposeInsertFile() const;
    // Applies what the dialog accepted to the new row; false when the row
    // is gone.
    bool AcceptNewItem(TNodeHandle row, const TItemDialogArgs &args);
    void TakeAddedItemID(TNodeHandle row);

    TMainState &FState;
    IItemCommandsLink *FLink;
    IItemDialog *FDialog = nullptr;
    IAppEventValues *FEventValues = nullptr;
    // The in/out events for the item dialog, through DispatchValue.
    struct TDialogEvents : IAppEventValues
    {
        TItemCommands &C;
        explicit TDialogEvents(TItemCommands &c) : C(c) {}
        bool DispatchAppEvent(const QString &id, const QString &param, TNodeHandle node, QString &value) override
        {
            return C.DispatchValue(id, param, node, value);
        }
    } FDialogEvents{*this};
};

// The ID a copy of an item gets: a prefix and a start number derived from
// the ID, then the first number from the start whose ID is free. The IDs
// in use are kept in a hash set that also takes each ID handed out.
struct TItemCommands::TFreeIDs
{
    explicit TFreeIDs(const TMainState &state);
    QString Next(TLangItemKind kind, const QString &id);
    // Splits id into prefix and start number.
    static void Split(TLangItemKind kind, const QString &id, QString &prefix, qint64 &start);

private:
    TItemIDTable FUsed;
    // Per prefix (without regard to case) the numbers known taken: from
    // First through Last, so repeated copies of one ID do not test the
    // same numbers again.
    struct TRange
    {
        qint64 First = 0, Last = -1;
    };
    std::unordered_map<QString, TRange, TNameHasher, TNameEqual> FTaken;
};
