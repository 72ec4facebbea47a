// The side lists and the items grid over the main state's trees, and the
// commands of the menus.
#include "Main.h"
#include "MainWindowLinks.h"
#include "ProjectsTreeView.h"

#include "core/LangFileList.h"
#include "core/MainState.h"
#include "editing/ui/ItemsGrid.h"
#include "platform/vtree/ui/VirtualTreeView.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>

namespace {

// Binds the side lists to the trees held by the main state and the menu actions to their commands.
// Each tree model gets callbacks that read the row's record for text and hint and pass checks and
// renames back to the main state, so the views hold no data of their own. File commands run on the
// state and are followed by UpdateActions, while option entries go through MenuToOptions. The tag
// titles and notes of a language are also spread over the tag rows here.
template <typename T> T &Rec(TVTNode *n)
{
    return TVirtualTree<T>::DataOf(n);
}

bool ShiftHeld()
{
    return QApplication::keyboardModifiers() & Qt::ShiftModifier;
}

} // namespace

// The callbacks keep a reference to *FState, so that object must outlive the tree models and must
// not be exchanged for another after this call.
void TfrmZelSuite::ConnectLists()
{
    TMainState &s = *FState;

    // The language files: file ID and language code.
    if (s.vstLangFiles.Header().Count() == 0) {
        TVTColumn c;
        c.Text = tr("File");
        c.Width = 160;
        s.vstLangFiles.Header().Add(c);
        c.Text = tr("Language");
        c.Width = 80;
        s.vstLangFiles.Header().Add(c);
    }
    TVirtualTreeModel *m = vstLangFiles->TreeModel();
    // A column below 0 stands for the row as a whole and is read as column 0.
    m->OnGetText = [](TVTNode *n, int column) { return LangFileRowText(Rec<TLangFileInfo>(n), std::max(0, column)); };
    m->OnGetHint = [](TVTNode *n, int) { return LangFileRowHint(Rec<TLangFileInfo>(n)); };
    // Checking a language file also repaints the items grid, not just this list. Shift is read at
    // the moment of the click and passed on with the row.
    m->OnChecked = [this, &s](TVTNode *n) {
        TLangFileActions(s).vstLangFilesChecked(n->Handle(), ShiftHeld());
        vstLangs->viewport()->update();
    };
    vstLangFiles->OnHeaderClick = [&s](int column) { TLangFileActions(s).vstLangFilesHeaderClick(column); };

    m = vstVCL->TreeModel();
    m->OnGetText = [](TVTNode *n, int) { return Rec<TVCLFileInfo>(n).DisplayName; };
    m->OnGetHint = [](TVTNode *n, int) { return Rec<TVCLFileInfo>(n).FileName; };

    m = vstLib->TreeModel();
    m->OnGetText = [](TVTNode *n, int) {
        const TLibraryInfo &l = Rec<TLibraryInfo>(n);
        return l.Title.isEmpty() ? l.FileName : l.Title;
    };
    m->OnGetHint = [](TVTNode *n, int) {
        const TLibraryInfo &l = Rec<TLibraryInfo>(n);
        return l.Description.isEmpty() ? l.FileName : l.Description + u'\n' + l.FileName;
    };
    m->OnChecked = [&s](TVTNode *n) { s.vstLibChecked(n->Handle()); };

    m = vstTags->TreeModel();
    m->OnGetText = [](TVTNode *n, int column) {
        const TLangTag &t = Rec<TLangTag>(n);
        if (column == 1)
            return QString::number(t.UsedCount);
        return t.Title.isEmpty() ? t.ID : t.Title;
    };
    m->OnGetHint = [](TVTNode *n, int) { return Rec<TLangTag>(n).Description; };
    m->OnChecked = [&s](TVTNode *n) { s.vstTagsChecked(n->Handle(), ShiftHeld()); };
    // Just the title can be edited in place; column 1 shows the use count, which is computed.
    m->OnEditing = [](TVTNode *, int column) { return column <= 0; };
    m->OnNewText = [&s](TVTNode *n, int, const QString &text) { s.RenameTag(n->Handle(), text); };

    // Must run before the loop below: it sets the projects list's OnIncrementalSearch, which the
    // loop copies to the other lists. Swapped, they would receive an empty handler.
    ConnectProjectsList();
    // Typing in a list searches it; the first status panel shows the text.
    for (TVirtualTreeView *v : {vstLangFiles, vstVCL, vstLib, vstTags})
        if (auto *list = qobject_cast<TSideListView *>(v))
            list->OnIncrementalSearch = vstProjects->OnIncrementalSearch;

    // File commands.
    connect(acNew, &QAction::triggered, this, &TfrmZelSuite::acNewExecute);
    connect(acOpen, &QAction::triggered, this, &TfrmZelSuite::acOpenExecute);
    connect(acSave, &QAction::triggered, this, [this] {
        FState->acSaveExecute();
        UpdateActions();
    });
    connect(acSaveAs, &QAction::triggered, this, [this] {
        FState->acSaveAsExecute();
        UpdateActions();
    });
    connect(acClose, &QAction::triggered, this, [this] {
        FState->acCloseExecute();
        UpdateActions();
    });
    // Goes through QWidget::close, so the window's close event can still refuse, just as with the
    // title bar's button.
    connect(acExit, &QAction::triggered, this, &QWidget::close);
    connect(miNewInstance, &QAction::triggered, this, &TfrmZelSuite::miNewInstanceClick);
    connect(acAddFile, &QAction::triggered, this, [this] {
        TLangFileActions(*FState).acAddFileExecute();
        UpdateActions();
    });
    connect(acNewFile, &QAction::triggered, this, [this] {
        TLangFileActions(*FState).acNewFileExecute();
        UpdateActions();
    });
    connect(acDelFile, &QAction::triggered, this, [this] {
        TLangFileActions(*FState).acDelFileExecute();
        UpdateActions();
    });
    connect(vstLangFiles->TreeModel(), &TVirtualTreeModel::treeSelectionChanged, this, [this] { UpdateActions(); });

    // Options.
    for (QAction *a : {miOpenLast, miSaveByIDs, miSetImportedTag, miImportOnlyToTranslate, miSolveUnknownProps,
                       miAddMissingProps, miNotifySrcMods})
        connect(a, &QAction::triggered, this, [this] { MenuToOptions(); });
    // The option is stored first, then the counts are refreshed, which applies the items filter
    // again once the editing part exists.
    connect(miNavigFocusOnly, &QAction::triggered, this, [this] {
        MenuToOptions();
        RefreshItemCounts();
    });
    // MenuToOptions does not tell the grid about this option; OptionsToMenu does, through
    // SetEditOnType.
    connect(miEditOnType, &QAction::triggered, this, [this] {
        MenuToOptions();
        OptionsToMenu();
    });
    connect(miSaveUtf8, &QAction::triggered, this, [this] {
        MenuToOptions();
        // The next save rewrites the files in the new encoding.
        if (!CurrentProject.FileName.isEmpty())
            SetModified(true);
        UpdateActions();
    });
    // The action's data is the style number. Tags are drawn in both the tag list and the grid, so
    // both are repainted.
    connect(FTagStyleGroup, &QActionGroup::triggered, this, [this](QAction *a) {
        FState->SetTagDrawStyle(a->data().toInt());
        MenuToOptions();
        vstTags->viewport()->update();
        vstLangs->viewport()->update();
    });
    connect(miAssocFiles, &QAction::triggered, this, &TfrmZelSuite::miAssocFilesClick);
    connect(miRemoveAssoc, &QAction::triggered, this, &TfrmZelSuite::miRemoveAssocClick);
    connect(acHelpTOC, &QAction::triggered, this, &TfrmZelSuite::acHelpTOCExecute);
    UpdateActions();
}

// Replaces both text lists completely, but a tag that the constants do not mention keeps the title
// and description it has.
void TfrmZelSuite::ApplyTagTexts(const QList<QPair<QString, QString>> &constants)
{
    TMainState &s = *FState;
    TagTitles.Clear();
    TagNotes.Clear();
    static const QString title = QStringLiteral("ZEL_TAG_"), note = QStringLiteral("ZEL_TAGNOTE_");
    // Neither prefix begins the other, since they differ after "ZEL_TAG", so the order of the two
    // tests does not matter. "ZEL_TAGNOTE_7" loses 12 characters and gives the ID "7"; "ZEL_TAG_7"
    // loses 8 and gives the same ID.
    for (const auto &[key, text] : constants) {
        if (key.startsWith(note, Qt::CaseInsensitive)) {
            const QString id = key.mid(note.size());
            if (TLangTag *t = s.GetTag(id))
                t->Description = text;
            TagNotes.Add(id + u'=' + text);
        } else if (key.startsWith(title, Qt::CaseInsensitive)) {
            const QString id = key.mid(title.size());
            if (TLangTag *t = s.GetTag(id)) {
                // An empty title falls back to the ID, so the row is never blank. The list entry
                // uses the tag's own spelling of its ID, not the one in the key; a text without a
                // matching tag is still recorded below.
                t->Title = text.isEmpty() ? t->ID : text;
                TagTitles.Add(t->ID + u'=' + t->Title);
            } else
                TagTitles.Add(id + u'=' + text);
        }
    }
    s.vstTags.Invalidate();
}
