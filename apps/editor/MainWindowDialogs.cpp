// The commands that open the property dialogs and the about box.
#include "Main.h"

#include "core/LangFileList.h"
#include "core/MainState.h"
#include "editing/ui/About.h"
#include "platform/vtree/ui/VirtualTreeView.h"

#include <QAction>

// Wires the property and about actions to their dialogs. A double-click on a language file
// triggers acPropsLF itself, so both ways share one handler. The actions are refreshed after
// either property dialog, and the caption too after the project's.
void TfrmZelSuite::ConnectDialogs()
{
    connect(acPropsLF, &QAction::triggered, this, [this] {
        TLangFileActions(*FState).acPropsLFExecute();
        UpdateActions();
    });
    connect(vstLangFiles, &QAbstractItemView::doubleClicked, this, [this] {
        if (acPropsLF->isEnabled())
            acPropsLF->trigger();
    });
    connect(acPropsPRJ, &QAction::triggered, this, [this] {
        TLangFileActions(*FState).acPropsPRJExecute();
        UpdateMainCaption();
        UpdateActions();
    });
    connect(acAbout, &QAction::triggered, this, [] { ShowAboutBox(); });
}
