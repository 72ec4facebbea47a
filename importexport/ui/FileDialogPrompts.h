#pragma once
// The file dialogs of the source-file and import commands as Qt dialogs.
#include "importexport/FilePrompts.h"

class QWidget;

class TQtFileDialogPrompts : public IFileDialogPrompts
{
public:
    explicit TQtFileDialogPrompts(QWidget *parent = nullptr) : FParent(parent) {}
    bool OpenFiles(const QString &title, const QStringList &nameFilters, int &filterIndex,
                   QStringList &files) override;
    bool BrowseForFolder(const QString &title, QString &folder) override;
    // The folder the open dialog starts in (the last one used).
    QString Folder;
    // The desktop's own dialog where there is one.
    bool UseNativeDialog = true;

private:
    QWidget *FParent;
};
