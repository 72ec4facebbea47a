#pragma once
// What the editing operations need of the main window's widgets: timers,
// the search box, scrolling, the heading above the grid and the status
// bar. The defaults do nothing, so the operations run headless.
#include "platform/vtree/VirtualTree.h"

#include <QString>

class IEditingView
{
public:
    virtual ~IEditingView() = default;
    // The navigator's 300 ms timer (re)started.
    virtual void StartNavigTimer() {}
    virtual void StopSearchTimer() {}
    // The grid's search box shows text; no filter run follows.
    virtual void SetGridSearchText(const QString & /*text*/) {}
    virtual void ScrollToNavigNode(TNodeHandle /*node*/) {}
    virtual void ScrollToRow(TNodeHandle /*row*/, bool /*centre*/) {}
    virtual void FocusGrid() {}
    // The heading above the grid (its hint is the same text).
    virtual void SetDetailHeading(const QString & /*text*/) {}
    // A status-bar panel's text (2: the item counts).
    virtual void SetStatusPanel(int /*panel*/, const QString & /*text*/) {}
    // The filter panel of the status bar and the filter tip: shown as a
    // button ("Filtered ...") or empty.
    virtual void FilterStatusChanged(bool /*filtered*/) {}
};

// The find dialog, prepared by the grid's text filter without being
// shown: created when missing, put into find mode (replace controls off,
// the Find action's hint and caption) and given the search text.
class IFindDialogLink
{
public:
    virtual ~IFindDialogLink() = default;
    virtual void PrepareFind(const QString &text) = 0;
};
