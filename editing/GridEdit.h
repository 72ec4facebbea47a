#pragma once
// Editing cells of the items grid: storing an edited value or ID with the
// extensions asked, the project marked modified and the tags updated, and
// clearing the values of the selected rows.
#include "editing/GridDisplay.h"

enum class TGridEditResult : uint8_t {
    erStored,   // the change was stored
    erIgnored,  // nothing to store (an empty ID, no such row or column)
    erRefused,  // an extension refused
    erBadForm,  // a property ID without form, object and property
    erIDExists  // another row has the ID
};

class TGridEdit
{
public:
    explicit TGridEdit(TGridDisplay &display) : FDisplay(display), FState(display.State()) {}

    // A cell may be edited in place unless its stored text holds a line
    // break or a tab (those go to the multi-line editor).
    bool CanEditInPlace(TNodeHandle row, int column) const;

    // The text of the in-place editor (marks for line breaks and tabs;
    // a shortened property ID when the navigator filter is on).
    TGridEditResult NewText(TNodeHandle row, int column, const QString &text);
    // A value with real line breaks (CR LF, LF or CR) and tabs, as the
    // multi-line editor gives it.
    TGridEditResult SetValuePlainText(TNodeHandle row, int column, const QString &plainText);

    bool CanClearValues() const;
    // Empties the focused column's value of every selected row; with
    // fireEvents the extensions are asked before and told after. True when
    // any row was handled.
    bool ClearValues(bool fireEvents);

private:
    TGridEditResult StoreValue(TNodeHandle row, int column, QString plainText);
    TGridEditResult StoreID(TNodeHandle row, const QString &text);
    void AfterChange(int column, TNodeHandle boundFile, TNodeHandle proposal);

    TGridDisplay &FDisplay;
    TMainState &FState;
};
