#pragma once
// The window's export-side commands: Export, the class library manager
// and taking the libraries' constants and messages into the project.
class QAction;
class QWidget;
class TMainState;

// Each action is enabled by its command's own rule whenever its menu is
// about to show (UpdateExportActions) and runs the command on the state.
struct TExportActions
{
    QAction *acExport = nullptr;
    QAction *miClassLibMan = nullptr;
    QAction *acLibAddConst = nullptr;
    QAction *acLibAddMess = nullptr;
};

TExportActions CreateExportActions(QWidget *window, TMainState &state);
void UpdateExportActions(const TExportActions &actions, TMainState &state);
