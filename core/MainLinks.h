#pragma once
// Interfaces through which the headless main state reaches the parts that
// come from higher layers or later work: the navigator, the language-file
// list and the window. The defaults do nothing.
#include "platform/vtree/VirtualTree.h"

#include <QString>
#include <QStringList>

class TErrorList;
class TMainState;

class INavigatorLink
{
public:
    virtual ~INavigatorLink() = default;
    // (Re)attaches a property item to its form and component nodes.
    virtual void UpdateItemNavigNodes(TNodeHandle /*item*/) {}
    // Detaches an item before its row is deleted.
    virtual void ReleaseItemNavigNodes(TNodeHandle /*item*/) {}
    // The FormID of every form node (children of the properties node with
    // kind nikForm). False when the navigator cannot tell: the caller then
    // derives the forms from the IDs of the property items.
    virtual bool ListFormIDs(QStringList & /*formIDs*/) { return false; }
};

class ILangFileListLink
{
public:
    virtual ~ILangFileListLink() = default;
    // The next language-file row after start (from the first when none)
    // with that code and, when fileID is not empty, that file ID.
    virtual TNodeHandle FindLangFileByLangCode(const QString & /*code*/, TNodeHandle /*start*/,
                                               const QString & /*fileID*/)
    {
        return NoNode;
    }
};

class IMainWindowLink
{
public:
    virtual ~IMainWindowLink() = default;
    virtual void SetStatusText(const QString & /*text*/) {}
    virtual void SetStatusProgress(int /*percent*/) {}
    // The project's modified mark changed.
    virtual void ModifiedChanged(bool /*modified*/) {}
    // Values still to translate: the total and the number of languages.
    virtual void NotFilledChanged(int /*total*/, int /*languages*/) {}
    virtual void ArrangeTipsPanel() {}
    virtual void RepaintGrid() {}
    virtual void RepaintTags() {}
};

// ------------------------------------------------ projects
// What opening, saving and closing a project need of the window, the
// settings and the navigator. The defaults do nothing.
class TMainState;
class TErrorList;

class IProjectLink
{
public:
    virtual ~IProjectLink() = default;
    // The search, start, items, files and navigator timers.
    virtual void StopTimers() {}
    // Rebuilds the navigator from the items (and empties the detail label).
    virtual void ResetNavigator() {}
    virtual void ApplyItemsFilter() {}
    virtual void RefreshTips() {}
    virtual void UpdateMainCaption() {}
    virtual void ResetATPanel() {}
    // Shows the first tab of the project panel.
    virtual void ShowFirstProjectTab() {}
    // Puts a project file at the top of the recent list (or takes it out).
    virtual void AddRecentFile(const QString & /*fileName*/, bool /*remove*/) {}
    // Reads one source file of the project (its row in vstVCL).
    virtual void LoadSourceFile(TNodeHandle /*row*/) {}
    // The same for a batch (opening a project): load errors go into errors,
    // shown together by the caller. The default drops them.
    virtual void LoadSourceFile(TNodeHandle row, TErrorList & /*errors*/) { LoadSourceFile(row); }
    // The grid's focused row is to be scrolled into view.
    virtual void ScrollToFocusedItem() {}
    // Opens a text file in the desktop's editor; false when none started.
    virtual bool OpenInEditor(const QString &fileName);
};

// Builds and writes the project's constants unit on a save. No writer
// installed: the step is skipped.
class IConstsUnitWriter
{
public:
    virtual ~IConstsUnitWriter() = default;
    // False (with errors) when the unit could not be written.
    virtual bool WriteConstsUnit(TMainState &state, TErrorList &errors) = 0;
};
