#pragma once
// The window side of the script host: the application title, the taskbar
// hint and the message loop.
#include "platform/pshost/voScriptIntf.h"

class THostShell : public pshost::IHostShell
{
public:
    QString Title() const override;
    void SetTitle(const QString &title) override;
    void SetHideFromTaskbar(bool hide) override;
    void RunMessageLoop(pshost::TPascalScriptWrapper &wrapper) override;
    bool HideFromTaskbar = false;
};
