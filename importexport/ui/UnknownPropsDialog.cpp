/*
 * Lets the user sort the manager's unknown classes and properties into rules, one tree node at a
 * time. FillTree copies FManager.Unknown in order, so a node's position in the tree is also its
 * index in the manager. AddSelected passes these positions to the manager and then rebuilds the
 * tree from what is left. Each sorting step reaches the manager at once; the bottom buttons only
 * end the dialog with a code, which TUnknownPropsDialogPrompt::Ask hands to its caller.
 */
#include "importexport/ui/UnknownPropsDialog.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The manager is kept by reference and must outlive the dialog. FillTree has to come last:
// selecting a node fires currentItemChanged, and UpdateButtons then touches the three side
// buttons.
TfrmUnknownProps::TfrmUnknownProps(TClassLibManager &manager, const QString &formClass, const QString &fileName,
                                   QWidget *parent)
    : QDialog(parent), FManager(manager)
{
    setWindowTitle(QStringLiteral("Unknown properties"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("These properties of the form are not covered by the class library. "
                                            "Sort them into known (translatable) or ignored ones, then save."),
                             this);
    title->setWordWrap(true);
    layout->addWidget(title);
    // Without a file name the label is the class alone; otherwise it reads like "TMainForm
    // (Main.dfm)", with the folder cut off.
    lbForm = new QLabel(fileName.isEmpty() ? formClass
                                           : formClass + QStringLiteral(" (") + QFileInfo(fileName).fileName() + u')',
                        this);
    lbForm->setObjectName(QStringLiteral("lbForm"));
    layout->addWidget(lbForm);

    auto *middle = new QHBoxLayout;
    tvUnknown = new QTreeWidget(this);
    tvUnknown->setObjectName(QStringLiteral("tvUnknown"));
    tvUnknown->setHeaderLabels({QStringLiteral("Class / property")});
    tvUnknown->header()->setStretchLastSection(true);
    middle->addWidget(tvUnknown, 1);
    auto *side = new QVBoxLayout;
    btnKnown = new QPushButton(QStringLiteral("&Known property"), this);
    btnIgnored = new QPushButton(QStringLiteral("I&gnored property"), this);
    btnSkipClass = new QPushButton(QStringLiteral("&Skip objects"), this);
    btnKnown->setToolTip(QStringLiteral("The property is translatable: its values become items"));
    btnIgnored->setToolTip(QStringLiteral("The property is not translatable"));
    btnSkipClass->setToolTip(QStringLiteral("Skip every object of the class (for a property: the objects whose "
                                            "property has this value)"));
    for (QPushButton *b : {btnKnown, btnIgnored, btnSkipClass})
        side->addWidget(b);
    side->addStretch();
    middle->addLayout(side);
    layout->addLayout(middle, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnIgnoreAll = new QPushButton(QStringLiteral("Ignore all"), this);
    btnIgnore = new QPushButton(QStringLiteral("Ignore"), this);
    btnIgnoreAll->setToolTip(QStringLiteral("Do not ask again for the other forms of this import"));
    for (QPushButton *b : {btnSave, btnIgnoreAll, btnIgnore}) {
        // Push buttons in a QDialog are auto-default at first. Turned off here, so that focus on
        // Ignore all or Ignore does not take the Enter key away from Save.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    btnSave->setDefault(true);
    layout->addLayout(bottom);

    // The numbers are rule categories: 1 known, 2 ignored, 0 skipped classes.
    connect(btnKnown, &QPushButton::clicked, this, [this] { AddSelected(1); });
    connect(btnIgnored, &QPushButton::clicked, this, [this] { AddSelected(2); });
    connect(btnSkipClass, &QPushButton::clicked, this, [this] { AddSelected(0); });
    connect(btnSave, &QPushButton::clicked, this, [this] { done(kUnknownPropsSaved); });
    connect(btnIgnoreAll, &QPushButton::clicked, this, [this] { done(kUnknownPropsIgnoreAll); });
    connect(btnIgnore, &QPushButton::clicked, this, [this] { done(kUnknownPropsCancel); });
    connect(tvUnknown, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    // The first press of a double click already makes the node current, so AddSelected acts on the
    // node under the mouse.
    connect(tvUnknown, &QTreeWidget::itemDoubleClicked, this, [this] { AddSelected(1); });
    resize(520, 420);
    FillTree();
}

// Deletes and recreates every node, so item pointers taken before the call are invalid after it;
// only indexes may be carried across.
void TfrmUnknownProps::FillTree()
{
    tvUnknown->clear();
    for (const TClassLibItem &c : FManager.Unknown) {
        auto *classItem = new QTreeWidgetItem(tvUnknown, {c.Name});
        for (const TClassLibItem &p : c.Children) {
            auto *propItem = new QTreeWidgetItem(classItem, {p.Name});
            propItem->setToolTip(0, p.Samples);
        }
        classItem->setExpanded(true);
    }
    if (tvUnknown->topLevelItemCount() > 0)
        tvUnknown->setCurrentItem(tvUnknown->topLevelItem(0)->childCount() > 0 ? tvUnknown->topLevelItem(0)->child(0)
                                                                                : tvUnknown->topLevelItem(0));
    // With an empty tree nothing gets selected, so this call is what disables the side buttons.
    UpdateButtons();
}

void TfrmUnknownProps::UpdateButtons()
{
    const bool any = tvUnknown->currentItem() != nullptr;
    for (QPushButton *b : {btnKnown, btnIgnored, btnSkipClass})
        b->setEnabled(any);
}

void TfrmUnknownProps::AddSelected(int category)
{
    QTreeWidgetItem *item = tvUnknown->currentItem();
    if (!item)
        return;
    // A class node is sent as its index with property -1. The second property of the first class
    // is sent as class 0, property 1.
    QTreeWidgetItem *classItem = item->parent() ? item->parent() : item;
    const int classIndex = tvUnknown->indexOfTopLevelItem(classItem);
    const int propertyIndex = item->parent() ? classItem->indexOfChild(item) : -1;
    // When the manager refuses, the tree and the selection stay as they were.
    if (!FManager.AddFromUnknown(classIndex, propertyIndex, category))
        return;
    // The next unknown node takes the place of the one that went.
    FillTree();
    // Both indexes date from before the rebuild. If property 2 of three was moved, two are left, 2
    // < 2 fails and the selection goes to child 0. If the last class went, classIndex is past the
    // end and the first node chosen by FillTree stays selected.
    if (classIndex < tvUnknown->topLevelItemCount()) {
        QTreeWidgetItem *next = tvUnknown->topLevelItem(classIndex);
        if (propertyIndex >= 0 && propertyIndex < next->childCount())
            next = next->child(propertyIndex);
        else if (next->childCount() > 0)
            next = next->child(0);
        tvUnknown->setCurrentItem(next);
    }
}

int TUnknownPropsDialogPrompt::Ask(TClassLibManager &manager, const QString &formClass, const QString &fileName)
{
    TfrmUnknownProps dialog(manager, formClass, fileName, FParent);
    const int result = dialog.exec();
    // Escape and the window's close button end a QDialog with its own Rejected code, so everything
    // but the two named results is reported as a cancel.
    return result == kUnknownPropsSaved || result == kUnknownPropsIgnoreAll ? result : kUnknownPropsCancel;
}
