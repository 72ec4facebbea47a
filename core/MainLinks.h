#pragma once
// Interfaces through which the headless main state reaches the parts that
// come from higher layers or later work: the navigator, the language-file
// list and the window. The defaults do nothing.
#include "platform/vtree/VirtualTree.h"

#include <QString>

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

// Writes the project's constants unit (set up by the layer that builds
// it; the save of the project calls it when the project names a
// constants file).
class IConstsUnitWriter
{
public:
    virtual ~IConstsUnitWriter() = default;
    virtual bool WriteConstsUnit(TMainState &state, TErrorList &errors) = 0;
};
