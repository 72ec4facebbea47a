#pragma once
// The items grid: a view over the main state's items tree that paints the
// texts, marks and colours of each cell, sorts by the clicked column,
// hides language columns, edits IDs and values in place (also on typing)
// and searches the shown texts as the user types. The main window creates
// it over its TMainState and hands it what belongs to the window: the
// texts of the empty-grid box, the item dialog, the search filter, the
// status text of a running progress and the edit-on-type option.
#include "editing/GridDisplay.h"
#include "editing/GridEdit.h"
#include "platform/vtree/ui/VirtualTreeView.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

class QMenu;
class QPlainTextEdit;
class TVTAdvancedHeaderView;
class TItemsGrid;

// The plain multi-line editor of a value that holds line breaks or tabs.
class TMultiLineEditDialog : public QDialog
{
    Q_OBJECT
public:
    TMultiLineEditDialog(const QString &caption, const QString &text, QWidget *parent = nullptr);
    QString Text() const;
    QPlainTextEdit *Editor() const { return FEdit; }

private:
    QPlainTextEdit *FEdit;
};

class TItemsGridDelegate : public TVirtualTreeDelegate
{
    Q_OBJECT
public:
    explicit TItemsGridDelegate(TItemsGrid *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

private:
    TItemsGrid *FGrid;
};

class TItemsGrid : public TVirtualTreeView, private TVirtualTreeObserver
{
    Q_OBJECT
public:
    explicit TItemsGrid(TMainState &state, QWidget *parent = nullptr);
    ~TItemsGrid() override;

    TMainState &State() const { return FState; }
    TGridDisplay &Display() { return FDisplay; }
    TGridEdit &Edit() { return FEdit; }
    TVTAdvancedHeaderView *GridHeader() const { return FHeader; }

    // The option edit on type: a typed character starts the editor (and
    // the incremental search is off).
    bool EditOnType() const { return FEditOnType; }
    void SetEditOnType(bool value) { FEditOnType = value; }

    // Texts of the empty-grid box that belong to the window.
    TEmptyGridTexts EmptyTexts;
    // The status bar's first panel while a progress is shown, else empty.
    std::function<QString()> OnProgressText;
    // Edits a cell in the item dialog; unset: the multi-line editor.
    std::function<void(TNodeHandle row, int column)> OnItemDialog;
    // Esc without an edit: clears the search text filter; false when the
    // grid was not filtered.
    std::function<bool()> OnClearSearchFilter;
    // The focused cell changed.
    std::function<void()> OnFocusChanged;
    // The outline colour of tag marks (the tags panel's shape).
    TColor TagFrameColor = clBtnShadow;

    // The grid colours from the system colours (again after a palette change).
    void LoadGridColors();

    // Edits the focused cell as Enter does; false when nothing was opened
    // in place (no cell, or handed to the multi-line editor).
    bool EditFocusedCell();
    // The open in-place editor, if any.
    QWidget *CellEditor() const { return FEditor; }
    // The multi-line editor last opened, while open.
    TMultiLineEditDialog *MultiLineEditor() const { return FMultiLine; }

    // Header commands.
    void HeaderClick(int column, Qt::KeyboardModifiers modifiers);
    void HeaderRightClick(int column, Qt::KeyboardModifiers modifiers, const QPoint &globalPos);
    void HideLangColumn(int column);
    void ShowLangColumn(int column);
    // Fills the languages menu (and the filter menu's "Languages" entry
    // when given) with one entry per language column; true when all
    // language columns are visible.
    bool BuildLanguagesPopup(QMenu *menu, QMenu *filterLanguages = nullptr);
    QMenu *LanguagesMenu() const { return FLangsMenu; }

    // The row an incremental search of text would select, starting at the
    // focused row; none when no row matches.
    TNodeHandle FindIncremental(const QString &text) const;
    QString SearchText() const { return FSearchText; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyboardSearch(const QString &) override {}
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    friend class TItemsGridDelegate;
    // TVirtualTreeObserver
    void StructureAboutToChange() override {}
    void StructureChanged() override;
    void TreeDestroyed() override { FTreeGone = true; }

    void PaintCell(QPainter *painter, const QStyleOptionViewItem &option, TVTNode *node, int column) const;
    void PaintEmptyBox(QPainter &painter);
    void OpenMultiLineEditor(TNodeHandle row, int column);
    void IncrementalSearch(const QString &typed);
    bool IDTooWide(const TLangItem &item) const;

    TMainState &FState;
    TGridDisplay FDisplay;
    TGridEdit FEdit;
    TItemsGridDelegate *FGridDelegate;
    TVTAdvancedHeaderView *FHeader;
    QMenu *FLangsMenu;
    bool FEditOnType = false;
    QString FTypedText;
    QPointer<QWidget> FEditor;
    TNodeHandle FEditingRow;
    Qt::ContextMenuPolicy FSavedMenuPolicy = Qt::DefaultContextMenu;
    QTimer FWaitTimer;
    TNodeHandle FWaitRow;
    int FWaitColumn = 0;
    QPointer<TMultiLineEditDialog> FMultiLine;
    QTimer FSearchTimer;
    QString FSearchText;
    int FLastRowCount = 0;
    bool FResortPending = false;
    bool FSorting = false;
    bool FTreeGone = false;
    bool FMovingBack = false;
    TColor FFocusedRowColor = clWhite;
    TColor FIDColor = clWhite;
    TColor FIDFocusedColor = clBtnFace;
};
