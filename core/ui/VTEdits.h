#pragma once
// A combo box as the cell editor of a TVirtualTreeView: the editor link
// prepares, places, starts, ends and cancels the edit; the delegate gives
// the tree a link per cell.
#include "platform/vtree/ui/VirtualTreeView.h"
#include "util/Colors.h"

#include <QComboBox>
#include <QPointer>
#include <QStringList>

#include <functional>

class TComboEditLinkEx;

enum class TComboEditStyle : uint8_t { csDropDown, csDropDownList };

class TVTComboEx : public QComboBox
{
    Q_OBJECT
public:
    explicit TVTComboEx(QWidget *parent = nullptr) : QComboBox(parent) {}
    // The link editing through this combo; cleared when the link goes
    // (the link is the combo's child, so it may go while the combo does).
    QPointer<TComboEditLinkEx> Link;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class TComboEditLinkEx : public QObject
{
    Q_OBJECT
public:
    TComboEditLinkEx(TColor color, int dropDownCount, int initialIndex, const QString &initialText,
                     const QStringList &items, TComboEditStyle style);
    ~TComboEditLinkEx() override;

    // Builds the combo inside tree for the cell; false for a tree without
    // text columns.
    bool PrepareEdit(TVirtualTreeView *tree, TNodeHandle node, int column, QWidget *parent = nullptr);
    bool BeginEdit();
    // Writes the chosen text into the cell when it changed.
    bool EndEdit();
    bool CancelEdit();
    QRect GetBounds() const;
    virtual void SetBounds(QRect r);

    TVTComboEx *Combo() const { return FCombo; }
    TVirtualTreeView *Tree() const { return FTree; }
    TNodeHandle Node() const { return FNode; }
    int Column() const { return FColumn; }
    bool Stopping() const { return FStopping; }
    int InitialIndex() const { return FInitialIndex; }
    // The tree accepts edit changes when the focus leaves the combo.
    bool AutoAccept = true;

    // The keys of the combo while its list is closed; true when handled.
    bool ProcessKey(int key, Qt::KeyboardModifiers modifiers);

signals:
    // The edit ended (written or not): the tree closes the editor.
    void editFinished(bool accepted);

protected:
    TVTComboEx *FCombo = nullptr;
    QPointer<TVirtualTreeView> FTree;
    TNodeHandle FNode;
    int FColumn = 0;
    bool FStopping = false;
    int FInitialIndex = -1;
    QString FInitialText;
    QStringList FItems;
    TColor FColor;
    int FDropDownCount;
    TComboEditStyle FStyle;

private:
    // Ends the edit and moves the tree's focus by rows and columns.
    void EndAndMove(int rows, int columns);
};

// The placement variant of the class library manager's property lists.
class TComboEditLinkExProp : public TComboEditLinkEx
{
    Q_OBJECT
public:
    using TComboEditLinkEx::TComboEditLinkEx;
    void SetBounds(QRect r) override;
};

// A delegate that edits the cells of a tree with combo links; cells for
// which OnCreateEditLink gives none get the plain single-line editor.
class TComboEditDelegate : public TVirtualTreeDelegate
{
    Q_OBJECT
public:
    TComboEditDelegate(TVirtualTreeView *view);
    std::function<TComboEditLinkEx *(TVTNode *node, int column)> OnCreateEditLink;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    TVirtualTreeView *FView;
};
