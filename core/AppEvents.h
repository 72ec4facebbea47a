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
    // An event with an in/out text (the new ID or text of an edit): an
    // extension may change text. False when it refused.
    virtual bool FireAppEventText(const QString &eventID, const QString &param, TNodeHandle node, QString &text)
    {
        (void)text;
        return FireAppEvent(eventID, param, node);
    }
};
