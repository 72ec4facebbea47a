/*
 * Edits a tree cell through a combo box. The delegate asks its callback for a link, the link
 * builds and shows the combo, and the combo passes its keys to the link while its list is closed.
 * The link reports the end of an edit through editFinished; the delegate answers with commitData,
 * which comes back as setModelData and lets the link write the cell, and then with closeEditor.
 * The stopping flag and the combo's Link pointer are the shared state: once the edit has ended or
 * been cancelled, further calls through either do nothing.
 */
#include "core/ui/VTEdits.h"

#include "core/GlobalUtils.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

// ---------------------------------------------------------------- combo

void TVTComboEx::keyPressEvent(QKeyEvent *event)
{
    // An open list keeps its keys, so Up, Down and Enter choose an item there instead of ending
    // the edit.
    if (Link && !view()->isVisible() && Link->ProcessKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    // Tab and Escape that the link left alone are swallowed here, so they do not travel on to the
    // parent widget.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// ---------------------------------------------------------------- link

TComboEditLinkEx::TComboEditLinkEx(TColor color, int dropDownCount, int initialIndex, const QString &initialText,
                                   const QStringList &items, TComboEditStyle style)
    : FInitialIndex(initialIndex), FInitialText(initialText), FItems(items), FColor(color),
      FDropDownCount(dropDownCount), FStyle(style)
{
}

TComboEditLinkEx::~TComboEditLinkEx() = default;

bool TComboEditLinkEx::PrepareEdit(TVirtualTreeView *tree, TNodeHandle node, int column, QWidget *parent)
{
    // A failure must leave before the combo is built: createEditor deletes the link itself when
    // this returns false, which is right only as long as no combo owns it.
    if (!tree || !tree->Tree() || !tree->Tree()->IsValid(node))
        return false;
    FTree = tree;
    FNode = node;
    FColumn = column;
    FCombo = new TVTComboEx(parent ? parent : tree->viewport());
    FCombo->hide();
    FCombo->Link = this;
    setParent(FCombo); // the link goes with its combo
    FCombo->setEditable(FStyle == TComboEditStyle::csDropDown);
    if (FDropDownCount > 0)
        FCombo->setMaxVisibleItems(FDropDownCount);
    FCombo->setFont(tree->font());
    if (FColor != clNone && FColor != clDefault) {
        QPalette pal = FCombo->palette();
        pal.setColor(QPalette::Base, ColorToQColor(FColor));
        FCombo->setPalette(pal);
    }
    FCombo->addItems(FItems);
    // The start value comes from the index if it is in range, else from the initial text, else
    // from what the cell shows now.
    if (FInitialIndex >= 0 && FInitialIndex < FItems.size())
        FCombo->setCurrentIndex(FInitialIndex);
    else if (!FInitialText.isEmpty()) {
        const int i = FItems.indexOf(FInitialText);
        if (i >= 0) {
            FCombo->setCurrentIndex(i);
            // Keeps the index in step with the text, because EndEdit compares indexes for a plain
            // list. With items A, B and the initial text B it becomes 1, so closing on B writes
            // nothing.
            FInitialIndex = i;
        } else if (!FCombo->isEditable() && !FItems.isEmpty())
            FCombo->setCurrentIndex(0);
        else
            FCombo->setEditText(FInitialText);
    } else {
        const QString current = tree->TreeModel()->IndexOf(node, column).data(Qt::DisplayRole).toString();
        if (FCombo->isEditable())
            FCombo->setEditText(current);
        else
            FCombo->setCurrentIndex(FItems.indexOf(current));
    }
    const TVTHeader &h = tree->Tree()->Header();
    // The column's own direction decides; a column number outside the header falls back to the
    // layout of the tree.
    const bool rtl = column >= 0 && column < h.Count() ? h.Column(column).BiDiMode == TBiDiMode::bdRightToLeft
                                                      : tree->layoutDirection() == Qt::RightToLeft;
    FCombo->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so the
    // filling above cannot end the edit. A choice finishes a plain list at once, while an editable
    // combo stays open for more typing.
    connect(FCombo, &QComboBox::activated, this, [this](int) {
        if (!FCombo->isEditable() && !FStopping)
            emit editFinished(true);
    });
    return true;
}

bool TComboEditLinkEx::BeginEdit()
{
    if (FStopping || !FCombo)
        return false;
    FCombo->show();
    FCombo->setFocus();
    if (QLineEdit *edit = FCombo->lineEdit())
        edit->selectAll();
    return true;
}

// Runs inside the editFinished chain, by way of commitData and setModelData, and therefore emits
// nothing itself. The return value says that the edit ended, not that a text was written.
bool TComboEditLinkEx::EndEdit()
{
    if (FStopping || !FCombo || !FTree)
        return false;
    // Set before setData and hide, since both can lead back into this link, for example through a
    // focus change; the nested call then returns at once.
    FStopping = true;
    const bool write = FCombo->isEditable() ? FCombo->currentText() != FInitialText
                                            : FCombo->currentIndex() != FInitialIndex;
    if (write) {
        const QModelIndex index = FTree->TreeModel()->IndexOf(FNode, FColumn);
        if (index.isValid())
            FTree->TreeModel()->setData(index, FCombo->currentText(), Qt::EditRole);
    }
    FCombo->hide();
    FCombo->Link = nullptr;
    return true;
}

bool TComboEditLinkEx::CancelEdit()
{
    if (FStopping || !FCombo)
        return false;
    // Hiding a focused combo takes its focus away, and the delegate's eventFilter may answer that
    // with another CancelEdit. With the flag already set, editFinished is emitted once.
    FStopping = true;
    FCombo->hide();
    FCombo->Link = nullptr;
    emit editFinished(false);
    return true;
}

QRect TComboEditLinkEx::GetBounds() const
{
    return FCombo ? FCombo->geometry() : QRect();
}

void TComboEditLinkEx::SetBounds(QRect r)
{
    if (FStopping || !FCombo || !FTree)
        return;
    const int clientWidth = FTree->viewport()->width();
    r.setLeft(std::max(0, r.left()));
    r.setRight(std::min(clientWidth - 1, r.right()));
    // Spread over the following empty cells.
    const QHeaderView *hv = FTree->header();
    // Walks in visual order, skips hidden sections and stops at the first cell with text, so no
    // visible text is covered. A cell ending at x 99 followed by an empty one 80 wide gets the
    // right edge 179, or the viewport's last pixel if that is less.
    for (int visual = hv->visualIndex(FColumn) + 1; visual < hv->count(); ++visual) {
        const int logical = hv->logicalIndex(visual);
        if (hv->isSectionHidden(logical))
            continue;
        const QModelIndex cell = FTree->TreeModel()->IndexOf(FNode, logical);
        if (!cell.isValid() || !cell.data(Qt::DisplayRole).toString().isEmpty())
            break;
        r.setRight(std::min(clientWidth - 1, hv->sectionViewportPosition(logical) + hv->sectionSize(logical) - 1));
    }
    // The minimum sizes come last and win over the clamping: a narrow column still gets 30 pixels,
    // and a low row the height the combo asks for.
    r.setWidth(std::max(30, r.width()));
    r.setHeight(std::max(r.height(), FCombo->sizeHint().height()));
    FCombo->setGeometry(r);
}

// Takes the finished placement of the base and enlarges it: a combo at (10, 40) of 100 x 20 ends
// at (8, 37) with 104 x 21.
void TComboEditLinkExProp::SetBounds(QRect r)
{
    if (Stopping() || !Combo())
        return;
    TComboEditLinkEx::SetBounds(r);
    Combo()->setGeometry(Combo()->geometry().adjusted(-2, -3, 2, -2));
}

bool TComboEditLinkEx::ProcessKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (FStopping || !FTree)
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FTree->Tree()->InvalidateNode(FNode);
        emit editFinished(true);
        FTree->setFocus();
        return true;
    case Qt::Key_Escape: {
        // The tree is taken before the cancel, because closing the editor gives up the combo and,
        // with it, this link.
        TVirtualTreeView *tree = FTree;
        CancelEdit();
        tree->setFocus();
        return true;
    }
    case Qt::Key_Up:
        EndAndMove(-1, 0);
        return true;
    case Qt::Key_Down:
        // Alt+Down is left to the combo, which opens its list on it.
        if (modifiers & Qt::AltModifier)
            return false;
        EndAndMove(1, 0);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // In an editable combo these keys move the text cursor; in a plain list they move to the
        // neighbouring cell.
        if (FCombo->isEditable())
            return false;
        EndAndMove(0, key == Qt::Key_Left ? -1 : 1);
        return true;
    default:
        return false;
    }
}

void TComboEditLinkEx::EndAndMove(int rows, int columns)
{
    TVirtualTreeView *tree = FTree;
    // The position is looked up before the edit is finished, and the move below starts from it.
    const QModelIndex at = tree->TreeModel()->IndexOf(FNode, FColumn);
    emit editFinished(true);
    if (!at.isValid())
        return;
    QModelIndex next = at;
    if (rows < 0)
        next = tree->indexAbove(at);
    else if (rows > 0)
        next = tree->indexBelow(at);
    if (columns != 0) {
        const QHeaderView *hv = tree->header();
        int visual = hv->visualIndex(at.column()) + columns;
        // Steps over hidden columns in the direction of travel: from visual 0 with 1 hidden, Right
        // lands on 2. Past either edge the move stays on the cell it started from.
        while (visual >= 0 && visual < hv->count() && hv->isSectionHidden(hv->logicalIndex(visual)))
            visual += columns;
        if (visual >= 0 && visual < hv->count())
            next = at.siblingAtColumn(hv->logicalIndex(visual));
    }
    if (next.isValid()) {
        tree->setCurrentIndex(next);
        // Clears what was selected so that the node moved to ends up as the whole selection.
        tree->Tree()->ClearSelection();
        if (TVTNode *n = tree->TreeModel()->NodeOf(next))
            tree->Tree()->SetSelected(n->Handle(), true);
    }
    tree->setFocus();
}

// ---------------------------------------------------------------- delegate

TComboEditDelegate::TComboEditDelegate(TVirtualTreeView *view)
    : TVirtualTreeDelegate(view->TreeModel(), view), FView(view)
{
}

QWidget *TComboEditDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    TVTNode *node = FView->TreeModel()->NodeOf(index);
    TComboEditLinkEx *link = node && OnCreateEditLink ? OnCreateEditLink(node, index.column()) : nullptr;
    if (!link)
        return TVirtualTreeDelegate::createEditor(parent, option, index);
    if (!link->PrepareEdit(FView, node->Handle(), index.column(), parent)) {
        // The link has no combo as its parent yet, so nobody else would delete it.
        delete link;
        return TVirtualTreeDelegate::createEditor(parent, option, index);
    }
    TVTComboEx *combo = link->Combo();
    auto *self = const_cast<TComboEditDelegate *>(this);
    connect(link, &TComboEditLinkEx::editFinished, self, [self, combo](bool accepted) {
        // The commit has to come before the close: it makes the view call setModelData while the
        // combo still has its link, and that is where the value gets written.
        if (accepted)
            emit self->commitData(combo);
        emit self->closeEditor(combo, accepted ? QAbstractItemDelegate::NoHint
                                               : QAbstractItemDelegate::RevertModelCache);
    });
    link->BeginEdit();
    return combo;
}

void TComboEditDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (qobject_cast<TVTComboEx *>(editor))
        return; // the link filled it
    TVirtualTreeDelegate::setEditorData(editor, index);
}

void TComboEditDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<TVTComboEx *>(editor)) {
        // After a cancel or a finished edit the link is gone from the combo, so a late commit from
        // the view writes nothing.
        if (combo->Link)
            combo->Link->EndEdit();
        return;
    }
    TVirtualTreeDelegate::setModelData(editor, model, index);
}

void TComboEditDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<TVTComboEx *>(editor)) {
        if (combo->Link)
            combo->Link->SetBounds(option.rect);
        return;
    }
    TVirtualTreeDelegate::updateEditorGeometry(editor, option, index);
}

void TComboEditDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<TVTComboEx *>(editor))
        combo->Link = nullptr; // the link is the combo's child and goes with it
    TVirtualTreeDelegate::destroyEditor(editor, index);
}

bool TComboEditDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *combo = qobject_cast<TVTComboEx *>(object);
    if (combo && event->type() == QEvent::FocusOut && combo->Link && !combo->Link->AutoAccept) {
        // Leaving the combo cancels the edit when the tree does not accept
        // changes by itself.
        QWidget *w = QApplication::focusWidget();
        if (!w || !combo->isAncestorOf(w)) {
            // Opening the drop-down list also takes the focus from the combo; that is part of the
            // edit and must not cancel it.
            if (!combo->view()->isVisible())
                combo->Link->CancelEdit();
            return false;
        }
    }
    if (combo && event->type() == QEvent::KeyPress) {
        // The combo handles its own keys (the base filter would close the
        // editor on Enter and Escape first).
        return false;
    }
    return TVirtualTreeDelegate::eventFilter(object, event);
}
