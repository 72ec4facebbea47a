// Building the main window: actions, menus, panels, status bar.
#include "Main.h"
#include "MainWindowEditing.h"
#include "MainWindowExport.h"
#include "MainWindowItems.h"
#include "MainWindowLinks.h"
#include "MainWindowSources.h"
#include "MainWindowTranslate.h"
#include "ProjectsTreeView.h"

#include "controls/QvEditCtrls.h"
#include "controls/QvGraphUtils.h"
#include "controls/QvTabCollection.h"
#include "core/LangFileList.h"
#include "core/MainState.h"
#include "core/ProjectsList.h"
#include "editing/ui/FilterStatusPanel.h"
#include "editing/ui/ItemCommandActions.h"
#include "editing/ui/ItemsGrid.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shared factory for the window's actions. The owner deletes the action, and the object name is
// the key under which findChild can find it. A hint serves as both tool tip and status tip;
// without one, Qt derives the tool tip from the caption.
QAction *MakeAction(QObject *owner, const char *name, const QString &caption, const QString &hint = {},
                    const QString &shortcut = {})
{
    auto *a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    }
    if (!shortcut.isEmpty())
        a->setShortcut(QKeySequence(shortcut));
    return a;
}

// An action with a check mark, used for the option entries and the tag styles. It starts
// unchecked; the constructor calls OptionsToMenu once the menus exist to bring in the stored
// options.
QAction *MakeOption(QObject *owner, const char *name, const QString &caption)
{
    QAction *a = MakeAction(owner, name, caption);
    a->setCheckable(true);
    return a;
}

// Commands of later work: present in the menus, not enabled yet.
QAction *Later(QObject *owner, const char *name, const QString &caption)
{
    QAction *a = MakeAction(owner, name, caption);
    a->setEnabled(false);
    return a;
}

} // namespace

TfrmZelSuite::TfrmZelSuite(std::unique_ptr<TSettingsFile> settings, QWidget *splash, QWidget *parent)
    : QMainWindow(parent), FState(std::make_unique<TMainState>()), FSettings(std::move(settings)), FSplash(splash)
{
    // Settings() dereferences this pointer without a check, so a null argument is replaced by a
    // fresh settings object.
    if (!FSettings)
        FSettings = std::make_unique<TSettingsFile>();
    // The links, and the helper objects created further down, receive the window while its views
    // and actions are still null pointers. Their constructors must not use those.
    FLinks = std::make_unique<TMainWindowLinks>(*this);
    setObjectName(QStringLiteral("frmZelSuite"));
    resize(1200, 720);
    setAcceptDrops(true);
    FCommandLine.Clear();
    FState->SetWindowLink(FLinks.get());
    FState->SetProjectLink(FLinks.get());
    FLangFileLink = std::make_unique<TLangFileListLink>(*FState);
    FState->SetLangFileListLink(FLangFileLink.get());
    // The hooks are shared state outside the window and these lambdas capture this, so the
    // destructor has to replace them before the window is gone.
    LangFileListHooks().ApplyItemsFilter = [this] { RefreshItemCounts(); };
    LangFileListHooks().SetStatusPanelText = [this](int panel, const QString &text) {
        // Panel 1 is the progress bar and has no label, and before CreateStatusBar has run no
        // panel has one. Text for such a panel, or for a number outside 0 to 5, is dropped.
        if (panel >= 0 && panel < 6 && FStatusPanels[panel])
            FStatusPanels[panel]->setText(text);
    };
    LangFileListHooks().HideStatusProgress = [this] { SetStatusProgress(-1); };
    // The painted colours follow the palette.
    LoadSystemColors(QApplication::palette());
    // The helpers must exist before CreateMenus, which puts actions of FItems, FSources and
    // FTranslate into the menus.
    FItems = std::make_unique<TMainWindowItems>(*this);
    FEditing = std::make_unique<TMainWindowEditing>(*this);
    FSources = std::make_unique<TMainWindowSources>(*this);
    FTranslate = std::make_unique<TMainWindowTranslate>(*this);

    // The order matters: the menus take the actions made first, and the panels reuse some of them
    // for the projects tool bar. The Connect steps follow once the views exist.
    CreateActions();
    CreateMenus();
    CreatePanels();
    CreateStatusBar();
    ConnectLists();
    FSources->ConnectList();
    CreateItems();
    FEditing->CreateWidgets();
    FTranslate->CreatePanel();
    ConnectTagsAndLibs();
    ConnectDialogs();
#ifdef ZEL_TRANSLATOR
    // Runs after the item commands, the project tabs and the connections have been set up, because
    // it disconnects, disables and hides parts of them.
    HideEditorCommands();
#endif
    OptionsToMenu();

    // The first tabs of both panels.
    ptProject->SetTabIndex(0);

    FState->CloseProject(false);
    LoadRecentList();
    // The English file from the texts compiled in, before any language
    // is applied.
    WriteDefaultLanguageFile();
    BuildLanguageMenu();
    ApplyUILanguage();
    UpdateMainCaption();

    // With this as the context object, Qt drops the connection when the window's QObject part is
    // destroyed. The destructor still cuts it earlier, before the members go.
    connect(qApp, &QApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive)
            DoAppActivate();
    });
    // Parsed before the timer is started, so the deferred start work finds the command line ready.
    FCommandLine.ParseCommandLine(QCoreApplication::arguments());
    TimerStart = new QTimer(this);
    TimerStart->setObjectName(QStringLiteral("TimerStart"));
    // Fires once, about 20 ms after the event loop gets to run. The start work therefore never
    // runs inside the constructor, and the caller can show the window first.
    TimerStart->setSingleShot(true);
    TimerStart->setInterval(20);
    connect(TimerStart, &QTimer::timeout, this, &TfrmZelSuite::TimerStartTimer);
    TimerStart->start();
}

// Takes the window apart in a fixed order while FState is still alive. Left to themselves, the
// child widgets would be deleted by the QWidget base class, which happens only after the members,
// including FState, have been destroyed.
TfrmZelSuite::~TfrmZelSuite()
{
    // Otherwise a change of the application state during the teardown could still call
    // DoAppActivate on a window whose helpers are already gone.
    disconnect(qApp, nullptr, this, nullptr);
    // The commands go before the grid they ask, the views before the
    // trees they show.
    FItems.reset();
    // Both calls need their helper objects, so the panel and the widgets go first and the objects
    // themselves are reset only after the central widget has been deleted.
    FTranslate->DestroyPanel();
    FEditing->DestroyWidgets();
    // takeCentralWidget hands the splitter over to the caller, so it must be deleted here. Its
    // children go with it: the project panel with the lists, and the items grid. These views hold
    // pointers to trees inside FState.
    delete takeCentralWidget();
    FEditing.reset();
    FSources.reset();
    FTranslate.reset();
    // Empty hooks replace the lambdas that captured this, so a later call cannot reach the
    // destroyed window.
    LangFileListHooks() = TLangFileListHooks();
    // Members are destroyed in reverse order of declaration, so FState outlives both link objects.
    // Clearing its pointers keeps it from calling a link that no longer exists while it shuts
    // down.
    FState->SetWindowLink(nullptr);
    FState->SetProjectLink(nullptr);
    FState->SetLangFileListLink(nullptr);
}

// Only creates the window's own commands; it neither connects them nor adds them to a menu.
// CreateMenus and CreatePanels dereference or add these pointers, so a new action used there must
// be created here first.
void TfrmZelSuite::CreateActions()
{
    acNew = MakeAction(this, "acNew", tr("&New project"), tr("Create a new project"), QStringLiteral("Ctrl+N"));
    acOpen = MakeAction(this, "acOpen", tr("&Open project..."), tr("Open a project file"), QStringLiteral("Ctrl+O"));
    acSave = MakeAction(this, "acSave", tr("&Save project"), tr("Save the project"), QStringLiteral("Ctrl+S"));
    acSaveAs = MakeAction(this, "acSaveAs", tr("Save project &as..."), tr("Save the project under another name"));
    acClose = MakeAction(this, "acClose", tr("&Close project"), tr("Close the project"));
    acExit = MakeAction(this, "acExit", tr("E&xit"), tr("Close the application"));
    miNewInstance = MakeAction(this, "miNewInstance", tr("New &window"), tr("Start another program window"));

    acOpenPrj = MakeAction(this, "acOpenPrj", tr("Open"), tr("Open the selected project"));
    acAddPrj = MakeAction(this, "acAddPrj", tr("Add projects..."), tr("Add project files to the list"));
    acAddPrjCurr = MakeAction(this, "acAddPrjCurr", tr("Add current project"), tr("Add the open project to the list"));
    acAddPrjFld = MakeAction(this, "acAddPrjFld", tr("Add folder"), tr("Add a folder to the list"));
    acRenPrj = MakeAction(this, "acRenPrj", tr("Rename folder"), tr("Rename the selected folder"));
    acDelPrj = MakeAction(this, "acDelPrj", tr("Remove"), tr("Remove the selected entries from the list"));
    acMovePrjUp = MakeAction(this, "acMovePrjUp", tr("Move up"), tr("Move the entry up"));
    acMovePrjDn = MakeAction(this, "acMovePrjDn", tr("Move down"), tr("Move the entry down"));
    acMovePrjLeft = MakeAction(this, "acMovePrjLeft", tr("Move out"), tr("Move the entry out of its folder"));
    acMovePrjRight = MakeAction(this, "acMovePrjRight", tr("Move in"), tr("Move the entry into the folder above"));

    acAddFile = MakeAction(this, "acAddFile", tr("Add language files..."), tr("Add language files"));
    acNewFile = MakeAction(this, "acNewFile", tr("New language file..."), tr("New language file"));
    acDelFile = MakeAction(this, "acDelFile", tr("Remove language file"), tr("Remove the language file"));
    acPropsLF = MakeAction(this, "acPropsLF", tr("Language file properties..."), tr("Properties of the language file"));
    acPropsPRJ = MakeAction(this, "acPropsPRJ", tr("Project properties..."), tr("Properties of the project"));

    miOpenLast = MakeOption(this, "miOpenLast", tr("Open last project at start"));
    miNavigFocusOnly = MakeOption(this, "miNavigFocusOnly", tr("Navigator only focuses items"));
    miEditOnType = MakeOption(this, "miEditOnType", tr("Edit on typing"));
    miSaveUtf8 = MakeOption(this, "miSaveUtf8", tr("Save files in UTF-8"));
    miSaveByIDs = MakeOption(this, "miSaveByIDs", tr("Save items sorted by IDs"));
    miSetImportedTag = MakeOption(this, "miSetImportedTag", tr("Tag imported items"));
    miImportOnlyToTranslate = MakeOption(this, "miImportOnlyToTranslate", tr("Import only into values to translate"));
    miSolveUnknownProps = MakeOption(this, "miSolveUnknownProps", tr("Ask about unknown properties"));
    miAddMissingProps = MakeOption(this, "miAddMissingProps", tr("Add missing known properties"));
    miNotifySrcMods = MakeOption(this, "miNotifySrcMods", tr("Notify source file modifications"));
    miAssocFiles = MakeAction(this, "miAssocFiles", tr("Associate file types"), tr("Open .zpj and .lng files with this program"));
    miRemoveAssoc = MakeAction(this, "miRemoveAssoc", tr("Remove file associations"));

    acHelpTOC = MakeAction(this, "acHelpTOC", tr("&Contents"), tr("Show the help"), QStringLiteral("F1"));
    acWebPage = MakeAction(this, "acWebPage", tr("&Web page"), QStringLiteral(ZEL_WEB_PAGE));
    // With an empty ZEL_WEB_PAGE the entry stays in the Help menu but cannot be chosen, and
    // MakeAction sets no hint for it.
    acWebPage->setEnabled(!QStringLiteral(ZEL_WEB_PAGE).isEmpty());
    acAbout = MakeAction(this, "acAbout", tr("&About..."));
}

void TfrmZelSuite::CreateMenus()
{
    miFile = menuBar()->addMenu(tr("&File"));
    miFile->setObjectName(QStringLiteral("miFile"));
    miFile->addAction(acNew);
    miFile->addAction(acOpen);
    miOpenRecent = miFile->addMenu(tr("Open &recent"));
    miOpenRecent->setObjectName(QStringLiteral("miOpenRecent"));
    miFile->addAction(acSave);
    miFile->addAction(acSaveAs);
    miFile->addAction(acClose);
    miFile->addSeparator();
#ifndef ZEL_TRANSLATOR
    miFile->addAction(FSources->acImport);
#endif
    // The File and the Project menu share this one set of actions, so it is created once here,
    // before either menu needs it.
    const TExportActions exportActions = CreateExportActions(this, *FState);
    miFile->addAction(exportActions.acExport);
    miFile->addSeparator();
    miFile->addAction(miNewInstance);
    miFile->addAction(acExit);

    miEdit = menuBar()->addMenu(tr("&Edit"));
    miEdit->setObjectName(QStringLiteral("miEdit"));
    // The Edit menu and the tool bar below use the same action objects. Enabling, renaming or
    // hiding one changes it in both places.
    TItemCommandActions &ia = *FItems->Actions;
    for (QAction *a : {ia.acInsert, ia.acEdit, ia.acDuplicate, ia.acDelete, ia.acClear})
        miEdit->addAction(a);
    miEdit->addSeparator();
    for (QAction *a : {ia.acCut, ia.acCopy, ia.acCopyAsText, ia.acPaste, ia.acPasteByIDs, ia.acPasteByRows})
        miEdit->addAction(a);
    miEdit->addSeparator();
    for (QAction *a : {ia.acSearch, ia.acReplace, ia.acSearchNext})
        miEdit->addAction(a);
    miEdit->addSeparator();
    miEdit->addAction(FTranslate->acTranslate);

    miProject = menuBar()->addMenu(tr("&Project"));
    miProject->setObjectName(QStringLiteral("miProject"));
    miProject->addAction(acAddFile);
    miProject->addAction(acNewFile);
    miProject->addAction(acDelFile);
    miProject->addAction(acPropsLF);
    miProject->addSeparator();
#ifndef ZEL_TRANSLATOR
    miProject->addAction(FSources->acAddVCL);
    miProject->addAction(FSources->acAddVCLFolder);
    miProject->addAction(Later(this, "acConstsUnit", tr("Constants unit...")));
    miProject->addAction(exportActions.miClassLibMan);
#endif
    miProject->addAction(exportActions.acLibAddConst);
    miProject->addAction(exportActions.acLibAddMess);
    miProject->addAction(acPropsPRJ);

    // The enabled states are brought up to date just before either menu opens, since both contain
    // export actions. The lambda copies the structure because the local one ends with this method;
    // the copy still points to the same actions.
    for (QMenu *menu : {miFile, miProject})
        connect(menu, &QMenu::aboutToShow, this, [this, exportActions] { UpdateExportActions(exportActions, *FState); });

    miOptions = menuBar()->addMenu(tr("&Options"));
    miOptions->setObjectName(QStringLiteral("miOptions"));
    for (QAction *a : {miOpenLast, miNavigFocusOnly, miEditOnType, miSaveUtf8, miSaveByIDs, miSetImportedTag,
                       miImportOnlyToTranslate, miSolveUnknownProps, miAddMissingProps, miNotifySrcMods})
        miOptions->addAction(a);
    miTagStyle = miOptions->addMenu(tr("Tag style"));
    miTagStyle->setObjectName(QStringLiteral("miTagStyle"));
    // A new QActionGroup is exclusive by default, so checking one tag style unchecks the previous
    // one.
    FTagStyleGroup = new QActionGroup(this);
    int style = 0;
    for (const auto &[name, caption] : std::initializer_list<std::pair<const char *, QString>>{
             {"miTagStyleLabel", tr("Label")}, {"miTagStyleFlag", tr("Flag")}, {"miTagStyleCircle", tr("Circle")}}) {
        QAction *a = MakeOption(this, name, caption);
        // The position in the list becomes the stored number: Label 0, Flag 1, Circle 2.
        // Reordering the entries or inserting one in between changes what the numbers mean.
        a->setData(style++);
        FTagStyleGroup->addAction(a);
        miTagStyle->addAction(a);
    }
    miOptions->addSeparator();
    miOptions->addAction(miAssocFiles);
    miOptions->addAction(miRemoveAssoc);

    miLanguage = menuBar()->addMenu(tr("&Language"));
    miLanguage->setObjectName(QStringLiteral("miLanguage"));
    // The menu and its group stay empty here. They have to exist before the constructor reaches
    // its language steps, and the group allows one marked language at a time.
    FLanguageGroup = new QActionGroup(this);
    FLanguageGroup->setExclusive(true);

    miHelp = menuBar()->addMenu(tr("&Help"));
    miHelp->setObjectName(QStringLiteral("miHelp"));
    miHelp->addAction(acHelpTOC);
    miHelp->addAction(acWebPage);
    miHelp->addAction(acAbout);

    QToolBar *tb = addToolBar(tr("Main"));
    tb->setObjectName(QStringLiteral("tbMain"));
    tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tb->setMovable(false);
    tb->addAction(acNew);
    pumOpen = new QMenu(this);
    pumOpen->setObjectName(QStringLiteral("pumOpen"));
    acOpen->setMenu(pumOpen);
    tb->addAction(acOpen);
    // MenuButtonPopup splits the button: a click on its main part triggers the command, and the
    // arrow beside it opens the menu. The cast gives null if the tool bar uses another kind of
    // widget for the action, and the mode is then left alone.
    if (auto *b = qobject_cast<QToolButton *>(tb->widgetForAction(acOpen)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    tb->addAction(acSave);
    tb->addAction(acClose);
    tb->addSeparator();
    tb->addAction(ia.acInsert);
    if (auto *b = qobject_cast<QToolButton *>(tb->widgetForAction(ia.acInsert)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    for (QAction *a : {ia.acEdit, ia.acDelete})
        tb->addAction(a);
    tb->addSeparator();
    tb->addAction(ia.acSearch);

    // These are the same actions the projects tool bar shows in part. The menu is only prepared
    // here; the view's custom context menu policy, set in CreatePanels, leaves showing a menu to
    // the window.
    pumProjects = new QMenu(this);
    pumProjects->setObjectName(QStringLiteral("pumProjects"));
    for (QAction *a : {acOpenPrj, acAddPrj, acAddPrjCurr, acAddPrjFld, acRenPrj, acDelPrj})
        pumProjects->addAction(a);
    pumProjects->addSeparator();
    for (QAction *a : {acMovePrjUp, acMovePrjDn, acMovePrjLeft, acMovePrjRight})
        pumProjects->addAction(a);
}

void TfrmZelSuite::CreatePanels()
{
    TMainState &s = *FState;
    // Creates a view on a tree that belongs to FState; the view only gets a pointer to it and must
    // be deleted first. Uniform row heights let Qt measure a single row for the whole list, so
    // rows of different heights must not be added. The window is only a first parent: the page
    // layout takes the view over later.
    auto makeList = [this](TVirtualTreeBase *tree, const char *name) -> TVirtualTreeView * {
        auto *v = new TSideListView(tree, this);
        v->setObjectName(QString::fromLatin1(name));
        v->setSelectionMode(QAbstractItemView::ExtendedSelection);
        v->setUniformRowHeights(true);
        return v;
    };
    vstLangFiles = makeList(&s.vstLangFiles, "vstLangFiles");
    vstVCL = makeList(&s.vstVCL, "vstVCL");
    vstLib = makeList(&s.vstLib, "vstLib");
    vstTags = makeList(&s.vstTags, "vstTags");
    vstProjects = new TProjectsTreeView(&s.vstProjects, this);
    vstProjects->setObjectName(QStringLiteral("vstProjects"));
    vstProjects->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vstProjects->setAcceptDrops(true);
    // In a scroll area the drag and drop events arrive at the viewport, so it has to accept drops
    // as well as the view itself.
    vstProjects->viewport()->setAcceptDrops(true);
    vstProjects->setContextMenuPolicy(Qt::CustomContextMenu);
    // Only the projects list shows expand marks at its top level; the other four are drawn as flat
    // lists. The cast gives all the elements the one type the braced list needs.
    for (TVirtualTreeView *v : {vstLangFiles, vstVCL, vstLib, vstTags, static_cast<TVirtualTreeView *>(vstProjects)})
        v->setRootIsDecorated(v == vstProjects);
    vstVCL->setHeaderHidden(true);
    vstLib->setHeaderHidden(true);
    vstProjects->setHeaderHidden(true);

    // Each list's page: its search box right-aligned above it (the
    // projects list under its tool bar, the tags list over "Show items
    // without tags").
    auto page = [this](const char *name, TQvButtonedEdit *&edit, const char *editName, QWidget *list,
                       QWidget *above = nullptr, QWidget *below = nullptr) {
        // Stacks the optional widget above, the search box, the list and the optional widget
        // below. The edit parameter is a reference to a member pointer, so the new box lands
        // directly in a field such as edSearchTags.
        auto *p = new QWidget(this);
        p->setObjectName(QString::fromLatin1(name));
        auto *lay = new QVBoxLayout(p);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(2);
        if (above)
            lay->addWidget(above);
        edit = NewSearchBox(p, QString::fromLatin1(editName));
        edit->setMinimumWidth(121);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(2, 2, 2, 0);
        // The stretches 1 and 2 give the box about two thirds of the row, flush right: of 300 free
        // pixels it gets 200. With 150 free its share would be 100, so the minimum width of 121
        // wins and the gap shrinks to 29.
        row->addStretch(1);
        row->addWidget(edit, 2);
        lay->addLayout(row);
        // Only the list has a stretch, so it takes the height that the tool bar, the search row
        // and the check box leave over.
        lay->addWidget(list, 1);
        if (below)
            lay->addWidget(below);
        return p;
    };
    auto *ptb = new QToolBar(this);
    ptb->setObjectName(QStringLiteral("tbProjects"));
    ptb->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction *a : {acAddPrj, acAddPrjFld, acDelPrj})
        ptb->addAction(a);
    pTagsMisc = new QWidget(this);
    pTagsMisc->setObjectName(QStringLiteral("pTagsMisc"));
    auto *misc = new QVBoxLayout(pTagsMisc);
    misc->setContentsMargins(4, 2, 4, 2);
    cbTagsMisc = new QCheckBox(tr("Show items without tags"), pTagsMisc);
    cbTagsMisc->setObjectName(QStringLiteral("cbTagsMisc"));
    // Takes the starting value from the state. This happens before the Connect steps of the
    // constructor, so no handler of theirs reacts to it.
    cbTagsMisc->setChecked(s.ShowItemsWithoutTags);
    misc->addWidget(cbTagsMisc);
    QWidget *langFilesPage = page("tsLangFiles", edSearchLangFiles, "edSearchLangFiles", vstLangFiles);
    QWidget *vclPage = page("tsVCLFiles", edSearchVclFiles, "edSearchVclFiles", vstVCL);
    QWidget *projectsPage = page("tsProjects", edSearchProjects, "edSearchProjects", vstProjects, ptb);
    QWidget *tagsPage = page("tsTags", edSearchTags, "edSearchTags", vstTags, nullptr, pTagsMisc);
    QWidget *libPage = page("tsLibs", edSearchDetLib, "edSearchDetLib", vstLib);

    // The project panel: a strip on its right side with vertical captions
    // under small images, one tab per list.
    ptProject = new TQvTabControl(this);
    ptProject->setObjectName(QStringLiteral("ptProject"));
    ptProject->SetTabOrientation(toRight);
    ptProject->SetTextOrientation(orVertical);
    ptProject->SetImagePosition(ipTop);
    ptProject->SetImageMargin(1);
    ptProject->SetTabWidth(24);
    ptProject->SetMarginStart(25);
    ptProject->SetTabHints(true);
    ptProject->SetHotTrackColor(clHighlight);
    ptProject->SetEnlargeCurrentTab(false);
    ptProject->SetShowFullFrame(false);
    ptProject->SetShowShadow(false);
    ptProject->SetUseGradients(false);
    ptProject->SetColor(clWindow);
    ptProject->SetBackgroundColor(clBtnFace);
    ptProject->TabColors().SetUnselected(clBtnFace);
    ptProject->SetTabStyle(tsModernRounded);
    // Owned by the window: the tab control goes first.
    auto *images = new TQvImageList(QSize(16, 16), this);
    // The order must match the pages array below, because the tabs count their image index up from
    // 0: the file icon goes to Languages, the drive icon to Libraries. A new page needs an icon at
    // the same position.
    const QStyle::StandardPixmap glyphs[] = {QStyle::SP_FileIcon, QStyle::SP_FileDialogDetailedView,
                                             QStyle::SP_DirIcon, QStyle::SP_FileDialogInfoView,
                                             QStyle::SP_DriveHDIcon};
    for (QStyle::StandardPixmap g : glyphs)
        images->Add(style()->standardIcon(g).pixmap(16, 16));
    ptProject->SetImages(images);
    // The page's window title holds its caption, so that the language
    // files translate it like any other caption (SyncTabCaptions).
    const std::pair<QWidget *, QString> pages[] = {{langFilesPage, tr("Languages")},
                                                   {vclPage, tr("Sources")},
                                                   {projectsPage, tr("Projects")},
                                                   {tagsPage, tr("Tags")},
                                                   {libPage, tr("Libraries")}};
    // BeginUpdate and EndUpdate enclose the adding of all the tabs and must stay paired.
    ptProject->Tabs().BeginUpdate();
    int image = 0;
    for (const auto &[page, caption] : pages) {
        // The page becomes a child of the tab control and is deleted with it, which is how the
        // destructor gets rid of the lists through the central widget. In Qt, setParent also hides
        // a widget, so it does not show up by itself.
        page->setParent(ptProject);
        page->setWindowTitle(caption);
        TQvTabCollectionItem &tab = ptProject->Tabs().Add();
        tab.SetCaption(caption);
        // The caption doubles as the tab's hint, for which SetTabHints was switched on above.
        tab.SetHint(caption);
        tab.SetImageIndex(image++);
        tab.SetControl(page);
    }
    ptProject->Tabs().EndUpdate();

    vstLangs = new TItemsGrid(s, this);
    vstLangs->setObjectName(QStringLiteral("vstLangs"));
    vstLangs->setUniformRowHeights(true);

    auto *detail = new QWidget(this);
    auto *dl = new QVBoxLayout(detail);
    dl->setContentsMargins(0, 0, 0, 0);
    lbDetailCaption = new QLabel(detail);
    lbDetailCaption->setObjectName(QStringLiteral("lbDetailCaption"));
    QFont f = lbDetailCaption->font();
    f.setBold(true);
    // Two points above the default size: a 9 point font gives an 11 point caption.
    f.setPointSizeF(f.pointSizeF() + 2);
    lbDetailCaption->setFont(f);
    dl->addWidget(lbDetailCaption);
    dl->addWidget(vstLangs);
    // The detail panel below the grid: a strip at the bottom; hidden
    // until a page of its own is shown.
    ptDetail = new TQvTabControl(this);
    ptDetail->setObjectName(QStringLiteral("ptDetail"));
    ptDetail->SetTabOrientation(toBottom);
    ptDetail->SetTabHeight(19);
    ptDetail->SetMarginStart(4);
    ptDetail->SetHotTrackColor(clHighlight);
    ptDetail->SetEnlargeCurrentTab(false);
    ptDetail->SetShowFullFrame(false);
    ptDetail->SetShowShadow(false);
    ptDetail->SetUseGradients(false);
    ptDetail->SetColor(clWindow);
    ptDetail->SetBackgroundColor(clBtnFace);
    ptDetail->TabColors().SetUnselected(clBtnFace);
    ptDetail->SetTabStyle(tsModernRounded);
    ptDetail->hide();
    auto *splDetail = new QSplitter(Qt::Vertical, this);
    splDetail->setObjectName(QStringLiteral("splDetail"));
    splDetail->addWidget(detail);
    splDetail->addWidget(ptDetail);
    // Extra height goes to the grid when the window grows; the detail panel has a stretch factor
    // of 0 and keeps its height.
    splDetail->setStretchFactor(0, 1);

    splMain = new QSplitter(Qt::Horizontal, this);
    splMain->setObjectName(QStringLiteral("splMain"));
    splMain->addWidget(ptProject);
    splMain->addWidget(splDetail);
    // Likewise for the width: the grid's side grows with the window and the project panel keeps
    // its size.
    splMain->setStretchFactor(1, 1);
    // 370 and 830 add up to the 1200 pixels the constructor gives the window. For another total
    // QSplitter shares out the space in the same proportion.
    splMain->setSizes({370, 830});
    // The window now owns the splitter, and through it both panels and the grid.
    setCentralWidget(splMain);
}

#ifdef ZEL_TRANSLATOR
// A translator works on the values only: the commands that change which
// items the project has, the source files and the import options are
// hidden and do nothing.
void TfrmZelSuite::HideEditorCommands()
{
    TItemCommandActions &ia = *FItems->Actions;
    for (QAction *a : {ia.acInsert, ia.acInsProp, ia.acInsConst, ia.acInsMess, ia.acDuplicate, ia.acDelete}) {
        // Removes every connection from this signal to the command object. Hiding and disabling
        // alone would not last, since an action can be enabled again later; without the connection
        // its trigger no longer reaches the command object.
        disconnect(a, &QAction::triggered, &ia, nullptr);
        a->setVisible(false);
        a->setEnabled(false);
    }
    // These options are only hidden. They stay valid objects, so OptionsToMenu, which the
    // constructor calls afterwards, can still work with them.
    for (QAction *a : {miSetImportedTag, miImportOnlyToTranslate, miSolveUnknownProps, miAddMissingProps})
        a->setVisible(false);
    // Index 1 is the Sources page, the second one added in CreatePanels. Changing the order of the
    // pages there means changing this number too.
    ptProject->Tabs().Items(1).SetVisible(false);
    // Looked up by object name because the window keeps no pointer to this action; if none has
    // that name, nothing happens.
    if (auto *show = findChild<QAction *>(QStringLiteral("miShowVCLFiles")))
        show->setVisible(false);
}
#endif

// Creates the six panels from left to right, with the loop index as the panel number that the
// status hook uses. Panel 1 is the progress bar and leaves its slot in FStatusPanels null, so code
// that uses the array must check for null.
void TfrmZelSuite::CreateStatusBar()
{
    // Widths in pixels; 0 means no fixed width. The first five take 644 together, so in a window
    // 1200 wide the last panel gets at most about 556.
    static const int widths[6] = {256, 100, 128, 96, 64, 0};
    for (int i = 0; i < 6; ++i) {
        if (i == 1) {
            FProgress = new QProgressBar(this);
            FProgress->setObjectName(QStringLiteral("pbStatus"));
            FProgress->setRange(0, 100);
            FProgress->setValue(0);
            FProgress->setTextVisible(false);
            FProgress->setFixedWidth(widths[i]);
            statusBar()->addWidget(FProgress);
            continue;
        }
        if (i == 3) {
            // The filter panel: a button while the grid is filtered.
            FFilterPanel = new TFilterStatusPanel(QStringLiteral("sbPanel3"), this);
            FFilterPanel->setFixedWidth(widths[i]);
            // The slot holds the label inside the filter panel, so text for panel 3 is set in the
            // same way as for the plain labels.
            FStatusPanels[i] = FFilterPanel->TextLabel();
            statusBar()->addWidget(FFilterPanel);
            continue;
        }
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("sbPanel%1").arg(i));
        if (widths[i] > 0)
            l->setFixedWidth(widths[i]);
        if (i == 2 || i == 4)
            l->setAlignment(Qt::AlignCenter);
        FStatusPanels[i] = l;
        // Only the last panel has a stretch and fills the rest of the bar.
        statusBar()->addWidget(l, i == 5 ? 1 : 0);
    }
}
