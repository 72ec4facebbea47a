/*
 * Creates the actions for export and the libraries and sets when they are enabled. The window owns
 * the actions, and their handlers hold the state by reference, so the state must outlive them.
 */
#include "MainWindowExport.h"

#include "core/MainState.h"
#include "importexport/ExportCommand.h"
#include "importexport/LibItems.h"
#include "importexport/ui/ClassLibMan.h"
#include "importexport/ui/ExportDialogs.h"

#include <QAction>
#include <QWidget>

TExportActions CreateExportActions(QWidget *window, TMainState &state)
{
    TExportActions a;
    a.acExport = new QAction(QObject::tr("&Export..."), window);
    a.acExport->setObjectName(QStringLiteral("acExport"));
    QObject::connect(a.acExport, &QAction::triggered, window, [window, &state] {
        TExportFileDialog dialog(window);
        TExportCommand command(state, dialog);
        // The rule is asked again at the click, because the state may have changed since the
        // actions were last updated.
        if (command.Update())
            command.Execute();
    });
#ifndef ZEL_TRANSLATOR
    // In a ZEL_TRANSLATOR build this action is not made and miClassLibMan stays null, so callers
    // must test it.
    a.miClassLibMan = new QAction(QObject::tr("Class library manager..."), window);
    a.miClassLibMan->setObjectName(QStringLiteral("miClassLibMan"));
    QObject::connect(a.miClassLibMan, &QAction::triggered, window,
                     [window, &state] { ShowClassLibManager(state, window); });
#endif
    a.acLibAddConst = new QAction(QObject::tr("Add library constants"), window);
    a.acLibAddConst->setObjectName(QStringLiteral("acLibAddConst"));
    QObject::connect(a.acLibAddConst, &QAction::triggered, window, [&state] {
        if (acLibAddConstUpdate(state))
            acLibAddConstExecute(state);
    });
    a.acLibAddMess = new QAction(QObject::tr("Add library messages"), window);
    a.acLibAddMess->setObjectName(QStringLiteral("acLibAddMess"));
    QObject::connect(a.acLibAddMess, &QAction::triggered, window, [&state] {
        if (acLibAddMessUpdate(state))
            acLibAddMessExecute(state);
    });
    // Gives the new actions a correct enabled state before any menu opens.
    UpdateExportActions(a, state);
    return a;
}

void UpdateExportActions(const TExportActions &a, TMainState &state)
{
    // The export dialog is built per run; its rule needs no prompts.
    struct TNoPrompts : IExportPrompts
    {
        // TExportCommand needs a prompt object even when only its rule is asked; this one opens
        // nothing and answers false, like a cancelled dialog.
        bool SaveExportFile(const QString &, const QString &, QString &) override { return false; }
    } none;
    a.acExport->setEnabled(TExportCommand(state, none).Update());
    a.acLibAddConst->setEnabled(acLibAddConstUpdate(state));
    a.acLibAddMess->setEnabled(acLibAddMessUpdate(state));
}
