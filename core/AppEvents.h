#pragma once
// The entry through which operations fire application events. Until the
// automation layer plugs in its dispatcher, every event lets the operation
// go on.
#include "platform/vtree/VirtualTree.h"

#include <QString>

class IAppEvents
{
public:
    virtual ~IAppEvents() = default;
    // False when an extension refused the event.
    virtual bool FireAppEvent(const QString &eventID, const QString &param, TNodeHandle node) = 0;
};
