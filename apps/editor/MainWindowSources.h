#pragma once
// The source files of the project and the Import command in the main
// window: the Sources list's commands and context menu, the file dialogs,
// the opening of a source file with the desktop's handler.
#include "importexport/FileImport.h"
#include "importexport/SourceFiles.h"
#include "importexport/ui/FileDialogPrompts.h"

#include <QList>

class QAction;
class QMenu;
class TfrmZelSuite;

class TMainWindowSources
{
public:
    explicit TMainWindowSources(TfrmZelSuite &window);

    TSourceFiles Sources;
    TFileImport Import;
    TQtFileDialogPrompts FileDialogs;

    // The file dialogs of both (tests put scripted answers in).
    void SetFilePrompts(IFileDialogPrompts *prompts);

    QAction *acAddVCL, *acAddVCLFolder, *acDelVCL, *acOpenVCL, *acOpenVCL2, *acCheckAllVCL, *acInvCheckVCL;
    QAction *acImport;
    QMenu *pumVCL = nullptr;
    QList<QAction *> ListActions() const;

    // The list's texts, checks and menu, once the panels are there.
    void ConnectList();
    void UpdateActions();

private:
    // The menu's import options into both commands.
    void ApplyOptions();
    TfrmZelSuite &W;
};
