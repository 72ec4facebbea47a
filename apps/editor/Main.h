#pragma once
// The main window of the editor and of the translator edition. It owns the
// views, actions, menus and panels; the data and the operations live in
// the headless TMainState. The window's code is split by concern:
// MainWindow.cpp (building the window), MainWindowStart.cpp (start,
// hand-over, close), MainWindowShell.cpp (caption, status bar, options,
// associations, help), MainWindowLanguage.cpp (user-interface language),
// MainWindowProjects.cpp (project commands, recent and projects lists),
// MainWindowLists.cpp (the side lists and the menu commands),
// MainWindowItems.cpp (the items grid and its commands).
#include "core/Settings.h"
#include "core/StartUp.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>

class QAction;
class QActionGroup;
class QCheckBox;
class QLabel;
class QLocalServer;
class QMenu;
class QProgressBar;
class QSplitter;
class TQvTabControl;
class TQvButtonedEdit;
class QTimer;
class QToolButton;
class TMainState;
class TMainWindowLinks;
class TLangFileListLink;
class TVirtualTreeView;
class TProjectsTreeView;
class TFilterStatusPanel;
class TItemsGrid;
class TMainWindowItems;
class TMainWindowEditing;
class TMainWindowSources;
class TMainWindowTranslate;

class TfrmZelSuite : public QMainWindow
{
    Q_OBJECT
public:
    // The window takes the settings file read at start (never null).
    explicit TfrmZelSuite(std::unique_ptr<TSettingsFile> settings, QWidget *splash = nullptr,
                          QWidget *parent = nullptr);
    ~TfrmZelSuite() override;

    TMainState &State() const { return *FState; }
    TSettingsFile &Settings() const { return *FSettings; }
    TMenuOptions &Options() { return FOptions; }
    const QStringList &RecentFiles() const { return FRecent; }

    // ------------------------------------------------ start and close (MainWindowStart.cpp)
    // The deferred start work (settings, projects list, first project).
    void TimerStartTimer();
    // Listens for later starts of the program; false when another
    // instance listens already.
    bool StartInstanceServer(const QString &serverName);
    // What a later start handed over: kind 0 activates, kind 1 carries its
    // arguments.
    void HandOver(int kind, const QStringList &arguments);
    void ActivateRunningInstance();
    TCommandLineFiles &CommandLine() { return FCommandLine; }
    // The application became active: outside changes of source files.
    void DoAppActivate();
    // Closes without the save question (ZEL_QUIT_AFTER_START).
    void CloseDiscarding();
    // An automatic translation run ended: the commands are enabled again,
    // and a window asked to close during the run closes now.
    void TranslationRunEnded();

    // ------------------------------------------------ shell (MainWindowShell.cpp)
    void SetModified(bool value);
    void UpdateMainCaption();
    void SetStatusText(const QString &text);
    void SetStatusProgress(int value);
    QString StatusPanelText(int panel) const;
    // Menu check marks from the options and back.
    void OptionsToMenu();
    void MenuToOptions();
    void miAssocFilesClick();
    void miRemoveAssocClick();
    void miNewInstanceClick();
    void acHelpTOCExecute();
    bool SaveSettingsNow();

    // ------------------------------------------------ language (MainWindowLanguage.cpp)
    void BuildLanguageMenu();
    // Switches the language; false (the previous texts and check mark
    // kept, the error shown) when it could not be loaded.
    bool miLanguageClick(const QString &code);
    void ApplyUILanguage();
    // The English language file from the texts compiled in.
    void WriteDefaultLanguageFile();

    // ------------------------------------------------ projects (MainWindowProjects.cpp)
    void acNewExecute();
    void acOpenExecute();
    void AddRecentFile(const QString &fileName, bool remove);
    void LoadRecentList();
    void vstProjectsDblClick();
    // Moves the projects list's first selected entry (0 up .. 3 right).
    void acMovePrjExecute(int direction);
    // The enabled states of every command (none that changes items or
    // the project while a batch runs).
    void UpdateActions();

    // Views and panels.
    TItemsGrid *vstLangs = nullptr;
    TVirtualTreeView *vstLangFiles = nullptr;
    TVirtualTreeView *vstVCL = nullptr;
    TVirtualTreeView *vstLib = nullptr;
    TVirtualTreeView *vstTags = nullptr;
    TProjectsTreeView *vstProjects = nullptr;
    // Tabs of the project panel: 0 languages, 1 sources, 2 projects,
    // 3 tags, 4 libraries.
    TQvTabControl *ptProject = nullptr;
    // The side lists' search boxes (above each list of the project panel)
    // and the tags page's "Show items without tags".
    TQvButtonedEdit *edSearchLangFiles = nullptr, *edSearchVclFiles = nullptr, *edSearchProjects = nullptr,
                    *edSearchTags = nullptr, *edSearchDetLib = nullptr;
    QWidget *pTagsMisc = nullptr;
    QCheckBox *cbTagsMisc = nullptr;
    TQvTabControl *ptDetail = nullptr;
    QSplitter *splMain = nullptr;
    QLabel *lbDetailCaption = nullptr;

    // Menus and actions.
    QMenu *pumLangs = nullptr, *pumTags = nullptr, *pumLib = nullptr;
    QAction *acAddTag = nullptr, *acDelTag = nullptr, *acRenTag = nullptr, *acTagColor = nullptr,
            *acNextTagged = nullptr, *acToggleTagTranslate = nullptr, *acClearItemTags = nullptr, *acInstLib = nullptr, *acDelLib = nullptr, *acEditLibFile = nullptr;
    // The item commands, the clipboard and search (MainWindowItems.cpp).
    TMainWindowItems &Items() const { return *FItems; }
    // The navigator, the item filter, the search boxes and the tips
    // (MainWindowEditing.cpp).
    TMainWindowEditing &Editing() const { return *FEditing; }
    // The source files and the Import command (MainWindowSources.cpp).
    TMainWindowSources &Sources() const { return *FSources; }
    // Automatic translation (MainWindowTranslate.cpp).
    TMainWindowTranslate &Translate() const { return *FTranslate; }

    QMenu *miFile = nullptr, *miEdit = nullptr, *miProject = nullptr, *miOptions = nullptr,
          *miLanguage = nullptr, *miHelp = nullptr, *miOpenRecent = nullptr, *pumOpen = nullptr,
          *miTagStyle = nullptr, *pumProjects = nullptr, *miTools = nullptr;
    QAction *acNew = nullptr, *acOpen = nullptr, *acSave = nullptr, *acSaveAs = nullptr, *acClose = nullptr,
            *acExit = nullptr, *miNewInstance = nullptr;
    QAction *acOpenPrj = nullptr, *acAddPrj = nullptr, *acAddPrjCurr = nullptr, *acAddPrjFld = nullptr,
            *acRenPrj = nullptr, *acDelPrj = nullptr, *acMovePrjUp = nullptr, *acMovePrjDn = nullptr,
            *acMovePrjLeft = nullptr, *acMovePrjRight = nullptr;
    QAction *acAddFile = nullptr, *acNewFile = nullptr, *acDelFile = nullptr, *acPropsLF = nullptr,
            *acPropsPRJ = nullptr;
    QAction *miOpenLast = nullptr, *miNavigFocusOnly = nullptr, *miEditOnType = nullptr, *miSaveUtf8 = nullptr,
            *miSaveByIDs = nullptr, *miSetImportedTag = nullptr, *miImportOnlyToTranslate = nullptr,
            *miSolveUnknownProps = nullptr, *miAddMissingProps = nullptr, *miNotifySrcMods = nullptr,
            *miAssocFiles = nullptr, *miRemoveAssoc = nullptr;
    QAction *acHelpTOC = nullptr, *acWebPage = nullptr, *acAbout = nullptr;
    QActionGroup *FTagStyleGroup = nullptr;
    QActionGroup *FLanguageGroup = nullptr;
    QTimer *TimerStart = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Status tips go to the last status panel (DoAppHint).
    bool event(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend class TMainWindowLinks;
    friend class TMainWindowItems;
    friend class TMainWindowEditing;
    friend class TMainWindowSources;
    void CreateActions();
    void CreateMenus();
    void CreatePanels();
    void CreateStatusBar();
    void ConnectLists();
    void CreateItems();
    void HideEditorCommands();
    void ConnectTagsAndLibs();
    // The property dialogs, the about box (MainWindowDialogs.cpp).
    void ConnectDialogs();
    // The tag-assignment sub-menu for the grid's focused cell.
    void BuildTagAssignMenu(QMenu *menu);
    void ConnectProjectsList();
    // The close query: the save question and "OnAppCloseQuery".
    bool FormCloseQuery();
    void FormClose();
    void ReadPlacement();
    TMainFormPlacement CurrentPlacement() const;
    void CheckLanguageEntry(const QString &code);
    // The tab captions from their pages' (translated) titles.
    void SyncTabCaptions();
    // The project panel tall enough for all its tabs.
    void FitProjectTabs();
    // Tag titles and notes from the language's "ZEL_TAG_" texts.
    void ApplyTagTexts(const QList<QPair<QString, QString>> &constants);
    void RebuildRecentMenus();
    void RefreshItemCounts();
    void ShowProjectsListMenu(const QPoint &pos);

    std::unique_ptr<TMainState> FState;
    std::unique_ptr<TMainWindowLinks> FLinks;
    std::unique_ptr<TLangFileListLink> FLangFileLink;
    std::unique_ptr<TMainWindowItems> FItems;
    std::unique_ptr<TMainWindowEditing> FEditing;
    std::unique_ptr<TMainWindowSources> FSources;
    std::unique_ptr<TMainWindowTranslate> FTranslate;
    std::unique_ptr<TSettingsFile> FSettings;
    TMenuOptions FOptions;
    QStringList FRecent;
    TCommandLineFiles FCommandLine;
    QPointer<QWidget> FSplash;
    QLocalServer *FServer = nullptr;
    QLabel *FStatusPanels[6] = {};
    // Panel 3's picture and button around its label.
    TFilterStatusPanel *FFilterPanel = nullptr;
    QProgressBar *FProgress = nullptr;
    QString FAppliedCode;
    bool FFirstShow = true;
    bool FStarted = false;
    bool FCheckingChanges = false;
    bool FDiscardOnClose = false;
    bool FClosed = false;
    // Asked to close while a translation run processed events (and
    // whether without the save question).
    bool FCloseAfterRun = false;
    bool FCloseAfterRunDiscarding = false;
};
