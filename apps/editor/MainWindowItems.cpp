// The items grid in the main window and the commands that work on it.
#include "MainWindowItems.h"
#include "Main.h"

#include "controls/QvGraphUtils.h"
#include "core/MainState.h"
#include "editing/ui/FindTextDialog.h"
#include "editing/ui/ItemCommandActions.h"
#include "editing/ui/ItemsGrid.h"
#include "importexport/FormImport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>

TNodeHandle TFormTextImporter::ImportFormText(TMainState &state, const QString &formClass, const QStringList &lines,
                                              bool markImported, TErrorList &errors)
{
    // The whole text first: the importer parses it before any row changes.
    const QByteArray form = lines.join(QStringLiteral("\r\n")).toUtf8();
    TFormImportOptions options;
    options.SolveUnknownProps = W.Options().SolveUnknownProps;
    options.AddMissingProps = W.Options().AddMissingProps;
    // The paste holds the batch flag itself.
    TFormImportBatch batch(state, options, false);
    const TNodeHandle tag = markImported ? state.FindTagNode(TMainState::TagImported) : NoNode;
    return ::ImportFormText(state, form, NoNode, QString(), tag, formClass, errors, &batch);
}

TMainWindowItems::TMainWindowItems(TfrmZelSuite &window)
    : Commands(window.State()), Clipboard(Commands, &SystemClipboard), Find(Commands), FormImporter(window),
      UnknownProps(window.State(), &window), W(window)
{
    Commands.SetLink(this);
    Commands.SetItemDialog(&Dialog);
#ifndef ZEL_TRANSLATOR
    // A translator pastes values only and never writes the constants unit.
    Clipboard.SetFormTextImporter(&FormImporter);
    window.State().SetConstsUnitWriter(&ConstsWriter);
    FPreviousPrompt = SetUnknownPropsPrompt(&UnknownProps);
#endif
    Actions = new TItemCommandActions(Commands, Clipboard, Find, &window);
}

TMainWindowItems::~TMainWindowItems()
{
    // The find dialog of the process works on this window's search.
    if (Find.DialogCreated())
        delete TfrmFindText::Instance(Find);
#ifndef ZEL_TRANSLATOR
    SetUnknownPropsPrompt(FPreviousPrompt);
    W.State().SetConstsUnitWriter(nullptr);
#endif
    Commands.SetLink(nullptr);
}

bool TMainWindowItems::EditRunning() const
{
    return W.vstLangs && W.vstLangs->CellEditor();
}

void TMainWindowItems::ScrollIntoView(TNodeHandle row, bool)
{
    if (W.vstLangs)
        W.vstLangs->ScrollToNode(row);
}

void TMainWindowItems::FocusGrid()
{
    if (W.vstLangs)
        W.vstLangs->setFocus();
}

void TMainWindowItems::SetItemCountText(const QString &text)
{
    if (W.FStatusPanels[2])
        W.FStatusPanels[2]->setText(text);
}

// ---------------------------------------------------------------- window

void TfrmZelSuite::CreateItems()
{
    TMainState &s = *FState;
    TItemCommandActions &a = *FItems->Actions;
    vstLangs->SetEditOnType(FOptions.EditOnType);
    vstLangs->EmptyTexts.NewActionHint = acNew->statusTip();
    vstLangs->EmptyTexts.AddLangCaption = acNewFile->text();
    vstLangs->OnProgressText = [this]() -> QString {
        return FProgress && FProgress->isTextVisible() && FProgress->value() < 100 && FStatusPanels[0] ? FStatusPanels[0]->text() : QString();
    };
    vstLangs->OnItemDialog = [this, &s](TNodeHandle row, int column) {
        s.vstLangs.SetFocusedNode(row);
        s.vstLangs.SetFocusedColumn(column);
        FItems->Commands.acEditExecute();
        UpdateActions();
    };
    // Without the item filter there is no search filter to clear.
    vstLangs->OnClearSearchFilter = [] { return false; };
    vstLangs->OnFocusChanged = [this] { UpdateActions(); };
    connect(vstLangs->TreeModel(), &TVirtualTreeModel::treeSelectionChanged, this, [this] { UpdateActions(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateActions(); });
    // An in-place editor that opens or closes turns the row commands off
    // or on (their keys would reach the grid around the editor).
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateActions(); });

    // The commands that work on the grid's rows answer their keys only
    // while the grid has the focus (Delete and Insert belong to the side
    // lists there); search works from anywhere in the window.
    for (QAction *x : a.GridActions()) {
        x->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        vstLangs->addAction(x);
    }
    for (QAction *x : {a.acSearch, a.acReplace, a.acSearchNext})
        addAction(x);

    pumLangs = new QMenu(this);
    pumLangs->setObjectName(QStringLiteral("pumLangs"));
    for (QAction *x : a.GridActions()) {
        pumLangs->addAction(x);
        if (x == a.acClear || x == a.acCopyAsText)
            pumLangs->addSeparator();
    }
    pumLangs->addSeparator();
    for (QAction *x : {a.acSearch, a.acReplace, a.acSearchNext})
        pumLangs->addAction(x);
    vstLangs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vstLangs, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        UpdateActions();
        pumLangs->popup(vstLangs->viewport()->mapToGlobal(pos));
    });
    // Every command changes what the others may do.
    for (QAction *x : FItems->Actions->findChildren<QAction *>())
        connect(x, &QAction::triggered, this, [this] { UpdateActions(); }, Qt::QueuedConnection);
    connect(miEdit, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
}
