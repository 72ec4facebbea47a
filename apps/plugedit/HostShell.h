#pragma once
// The window side of the script host: the application title, the taskbar
// hint, the message loop and the Qt boxes behind the host's prompts.
#include "platform/pshost/PSHostPrompts.h"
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

class TQtHostPrompts : public pshost::IHostPrompts
{
public:
    void ShowError(const QString &caption, const QString &text) override;
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override;
};
