// The tags list and the libraries list: their commands, context menus and
// double clicks.
#include "Main.h"

#include "core/MainState.h"
#include "editing/ui/ItemsGrid.h"
#include "platform/vtree/ui/VirtualTreeView.h"

#include <QAction>
#include <QMenu>

namespace {

QAction *ListAction(QObject *owner, const char *name, const QString &caption, const QString &hint = {})
{
    auto *a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setStatusTip(hint.isEmpty() ? caption : hint);
    a->setToolTip(hint.isEmpty() ? caption : hint);
    return a;
}

} // namespace

void TfrmZelSuite::ConnectTagsAndLibs()
{
    TMainState &s = *FState;
    acAddTag = ListAction(this, "acAddTag", tr("Add tag..."), tr("Add tag"));
    acDelTag = ListAction(this, "acDelTag", tr("Delete tag"), tr("Delete the selected tag"));
    acRenTag = ListAction(this, "acRenTag", tr("Rename tag"), tr("Rename the selected tag"));
    acTagColor = ListAction(this, "acTagColor", tr("Tag colour..."), tr("Change the colour of the selected tag"));
    acNextTagged = ListAction(this, "acNextTagged", tr("Go to next tagged item"),
                              tr("Focus the next item that has the selected tag"));
    auto *acCheckAllTags = ListAction(this, "miCheckAllTags", tr("Check all"));
    auto *acInvCheckTags = ListAction(this, "miInvCheckTags", tr("Invert checks"));
    auto *acUncheckOtherTags = ListAction(this, "miUncheckOtherTags", tr("Check only this tag"));
    acInstLib = ListAction(this, "acInstLib", tr("Install library..."), tr("Install library"));
    acDelLib = ListAction(this, "acDelLib", tr("Delete library"), tr("Delete the selected libraries"));
    acEditLibFile = ListAction(this, "acEditLibFile", tr("Edit library file"),
                               tr("Open the library file in the text editor"));

    auto focusedTag = [&s] { return s.vstTags.FocusedNode(); };
    connect(acAddTag, &QAction::triggered, this, [this, &s] {
        s.acAddTagHint = acAddTag->statusTip();
        s.acAddTagExecute();
        UpdateActions();
    });
    connect(acDelTag, &QAction::triggered, this, [this, &s] {
        s.acDelTagExecute();
        UpdateActions();
    });
    connect(acRenTag, &QAction::triggered, this, [this, &s] {
        const QModelIndex i = vstTags->TreeModel()->IndexOf(s.vstTags.FocusedNode(), 0);
        if (i.isValid())
            vstTags->edit(i);
    });
    connect(acTagColor, &QAction::triggered, this, [&s, focusedTag] { s.EditTagColor(focusedTag()); });
    connect(acNextTagged, &QAction::triggered, this, [this, &s, focusedTag] {
        if (s.GotoNextTaggedItem(focusedTag()))
            vstLangs->ScrollToNode(s.vstLangs.FocusedNode());
    });
    connect(acCheckAllTags, &QAction::triggered, this, [&s] { s.miCheckAllTagsClick(); });
    connect(acInvCheckTags, &QAction::triggered, this, [&s] { s.miInvCheckTagsClick(); });
    connect(acUncheckOtherTags, &QAction::triggered, this, [&s] { s.miUncheckOtherTagsClick(); });

    connect(acInstLib, &QAction::triggered, this, [this, &s] {
        s.acInstLibHint = acInstLib->statusTip();
        s.acInstLibExecute();
        UpdateActions();
    });
    connect(acDelLib, &QAction::triggered, this, [this, &s] {
        s.acDelLibExecute();
        UpdateActions();
    });
    connect(acEditLibFile, &QAction::triggered, this, [&s] { s.acEditLibFileExecute(); });

    pumTags = new QMenu(this);
    pumTags->setObjectName(QStringLiteral("pumTags"));
    for (QAction *a : {acAddTag, acRenTag, acTagColor, acDelTag})
        pumTags->addAction(a);
    pumTags->addSeparator();
    pumTags->addAction(acNextTagged);
    pumTags->addSeparator();
    for (QAction *a : {acCheckAllTags, acInvCheckTags, acUncheckOtherTags})
        pumTags->addAction(a);
    pumTags->addSeparator();
    pumTags->addMenu(miTagStyle);

    pumLib = new QMenu(this);
    pumLib->setObjectName(QStringLiteral("pumLib"));
    for (QAction *a : {acInstLib, acEditLibFile, acDelLib})
        pumLib->addAction(a);

    for (auto [view, menu] : {std::pair{vstTags, pumTags}, std::pair{vstLib, pumLib}}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view, menu](const QPoint &pos) {
            UpdateActions();
            menu->popup(view->viewport()->mapToGlobal(pos));
        });
        connect(view->TreeModel(), &TVirtualTreeModel::treeSelectionChanged, this, [this] { UpdateActions(); });
    }

    // A double click on a tag's count toggles the tag on the selected
    // items; elsewhere it goes to the next item with the tag. On a library
    // it opens the file.
    connect(vstTags, &QAbstractItemView::doubleClicked, this, [this, &s](const QModelIndex &index) {
        TVTNode *n = vstTags->TreeModel()->NodeOf(index);
        if (!n)
            return;
        const TNodeHandle tag = n->Handle();
        if (index.column() == 1) {
            s.ToggleTagOnItems(tag);
            vstLangs->viewport()->update();
        } else if (s.GotoNextTaggedItem(tag))
            vstLangs->ScrollToNode(s.vstLangs.FocusedNode());
    });
    connect(vstLib, &QAbstractItemView::doubleClicked, this, [&s] {
        if (s.acEditLibFileEnabled())
            s.acEditLibFileExecute();
    });

    // The project menu reaches both lists too.
    QMenu *tags = miProject->addMenu(tr("Tags"));
    tags->setObjectName(QStringLiteral("miTags"));
    tags->addActions(pumTags->actions());
    QMenu *libs = miProject->addMenu(tr("Libraries"));
    libs->setObjectName(QStringLiteral("miLibs"));
    libs->addActions(pumLib->actions());
    UpdateActions();
}
