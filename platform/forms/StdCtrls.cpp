/*
 * Wraps Qt widgets as form controls that are reached by property and event name. The RegisterClass
 * methods tie names to getters and setters, and setters that affect the display pass the value on
 * to the widget. CreateWidget builds the Qt object and connects its signals to FireEvent. Memo,
 * list boxes and combo box copy their string list to the widget through the list's OnChange;
 * FSyncing keeps such an update from looping back in the memo and from passing for user input in
 * the others. The connected lambdas hold this, so a component must outlive its widget.
 */
#include "platform/forms/StdCtrls.h"

#include "platform/forms/Form.h"
#include "platform/forms/Menus.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

namespace forms {

namespace {

// The position of a name is its enum value, so this order must agree with ToQtAlignment:
// taRightJustify is 1 and taCenter is 2.
const QStringList AlignmentNames = {QStringLiteral("taLeftJustify"), QStringLiteral("taRightJustify"),
                                    QStringLiteral("taCenter")};

Qt::Alignment ToQtAlignment(int a)
{
    return a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

// Text properties of controls whose Text is their Caption.
template <class C>
void AddTextProp(TClassInfo *ci)
{
    AddProp<C>(ci, QStringLiteral("Text"), TPropType::String, [](C *c) { return QVariant(c->Text()); },
               [](C *c, const QVariant &v) { c->SetText(v.toString()); });
}

// The list is handed out as an object, so changes made to it reach the widget through its OnChange
// and not through a setter here.
template <class C>
void AddStringsProp(TClassInfo *ci, const char *name, TStrings *(C::*get)())
{
    AddObjectProp<C>(ci, QLatin1String(name), [get](C *c) -> TPersistent * { return (c->*get)(); });
}

void AddEvents(TClassInfo *ci, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        ci->Events << QLatin1String(n);
}

} // namespace

// ---- TLabel

QWidget *TLabel::CreateWidget()
{
    auto *l = new QLabel;
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// FocusControl holds a component name, not a pointer, and is looked up anew on each call. A name
// that leads to nothing, or to something that is no TWinControl, takes the branch without a buddy.
void TLabel::ApplyText()
{
    auto *l = static_cast<QLabel *>(Widget());
    l->setWordWrap(WordWrap);
    l->setAlignment(ToQtAlignment(Alignment) | Qt::AlignTop);
    // With a focus control Qt draws the accelerator itself.
    if (auto *fc = dynamic_cast<TWinControl *>(FindSibling(this, FocusControl))) {
        l->setText(FCaption);
        l->setBuddy(fc->Widget());
    } else {
        // QLabel treats an ampersand as an accelerator mark only when it has a buddy; otherwise it
        // would print it, so the marks are removed first.
        l->setText(StripAccelChars(FCaption));
    }
}

// While the form is loading, the control named by FocusControl may not exist yet, and the lookup
// done by the property setter fails. Repeating it here finds siblings created later than the
// label.
void TLabel::Loaded()
{
    TControl::Loaded();
    ApplyText();
}

void TLabel::RegisterClass()
{
    using C = TLabel;
    TClassInfo *ci = AddClass<C>(QStringLiteral("TLabel"), QStringLiteral("TControl"));
    AddProp<C>(ci, QStringLiteral("FocusControl"), TPropType::Component, [](C *c) { return QVariant(c->FocusControl); },
               [](C *c, const QVariant &v) { c->FocusControl = v.toString(); c->ApplyText(); });
    AddProp<C>(ci, QStringLiteral("WordWrap"), TPropType::Boolean, [](C *c) { return QVariant(c->WordWrap); },
               [](C *c, const QVariant &v) { c->WordWrap = v.toBool(); c->ApplyText(); });
    AddProp<C>(ci, QStringLiteral("Alignment"), TPropType::Enum, [](C *c) { return QVariant(c->Alignment); },
               [](C *c, const QVariant &v) { c->Alignment = v.toInt(); c->ApplyText(); }, AlignmentNames);
    for (const char *n : {"Layout", "EllipsisPosition"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
    for (const char *n : {"Transparent", "ShowAccelChar", "OptimalFill"})
        AddStoredProp(ci, QLatin1String(n), TPropType::Boolean, true);
}

// ---- TButton

TButton::TButton(TComponent *owner) : TWinControl(owner)
{
    FWidth = 75;
    FHeight = 25;
}

QWidget *TButton::CreateWidget()
{
    auto *b = new QPushButton;
    // A QPushButton inside a dialog is auto-default and would become the default button on getting
    // focus. Turning this off leaves the choice to SetDefault.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, [this] { Click(); });
    return b;
}

void TButton::CaptionChanged()
{
    static_cast<QPushButton *>(Widget())->setText(FCaption);
}

void TButton::SetDefault(bool on)
{
    FDefault = on;
    static_cast<QPushButton *>(Widget())->setDefault(on);
}

// Qt sends no click from a disabled button, so the Enabled test matters when Click is called
// directly. The modal result is set before OnClick fires, so the handler already finds it in
// place; 0 (mrNone) leaves the form's result alone.
void TButton::Click()
{
    if (!Enabled())
        return;
    if (FModalResult != 0)
        if (TForm *f = ParentForm())
            f->SetModalResult(FModalResult);
    // Without a handler of its own the button runs its action.
    if (!FireEvent(QStringLiteral("OnClick")))
        if (auto *action = dynamic_cast<TBasicAction *>(FindSibling(this, StoredValue(QStringLiteral("Action")).toString())))
            action->Execute();
}

void TButton::RegisterClass()
{
    using C = TButton;
    TClassInfo *ci = AddClass<C>(QStringLiteral("TButton"), QStringLiteral("TWinControl"));
    AddProp<C>(ci, QStringLiteral("Default"), TPropType::Boolean, [](C *c) { return QVariant(c->Default()); },
               [](C *c, const QVariant &v) { c->SetDefault(v.toBool()); });
    AddProp<C>(ci, QStringLiteral("Cancel"), TPropType::Boolean, [](C *c) { return QVariant(c->Cancel()); },
               [](C *c, const QVariant &v) { c->SetCancel(v.toBool()); });
    // Position gives the value, so mrOk is 1 and mrCancel is 2, and a name inserted in the middle
    // would shift those after it. mrNone has to stay first, as Click takes 0 for no result.
    static const QStringList mrNames = {QStringLiteral("mrNone"), QStringLiteral("mrOk"), QStringLiteral("mrCancel"),
                                        QStringLiteral("mrAbort"), QStringLiteral("mrRetry"), QStringLiteral("mrIgnore"),
                                        QStringLiteral("mrYes"), QStringLiteral("mrNo"), QStringLiteral("mrClose"),
                                        QStringLiteral("mrHelp"), QStringLiteral("mrTryAgain"),
                                        QStringLiteral("mrContinue"), QStringLiteral("mrAll"),
                                        QStringLiteral("mrNoToAll"), QStringLiteral("mrYesToAll")};
    AddProp<C>(ci, QStringLiteral("ModalResult"), TPropType::Enum, [](C *c) { return QVariant(c->ModalResult()); },
               [](C *c, const QVariant &v) { c->SetModalResult(v.toInt()); }, mrNames);
    for (const char *n : {"WordWrap", "ElevationRequired", "CommandLinkHint", "Style", "ImageIndex", "Images"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
}

// ---- TEdit

QWidget *TEdit::CreateWidget()
{
    auto *e = new QLineEdit;
    // textChanged is also sent when SetText changes the text, so OnChange fires for scripts as
    // well as for typing, but not when the new text equals the old.
    QObject::connect(e, &QLineEdit::textChanged, [this] { FireEvent(QStringLiteral("OnChange")); });
    return e;
}

QLineEdit *TEdit::Edit()
{
    return static_cast<QLineEdit *>(Widget());
}

QString TEdit::Text() const
{
    return FWidget ? static_cast<QLineEdit *>(FWidget.data())->text() : QString();
}

void TEdit::SetText(const QString &text)
{
    Edit()->setText(text);
}

void TEdit::RegisterClass()
{
    using C = TEdit;
    TClassInfo *ci = AddClass<C>(QStringLiteral("TEdit"), QStringLiteral("TWinControl"));
    AddTextProp<C>(ci);
    AddProp<C>(ci, QStringLiteral("ReadOnly"), TPropType::Boolean, [](C *c) { return QVariant(c->Edit()->isReadOnly()); },
               [](C *c, const QVariant &v) { c->Edit()->setReadOnly(v.toBool()); });
    // 0 stands for no limit, which QLineEdit expresses as its default of 32767. Setting 10 gives
    // 10 back; setting 0 or -5 stores 32767 and reads as 0, and so does an explicit 32767.
    AddProp<C>(ci, QStringLiteral("MaxLength"), TPropType::Integer,
               [](C *c) { return QVariant(c->Edit()->maxLength() == 32767 ? 0 : c->Edit()->maxLength()); },
               [](C *c, const QVariant &v) { c->Edit()->setMaxLength(v.toInt() > 0 ? v.toInt() : 32767); });
    // Only the echo mode is kept, not the character. Setting "x" switches to masking and reads
    // back as "*"; an empty string or "#0" shows plain text and reads back as "#0".
    AddProp<C>(ci, QStringLiteral("PasswordChar"), TPropType::String,
               [](C *c) { return QVariant(c->Edit()->echoMode() == QLineEdit::Password ? QStringLiteral("*") : QStringLiteral("#0")); },
               [](C *c, const QVariant &v) {
                   const QString s = v.toString();
                   c->Edit()->setEchoMode(s.isEmpty() || s == QLatin1String("#0") ? QLineEdit::Normal : QLineEdit::Password);
               });
    AddProp<C>(ci, QStringLiteral("TextHint"), TPropType::String, [](C *c) { return QVariant(c->Edit()->placeholderText()); },
               [](C *c, const QVariant &v) { c->Edit()->setPlaceholderText(v.toString()); });
    for (const char *n : {"BorderStyle", "CharCase", "AutoSelect", "HideSelection", "Alignment", "NumbersOnly",
                          "OEMConvert", "EchoMode"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
    AddEvents(ci, {"OnChange"});
}

// ---- TMemo

TMemo::TMemo(TComponent *owner) : TWinControl(owner)
{
    // Carries a change of Lines to the editor. setPlainText triggers textChanged at once, and
    // without the flag that handler would write the text back into FLines while its change is
    // still being reported.
    FLines.OnChange = [this] {
        if (FSyncing)
            return;
        FSyncing = true;
        static_cast<QPlainTextEdit *>(Widget())->setPlainText(FLines.List().join(QLatin1Char('\n')));
        FSyncing = false;
    };
}

QWidget *TMemo::CreateWidget()
{
    auto *m = new QPlainTextEdit;
    // The other direction: typing or SetText refreshes FLines, and the flag keeps FLines.OnChange
    // from resetting the editor, which would lose the cursor position and undo history. The
    // script's OnChange stands outside the test, so it fires for a change made through Lines too.
    QObject::connect(m, &QPlainTextEdit::textChanged, [this, m] {
        if (!FSyncing) {
            FSyncing = true;
            FLines.SetText(m->toPlainText());
            FSyncing = false;
        }
        FireEvent(QStringLiteral("OnChange"));
    });
    return m;
}

TStrings *TMemo::Lines()
{
    return &FLines;
}

QString TMemo::Text() const
{
    return FWidget ? static_cast<QPlainTextEdit *>(FWidget.data())->toPlainText() : QString();
}

void TMemo::SetText(const QString &text)
{
    static_cast<QPlainTextEdit *>(Widget())->setPlainText(text);
}

void TMemo::RegisterClass()
{
    using C = TMemo;
    TClassInfo *ci = AddClass<C>(QStringLiteral("TMemo"), QStringLiteral("TWinControl"));
    AddTextProp<C>(ci);
    AddStringsProp<C>(ci, "Lines", &C::Lines);
    AddProp<C>(ci, QStringLiteral("ReadOnly"), TPropType::Boolean,
               [](C *c) { return QVariant(static_cast<QPlainTextEdit *>(c->Widget())->isReadOnly()); },
               [](C *c, const QVariant &v) { static_cast<QPlainTextEdit *>(c->Widget())->setReadOnly(v.toBool()); });
    AddProp<C>(ci, QStringLiteral("WordWrap"), TPropType::Boolean,
               [](C *c) { return QVariant(static_cast<QPlainTextEdit *>(c->Widget())->lineWrapMode() != QPlainTextEdit::NoWrap); },
               [](C *c, const QVariant &v) {
                   static_cast<QPlainTextEdit *>(c->Widget())->setLineWrapMode(v.toBool() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
               });
    for (const char *n : {"ScrollBars", "BorderStyle", "Alignment", "CharCase", "HideSelection", "WantReturns",
                          "WantTabs", "MaxLength", "OEMConvert", "PlainText", "Zoom"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
    AddEvents(ci, {"OnChange"});
    // A rich edit is a plain-text memo; RTF is loaded as its text.
}

void TRichEdit::RegisterClass()
{
    TClassInfo *rich = AddClass<TRichEdit>(QStringLiteral("TRichEdit"), QStringLiteral("TMemo"));
    AddEvents(rich, {"OnSelectionChange", "OnResizeRequest", "OnProtectChange", "OnSaveClipboard"});
}

// ---- TCheckBox

QWidget *TCheckBox::CreateWidget()
{
    auto *b = new QCheckBox;
    // clicked, unlike stateChanged, is not sent by setCheckState, so a script that sets Checked or
    // State does not trigger its own OnClick.
    QObject::connect(b, &QCheckBox::clicked, [this] { FireEvent(QStringLiteral("OnClick")); });
    return b;
}

void TCheckBox::CaptionChanged()
{
    static_cast<QCheckBox *>(Widget())->setText(FCaption);
}

int TCheckBox::State() const
{
    if (!FWidget)
        return 0;
    switch (static_cast<QCheckBox *>(FWidget.data())->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

// Grayed needs a tristate box, so 2 switches that mode on and AllowGrayed reads true afterwards. A
// number other than 1 and 2 unchecks the box.
void TCheckBox::SetState(int state)
{
    auto *b = static_cast<QCheckBox *>(Widget());
    if (state == 2)
        b->setTristate(true);
    b->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void TCheckBox::RegisterClass()
{
    using C = TCheckBox;
    TClassInfo *ci = AddClass<C>(QStringLiteral("TCheckBox"), QStringLiteral("TWinControl"));
    AddProp<C>(ci, QStringLiteral("Checked"), TPropType::Boolean, [](C *c) { return QVariant(c->Checked()); },
               [](C *c, const QVariant &v) { c->SetChecked(v.toBool()); });
    AddProp<C>(ci, QStringLiteral("State"), TPropType::Enum, [](C *c) { return QVariant(c->State()); },
               [](C *c, const QVariant &v) { c->SetState(v.toInt()); },
               {QStringLiteral("cbUnchecked"), QStringLiteral("cbChecked"), QStringLiteral("cbGrayed")});
    AddProp<C>(ci, QStringLiteral("AllowGrayed"), TPropType::Boolean,
               [](C *c) { return QVariant(static_cast<QCheckBox *>(c->Widget())->isTristate()); },
               [](C *c, const QVariant &v) { static_cast<QCheckBox *>(c->Widget())->setTristate(v.toBool()); });
    for (const char *n : {"Alignment", "WordWrap"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
    AddEvents(ci, {"OnChange"});
}

// ---- TRadioButton

QWidget *TRadioButton::CreateWidget()
{
    auto *b = new QRadioButton;
    QObject::connect(b, &QRadioButton::clicked, [this] { FireEvent(QStringLiteral("OnClick")); });
    return b;
}

void TRadioButton::CaptionChanged()
{
    static_cast<QRadioButton *>(Widget())->setText(FCaption);
}

bool TRadioButton::Checked() const
{
    return FWidget && static_cast<QRadioButton *>(FWidget.data())->isChecked();
}

// Qt makes radio buttons with the same parent widget exclusive, so checking this one unchecks its
// siblings.
void TRadioButton::SetChecked(bool on)
{
    static_cast<QRadioButton *>(Widget())->setChecked(on);
}

void TRadioButton::RegisterClass()
{
    using C = TRadioButton;
    TClassInfo *ci = AddClass<C>(QStringLiteral("TRadioButton"), QStringLiteral("TWinControl"));
    AddProp<C>(ci, QStringLiteral("Checked"), TPropType::Boolean, [](C *c) { return QVariant(c->Checked()); },
               [](C *c, const QVariant &v) { c->SetChecked(v.toBool()); });
    for (const char *n : {"Alignment", "WordWrap"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
    AddEvents(ci, {"OnChange"});
}

// ---- TGroupBox

QWidget *TGroupBox::CreateWidget()
{
    return new QGroupBox;
}

void TGroupBox::CaptionChanged()
{
    static_cast<QGroupBox *>(Widget())->setTitle(FCaption);
}

// Leaves 2 pixels at the left, right and bottom and 15 at the top. A client area of 185 by 105
// gives 181 by 88 at (2, 15). A box smaller than its margins yields size 0, never a negative one.
// TRadioGroup lays out its buttons in this area too.
QRect TGroupBox::AlignRect() const
{
    // The caption band and the frame.
    return QRect(2, 15, std::max(0, ClientWidth() - 4), std::max(0, ClientHeight() - 17));
}

void TGroupBox::RegisterClass()
{
    AddClass<TGroupBox>(QStringLiteral("TGroupBox"), QStringLiteral("TWinControl"));
}

// ---- TRadioGroup

TRadioGroup::TRadioGroup(TComponent *owner) : TGroupBox(owner)
{
    // During loading each change of Items would rebuild the buttons, perhaps before size and
    // Columns are set; Loaded does it once at the end.
    FItems.OnChange = [this] {
        if (!Loading())
            Rebuild();
    };
}

// Replaces all buttons and fills column by column. With 5 items in 2 columns, rows is (5 + 1) / 2
// = 3, so items 0 to 2 go left and 3 and 4 right. In a 181 by 88 area at (2, 15), colWidth is 90
// and rowHeight 29, and item 4 (column 1, row 1) lands at x 98, y 44, 82 wide and 20 high.
void TRadioGroup::Rebuild()
{
    for (QRadioButton *b : FButtons)
        delete b;
    FButtons.clear();
    QWidget *box = Widget();
    const int n = FItems.Count();
    const int cols = std::max(1, Columns);
    // Rounded up so that a partly filled column counts. The minimum of 1 matters for an empty
    // list, where rows would be 0 and the rowHeight division below would fail.
    const int rows = std::max(1, (n + cols - 1) / cols);
    const QRect r = AlignRect();
    const int colWidth = r.width() / cols;
    const int rowHeight = r.height() / rows;
    for (int i = 0; i < n; ++i) {
        auto *b = new QRadioButton(FItems.Strings(i), box);
        const int col = i / rows, row = i % rows;
        b->setGeometry(r.left() + 6 + col * colWidth, r.top() + row * rowHeight, colWidth - 8, std::min(rowHeight, 20));
        b->setChecked(i == FItemIndex);
        // The index is captured by value and stays right because a change of Items makes new
        // buttons. FItemIndex is updated before the event, so the handler reads the new choice.
        QObject::connect(b, &QRadioButton::clicked, [this, i] {
            FItemIndex = i;
            FireEvent(QStringLiteral("OnClick"));
        });
        // A child added to a parent that is already visible stays hidden until it is shown.
        b->show();
        FButtons.push_back(b);
    }
}

// An index outside the list becomes -1, so Items must be set before ItemIndex. With no buttons
// yet, as during loading, the loop does nothing and Rebuild checks the stored index later.
void TRadioGroup::SetItemIndex(int i)
{
    FItemIndex = i >= 0 && i < FItems.Count() ? i : -1;
    for (std::size_t k = 0; k < FButtons.size(); ++k)
        FButtons[k]->setChecked(int(k) == FItemIndex);
}

void TRadioGroup::Loaded()
{
    TGroupBox::Loaded();
    Rebuild();
}

void TRadioGroup::RegisterClass()
{
    using C = TRadioGroup;
    TClassInfo *ci = AddClass<C>(QStringLiteral("TRadioGroup"), QStringLiteral("TGroupBox"));
    AddStringsProp<C>(ci, "Items", &C::Items);
    AddProp<C>(ci, QStringLiteral("ItemIndex"), TPropType::Integer, [](C *c) { return QVariant(c->ItemIndex()); },
               [](C *c, const QVariant &v) { c->SetItemIndex(v.toInt()); });
    AddProp<C>(ci, QStringLiteral("Columns"), TPropType::Integer, [](C *c) { return QVariant(c->Columns); },
               [](C *c, const QVariant &v) { c->Columns = std::clamp(v.toInt(), 1, 1000); if (!c->Loading()) c->Rebuild(); });
    for (const char *n : {"AutoFill", "ColumnLayout"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
}

// ---- TPanel

QWidget *TPanel::CreateWidget()
{
    auto *f = new QFrame;
    // QFrame draws no text of its own, so a child label shows the caption. It ignores the mouse so
    // that clicks reach the panel, and is lowered so that controls placed on the panel cover it.
    FLabel = new QLabel(f);
    FLabel->setAlignment(Qt::AlignCenter);
    FLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    FLabel->lower();
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

void TPanel::CaptionChanged()
{
    // FLabel is set in CreateWidget, so Widget() has to run first, though its result is unused
    // here.
    Widget();
    FLabel->setText(StripAccelChars(FCaption));
    FLabel->setGeometry(0, 0, FWidth, FHeight);
}

// BevelOuter counts as in bevelNames: 0 removes the frame, 1 looks sunken, and 2 and 3 both look
// raised. BevelInner is only stored and plays no part in this.
void TPanel::ApplyBevel()
{
    auto *f = static_cast<QFrame *>(Widget());
    f->setFrameShape(BevelOuter == 0 ? QFrame::NoFrame : QFrame::Panel);
    f->setFrameShadow(BevelOuter == 1 ? QFrame::Sunken : QFrame::Raised);
}

void TPanel::RegisterClass()
{
    using C = TPanel;
    TClassInfo *ci = AddClass<C>(QStringLiteral("TPanel"), QStringLiteral("TWinControl"));
    static const QStringList bevelNames = {QStringLiteral("bvNone"), QStringLiteral("bvLowered"),
                                           QStringLiteral("bvRaised"), QStringLiteral("bvSpace")};
    AddProp<C>(ci, QStringLiteral("BevelOuter"), TPropType::Enum, [](C *c) { return QVariant(c->BevelOuter); },
               [](C *c, const QVariant &v) { c->BevelOuter = v.toInt(); c->ApplyBevel(); }, bevelNames);
    AddStoredProp(ci, QStringLiteral("BevelInner"), TPropType::Enum, 0, bevelNames);
    for (const char *n : {"BevelWidth", "BevelKind", "BevelEdges", "BorderStyle", "Alignment", "VerticalAlignment",
                          "FullRepaint", "Locked", "UseDockManager", "DockSite", "ShowCaption", "Wordwrap",
                          "StyleElements"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
}

// ---- TBevel

QWidget *TBevel::CreateWidget()
{
    auto *f = new QFrame;
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Sunken);
    f->setAttribute(Qt::WA_TransparentForMouseEvents);
    return f;
}

// Several shapes share a Qt frame: 0 and 1 draw a box, 2 and 3 a horizontal line, 4 and 5 a
// vertical one. 6 (bsSpacer) draws nothing, and an unknown number falls back to the box.
void TBevel::ApplyShape()
{
    auto *f = static_cast<QFrame *>(Widget());
    switch (Shape) {
    case 2:
    case 3: f->setFrameShape(QFrame::HLine); break;
    case 4:
    case 5: f->setFrameShape(QFrame::VLine); break;
    case 6: f->setFrameShape(QFrame::NoFrame); break;
    default: f->setFrameShape(QFrame::Box); break;
    }
}

void TBevel::RegisterClass()
{
    using C = TBevel;
    TClassInfo *ci = AddClass<C>(QStringLiteral("TBevel"), QStringLiteral("TControl"));
    AddProp<C>(ci, QStringLiteral("Shape"), TPropType::Enum, [](C *c) { return QVariant(c->Shape); },
               [](C *c, const QVariant &v) { c->Shape = v.toInt(); c->ApplyShape(); },
               {QStringLiteral("bsBox"), QStringLiteral("bsFrame"), QStringLiteral("bsTopLine"),
                QStringLiteral("bsBottomLine"), QStringLiteral("bsLeftLine"), QStringLiteral("bsRightLine"),
                QStringLiteral("bsSpacer")});
    AddStoredProp(ci, QStringLiteral("Style"), TPropType::Enum, 0,
                  {QStringLiteral("bsLowered"), QStringLiteral("bsRaised")});
}

// ---- TScrollBox

QWidget *TScrollBox::CreateWidget()
{
    auto *a = new QScrollArea;
    // Child controls live on this inner widget, which ClientWidget returns. With resizing off, the
    // scroll area keeps it at 2000 by 2000 and offers scroll bars whenever the box is smaller.
    // setWidget hands its ownership to the scroll area.
    FInner = new QWidget;
    FInner->resize(2000, 2000);
    a->setWidget(FInner);
    a->setWidgetResizable(false);
    return a;
}

QWidget *TScrollBox::ClientWidget()
{
    Widget();
    return FInner;
}

void TScrollBox::RegisterClass()
{
    TClassInfo *ci = AddClass<TScrollBox>(QStringLiteral("TScrollBox"), QStringLiteral("TWinControl"));
    AddObjectProp<TScrollBox>(ci, QStringLiteral("HorzScrollBar"), [](TScrollBox *c) -> TPersistent * { return &c->HorzScrollBar; });
    AddObjectProp<TScrollBox>(ci, QStringLiteral("VertScrollBar"), [](TScrollBox *c) -> TPersistent * { return &c->VertScrollBar; });
    for (const char *n : {"BorderStyle", "AutoScroll"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
}

// ---- list boxes

TCustomListBox::TCustomListBox(TComponent *owner) : TWinControl(owner)
{
    FItems.OnChange = [this] {
        if (!FSyncing)
            FillList();
    };
}

QWidget *TCustomListBox::CreateWidget()
{
    auto *l = new QListWidget;
    // currentRowChanged also reports moves by keyboard, and it would report those made by FillList
    // and SetItemIndex; FSyncing filters out the latter, so a script's selection does not fire
    // OnClick.
    QObject::connect(l, &QListWidget::currentRowChanged, [this] {
        if (!FSyncing)
            FireEvent(QStringLiteral("OnClick"));
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, [this] { FireEvent(QStringLiteral("OnDblClick")); });
    return l;
}

QListWidget *TCustomListBox::List()
{
    return static_cast<QListWidget *>(Widget());
}

// Refills the widget from FItems and puts the selection back by position, not by text. With row 2
// selected and 4 new entries, row 2 is selected again; with only 2 entries nothing is. A row of -1
// passes the test and keeps the list unselected.
void TCustomListBox::FillList()
{
    FSyncing = true;
    QListWidget *l = List();
    const int row = l->currentRow();
    l->clear();
    l->addItems(FItems.List());
    if (row < l->count())
        l->setCurrentRow(row);
    FSyncing = false;
}

TStrings *TCustomListBox::Items()
{
    return &FItems;
}

int TCustomListBox::ItemIndex() const
{
    return FWidget ? static_cast<QListWidget *>(FWidget.data())->currentRow() : -1;
}

void TCustomListBox::SetItemIndex(int i)
{
    FSyncing = true;
    List()->setCurrentRow(i >= 0 && i < List()->count() ? i : -1);
    FSyncing = false;
}

// False also covers a missing widget and an index out of range, so callers need not check either.
bool TCheckListBox::Checked(int i) const
{
    auto *l = static_cast<QListWidget *>(FWidget.data());
    return l && i >= 0 && i < l->count() && l->item(i)->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int i, bool on)
{
    QListWidget *l = List();
    if (i >= 0 && i < l->count())
        l->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The base refill destroys the items and their check marks, so the marks are read first and put
// back by row number. With marks on, off and a list grown to three entries, the result is on, off,
// off. Each item gets an explicit state even when unchecked, because Qt draws the check box only
// for items that have one.
void TCheckListBox::FillList()
{
    QListWidget *l = List();
    std::vector<bool> checked;
    for (int i = 0; i < l->count(); ++i)
        checked.push_back(l->item(i)->checkState() == Qt::Checked);
    TCustomListBox::FillList();
    for (int i = 0; i < l->count(); ++i) {
        l->item(i)->setFlags(l->item(i)->flags() | Qt::ItemIsUserCheckable);
        l->item(i)->setCheckState(i < int(checked.size()) && checked[std::size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
}

namespace {
// Both list boxes are registered directly under TWinControl, so their common properties are added
// to each class through this template.
template <class C>
void AddListBoxProps(TClassInfo *ci)
{
    AddStringsProp<C>(ci, "Items", &C::Items);
    AddProp<C>(ci, QStringLiteral("ItemIndex"), TPropType::Integer, [](C *c) { return QVariant(c->ItemIndex()); },
               [](C *c, const QVariant &v) { c->SetItemIndex(v.toInt()); });
    for (const char *n : {"ItemHeight", "Style", "BorderStyle", "Columns", "ExtendedSelect", "IntegralHeight",
                          "MultiSelect", "Sorted", "TabWidth", "AutoComplete", "ScrollWidth", "Flat", "TopIndex",
                          "ClickOnSelChange", "Options", "ExtendedSelect",
                          "HeaderColor", "HeaderBackgroundColor"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
    AddEvents(ci, {"OnDrawItem", "OnMeasureItem", "OnSelectionChange", "OnData"});
}
} // namespace

void TListBox::RegisterClass()
{
    TClassInfo *ci = AddClass<TListBox>(QStringLiteral("TListBox"), QStringLiteral("TWinControl"));
    AddListBoxProps<TListBox>(ci);
}

void TCheckListBox::RegisterClass()
{
    TClassInfo *ci = AddClass<TCheckListBox>(QStringLiteral("TCheckListBox"), QStringLiteral("TWinControl"));
    AddListBoxProps<TCheckListBox>(ci);
    AddStoredProp(ci, QStringLiteral("AllowGrayed"), TPropType::Boolean, false);
    AddEvents(ci, {"OnClickCheck", "OnItemClick"});
}

// ---- TComboBox

TComboBox::TComboBox(TComponent *owner) : TWinControl(owner)
{
    FItems.OnChange = [this] { FillItems(); };
}

QWidget *TComboBox::CreateWidget()
{
    auto *c = new QComboBox;
    c->setEditable(true);
    // Keeps Enter from adding typed text to the list, which would leave the widget out of step
    // with FItems.
    c->setInsertPolicy(QComboBox::NoInsert);
    // Two signals are needed: typing arrives through editTextChanged, while a combo that is not
    // editable reports a choice only through currentIndexChanged.
    QObject::connect(c, &QComboBox::currentIndexChanged, [this] {
        if (!FSyncing)
            FireEvent(QStringLiteral("OnChange"));
    });
    QObject::connect(c, &QComboBox::editTextChanged, [this] {
        if (!FSyncing)
            FireEvent(QStringLiteral("OnChange"));
    });
    return c;
}

QComboBox *TComboBox::Combo()
{
    return static_cast<QComboBox *>(Widget());
}

// Text and index are read first because clear drops both. Qt selects the first entry when items
// are added to an empty combo, so the old index, or -1, is set explicitly. With index 1 and new
// entries x and y, the text becomes y; with typed text and index -1, the text stays.
void TComboBox::FillItems()
{
    FSyncing = true;
    QComboBox *c = Combo();
    const QString text = c->currentText();
    const int index = c->currentIndex();
    c->clear();
    c->addItems(FItems.List());
    c->setCurrentIndex(index < c->count() ? index : -1);
    if (c->isEditable())
        c->setEditText(index >= 0 && index < c->count() ? c->itemText(index) : text);
    FSyncing = false;
}

TStrings *TComboBox::Items()
{
    return &FItems;
}

// Qt keeps the current index while the user types over a chosen entry. After choosing "red" and
// typing "re", the index still points to "red", but the texts differ and -1 is returned.
int TComboBox::ItemIndex() const
{
    auto *c = static_cast<QComboBox *>(FWidget.data());
    if (!c)
        return -1;
    if (c->isEditable() && c->currentIndex() >= 0 && c->itemText(c->currentIndex()) != c->currentText())
        return -1;
    return c->currentIndex();
}

void TComboBox::SetItemIndex(int i)
{
    FSyncing = true;
    QComboBox *c = Combo();
    c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1);
    if (c->isEditable())
        c->setEditText(c->currentIndex() >= 0 ? c->currentText() : QString());
    FSyncing = false;
}

QString TComboBox::Text() const
{
    auto *c = static_cast<QComboBox *>(FWidget.data());
    return c ? c->currentText() : QString();
}

// An editable combo accepts text that is not in the list; a list-only one ends at index -1 and its
// Text reads as empty.
void TComboBox::SetText(const QString &text)
{
    QComboBox *c = Combo();
    FSyncing = true;
    if (c->isEditable()) {
        const int i = c->findText(text);
        // The index goes first because setCurrentIndex overwrites the edit field: -1 would clear
        // it and an entry would replace it.
        c->setCurrentIndex(i);
        c->setEditText(text);
    } else {
        c->setCurrentIndex(c->findText(text));
    }
    FSyncing = false;
}

// The editable flag set here decides which branch SetText takes and whether ItemIndex compares
// texts.
void TComboBox::SetStyle(int style)
{
    FStyle = style;
    // csDropDownList and csOwnerDrawFixed/Variable choose from the list only.
    Combo()->setEditable(style == 0 || style == 1);
}

void TComboBox::RegisterClass()
{
    using C = TComboBox;
    TClassInfo *ci = AddClass<C>(QStringLiteral("TComboBox"), QStringLiteral("TWinControl"));
    AddProp<C>(ci, QStringLiteral("Style"), TPropType::Enum, [](C *c) { return QVariant(c->Style()); },
               [](C *c, const QVariant &v) { c->SetStyle(v.toInt()); },
               {QStringLiteral("csDropDown"), QStringLiteral("csSimple"), QStringLiteral("csDropDownList"),
                QStringLiteral("csOwnerDrawFixed"), QStringLiteral("csOwnerDrawVariable"),
                QStringLiteral("csOwnerDrawEditableFixed"), QStringLiteral("csOwnerDrawEditableVariable")});
    AddStringsProp<C>(ci, "Items", &C::Items);
    AddProp<C>(ci, QStringLiteral("ItemIndex"), TPropType::Integer, [](C *c) { return QVariant(c->ItemIndex()); },
               [](C *c, const QVariant &v) { c->SetItemIndex(v.toInt()); });
    AddTextProp<C>(ci);
    for (const char *n : {"ItemHeight", "DropDownCount", "Sorted", "MaxLength", "AutoComplete", "AutoDropDown",
                          "AutoCloseUp", "CharCase", "AutoCompleteDelay", "AutoCompleteText", "AutoSelect", "TextHint", "ReadOnly", "ArrowKeysTraverseList"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
    AddEvents(ci, {"OnChange", "OnSelect", "OnDropDown", "OnCloseUp", "OnDrawItem", "OnMeasureItem",
                   "OnEditingDone"});
}

} // namespace forms
