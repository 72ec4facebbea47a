/*
 * Runs a modal form over one item and hands the result back. EditLangItem builds a
 * TItemDialogModel from the arguments, shows the form on it and applies the model after
 * acceptance. The form fills its controls first and then connects handlers that write user changes
 * straight into the model, so the model is current when OkClick asks for its close check. FFilling
 * tells changes made by the form from those of the user.
 */
#include "editing/ui/ItemDialogForm.h"

#include "core/GlobalUtils.h"
#include "core/ui/LangQtAdapter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Holds the tag's handle value in a list entry, from which the delegate finds the tag again when
// painting.
constexpr int TagRole = Qt::UserRole + 1;

// Memos hold LF; the items hold CR LF.
QString ToMemo(const QString &text)
{
    QString r = text;
    r.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return r;
}

// Goes through LF first so that an existing CR LF does not become CR CR LF: "a\r\nb\nc" turns into
// "a\nb\nc" and then "a\r\nb\r\nc".
QString FromMemo(const QString &text)
{
    QString r = text;
    r.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    r.replace(u'\n', QStringLiteral("\r\n"));
    return r;
}

// Tag entries: bold when checked, the tag's mark at the right.
class TTagDelegate : public QStyledItemDelegate
{
public:
    TTagDelegate(const TMainState &state, QObject *parent) : QStyledItemDelegate(parent), FState(state) {}
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call may set the font from the entry's data, so bold has to be applied after
        // it.
        QStyledItemDelegate::initStyleOption(option, index);
        option->font.setBold(index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    }
    // Room for a mark of a readable size inside the 4-pixel margins.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // At 20 pixels, the margins of 4 above and below leave 12 for the mark.
        size.setHeight(std::max(size.height(), 20));
        return size;
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // Looked up at each painting, so the state must outlive the list. A handle without a tag
        // leaves just the text.
        const TLangTag *tag = FState.vstTags.Data(TNodeHandle(index.data(TagRole).toUInt()));
        if (!tag)
            return;
        const QRect inner = option.rect.adjusted(4, 4, -4, -4);
        const int width = AppSettings.Options.TagDrawStyle == 2 ? inner.height() : 14;
        // The + 1 is needed because QRect::right() is the last pixel inside. For an entry 200 wide
        // and 20 high at 0,0, inner ends at x = 195; a 14-pixel mark covers 182 to 195, the square
        // one of style 2 covers 184 to 195.
        const QRect mark(inner.right() - width + 1, inner.top(), width, inner.height());
        // The painter is shared with the entries drawn next, so changes made by DrawTagMark must
        // not remain on it.
        painter->save();
        DrawTagMark(*painter, mark, tag->Color, clAppWorkSpace);
        painter->restore();
    }

private:
    const TMainState &FState;
};

} // namespace

// The model is kept by reference and must outlive the form. Signals are connected after the fill,
// so showing the initial data does not mark anything as modified.
TfrmLngItem::TfrmLngItem(TItemDialogModel &model, QWidget *parent) : QDialog(parent), FModel(model)
{
    setObjectName(QStringLiteral("frmLngItem"));
    setWindowTitle(QStringLiteral("Item"));
    auto *top = new QVBoxLayout(this);

    auto *head = new QHBoxLayout;
    imgD = new QLabel(this);
    imgD->setObjectName(QStringLiteral("imgD"));
    imgD->setFixedSize(32, 32);
    lbTitle = new QLabel(this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont bold = lbTitle->font();
    bold.setBold(true);
    lbTitle->setFont(bold);
    lbTitleHint = new QLabel(this);
    lbTitleHint->setObjectName(QStringLiteral("lbTitleHint"));
    auto *titles = new QVBoxLayout;
    titles->addWidget(lbTitle);
    titles->addWidget(lbTitleHint);
    head->addWidget(imgD);
    head->addLayout(titles, 1);
    top->addLayout(head);

    auto *form = new QFormLayout;
    edID = new QLineEdit(this);
    edID->setObjectName(QStringLiteral("edID"));
    mValue = new QPlainTextEdit(this);
    mValue->setObjectName(QStringLiteral("mValue"));
    mComment = new QPlainTextEdit(this);
    mComment->setObjectName(QStringLiteral("mComment"));
    mComment->setMaximumHeight(60);
    form->addRow(QStringLiteral("&ID:"), edID);
    form->addRow(QStringLiteral("&Value:"), mValue);
    form->addRow(QStringLiteral("&Comment:"), mComment);
    top->addLayout(form, 1);

    auto *storage = new QGroupBox(QStringLiteral("Storage"), this);
    storage->setObjectName(QStringLiteral("gbStorage"));
    auto *storageForm = new QFormLayout(storage);
    edLanguage = new QLineEdit(storage);
    edLanguage->setObjectName(QStringLiteral("edLanguage"));
    edLanguage->setReadOnly(true);
    cbLFile = new QComboBox(storage);
    cbLFile->setObjectName(QStringLiteral("cbLFile"));
    edVCLFile = new QLineEdit(storage);
    edVCLFile->setObjectName(QStringLiteral("edVCLFile"));
    edVCLFile->setReadOnly(true);
    storageForm->addRow(QStringLiteral("Language:"), edLanguage);
    storageForm->addRow(QStringLiteral("Language file:"), cbLFile);
    storageForm->addRow(QStringLiteral("Source file:"), edVCLFile);

    auto *tags = new QGroupBox(QStringLiteral("Tags"), this);
    tags->setObjectName(QStringLiteral("gbTags"));
    auto *tagsLayout = new QVBoxLayout(tags);
    clbTags = new QListWidget(tags);
    clbTags->setObjectName(QStringLiteral("clbTags"));
    // setItemDelegate does not take ownership, so the list is given as the delegate's parent.
    clbTags->setItemDelegate(new TTagDelegate(model.State(), clbTags));
    tagsLayout->addWidget(clbTags);
    auto *groups = new QHBoxLayout;
    groups->addWidget(storage, 1);
    groups->addWidget(tags, 1);
    top->addLayout(groups);

    auto *buttons = new QHBoxLayout;
    sbTranslate = new QPushButton(QStringLiteral("&Translate"), this);
    sbTranslate->setObjectName(QStringLiteral("sbTranslate"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(sbTranslate);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    top->addLayout(buttons);
    resize(520, 460);

    // ---- fill
    FFilling = true;
    lbTitle->setText(model.Title);
    lbTitleHint->setText(model.TitleHint);
    edID->setText(model.ID);
    mComment->setPlainText(ToMemo(model.Comment));
    // Without a language column the value and storage controls stay disabled and empty, and the
    // column is not looked up in the header below.
    const bool withValue = model.HasLanguageColumn();
    mValue->setEnabled(withValue);
    edLanguage->setEnabled(withValue);
    cbLFile->setEnabled(withValue);
    edVCLFile->setEnabled(withValue);
    if (withValue) {
        ShowValue(model.Value, model.ShowsSourceValue);
        edLanguage->setText(model.Language);
        // Entries are added in the order of model.Files, so the box's index can serve directly as
        // FileIndex.
        for (const auto &f : model.Files)
            cbLFile->addItem(f.first, QVariant::fromValue(f.second.Value));
        cbLFile->setCurrentIndex(model.FileIndex);
        edVCLFile->setText(model.SourceFile);
        const bool rightToLeft =
            model.State().vstLangs.Header().Column(model.Column()).BiDiMode == TBiDiMode::bdRightToLeft;
        mValue->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    }
    // Rows follow the order of model.Tags, and the itemChanged handler uses the row as index into
    // it; sorting the list would tick the wrong tags.
    for (const TItemTagState &t : model.Tags) {
        auto *entry = new QListWidgetItem(t.Title, clbTags);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        entry->setCheckState(t.On ? Qt::Checked : Qt::Unchecked);
        entry->setData(TagRole, t.Tag.Value);
    }
    tags->setEnabled(model.TagsEnabled());
    sbTranslate->setEnabled(model.CanTranslate() && withValue);
    FFilling = false;

    // ---- changes
    connect(edID, &QLineEdit::textEdited, this, [this](const QString &text) {
        // textEdited reports typing but not setText, so no FFilling test is needed and the
        // correction in OkClick does not set IDModified.
        FModel.ID = text;
        FModel.IDModified = true;
    });
    connect(mValue, &QPlainTextEdit::textChanged, this, [this] {
        if (FFilling)
            return;
        FModel.ValueEdited(FromMemo(mValue->toPlainText()));
        // Italics mark a source value; once the user changes the text it is the item's own, so
        // they go.
        if (mValue->font().italic()) {
            QFont f = mValue->font();
            f.setItalic(false);
            mValue->setFont(f);
        }
    });
    connect(mComment, &QPlainTextEdit::textChanged, this, [this] {
        if (FFilling)
            return;
        FModel.Comment = FromMemo(mComment->toPlainText());
        FModel.CommentModified = true;
    });
    connect(cbLFile, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!FFilling)
            FModel.FileIndex = index;
    });
    connect(clbTags, &QListWidget::itemChanged, this, [this](QListWidgetItem *entry) {
        if (FFilling)
            return;
        // The state is copied rather than toggled, so a repeated signal for the same entry does no
        // harm.
        const int row = clbTags->row(entry);
        if (row >= 0 && size_t(row) < FModel.Tags.size())
            FModel.Tags[size_t(row)].On = entry->checkState() == Qt::Checked;
        FModel.TagsClicked = true;
    });
    connect(sbTranslate, &QPushButton::clicked, this, [this] {
        if (!FModel.Translate())
            return;
        // Translate has put its result in the model; ShowValue displays it without the change
        // handler reporting it as a user edit.
        ShowValue(FModel.Value, false);
        mValue->setFocus();
    });
    // The shortcut belongs to the dialog and fires even while the button is disabled, hence the
    // test. Using click() gives key and button one handler.
    auto *translateKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(translateKey, &QShortcut::activated, sbTranslate, [this] {
        if (sbTranslate->isEnabled())
            sbTranslate->click();
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The memos would use Enter for a line break themselves, so it has to be caught before it
    // reaches them.
    mValue->installEventFilter(this);
    mComment->installEventFilter(this);
}

// Puts back the former FFilling instead of false, because the constructor calls this in the middle
// of its own fill, which must go on being treated as one.
void TfrmLngItem::ShowValue(const QString &text, bool sourceValue)
{
    const bool filling = FFilling;
    FFilling = true;
    QFont f = mValue->font();
    f.setItalic(sourceValue);
    mValue->setFont(f);
    mValue->setPlainText(ToMemo(text));
    FFilling = filling;
}

// Returning true keeps the memo from handling the key a second time. Enter with Shift also counts
// as OK, since only Ctrl is tested. The inserted LF passes through the memo's change handler and
// reaches the model as CR LF.
bool TfrmLngItem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == mValue || watched == mComment)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter presses OK; Ctrl+Enter is the line break.
            if (key->modifiers() & Qt::ControlModifier)
                static_cast<QPlainTextEdit *>(watched)->insertPlainText(QStringLiteral("\n"));
            else
                OkClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLngItem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FocusControl(FModel.FirstFocus());
}

// Used for the first focus and for the control that fails the close check; ctNone leaves the focus
// where it is.
void TfrmLngItem::FocusControl(TItemDialogModel::TControl control)
{
    switch (control) {
    case TItemDialogModel::ctID:
        edID->setFocus();
        // Places the cursor behind the last character with nothing selected, so typing extends the
        // ID instead of replacing it.
        edID->setCursorPosition(int(edID->text().size()));
        break;
    case TItemDialogModel::ctValue:
        mValue->setFocus();
        break;
    case TItemDialogModel::ctFiles:
        cbLFile->setFocus();
        break;
    case TItemDialogModel::ctNone:
        break;
    }
}

// CloseCheck comes first because it can change the model's texts. The controls are then brought in
// line even if the dialog stays open, so the user sees the text that was checked.
void TfrmLngItem::OkClick()
{
    const TItemDialogModel::TControl stay = FModel.CloseCheck();
    // An extension may have changed the texts.
    if (edID->text() != FModel.ID)
        edID->setText(FModel.ID);
    // Compared with CR LF on both sides; a raw "a\nb" would differ from "a\r\nb" and reset the
    // memo for nothing. An unmodified value is left alone, which keeps the italics of a source
    // value.
    if (FModel.ValueModified && FromMemo(mValue->toPlainText()) != FModel.Value)
        ShowValue(FModel.Value, false);
    if (stay != TItemDialogModel::ctNone) {
        FocusControl(stay);
        return;
    }
    accept();
}

// An invalid row returns false with args untouched. Otherwise the result is that of Apply, which
// runs only after OK.
bool TQtItemDialog::EditLangItem(TMainState &state, TItemDialogArgs &args)
{
    if (!state.vstLangs.IsValid(args.Row))
        return false;
    // Declared before the form so that it is destroyed after it; the form refers to it throughout.
    TItemDialogModel model(state, args);
    TfrmLngItem form(model);
    // Comes after construction because the controls to translate must exist.
    TranslateFormWithMessage(&form);
    if (form.exec() != QDialog::Accepted) {
        // Cancel, Esc and the window's close button end here; the caller gets false and an empty
        // tag list.
        args.Tags.clear();
        return false;
    }
    return model.Apply(args);
}
