/*
 * Shows modal message boxes and one-line or multi-line input dialogs, and hands the user's answer
 * back to the caller. TQtUserPrompts is the entry: each of its methods first checks that widgets
 * can exist, then builds a dialog on the stack under the active window, runs exec() and translates
 * the result. Messages go through TMessageDialog, whose button clicks and Escape handling end in a
 * modal result, while the input dialogs are plain QDialogs laid out by hand in units of the font
 * size. The look and the help handler are file-wide state, read when a message is shown or Help is
 * clicked.
 */
#include "platform/dialogs/ui/zelDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace {

bool GTaskLook = true;
THelpHandler GHelpHandler;

// A modal dialog comes first, so a prompt raised from inside it gets that dialog as parent and
// stays above it. The result may be null, which gives a prompt without a parent.
QWidget *ActiveParent()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

// Qt widgets need a QApplication. With no application object, or one of a lesser class such as
// QCoreApplication, the cast gives null and the prompts return at once instead of building a
// widget.
bool CanShowDialogs()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// mtCustom has no icon: it leaves the switch for the neutral value at the end, and the message
// dialog does not ask for an icon in that case.
QStyle::StandardPixmap IconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QStyle::SP_MessageBoxWarning;
    case TMsgDlgType::mtError: return QStyle::SP_MessageBoxCritical;
    case TMsgDlgType::mtInformation: return QStyle::SP_MessageBoxInformation;
    case TMsgDlgType::mtConfirmation: return QStyle::SP_MessageBoxQuestion;
    case TMsgDlgType::mtCustom: break;
    }
    return QStyle::SP_CustomBase;
}

QLabel *PlainLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText); // "&" stays a plain character
    // Wrapping is also what makes heightForWidth() meaningful, which the input dialogs use to size
    // their prompt.
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Enter in the memo presses the dialog's default button.
class TEnterAccepts : public QObject
{
public:
    // The dialog is the QObject parent, so the filter is deleted together with it and FDialog
    // cannot outlive its target.
    TEnterAccepts(QDialog *dialog) : QObject(dialog), FDialog(dialog) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Returning true after accept() keeps the key from the memo, which would insert a
                // line break. Modifiers are not looked at, so Shift+Enter accepts too.
                FDialog->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog *FDialog;
};

// Existing pairs are reduced to "\n" first; otherwise their "\n" would be expanded again and leave
// "\r\r\n". So "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
QString WithCrLf(const QString &text)
{
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\n', QStringLiteral("\r\n"));
    return s;
}

} // namespace

QSize GetAveCharSize(const QFontMetrics &metrics)
{
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The division drops the fraction: 363 pixels for the 52 letters give 6, 364 give 7. A result
    // of 0 is possible for a tiny font, hence the lower limit of 1 in the callers.
    return QSize(metrics.horizontalAdvance(letters) / 52, metrics.height());
}

// With cx = 7, 10 characters give 70 and are raised to 248, 40 give 280, and 100 give 700 and are
// cut to 496.
int InputQueryWidthUnits(int chars, int cx)
{
    return std::clamp(chars * cx, 248, 496);
}

// Affects dialogs created from now on; one already open keeps its look, since the look is applied
// in the constructor.
void SetTaskDialogLook(bool on)
{
    GTaskLook = on;
}

bool TaskDialogLook()
{
    return GTaskLook;
}

// An empty handler is allowed and makes the Help button do nothing.
void SetHelpHandler(THelpHandler handler)
{
    GHelpHandler = std::move(handler);
}

// ---------------------------------------------------------------- message dialog

TMessageDialog::TMessageDialog(const QString &caption, const QString &text,
                               TMsgDlgType dialogType, const TMessageOptions &options,
                               bool taskLook, QWidget *parent)
    : QDialog(parent), FOptions(options)
{
    setObjectName(QStringLiteral("MessageDlgEx"));
    const QString appTitle = PromptsApplicationTitle();
    // The caption has a different place in each look: in the task look the title bar names the
    // message type and the caption becomes the instruction, in the classic look the caption is the
    // title itself. An empty caption is replaced by the application title in both.
    if (taskLook)
        setWindowTitle(dialogType == TMsgDlgType::mtCustom ? appTitle : MsgDlgCaption(dialogType));
    else
        setWindowTitle(caption.isEmpty() ? appTitle : caption);
    if (QGuiApplication::layoutDirection() == Qt::RightToLeft)
        setLayoutDirection(Qt::RightToLeft);

    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    if (dialogType != TMsgDlgType::mtCustom) {
        QIcon icon = style()->standardIcon(IconOf(dialogType), nullptr, this);
        // A style may lack a question icon; the information icon then stands in for it.
        if (icon.isNull() && dialogType == TMsgDlgType::mtConfirmation)
            icon = style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this);
        auto *iconLabel = new QLabel(this);
        iconLabel->setObjectName(QStringLiteral("imgIcon"));
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        iconLabel->setPixmap(icon.pixmap(size, size));
        iconLabel->setAlignment(Qt::AlignTop);
        top->addWidget(iconLabel, 0, Qt::AlignTop);
    }
    auto *texts = new QVBoxLayout;
    top->addLayout(texts, 1);
    if (taskLook) {
        FInstruction = PlainLabel(caption.isEmpty() ? appTitle : caption, this);
        FInstruction->setObjectName(QStringLiteral("lblInstruction"));
        QFont f = FInstruction->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.25);
        FInstruction->setFont(f);
        texts->addWidget(FInstruction);
    }
    FContent = PlainLabel(text, this);
    FContent->setObjectName(QStringLiteral("lblMessage"));
    texts->addWidget(FContent);
    texts->addStretch(1);

    auto *row = new QHBoxLayout;
    outer->addLayout(row);
    row->addStretch(1);
    // The buttons appear in the order of the enum values, whatever order the options were filled
    // in.
    for (int i = 0; i < kMsgDlgBtnCount; ++i) {
        const auto kind = TMsgDlgBtn(i);
        if (!options.Buttons.Contains(kind))
            continue;
        auto *b = new QPushButton(MsgDlgButtonText(kind), this);
        b->setObjectName(MsgDlgButtonKey(kind).mid(4)); // "MsgBtnYes" ...
        // With auto-default off, moving the focus to another button does not make that one the
        // default, so Enter keeps pressing DefaultButton.
        b->setAutoDefault(false);
        if (kind == options.DefaultButton) {
            b->setDefault(true);
            b->setFocus();
        }
        if (options.ElevationButtons.Contains(kind))
            b->setIcon(style()->standardIcon(QStyle::SP_VistaShield, nullptr, this));
        connect(b, &QPushButton::clicked, this, [this, kind] { ButtonClicked(kind); });
        row->addWidget(b);
        // The list only refers to the buttons; the dialog owns them as child widgets.
        FButtons.emplace_back(kind, b);
    }
    if (!taskLook)
        row->addStretch(1); // the classic look centres its buttons
    if (!taskLook)
        setMinimumWidth(300);
    // Needed before PlaceOnScreen, which centres by the current size.
    adjustSize();
}

// Null when the dialog was built without that button.
QPushButton *TMessageDialog::Button(TMsgDlgBtn kind) const
{
    for (const auto &[k, b] : FButtons)
        if (k == kind)
            return b;
    return nullptr;
}

QString TMessageDialog::InstructionText() const
{
    return FInstruction ? FInstruction->text() : QString();
}

QString TMessageDialog::ContentText() const
{
    return FContent->text();
}

// Left and Top count from the corner of the work area, and a negative value centres that axis
// alone. On a work area of 1920 by 1040 at (0, 0), a dialog of 400 by 200 with Left = 30 and Top =
// -1 goes to x = 30 and y = (1040 - 200) / 2 = 420.
void TMessageDialog::PlaceOnScreen()
{
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = frameGeometry().size();
    const int x = FOptions.Left >= 0 ? area.left() + FOptions.Left
                                     : area.left() + (area.width() - size.width()) / 2;
    const int y = FOptions.Top >= 0 ? area.top() + FOptions.Top
                                    : area.top() + (area.height() - size.height()) / 2;
    move(x, y);
}

void TMessageDialog::ButtonClicked(TMsgDlgBtn kind)
{
    if (kind != TMsgDlgBtn::mbHelp) {
        // done() ends exec(), so this value is what MessageDlgEx returns.
        done(ModalResultOf(kind));
        return;
    }
    // Help shows its topic and leaves the dialog open.
    if (FOptions.HelpContext == 0 || !GHelpHandler)
        return;
    try {
        GHelpHandler(FOptions.HelpFile, FOptions.HelpContext);
    } catch (const std::exception &e) {
        ShowHelpError(QString::fromUtf8(e.what()));
    } catch (...) {
        // Nothing may leave the click handler.
        ShowHelpError(DialogTexts().HelpFailed);
    }
}

// Runs a second modal dialog on top of this one and returns when it is closed, after which the
// message can still be answered. The empty caption makes the application title appear in its
// place.
void TMessageDialog::ShowHelpError(const QString &message)
{
    TMessageDialog err({}, message, TMsgDlgType::mtError, TMessageOptions(), GTaskLook, this);
    err.PlaceOnScreen();
    err.exec();
}

// QDialog sends both Escape and the close box here. When no branch matches, as with Yes and No
// alone, done() is not called and the dialog stays open until a button is clicked.
void TMessageDialog::reject()
{
    // Escape and the close box answer Cancel (or Close) when the dialog
    // has it, OK for a dialog with OK alone, Cancel for one without any
    // button, and nothing otherwise.
    if (FOptions.Buttons.Contains(TMsgDlgBtn::mbCancel))
        done(mrCancel);
    else if (FOptions.Buttons.Contains(TMsgDlgBtn::mbClose))
        done(mrClose);
    else if (FButtons.size() == 1 && FButtons.front().first == TMsgDlgBtn::mbOK)
        done(mrOk);
    else if (FButtons.empty())
        done(mrCancel); // a dialog without buttons can still be closed
}

// ---------------------------------------------------------------- prompts

int TQtUserPrompts::MessageDlgEx(const QString &caption, const QString &text,
                                 TMsgDlgType dialogType, const TMessageOptions &options)
{
    // mrNone tells the caller that nothing was shown.
    if (!CanShowDialogs())
        return mrNone;
    TMessageDialog dialog(caption, text, dialogType, options, GTaskLook, ActiveParent());
    dialog.PlaceOnScreen();
    return dialog.exec();
}

// Asks for one line in an edit, or in a combo box when items is not null. The value is written
// only after OK; on Cancel, or when no dialog can be shown, it is left alone and the result is
// false.
bool TQtUserPrompts::InputQueryEx(const QString &caption, const QString &prompt, QString &value,
                                  bool password, bool listOnly, const QStringList *items)
{
    if (!CanShowDialogs())
        return false;
    QDialog form(ActiveParent());
    form.setObjectName(QStringLiteral("InputQueryEx"));
    form.setWindowTitle(caption);
    const QSize ave = GetAveCharSize(form.fontMetrics());
    const int cx = std::max(1, ave.width()), cy = std::max(1, ave.height());
    const bool withItems = items && !items->isEmpty();
    const bool useCombo = items != nullptr; // an empty list still gives a (empty) list
    // The width follows the first item of the list, not the longest one, or the given value when
    // there are no items.
    const int chars = withItems ? int(items->first().size()) : int(value.size());
    const int w = InputQueryWidthUnits(chars, cx);
    // A horizontal unit is a quarter of the average character width, a vertical one an eighth of
    // the character height. With cx = 7 and cy = 16, hu(50) is 87 pixels and vu(14) is 28.
    const auto hu = [cx](int units) { return units * cx / 4; };
    const auto vu = [cy](int units) { return units * cy / 8; };

    auto *label = PlainLabel(prompt, &form);
    label->setObjectName(QStringLiteral("lblPrompt"));
    const int labelWidth = hu(w - 16);
    label->setGeometry(hu(8), vu(8), labelWidth, std::max(label->heightForWidth(labelWidth), cy));
    // QRect::bottom() is the last row inside, so 1 is added to get the first free one: top 16 and
    // height 20 give bottom 35 and labelBottom 36.
    const int labelBottom = label->geometry().bottom() + 1;

    QWidget *input = nullptr;
    QComboBox *combo = nullptr;
    QLineEdit *edit = nullptr;
    if (useCombo) {
        combo = new QComboBox(&form);
        combo->setObjectName(QStringLiteral("cbValue"));
        combo->addItems(*items);
        if (listOnly) {
            combo->setEditable(false);
            // The item equal to Value (case ignored), else the first one.
            const auto it = std::find_if(items->begin(), items->end(), [&](const QString &s) {
                return s.compare(value, Qt::CaseInsensitive) == 0;
            });
            combo->setCurrentIndex(items->isEmpty() ? -1
                                   : it != items->end() ? int(it - items->begin())
                                                        : 0);
        } else {
            combo->setEditable(true);
            // Set before the text, so a longer value is cut to 255 characters on the way in.
            combo->lineEdit()->setMaxLength(255);
            combo->setEditText(value);
            combo->lineEdit()->selectAll();
        }
        combo->setGeometry(hu(8), labelBottom + cy / 2, labelWidth, combo->sizeHint().height());
        input = combo;
    } else {
        edit = new QLineEdit(value, &form);
        edit->setObjectName(QStringLiteral("edValue"));
        edit->setMaxLength(255);
        if (password)
            edit->setEchoMode(QLineEdit::Password);
        edit->selectAll();
        edit->setGeometry(hu(8), labelBottom + 5, labelWidth, edit->sizeHint().height());
        input = edit;
    }
    const int buttonTop = input->geometry().bottom() + 1 + 15;
    auto *ok = new QPushButton(MsgDlgButtonText(TMsgDlgBtn::mbOK), &form);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    // OK and Cancel are 50 units wide and lie around the middle with 4 units between them: for w =
    // 248 they span 72 to 122 and 126 to 176.
    ok->setGeometry(hu(w / 2 - 52), buttonTop, hu(50), std::max(vu(14), ok->sizeHint().height()));
    auto *cancel = new QPushButton(MsgDlgButtonText(TMsgDlgBtn::mbCancel), &form);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setGeometry(hu(w / 2 + 2), buttonTop, hu(50), ok->height());
    QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
    form.setFixedSize(hu(w), ok->geometry().bottom() + 1 + 13);
    input->setFocus();
    // Without a screen the default QRect is invalid and the form is left where Qt puts it.
    const QRect area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
    if (area.isValid())
        form.move(area.center() - QPoint(form.width() / 2, form.height() / 2));

    if (form.exec() != QDialog::Accepted)
        return false;
    if (edit) {
        value = edit->text();
    } else if (listOnly) {
        // Index -1 occurs with an empty list and gives an empty value, still with the result true.
        value = combo->currentIndex() >= 0 ? combo->currentText() : QString();
    } else {
        const QString typed = combo->currentText();
        const int i = combo->currentIndex();
        // Text that differs from the current item only in case is returned in the item's spelling:
        // "apple" typed over "Apple" gives "Apple". Other items are not searched.
        if (i >= 0 && QString::localeAwareCompare(combo->itemText(i).toLower(), typed.toLower()) == 0)
            value = combo->itemText(i);
        else
            value = typed;
    }
    return true;
}

// Asks for several lines. Width and height are in dialog units and size the memo, from which the
// form's own size is derived; value changes only on OK.
bool TQtUserPrompts::InputQueryMemo(const QString &caption, const QString &prompt, QString &value,
                                    int helpContext, int height, int width)
{
    Q_UNUSED(helpContext);
    if (!CanShowDialogs())
        return false;
    QDialog form(ActiveParent());
    form.setObjectName(QStringLiteral("InputQueryMemo"));
    form.setWindowTitle(caption);
    const QSize ave = GetAveCharSize(form.fontMetrics());
    const int cx = std::max(1, ave.width()), cy = std::max(1, ave.height());
    const auto hu = [cx](int units) { return units * cx / 4; };
    const auto vu = [cy](int units) { return units * cy / 8; };

    auto *label = PlainLabel(prompt, &form);
    label->setObjectName(QStringLiteral("lblPrompt"));
    const int labelWidth = hu(width);
    label->setGeometry(hu(8), vu(8), labelWidth, std::max(label->heightForWidth(labelWidth), cy));
    auto *memo = new QPlainTextEdit(&form);
    memo->setObjectName(QStringLiteral("mmValue"));
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the buttons instead of entering a tab character.
    memo->setTabChangesFocus(true);
    memo->installEventFilter(new TEnterAccepts(&form));
    QString shown = value;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo->setPlainText(shown);
    memo->selectAll();
    // The height is scaled down before the conversion: 90 becomes int(50.56) = 50 units, which is
    // 100 pixels for cy = 16.
    memo->setGeometry(hu(8), label->geometry().bottom() + 1 + cy / 2, hu(width),
                      vu(int(height / 1.78)));
    const int clientWidth = memo->geometry().right() + 1 + 13;
    const int buttonTop = memo->geometry().bottom() + 1 + 15;
    // The buttons are placed from the middle in pixels, 2 on either side, because the form's width
    // comes from the memo and not from a unit count.
    const int mid = clientWidth / 2;
    auto *ok = new QPushButton(MsgDlgButtonText(TMsgDlgBtn::mbOK), &form);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    const int bw = hu(50), bh = std::max(vu(14), ok->sizeHint().height());
    ok->setGeometry(mid - 2 - bw, buttonTop, bw, bh);
    auto *cancel = new QPushButton(MsgDlgButtonText(TMsgDlgBtn::mbCancel), &form);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setGeometry(mid + 2, buttonTop, bw, bh);
    QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
    form.setFixedSize(clientWidth, buttonTop + bh + 13);
    memo->setFocus();

    if (form.exec() != QDialog::Accepted)
        return false;
    // The result has CR LF line ends even when value came in with bare line feeds and nothing was
    // edited.
    value = WithCrLf(memo->toPlainText());
    return true;
}

// Created on the first call and kept until the program ends; callers get a reference and do not
// own it.
TQtUserPrompts &QtUserPrompts()
{
    static TQtUserPrompts prompts;
    return prompts;
}
