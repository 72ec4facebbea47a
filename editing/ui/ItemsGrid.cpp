/*
 * Shows the items tree as a grid with the ID in column 0 and the languages in the columns after
 * it. Painting takes texts, hints and tags from FDisplay, edits go out through FEdit, and
 * FState.vstLangs holds the rows, focus, selection and header. An edit passes through edit(),
 * which lets the delegate open a line editor or starts FWaitTimer to hand the cell to a dialog.
 * Grid and delegate share FEditor, FEditingRow and FTypedText for the life of an editor. FSorting
 * and FMovingBack mark changes the grid makes itself, so that its own handlers ignore them.
 */
#include "editing/ui/ItemsGrid.h"
#include "editing/ui/KindPictures.h"

#include "controls/QvGraphUtils.h"
#include "core/BatchRun.h"
#include "core/GlobalUtils.h"
#include "core/LangConsts.h"
#include "core/ui/GraphicsUtils.h"
#include "util/NameCompare.h"
#include "util/StrUtilsEx.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Pixels. PaintCell and IDTooWide both build on these two values, so a change moves the text and
// shifts the limit at which an ID counts as too wide.
constexpr int kTextMargin = 4;
constexpr int kImageWidth = 16;

// The ID column's picture of an item kind: a small rounded square with
// the kind's letter.
void DrawKindImage(QPainter &p, const QRect &r, TLangItemKind kind)
{
    static const QColor colours[] = {QColor(60, 120, 200), QColor(60, 160, 80), QColor(200, 120, 40)};
    static const char16_t letters[] = {u'P', u'C', u'M'};
    // The kind is the index into both arrays, so their order must follow the enum. The cap keeps a
    // higher value inside them: a kind of 3 would draw the orange M.
    const int k = std::min(int(kind), 2);
    DrawLetterBadge(p, r, colours[k], QChar(letters[k]));
}

} // namespace

// ---------------------------------------------------------------- multi-line editor

TMultiLineEditDialog::TMultiLineEditDialog(const QString &caption, const QString &text, QWidget *parent)
    : QDialog(parent), FEdit(new QPlainTextEdit(this))
{
    setWindowTitle(caption);
    FEdit->setPlainText(text);
    // The dialog stores nothing itself. Whoever opens it connects to accepted and reads Text()
    // there.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FEdit);
    layout->addWidget(buttons);
    resize(420, 240);
}

// Lines come back joined with \n, whatever kind of line break the text was set with.
QString TMultiLineEditDialog::Text() const
{
    return FEdit->toPlainText();
}

// ---------------------------------------------------------------- delegate

TItemsGridDelegate::TItemsGridDelegate(TItemsGrid *grid) : TVirtualTreeDelegate(grid->TreeModel(), grid), FGrid(grid)
{
}

// The base class is not asked to draw anything, so PaintCell has to fill the whole cell,
// background included.
void TItemsGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (TVTNode *n = FGrid->TreeModel()->NodeOf(index))
        FGrid->PaintCell(painter, option, n, index.column());
}

// What is recorded in the grid here is undone in destroyEditor, so the two must be kept in step.
QWidget *TItemsGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    const TVTHeader &h = FGrid->Tree()->Header();
    if (index.column() < h.Count() && h.Column(index.column()).BiDiMode == TBiDiMode::bdRightToLeft)
        edit->setLayoutDirection(Qt::RightToLeft);
    TVTNode *n = FGrid->TreeModel()->NodeOf(index);
    // EditFocusedCell looks at FEditor to learn whether an editor really opened, and PaintCell
    // looks at FEditingRow to leave out the italics in that row.
    FGrid->FEditor = edit;
    FGrid->FEditingRow = n ? n->Handle() : NoNode;
    // The grid's context menu is off while the editor is open.
    FGrid->FSavedMenuPolicy = FGrid->contextMenuPolicy();
    FGrid->setContextMenuPolicy(Qt::NoContextMenu);
    return edit;
}

void TItemsGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return;
    // The typed text is used once and then cleared, so the next editor opened with Enter shows the
    // cell's own text again.
    if (!FGrid->FTypedText.isEmpty()) {
        // Edit on type: the editor starts with just the typed character.
        edit->setText(FGrid->FTypedText);
        FGrid->FTypedText.clear();
        // QLineEdit::setText() resets the modified flag, so it is set afterwards. Otherwise
        // setModelData would drop a single typed character confirmed at once.
        edit->setModified(true);
        edit->end(false);
        return;
    }
    edit->setText(index.data(Qt::EditRole).toString());
    edit->setModified(false);
    edit->selectAll();
}

void TItemsGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // Only a changed text is stored (an editor opened and left alone
    // changes nothing).
    if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && edit->isModified())
        model->setData(index, edit->text(), Qt::EditRole);
}

void TItemsGridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Clears the shared state before the base class disposes of the widget and gives the grid back
    // the menu policy saved in createEditor.
    FGrid->FEditor = nullptr;
    FGrid->FEditingRow = NoNode;
    FGrid->setContextMenuPolicy(FGrid->FSavedMenuPolicy);
    TVirtualTreeDelegate::destroyEditor(editor, index);
}

// ---------------------------------------------------------------- grid

TItemsGrid::TItemsGrid(TMainState &state, QWidget *parent)
    : TVirtualTreeView(&state.vstLangs, parent), FState(state), FDisplay(state), FEdit(FDisplay),
      FGridDelegate(new TItemsGridDelegate(this)), FHeader(new TVTAdvancedHeaderView(this)),
      FLangsMenu(new QMenu(this))
{
    setItemDelegate(FGridDelegate);
    SetHeaderView(FHeader);
    FHeader->setSectionsClickable(true);
    FHeader->setHighlightSections(false);
    FHeader->FrameColor = clBtnShadow;
    // The default language's heading is bold. Column 0 never is, and with no default language set
    // no heading is.
    FHeader->IsBoldSection = [this](int section) {
        return section > 0 && !CurrentProject.DefaultLangCode.isEmpty() &&
               SameName(FState.ColumnLangCode(section), CurrentProject.DefaultLangCode);
    };
    setRootIsDecorated(false);
    setAllColumnsShowFocus(false);
    // The view itself starts an edit only on the platform's edit key. Enter, double clicks and
    // typed characters are handled in keyPressEvent and mouseDoubleClickEvent.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setMouseTracking(true);

    TVirtualTreeModel *m = TreeModel();
    // A negative column is answered as the ID column, here and in the hint below.
    m->OnGetText = [this](TVTNode *n, int column) {
        return FDisplay.CellText(TVirtualTree<TLangItem>::DataOf(n), std::max(0, column));
    };
    m->OnGetHint = [this](TVTNode *n, int column) {
        const TLangItem &item = TVirtualTree<TLangItem>::DataOf(n);
        column = std::max(0, column);
        return FDisplay.CellHint(item, column, column == 0 && IDTooWide(item));
    };
    m->OnNewText = [this](TVTNode *n, int column, const QString &text) {
        FEdit.NewText(n->Handle(), column, text);
    };

    OnHeaderClick = [this](int section) { HeaderClick(section, FHeader->LastModifiers()); };
    connect(FHeader, &TVTAdvancedHeaderView::sectionRightClicked, this,
            [this](int section, const QPoint &pos, Qt::KeyboardModifiers mods) { HeaderRightClick(section, mods, pos); });
    connect(FHeader, &QHeaderView::sectionMoved, this, [this](int logical, int oldVisual, int newVisual) {
        if (FMovingBack || !FHeader->MouseDown())
            return; // the header following the tree
        // The ID column stays first.
        if (logical == 0 || newVisual == 0) {
            // moveSection() emits sectionMoved again, and the flag stops that nested call at the
            // top of this handler. A column dragged from position 2 to 0 is put back by
            // moveSection(0, 2).
            FMovingBack = true;
            FHeader->moveSection(newVisual, oldVisual);
            FMovingBack = false;
            return;
        }
        FState.SetModified(true);
    });
    connect(FHeader, &QHeaderView::sectionResized, this, [this](int, int, int) {
        // Only the user's resizing counts (not the header following the tree).
        if (FState.vstLangs.UpdateCount() == 0 && !CurrentProject.Modified && FHeader->MouseDown())
            FState.SetModified(true);
    });

    // The dialog opens from the event loop after edit() has returned, not in the middle of the key
    // handling. A second request within 50 ms restarts the timer and replaces the waiting row and
    // column.
    FWaitTimer.setSingleShot(true);
    FWaitTimer.setInterval(50);
    connect(&FWaitTimer, &QTimer::timeout, this, [this] {
        if (OnItemDialog)
            OnItemDialog(FWaitRow, FWaitColumn);
        else
            OpenMultiLineEditor(FWaitRow, FWaitColumn);
    });
    // Nothing is connected to this timer. IncrementalSearch only asks whether it is still running,
    // so half a second without a key ends the search word.
    FSearchTimer.setSingleShot(true);
    FSearchTimer.setInterval(500);

    EmptyTexts.TipsHeading = QStringLiteral("Tips");
    EmptyTexts.NewActionHint = QStringLiteral("Create a new project");
    EmptyTexts.AddLangCaption = QStringLiteral("Add language");

    LoadGridColors();
    // Taken before the grid starts observing, so that rows already in the tree do not count as
    // added at the first StructureChanged.
    FLastRowCount = FState.vstLangs.RootNodeCount();
    FState.vstLangs.AddObserver(this);
}

TItemsGrid::~TItemsGrid()
{
    // TreeDestroyed sets the flag. The tree is then no longer there to be unregistered from.
    if (!FTreeGone)
        FState.vstLangs.RemoveObserver(this);
}

void TItemsGrid::LoadGridColors()
{
    // The grid's own colours below are mixed from the system colours, so those are refreshed from
    // the palette first.
    LoadSystemColors(palette());
    FFocusedRowColor = BlendColors(clInfoBk, clWhite);
    FIDColor = BlendColors(clBtnFace, clWhite);
    FIDFocusedColor = ColorToRGB(clBtnFace);
}

void TItemsGrid::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        LoadGridColors();
    TVirtualTreeView::changeEvent(event);
}

// ---------------------------------------------------------------- painting

bool TItemsGrid::IDTooWide(const TLangItem &item) const
{
    // A column 120 pixels wide leaves 120 - 8 - 8 - 16 = 88 for the ID. A wider text makes the
    // hint handler report the ID as cut off.
    const int room = columnWidth(0) - 2 * kTextMargin - 2 * kTextMargin - kImageWidth;
    return fontMetrics().horizontalAdvance(FDisplay.ShownID(item)) > room;
}

// Draws from back to front: background, grid lines, kind picture, text, then the marks. The places
// of the marks are worked out before the text is drawn, because they decide where the text has to
// end.
void TItemsGrid::PaintCell(QPainter *painter, const QStyleOptionViewItem &option, TVTNode *node, int column) const
{
    const TLangItem &item = TVirtualTree<TLangItem>::DataOf(node);
    const QRect r = option.rect;
    const TVirtualTreeBase &tree = FState.vstLangs;
    const bool focusedRow = node->Handle() == tree.FocusedNode();
    const bool selected = option.state & QStyle::State_Selected;
    // This does not ask for the focused row: with several rows selected, each of them shows the
    // highlight in the focused column.
    const bool focusedCell = selected && column == tree.FocusedColumn();

    // Background: the ID column in its own colour, the focused row erased
    // with the focused-row colour.
    TColor back = column == 0 ? (focusedRow ? FIDFocusedColor : FIDColor) : (focusedRow ? FFocusedRowColor : clWindow);
    if (selected && !focusedCell)
        back = BlendColors(back, BlendColors(clHighlight, clWindow));
    painter->fillRect(r, ColorToQColor(back));
    // The highlight stops one pixel short on the right and at the bottom, where the grid lines
    // run.
    if (focusedCell)
        painter->fillRect(r.adjusted(0, 0, -1, -1), ColorToQColor(clHighlight));
    // Grid lines.
    painter->setPen(ColorToQColor(clBtnFace));
    painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());

    QRect text = r.adjusted(kTextMargin, 0, -kTextMargin, 0);
    if (column == 0) {
        DrawKindImage(*painter, QRect(r.left() + 2, r.top(), kImageWidth, r.height()), item.Kind);
        // The text starts 2 + 16 + 4 + 4 = 26 pixels in. That leaves a gap after the picture for
        // the sync bar, which covers pixels 19 to 21.
        text.setLeft(r.left() + 2 + kImageWidth + kTextMargin + 4);
    }

    // Text and its style.
    TCellSource source;
    // The call also reports in source where the text came from, which decides the style below.
    const QString shown = FDisplay.CellText(item, column, &source);
    QFont font = option.font;
    TColor colour = focusedCell ? clHighlightText : clWindowText;
    if (column == 0) {
        if (!focusedCell)
            colour = clBtnText;
    } else if (source == TCellSource::csSource) {
        if (!focusedCell)
            colour = clGrayText;
        // The test is on the row, so while an editor is open the other csSource cells of that row
        // are upright too. FEditingRow is NoNode when nothing is edited.
        if (node->Handle() != FEditingRow)
            font.setItalic(true);
    }

    // Marks at the right edge (drawn after the text, kept clear of it).
    const bool circle = AppSettings.Options.TagDrawStyle == 2;
    const int markWidth = circle ? 7 : 9, markStep = circle ? 9 : 12;
    // Left edge of the rightmost mark. In a cell whose right() is 99, three marks that are not
    // circles start at 89, 77 and 65, and the text ends at 63.
    int right = circle ? r.right() + 1 - 8 : r.right() + 1 - 11;
    int bookmark = -1;
    if (column == 0) {
        // A negative result means no bookmark. Otherwise the tags move 12 pixels to the left,
        // because the bookmark glyph takes the right edge.
        bookmark = FindBookmark(node->Handle());
        if (bookmark >= 0)
            right -= 12;
    }
    const std::vector<TNodeHandle> tags = FDisplay.CellTags(item, column);
    // Left edge of the leftmost mark. Without tags it is the place of the bookmark, or the cell's
    // edge when there is none.
    const int marksLeft = tags.empty() ? (bookmark >= 0 ? r.right() - 11 : r.right())
                                       : right - markStep * int(tags.size() - 1);
    if (!shown.isEmpty()) {
        text.setRight(std::min(text.right(), marksLeft - 2));
        painter->setFont(font);
        painter->setPen(ColorToQColor(colour));
        const TVTHeader &h = tree.Header();
        Qt::Alignment align = Qt::AlignVCenter;
        const bool rtl = column < h.Count() && h.Column(column).BiDiMode == TBiDiMode::bdRightToLeft;
        const TColumnAlignment a = column < h.Count() ? h.Column(column).Alignment : TColumnAlignment::taLeftJustify;
        // A right-to-left column swaps left and right: taLeftJustify gives false != true, so the
        // text is drawn at the right, and taRightJustify puts it at the left. Centred text is not
        // affected.
        align |= a == TColumnAlignment::taCenter ? Qt::AlignHCenter
                 : (a == TColumnAlignment::taRightJustify) != rtl ? Qt::AlignRight
                                                                  : Qt::AlignLeft;
        // Measured with the font the text is drawn in, as italics can differ in width. The cut is
        // made at the end of the reading direction.
        const QString elided = QFontMetrics(font).elidedText(shown, rtl ? Qt::ElideLeft : Qt::ElideRight, text.width());
        painter->drawText(text, int(align | Qt::TextSingleLine), elided);
    }

    if (column == 0) {
        // The source-sync bar.
        const TColor sync = SrcSyncStateColor(FDisplay.ComputeSrcSyncState(item));
        if (sync != clNone)
            painter->fillRect(QRect(r.left() + 19, r.top() + 1, 3, r.height() - 2), ColorToQColor(sync));
        if (bookmark >= 0)
            DrawBookmarkGlyph(*painter, QRect(r.right() + 1 - 11, r.top() + 1, 10, 13), bookmark);
    }
    // Tags: the last of the list rightmost.
    for (int i = int(tags.size()) - 1, x = right; i >= 0; --i, x -= markStep) {
        const TLangTag *t = FState.vstTags.Data(tags[size_t(i)]);
        const QRect mark = circle ? QRect(x, r.top() + 1, markWidth, 7) : QRect(x, r.top() + 1, markWidth, 6);
        DrawTagMark(*painter, mark, t->Color, TagFrameColor);
    }
}

void TItemsGrid::PaintEmptyBox(QPainter &p)
{
    TEmptyGridTexts texts = EmptyTexts;
    // Asked for at each paint, so the box shows the progress text of the moment. Without a handler
    // the text is empty.
    texts.ProgressText = OnProgressText ? OnProgressText() : QString();
    const QString message = EmptyGridMessage(FState, texts, TreeModel()->rowCount());
    if (message.isEmpty())
        return;
    const QRect client = viewport()->rect();
    // A strip 32 pixels high, centred vertically, with 48 pixels free at each side. In a viewport
    // of 400 by 232 it is 304 wide and starts at (48, 100). A viewport of 96 pixels or less has no
    // room for it.
    const QRect box(48, (client.height() - 32) / 2, client.width() - 96, 32);
    if (box.width() <= 0)
        return;
    const TColor line = clBtnFace;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(ColorToQColor(line));
    p.setBrush(ColorToQColor(BlendColors(BlendColors(line, clWhite), clWhite)));
    // The half-pixel inset puts the one-pixel outline on pixel centres, so antialiasing does not
    // smear it over two pixels.
    p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    p.setPen(ColorToQColor(clWindowText));
    p.setFont(font());
    DrawTextCentered(p, message, box.adjusted(8, 0, -8, 0), false);
    p.restore();
}

void TItemsGrid::paintEvent(QPaintEvent *event)
{
    // Has to come before the base class paints, since that is when the cells ask FDisplay for
    // their texts and tags.
    FDisplay.BeforePaint();
    TVirtualTreeView::paintEvent(event);
    // Opened only after the base class has finished its own painting, so the box lies on top of
    // the rows.
    QPainter p(viewport());
    PaintEmptyBox(p);
}

// ---------------------------------------------------------------- updates

void TItemsGrid::StructureChanged()
{
    const int rows = FState.vstLangs.RootNodeCount();
    const bool added = rows > FLastRowCount;
    // Updated before the FSorting test, so the count stays right when the grid's own sort reports
    // a change.
    FLastRowCount = rows;
    // A change caused by the grid's own sorting needs no recount, and it must not schedule another
    // sort.
    if (FSorting)
        return;
    FState.RecountTagUsage();
    FState.Window().ArrangeTipsPanel();
    // New rows take their place in the sort order once the update is over.
    if (added && FState.vstLangs.Header().SortColumn >= 0 && !FResortPending) {
        FResortPending = true;
        QTimer::singleShot(0, this, [this] {
            FResortPending = false;
            FSorting = true;
            FDisplay.Resort();
            FSorting = false;
        });
    }
}

void TItemsGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    TVirtualTreeView::currentChanged(current, previous);
    if (OnFocusChanged)
        OnFocusChanged();
}

// ---------------------------------------------------------------- header

void TItemsGrid::HeaderClick(int column, Qt::KeyboardModifiers modifiers)
{
    TVTHeader &h = FState.vstLangs.Header();
    if (column < 0 || column >= h.Count())
        return;
    if (modifiers & Qt::ShiftModifier) {
        // The column becomes the focused one and every shown row is selected.
        TVTUpdateGuard update(FState.vstLangs);
        FState.vstLangs.SetFocusedColumn(column);
        for (TVTNode *n : FState.vstLangs.RootNode()->Children())
            if (n->IsVisible() && !n->IsSelected())
                FState.vstLangs.SetSelected(n->Handle(), true);
        return;
    }
    // A click on another column keeps the current direction, and only a click on the sorted column
    // reverses it. With column 1 sorted descending, a click on 3 sorts 3 descending, and a second
    // click makes it ascending.
    TSortDirection direction = h.SortDirection;
    if (h.SortColumn == column)
        direction = direction == TSortDirection::sdAscending ? TSortDirection::sdDescending
                                                             : TSortDirection::sdAscending;
    FSorting = true;
    FDisplay.Sort(column, direction);
    FSorting = false;
    // The sort may have carried the focused row out of view.
    ScrollToNode(FState.vstLangs.FocusedNode());
}

// The ID heading opens the languages menu. On a language heading, Shift makes that language the
// default, and a plain right click hides the column.
void TItemsGrid::HeaderRightClick(int column, Qt::KeyboardModifiers modifiers, const QPoint &globalPos)
{
    const TVTHeader &h = FState.vstLangs.Header();
    if (column < 0 || column >= h.Count())
        return;
    if (column == 0) {
        BuildLanguagesPopup(FLangsMenu);
        FLangsMenu->popup(globalPos);
        return;
    }
    if (modifiers & Qt::ShiftModifier) {
        const QString code = FState.ColumnLangCode(column);
        // Choosing the language that is already the default must not mark the project as modified.
        if (!SameName(code, CurrentProject.DefaultLangCode)) {
            CurrentProject.DefaultLangCode = code;
            FState.SetModified(true);
            // The bold heading is decided while the header paints, so it has to be repainted to
            // follow the new default.
            FHeader->viewport()->update();
        }
        return;
    }
    HideLangColumn(column);
}

void TItemsGrid::HideLangColumn(int column)
{
    TVTHeader &h = FState.vstLangs.Header();
    // Column 0 is refused: the ID column cannot be hidden.
    if (column < 1 || column >= h.Count())
        return;
    h.Modify(column, [](TVTColumn &c) { c.Visible = false; });
    if (FState.vstLangs.FocusedColumn() == column) {
        // The focus goes to the previous visible column.
        const std::vector<int> order = h.ColumnsInPositionOrder();
        // Walks the columns as they stand on screen and keeps the last visible one before the
        // hidden column. With the order 0, 3, 1, 2 and column 3 already hidden, hiding 1 moves the
        // focus to 0.
        int previous = -1;
        for (int c : order) {
            if (c == column)
                break;
            if (h.Column(c).Visible)
                previous = c;
        }
        if (previous >= 0) {
            FState.vstLangs.SetFocusedColumn(previous);
            // NoUpdate moves the view's current cell to the new column without touching the
            // selected rows.
            if (TVTNode *n = FState.vstLangs.Node(FState.vstLangs.FocusedNode()))
                selectionModel()->setCurrentIndex(TreeModel()->IndexOf(n, previous), QItemSelectionModel::NoUpdate);
        }
    }
    FState.Project().ApplyItemsFilter();
}

void TItemsGrid::ShowLangColumn(int column)
{
    TVTHeader &h = FState.vstLangs.Header();
    if (column < 1 || column >= h.Count())
        return;
    h.Modify(column, [](TVTColumn &c) { c.Visible = true; });
    // A column just shown takes the focus, whichever column had it before.
    FState.vstLangs.SetFocusedColumn(column);
    if (TVTNode *n = FState.vstLangs.Node(FState.vstLangs.FocusedNode()))
        selectionModel()->setCurrentIndex(TreeModel()->IndexOf(n, column), QItemSelectionModel::NoUpdate);
    FState.Project().ApplyItemsFilter();
}

bool TItemsGrid::BuildLanguagesPopup(QMenu *menu, QMenu *filterLanguages)
{
    bool all = true;
    const std::vector<TLangMenuEntry> entries = BuildLanguagesMenu(FState, &all);
    // Both menus are filled from the same list, and either pointer may be null.
    for (QMenu *m : {menu, filterLanguages}) {
        if (!m)
            continue;
        // Deletes the actions of the previous filling and their connections with them, so a menu
        // can be filled again at each opening.
        m->clear();
        for (const TLangMenuEntry &e : entries) {
            QAction *a = m->addAction(e.Caption);
            a->setToolTip(e.Code);
            a->setStatusTip(e.Code);
            a->setCheckable(true);
            a->setChecked(e.Visible);
            if (e.IsDefault) {
                QFont f = a->font();
                f.setBold(true);
                a->setFont(f);
            }
            // Copied so that the handler can hold it by value: the entries are gone by the time
            // the user picks one.
            const int column = e.Column;
            connect(a, &QAction::triggered, this, [this, column](bool checked) {
                if (checked)
                    ShowLangColumn(column);
                else
                    HideLangColumn(column);
            });
        }
    }
    return all;
}

// ---------------------------------------------------------------- editing

bool TItemsGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    TVTNode *n = TreeModel()->NodeOf(index);
    // Other triggers are passed to the base class, which checks them against the edit triggers set
    // in the constructor.
    const bool starting = trigger == AllEditTriggers || trigger == EditKeyPressed;
    // No cell is edited while a batch changes the items under the grid.
    if (state() != EditingState && IsBatchRunning())
        return false;
    if (state() == EditingState || !n || !starting)
        return TVirtualTreeView::edit(index, trigger, event);
    // The typed text is dropped on this path, or the next in-place editor would start with it. The
    // false result tells the caller that nothing opened in the cell.
    if (!FEdit.CanEditInPlace(n->Handle(), index.column())) {
        // A text with line breaks or tabs goes to the multi-line editor.
        FTypedText.clear();
        FWaitRow = n->Handle();
        FWaitColumn = index.column();
        FWaitTimer.start();
        return false;
    }
    return TVirtualTreeView::edit(index, trigger, event);
}

bool TItemsGrid::EditFocusedCell()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid() || state() == EditingState)
        return false;
    // A true result from edit() is not enough: FEditor is set only once createEditor has run.
    return edit(index, AllEditTriggers, nullptr) && FEditor;
}

void TItemsGrid::OpenMultiLineEditor(TNodeHandle row, int column)
{
    // Looked up by handle again, because the row may have been removed while FWaitTimer was
    // running.
    const TLangItem *item = FState.Item(row);
    if (!item || column < 0 || column >= FState.vstLangs.Header().Count())
        return;
    QString text = column == 0 ? item->ID : FDisplay.RawText(*item, column);
    // Works on the local copy, so the item keeps its text until the dialog is accepted.
    UnescapeLangText(text);
    auto *dialog = new TMultiLineEditDialog(FState.vstLangs.Header().Column(column).Text + QStringLiteral(": ") + item->ID,
                                            text, this);
    // The dialog deletes itself when closed, and the QPointer FMultiLine then becomes null by
    // itself.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    FMultiLine = dialog;
    // Keeps the row's handle and not the item pointer, which might not outlive the time the dialog
    // is open.
    connect(dialog, &QDialog::accepted, this, [this, dialog, row, column] {
        if (column == 0)
            FEdit.NewText(row, 0, dialog->Text());
        else
            FEdit.SetValuePlainText(row, column, dialog->Text());
    });
    // Returns at once. The result arrives later through accepted, and a cancelled dialog changes
    // nothing.
    dialog->open();
}

void TItemsGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        TVirtualTreeView::mouseDoubleClickEvent(event);
        return;
    }
    // The click is swallowed, so no editor or dialog opens while a batch is changing the items.
    if (IsBatchRunning()) {
        event->accept();
        return;
    }
    TVTNode *n = TreeModel()->NodeOf(index);
    if (OnItemDialog)
        OnItemDialog(n->Handle(), index.column());
    else if (index.column() == 0) {
        // Until the item dialog takes over: IDs have one line.
        setCurrentIndex(index);
        EditFocusedCell();
    } else
        OpenMultiLineEditor(n->Handle(), index.column());
    event->accept();
}

void TItemsGrid::keyPressEvent(QKeyEvent *event)
{
    if (state() == EditingState) {
        TVirtualTreeView::keyPressEvent(event);
        return;
    }
    // Leaves out the other modifiers, such as the keypad one, so that Enter on the numeric keypad
    // counts as Enter without modifiers.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        if (currentIndex().isValid())
            EditFocusedCell();
        event->accept();
        return;
    }
    if (key == Qt::Key_Delete && mods == Qt::NoModifier) {
        if (!IsBatchRunning())
            FEdit.ClearValues(true);
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        // The result is not used: Esc counts as handled whether or not a filter was cleared.
        if (OnClearSearchFilter)
            OnClearSearchFilter();
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Shift and Alt may be held, as they can take part in producing a character. Ctrl combinations
    // go on to the base class.
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint() && !(mods & Qt::ControlModifier);
    if (printable) {
        if (FEditOnType) {
            if (currentIndex().isValid()) {
                // Set before the editor opens, because setEditorData reads it during that call. If
                // no editor opens it is cleared again.
                FTypedText = typed;
                if (!EditFocusedCell())
                    FTypedText.clear();
                else if (auto *edit = qobject_cast<QLineEdit *>(FEditor.data())) {
                    // The view may have selected the editor's text while opening it. With the
                    // selection left in place, the second key would replace the first character.
                    edit->deselect();
                    edit->end(false);
                }
            }
        } else
            IncrementalSearch(typed);
        event->accept();
        return;
    }
    TVirtualTreeView::keyPressEvent(event);
}

// ---------------------------------------------------------------- incremental search

TNodeHandle TItemsGrid::FindIncremental(const QString &text) const
{
    if (text.isEmpty())
        return NoNode;
    int column = FState.vstLangs.FocusedColumn();
    if (column < 0 || column >= FState.vstLangs.Header().Count())
        column = 0;
    const std::vector<TVTNode *> &rows = FState.vstLangs.RootNode()->Children();
    if (rows.empty())
        return NoNode;
    const TVTNode *focused = FState.vstLangs.Node(FState.vstLangs.FocusedNode());
    // Starts at the focused row itself, so a longer search text stays on a row that still matches.
    // Without a focused top-level row it starts at the first.
    const size_t start = focused && focused->Parent() == FState.vstLangs.RootNode() ? size_t(focused->Index()) : 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        // Wraps round the end: with 5 rows and the focus on index 3, the order is 3, 4, 0, 1, 2.
        // Hidden rows are passed over.
        TVTNode *n = rows[(start + k) % rows.size()];
        if (!n->IsVisible())
            continue;
        if (NameStartsWith(FDisplay.RawText(TVirtualTree<TLangItem>::DataOf(n), column), text))
            return n->Handle();
    }
    return NoNode;
}

void TItemsGrid::IncrementalSearch(const QString &typed)
{
    // Keys typed in quick succession build one word: "a" and then "b" look for "ab", but after a
    // pause of 500 ms "b" starts a new search.
    if (!FSearchTimer.isActive())
        FSearchText.clear();
    const QString before = FSearchText;
    FSearchText += typed;
    FSearchTimer.start();
    if (FSearchText != before)
        FState.Window().SetStatusText(PG_SEARCHING + u' ' + FSearchText);
    // Without a match the selection stays where it is, but the typed text is kept, so further keys
    // still extend it.
    const TNodeHandle hit = FindIncremental(FSearchText);
    if (!hit)
        return;
    int column = FState.vstLangs.FocusedColumn();
    if (column < 0 || column >= FState.vstLangs.Header().Count())
        column = 0;
    {
        // The block ends the update before ScrollToNode runs, so the scrolling works on the
        // finished selection and focus.
        TVTUpdateGuard update(FState.vstLangs);
        FState.vstLangs.ClearSelection();
        FState.vstLangs.SetSelected(hit, true);
        FState.vstLangs.SetFocusedNode(hit);
        FState.vstLangs.SetFocusedColumn(column);
    }
    ScrollToNode(hit);
}
