#pragma once
// The open and save dialogs as Qt file dialogs.
#include "platform/dialogs/FileDialogs.h"

#include <QPointer>
#include <QWidget>

class TQtFileDialogs : public IFileDialogs
{
public:
    explicit TQtFileDialogs(QWidget *owner = nullptr) : Owner(owner) {}
    bool Execute(TFileDialog &dialog) override;
    QPointer<QWidget> Owner;
    // The desktop's own dialog where there is one.
    bool UseNativeDialog = true;
};
