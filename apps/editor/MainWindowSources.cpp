// The source files and the Import command in the main window.
#include "MainWindowSources.h"
#include "Main.h"
#include "MainWindowEditing.h"

#include "core/BatchRun.h"
#include "core/MainState.h"
#include "editing/ui/ItemsGrid.h"
#include "platform/vtree/ui/VirtualTreeView.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QUrl>

// Supplies the main window's source-file and import commands by creating the actions and wiring
// them to two core objects, Sources and Import. The constructor fills the hooks through which
// those objects reach the status bar, navigator, event loop and file dialogs, so commands run only
// after it. ConnectList must follow once the list widget exists, because it attaches texts, checks
// and the context menu to it. Adding and importing first copy the menu's options into the core
// objects, then run and refresh the window. UpdateActions derives the enabled states from the open
// project, a running batch and the core's own conditions.
TMainWindowSources::TMainWindowSources(TfrmZelSuite &window)
    : Sources(window.State()), Import(window.State()), FileDialogs(&window), W(window)
{
    // Actions are children of the window, which deletes them. With an empty hint the tips are left
    // unset, so Qt derives the tooltip from the caption and the status tip stays empty.
    auto make = [&window](const char *name, const QString &caption, const QString &hint = {}) {
        auto *a = new QAction(caption, &window);
        a->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty()) {
            a->setToolTip(hint);
            a->setStatusTip(hint);
        }
        return a;
    };
    acAddVCL = make("acAddVCL", QObject::tr("Add source files..."), Sources.acAddVCLHint);
    acAddVCLFolder = make("acAddVCLFolder", QObject::tr("Add source folder..."), Sources.acAddVCLFolderHint);
    acDelVCL = make("acDelVCL", QObject::tr("Remove source files"), QObject::tr("Remove the selected source files"));
    acOpenVCL = make("acOpenVCL", QObject::tr("Open source file"), QObject::tr("Open the focused source file"));
    acOpenVCL2 = make("acOpenVCL2", QObject::tr("Open source of the item"),
                      QObject::tr("Open the source file of the focused item"));
    acCheckAllVCL = make("acCheckAllVCL", QObject::tr("Check all"));
    acInvCheckVCL = make("acInvCheckVCL", QObject::tr("Invert checks"));
    acImport = make("acImport", QObject::tr("&Import..."), Import.acImportHint);

    SetFilePrompts(&FileDialogs);
    Sources.Hooks.ApplyItemsFilter = [this] { W.RefreshItemCounts(); };
    Sources.Hooks.RefreshTips = [this] { W.Editing().RefreshTips(); };
    Sources.Hooks.SetStatusPanelText = [this](int panel, const QString &text) {
        W.Editing().SetStatusPanel(panel, text);
    };
    // Focus moves to the first navigator node only when no valid node has it, so an existing
    // position is kept.
    Sources.Hooks.FocusNavigatorRoot = [this] {
        TMainState &s = W.State();
        if (!s.vstNavig.IsValid(s.vstNavig.FocusedNode()))
            W.Editing().Navigator.FocusNode(s.vstNavig.GetFirst());
    };
    // Handles pending events in the middle of a command, so clicks and repaints can run before
    // that command returns.
    Sources.Hooks.ProcessMessages = [] { QApplication::processEvents(); };
    // errorText is written only on failure; on success the caller's string is left untouched.
    Sources.Hooks.OpenDocument = [](const QString &fileName, QString &errorText) {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)))
            return true;
        errorText = QObject::tr("No program is set up to open \"%1\".").arg(fileName);
        return false;
    };
    // Takes the hook's value at this point, so the Sources hook has to be assigned first.
    Import.SetStatusPanelText = Sources.Hooks.SetStatusPanelText;

    QObject::connect(acAddVCL, &QAction::triggered, &W, [this] {
        // The options are copied, not looked up live, so they are fetched again before each run to
        // pick up menu changes made since the last one.
        ApplyOptions();
        Sources.acAddVCLExecute();
        W.UpdateActions();
    });
    QObject::connect(acAddVCLFolder, &QAction::triggered, &W, [this] {
        ApplyOptions();
        Sources.acAddVCLFolderExecute();
        W.UpdateActions();
    });
    QObject::connect(acDelVCL, &QAction::triggered, &W, [this] {
        Sources.acDelVCLExecute();
        W.UpdateActions();
    });
    QObject::connect(acOpenVCL, &QAction::triggered, &W, [this] { Sources.acOpenVCLExecute(); });
    QObject::connect(acOpenVCL2, &QAction::triggered, &W, [this] { Sources.acOpenVCL2Execute(); });
    QObject::connect(acCheckAllVCL, &QAction::triggered, &W, [this] { Sources.acCheckAllVCLExecute(); });
    QObject::connect(acInvCheckVCL, &QAction::triggered, &W, [this] { Sources.acInvCheckVCLExecute(); });
    QObject::connect(acImport, &QAction::triggered, &W, [this] {
        ApplyOptions();
        Import.acImportExecute();
        W.RefreshItemCounts();
        W.UpdateActions();
    });
}

// SetImpTag and CondImport go to the import alone, while the two form options go to both commands,
// so forms are treated alike whether they are imported or added as source files.
void TMainWindowSources::ApplyOptions()
{
    const TMenuOptions &o = W.Options();
    Import.Options.SetImpTag = o.SetImpTag;
    Import.Options.CondImport = o.CondImport;
    for (TFormImportOptions *f : {&Import.FormOptions, &Sources.FormOptions}) {
        f->SolveUnknownProps = o.SolveUnknownProps;
        f->AddMissingProps = o.AddMissingProps;
    }
}

// Both commands get the same pointer and nothing here takes ownership, so the prompts object must
// outlive its use by them.
void TMainWindowSources::SetFilePrompts(IFileDialogPrompts *prompts)
{
    Sources.Hooks.FilePrompts = prompts;
    Import.FilePrompts = prompts;
}

QList<QAction *> TMainWindowSources::ListActions() const
{
    return {acAddVCL, acAddVCLFolder, acDelVCL, acOpenVCL, acOpenVCL2, acCheckAllVCL, acInvCheckVCL};
}

// Needs W.vstVCL to exist already, since it is used without a null check.
void TMainWindowSources::ConnectList()
{
    TVirtualTreeModel *m = W.vstVCL->TreeModel();
    // The column argument is ignored, so the text depends on the node alone.
    m->OnGetText = [this](TVTNode *n, int) { return Sources.Text(n->Handle()); };
    m->OnGetHint = [this](TVTNode *n, int) { return Sources.Hint(n->Handle()); };
    // Shift is read at the moment of the check and passed on as a flag.
    m->OnChecked = [this](TVTNode *n) {
        Sources.vstVCLChecked(n->Handle(), QApplication::keyboardModifiers() & Qt::ShiftModifier);
    };
    pumVCL = new QMenu(&W);
    pumVCL->setObjectName(QStringLiteral("pumVCL"));
    for (QAction *a : ListActions()) {
        pumVCL->addAction(a);
        // Separators follow these two actions, giving three groups: the two add commands; remove
        // and the two open commands; the two check commands. Reordering ListActions moves the
        // groups too.
        if (a == acAddVCLFolder || a == acOpenVCL2)
            pumVCL->addSeparator();
    }
    W.vstVCL->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(W.vstVCL, &QWidget::customContextMenuRequested, &W, [this](const QPoint &pos) {
        // Enabled states are brought up to date before the menu appears, so it reflects the
        // current focus and selection.
        UpdateActions();
        pumVCL->popup(W.vstVCL->viewport()->mapToGlobal(pos));
    });
    QObject::connect(W.vstVCL, &QAbstractItemView::doubleClicked, &W, [this] { Sources.acOpenVCLExecute(); });
}

void TMainWindowSources::UpdateActions()
{
    // Language columns count as an open project even without a file name, so a new project that
    // was never saved can still take source files.
    const bool open = W.State().LangColumnCount() > 0 || !CurrentProject.FileName.isEmpty();
    const bool batch = IsBatchRunning();
    acAddVCL->setEnabled(open && !batch);
    acAddVCLFolder->setEnabled(open && !batch);
    acDelVCL->setEnabled(Sources.acDelVCLEnabled() && !batch);
    acOpenVCL->setEnabled(Sources.acOpenVCLEnabled());
    acOpenVCL2->setEnabled(Sources.acOpenVCL2Enabled());
    acCheckAllVCL->setEnabled(Sources.acCheckAllVCLEnabled());
    acInvCheckVCL->setEnabled(Sources.acCheckAllVCLEnabled());
    // The null test comes first because the grid may not exist yet; an open cell editor is
    // reported to the import's own condition as true.
    acImport->setEnabled(Import.acImportEnabled(W.vstLangs && W.vstLangs->CellEditor()) && !batch);
}
