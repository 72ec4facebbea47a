/*
 * Links controls to Qt widgets and keeps bounds, font, colour and events in step between the two.
 * Setters store a value in the control and push it to the widget, which is created when first
 * needed. One event filter shared by the widgets turns Qt input into named events fired on the
 * control. Layout runs from parent to child: a size change goes through PlaceBounds, which
 * realigns the children, and AlignControls places aligned children first and anchored ones after.
 * Tab order and alignment put off while form text is read are settled in Loaded.
 */
#include "platform/forms/Controls.h"

#include "platform/forms/Form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

#include <algorithm>

namespace forms {

// Single & marks vanish and a double one becomes one: &File gives File, Save && Exit gives Save &
// Exit. A lone & at the end is dropped too.
QString StripAccelChars(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

int VirtualKeyOf(int qtKey)
{
    // Qt numbers digits and capital letters by their ASCII codes, which the Windows virtual keys
    // share, so they pass unchanged. Function keys run in sequence: F5 gives 0x70 + 4 = 0x74.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return 0;
    }
}

namespace {

QStringList ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons buttons = Qt::NoButton)
{
    QStringList shift;
    if (m & Qt::ShiftModifier)
        shift << QStringLiteral("ssShift");
    if (m & Qt::AltModifier)
        shift << QStringLiteral("ssAlt");
    if (m & Qt::ControlModifier)
        shift << QStringLiteral("ssCtrl");
    if (buttons & Qt::LeftButton)
        shift << QStringLiteral("ssLeft");
    if (buttons & Qt::RightButton)
        shift << QStringLiteral("ssRight");
    if (buttons & Qt::MiddleButton)
        shift << QStringLiteral("ssMiddle");
    return shift;
}

int MouseButtonOf(Qt::MouseButton b)
{
    return b == Qt::RightButton ? 1 : b == Qt::MiddleButton ? 2 : 0; // mbLeft, mbRight, mbMiddle
}

// Mouse and focus events of control widgets: OnMouseDown, OnMouseUp,
// OnMouseMove, OnClick (for controls whose widget does not click by
// itself), OnDblClick, OnEnter and OnExit.
bool HandleMouseAndFocus(TControl *control, QObject *obj, QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(e);
        const bool press = e->type() == QEvent::MouseButtonPress;
        const QPoint p = me->position().toPoint();
        // On a release Qt has already taken the button out of buttons(), so it is added back; a
        // left release still carries ssLeft, as its press did.
        QVariantList args{MouseButtonOf(me->button()), ShiftOf(me->modifiers(), me->buttons() | me->button()),
                          p.x(), p.y()};
        control->FireEvent(press ? QStringLiteral("OnMouseDown") : QStringLiteral("OnMouseUp"), &args);
        // A click is a left release inside the widget, so pressing and then dragging off it gives
        // no OnClick. Controls that click by themselves are left out, or the event would come
        // twice. OnMouseUp comes before OnClick.
        if (!press && me->button() == Qt::LeftButton && !control->ClicksItself()
            && static_cast<QWidget *>(obj)->rect().contains(p))
            control->FireEvent(QStringLiteral("OnClick"));
        return false;
    }
    case QEvent::MouseButtonDblClick:
        if (!control->ClicksItself())
            control->FireEvent(QStringLiteral("OnDblClick"));
        return false;
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(e);
        const QPoint p = me->position().toPoint();
        QVariantList args{ShiftOf(me->modifiers(), me->buttons()), p.x(), p.y()};
        control->FireEvent(QStringLiteral("OnMouseMove"), &args);
        return false;
    }
    case QEvent::FocusIn:
        control->FireEvent(QStringLiteral("OnEnter"));
        return false;
    case QEvent::FocusOut:
        control->FireEvent(QStringLiteral("OnExit"));
        return false;
    default:
        return false;
    }
}

// Key events of control widgets become OnKeyDown, OnKeyPress and OnKeyUp
// (the form's first when its KeyPreview is on); a handler that clears
// the key swallows it.
class TKeyEventFilter : public QObject
{
public:
    // One filter serves the widgets of all controls and is not deleted. Sharing it matters: the
    // record of the last event must see both the child's and the parent's copy.
    static TKeyEventFilter *Instance()
    {
        static TKeyEventFilter *filter = new TKeyEventFilter;
        return filter;
    }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        // Widget() stores the pointer as a TControl* turned into void*, so it must be cast back to
        // exactly that type. A widget without the property yields null and its events pass
        // untouched.
        auto *control = static_cast<TControl *>(obj->property("zelControl").value<void *>());
        if (!control)
            return false;
        // An input event a child widget did not take travels on to its
        // parents; only the control it was meant for sees it.
        // (Parents get a copy of a mouse event, the key event itself.)
        if (auto *ie = dynamic_cast<QInputEvent *>(e)) {
            QPointF where;
            if (auto *pe = dynamic_cast<QSinglePointEvent *>(ie))
                where = pe->globalPosition();
            const int key = ie->type() == QEvent::KeyPress || ie->type() == QEvent::KeyRelease
                                ? static_cast<QKeyEvent *>(ie)->key()
                                : 0;
            // Same type, time, screen position and key mean the event was already seen at a child.
            // If a label in a panel does not take a press, the label fires OnMouseDown and the
            // panel's copy ends here. Returning false lets Qt go on delivering it.
            if (ie->type() == FLastType && ie->timestamp() == FLastTime && where == FLastWhere && key == FLastKey)
                return false;
            FLastType = ie->type();
            FLastTime = ie->timestamp();
            FLastWhere = where;
            FLastKey = key;
        }
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return HandleMouseAndFocus(control, obj, e);
        if (!dynamic_cast<TWinControl *>(control))
            return false;
        // A key a child did not take reaches the form again; the form saw
        // it already through KeyPreview, or it is not the form's key.
        if (dynamic_cast<TForm *>(control) && QApplication::focusWidget() && QApplication::focusWidget() != obj)
            return false;
        auto *ke = static_cast<QKeyEvent *>(e);
        const QStringList shift = ShiftOf(ke->modifiers());
        std::vector<TComponent *> targets;
        TForm *form = control->ParentForm();
        // The value is read from the store, not through the property table, so a KeyPreview that
        // was never written counts as off. A form gets itself from ParentForm, hence the check
        // that keeps it from being listed twice.
        if (form && form != control && form->StoredValue(QStringLiteral("KeyPreview")).toBool())
            targets.push_back(form);
        targets.push_back(control);
        const bool down = e->type() == QEvent::KeyPress;
        for (TComponent *t : targets) {
            // Each target gets fresh arguments, so a code changed by the form does not reach the
            // control. When a handled event ends with code zero, no later target, no OnKeyPress
            // and no widget sees the key.
            QVariantList args{VirtualKeyOf(ke->key()), shift};
            if (t->FireEvent(down ? QStringLiteral("OnKeyDown") : QStringLiteral("OnKeyUp"), &args)
                && args.value(0).toInt() == 0)
                return true;
        }
        // Keys that type nothing, such as the arrows, have no text and skip OnKeyPress. Handlers
        // get the first character, and setting it to the null character swallows the key.
        if (down && !ke->text().isEmpty()) {
            for (TComponent *t : targets) {
                QVariantList args{QVariant::fromValue(ke->text().at(0))};
                if (t->FireEvent(QStringLiteral("OnKeyPress"), &args) && args.value(0).value<QChar>().isNull())
                    return true;
            }
        }
        return false;
    }

private:
    QEvent::Type FLastType = QEvent::None;
    quint64 FLastTime = 0;
    QPointF FLastWhere;
    int FLastKey = 0;
};

} // namespace

TComponent *FindSibling(TComponent *owner, const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    // The search widens step by step: the owner's own name, then what it owns, then the same one
    // level up. The nearest match wins when a name occurs at several levels.
    for (TComponent *c = owner; c; c = c->Owner()) {
        if (SameName(c->Name(), name))
            return c;
        if (TComponent *found = c->FindComponent(name))
            return found;
    }
    return nullptr;
}

// ---- TControl

void TSizeConstraints::RegisterClass()
{
    using C = TSizeConstraints;
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TSizeConstraints"), QString());
    auto dim = [ci](const char *name, int C::*field) {
        AddProp<C>(ci, QLatin1String(name), TPropType::Integer, [field](C *c) { return QVariant(c->*field); },
                   [field](C *c, const QVariant &v) {
                       c->*field = std::max(0, v.toInt());
                       if (c->OnChange)
                           c->OnChange();
                   });
    };
    dim("MinWidth", &C::MinWidth);
    dim("MinHeight", &C::MinHeight);
    dim("MaxWidth", &C::MaxWidth);
    dim("MaxHeight", &C::MaxHeight);
}

TControl::TControl(TComponent *owner) : TComponent(owner)
{
    FConstraints.OnChange = [this] {
        // The size stays inside the limits from now on.
        SetBounds(FLeft, FTop, FWidth, FHeight);
    };
    FFont.OnChange = [this] {
        // The flag is up while the parent's font is copied in. Any other change means the control
        // gets a font of its own, so ParentFont goes off.
        if (FFontChanging)
            return;
        FParentFont = false;
        ApplyFont();
    };
}

TControl::~TControl()
{
    // Deleting the widget can send focus and other events; with the mark set they reach no
    // handler.
    MarkDestroying();
    if (FParent)
        FParent->RemoveControl(this);
    delete FWidget.data();
}

QWidget *TControl::Widget()
{
    // Created on first demand. SetEnabled and PlaceBounds skip a widget that does not exist yet,
    // so bounds and a disabled state set earlier are applied here. Visibility is left to SetParent
    // and SetVisible.
    if (!FWidget) {
        FWidget = CreateWidget();
        FWidget->setObjectName(Name());
        FWidget->setProperty("zelControl", QVariant::fromValue(static_cast<void *>(this)));
        FWidget->installEventFilter(TKeyEventFilter::Instance());
        if (FParent)
            FWidget->setParent(FParent->ClientWidget());
        FWidget->setGeometry(FLeft, FTop, FWidth, FHeight);
        if (!FEnabled)
            FWidget->setEnabled(false);
    }
    return FWidget;
}

TForm *TControl::ParentForm() const
{
    for (const TControl *c = this; c; c = c->FParent)
        if (auto *f = dynamic_cast<const TForm *>(c))
            return const_cast<TForm *>(f);
    return nullptr;
}

void TControl::SetParent(TWinControl *parent)
{
    if (parent == FParent)
        return;
    if (FParent)
        FParent->RemoveControl(this);
    FParent = parent;
    if (parent) {
        parent->InsertControl(this);
        QWidget *w = Widget();
        w->setParent(parent->ClientWidget());
        // QWidget::setParent hides the widget and moves it to the corner of the new parent, so its
        // place and visibility have to be set again.
        w->setGeometry(FLeft, FTop, FWidth, FHeight);
        if (FVisible)
            w->show();
        if (FParentFont) {
            FFontChanging = true;
            FFont.Assign(*parent->Font());
            FFontChanging = false;
        }
        UpdateAnchorRules();
        if (FAlign != alNone)
            parent->AlignControls();
    } else if (FWidget) {
        // Without this the widget would stay a child of the old parent's widget and be deleted
        // with it.
        FWidget->setParent(nullptr);
    }
}

// The call for placing a control on purpose: it measures the anchor distances anew, so this
// position becomes the one later resizes start from. Layout code uses PlaceBounds, which leaves
// those distances alone.
void TControl::SetBounds(int left, int top, int width, int height)
{
    PlaceBounds(left, top, width, height);
    UpdateAnchorRules();
    if (FParent && FAlign != alNone)
        FParent->AlignControls();
}

void TControl::PlaceBounds(int left, int top, int width, int height)
{
    if (FConstraints.MaxWidth > 0)
        width = std::min(width, FConstraints.MaxWidth);
    if (FConstraints.MaxHeight > 0)
        height = std::min(height, FConstraints.MaxHeight);
    // Minimum limits come after the maximum ones and win a conflict: width 100 with MaxWidth 50
    // and MinWidth 80 ends at 80. The 0 keeps sizes from going negative.
    width = std::max({0, width, FConstraints.MinWidth});
    height = std::max({0, height, FConstraints.MinHeight});
    // Form text may hold any number; windows and widgets have limits.
    left = std::clamp(left, -MaxCoordinate, MaxCoordinate);
    top = std::clamp(top, -MaxCoordinate, MaxCoordinate);
    width = std::min(width, MaxCoordinate);
    height = std::min(height, MaxCoordinate);
    // Compared before the fields are overwritten. A mere move leaves the children alone, as their
    // positions are relative to this control.
    const bool resized = width != FWidth || height != FHeight;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    if (FWidget)
        FWidget->setGeometry(left, top, width, height);
    if (resized)
        if (auto *wc = dynamic_cast<TWinControl *>(this))
            wc->AlignControls();
}

void TControl::UpdateAnchorRules()
{
    if (!FParent) {
        FRules.Valid = false;
        return;
    }
    // Right and Bottom are gaps to the far edges: in a parent 200 wide, a control at 10 with width
    // 50 has Right = 200 - 60 = 140. AlignControls works from these numbers when the parent's size
    // changes.
    const int pw = FParent->ClientWidth(), ph = FParent->ClientHeight();
    FRules.ParentWidth = pw;
    FRules.ParentHeight = ph;
    FRules.Left = FLeft;
    FRules.Top = FTop;
    FRules.Right = pw - (FLeft + FWidth);
    FRules.Bottom = ph - (FTop + FHeight);
    FRules.Valid = true;
}

void TControl::SetAlign(TAlign align)
{
    if (align == FAlign)
        return;
    FAlign = align;
    if (FParent)
        FParent->AlignControls();
}

void TControl::SetAnchors(int anchors)
{
    FAnchors = anchors;
    UpdateAnchorRules();
}

void TControl::SetVisible(bool on)
{
    FVisible = on;
    // Without a parent just the flag is kept; SetParent shows the widget later. Hiding an aligned
    // control gives its band to the others, since AlignControls skips hidden ones.
    if (FParent) {
        Widget()->setVisible(on);
        if (FAlign != alNone)
            FParent->AlignControls();
    }
}

void TControl::SetEnabled(bool on)
{
    FEnabled = on;
    if (FWidget)
        FWidget->setEnabled(on);
}

void TControl::SetHint(const QString &hint)
{
    FHint = hint;
    // The part before the bar is the tooltip: Save|Saves the file shows Save. FHint keeps the
    // whole text, which lets SetShowHint call this again to switch the tooltip on or off.
    Widget()->setToolTip(FShowHint ? hint.section(QLatin1Char('|'), 0, 0) : QString());
}

void TControl::SetShowHint(bool on)
{
    FShowHint = on;
    SetHint(FHint);
}

void TControl::SetCaption(const QString &caption)
{
    FCaption = caption;
    CaptionChanged();
}

void TControl::SetParentFont(bool on)
{
    FParentFont = on;
    if (on && FParent) {
        // The flag keeps FFont.OnChange from switching ParentFont off again during the copy. It
        // also holds back the ApplyFont in there, which is why it is called below.
        FFontChanging = true;
        FFont.Assign(*FParent->Font());
        FFontChanging = false;
    }
    ApplyFont();
}

void TControl::ParentFontChanged()
{
    if (!FParentFont || !FParent)
        return;
    // Just the copy in FFont is renewed. The widget has no font of its own in this state, and Qt
    // hands the parent widget's down by itself.
    FFontChanging = true;
    FFont.Assign(*FParent->Font());
    FFontChanging = false;
}

void TControl::ApplyFont()
{
    QWidget *w = Widget();
    if (FParentFont) {
        w->setFont(QFont());
        w->setAttribute(Qt::WA_SetFont, false);
    } else {
        w->setFont(FFont.ToQFont(QApplication::font()));
        QPalette pal = w->palette();
        // A QFont has no colour, so it goes into the palette, under the roles that labels, text
        // fields and buttons draw their text with.
        pal.setColor(QPalette::WindowText, ToQColor(FFont.Color()));
        pal.setColor(QPalette::Text, ToQColor(FFont.Color()));
        pal.setColor(QPalette::ButtonText, ToQColor(FFont.Color()));
        w->setPalette(pal);
    }
    if (auto *wc = dynamic_cast<TWinControl *>(this))
        wc->ParentFontChanged();
}

void TControl::SetColor(TColor color)
{
    FColor = color;
    FParentColor = false;
    ApplyColor();
}

void TControl::SetParentColor(bool on)
{
    FParentColor = on;
    if (on && FParent)
        FColor = FParent->Color();
    ApplyColor();
}

void TControl::ApplyColor()
{
    QWidget *w = Widget();
    const QColor c = ToQColor(FColor == clDefault ? DefaultColor() : FColor);
    if (!c.isValid())
        return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Button, c);
    w->setPalette(pal);
    // A child widget does not paint its Window colour by itself; without this the parent would
    // show through.
    w->setAutoFillBackground(true);
}

void TControl::Loaded()
{
    if (FWidget)
        FWidget->setObjectName(Name());
}

namespace {
// The index of a name is the TAlign value it stands for, as the Align property casts between the
// two; keep both in the same order.
const QStringList AlignNames = {QStringLiteral("alNone"), QStringLiteral("alTop"), QStringLiteral("alBottom"),
                                QStringLiteral("alLeft"), QStringLiteral("alRight"), QStringLiteral("alClient"),
                                QStringLiteral("alCustom")};
// Position i stands for bit 1 << i of the anchor flags. The value 5 has bits 0 and 2 set and so
// gives akLeft and akRight.
const QStringList AnchorNames = {QStringLiteral("akLeft"), QStringLiteral("akTop"), QStringLiteral("akRight"),
                                 QStringLiteral("akBottom")};

QStringList AnchorsToList(int anchors)
{
    QStringList l;
    for (int i = 0; i < 4; ++i)
        if (anchors & (1 << i))
            l << AnchorNames[i];
    return l;
}

int AnchorsFromList(const QStringList &l)
{
    int a = 0;
    for (const QString &s : l) {
        const int i = EnumValue(AnchorNames, s);
        if (i >= 0)
            a |= 1 << i;
    }
    return a;
}
} // namespace

void TControl::RegisterClass()
{
    using C = TControl;
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TControl"), QStringLiteral("TComponent"));
    auto intProp = [ci](const char *name, int (C::*get)() const, void (C::*set)(int)) {
        AddProp<C>(ci, QLatin1String(name), TPropType::Integer, [get](C *c) { return QVariant((c->*get)()); },
                   [set](C *c, const QVariant &v) { (c->*set)(v.toInt()); });
    };
    intProp("Left", &C::Left, &C::SetLeft);
    intProp("Top", &C::Top, &C::SetTop);
    intProp("Width", &C::Width, &C::SetWidth);
    intProp("Height", &C::Height, &C::SetHeight);
    AddProp<C>(ci, QStringLiteral("ClientWidth"), TPropType::Integer, [](C *c) { return QVariant(c->ClientWidth()); },
               [](C *c, const QVariant &v) { c->SetClientWidth(v.toInt()); });
    AddProp<C>(ci, QStringLiteral("ClientHeight"), TPropType::Integer,
               [](C *c) { return QVariant(c->ClientHeight()); },
               [](C *c, const QVariant &v) { c->SetClientHeight(v.toInt()); });
    AddProp<C>(ci, QStringLiteral("Align"), TPropType::Enum, [](C *c) { return QVariant(int(c->Align())); },
               [](C *c, const QVariant &v) { c->SetAlign(TAlign(v.toInt())); }, AlignNames);
    AddProp<C>(ci, QStringLiteral("Anchors"), TPropType::Set, [](C *c) { return QVariant(AnchorsToList(c->Anchors())); },
               [](C *c, const QVariant &v) { c->SetAnchors(AnchorsFromList(v.toStringList())); }, AnchorNames);
    AddProp<C>(ci, QStringLiteral("Visible"), TPropType::Boolean, [](C *c) { return QVariant(c->Visible()); },
               [](C *c, const QVariant &v) { c->SetVisible(v.toBool()); });
    AddProp<C>(ci, QStringLiteral("Enabled"), TPropType::Boolean, [](C *c) { return QVariant(c->Enabled()); },
               [](C *c, const QVariant &v) { c->SetEnabled(v.toBool()); });
    AddProp<C>(ci, QStringLiteral("Hint"), TPropType::String, [](C *c) { return QVariant(c->Hint()); },
               [](C *c, const QVariant &v) { c->SetHint(v.toString()); });
    AddProp<C>(ci, QStringLiteral("ShowHint"), TPropType::Boolean, [](C *c) { return QVariant(c->ShowHint()); },
               [](C *c, const QVariant &v) { c->SetShowHint(v.toBool()); });
    AddProp<C>(ci, QStringLiteral("Caption"), TPropType::String, [](C *c) { return QVariant(c->Caption()); },
               [](C *c, const QVariant &v) { c->SetCaption(v.toString()); });
    AddObjectProp<C>(ci, QStringLiteral("Font"), [](C *c) -> TPersistent * { return c->Font(); });
    AddObjectProp<C>(ci, QStringLiteral("Constraints"), [](C *c) -> TPersistent * { return c->Constraints(); });
    AddProp<C>(ci, QStringLiteral("ParentFont"), TPropType::Boolean, [](C *c) { return QVariant(c->ParentFont()); },
               [](C *c, const QVariant &v) { c->SetParentFont(v.toBool()); });
    AddProp<C>(ci, QStringLiteral("Color"), TPropType::Color,
               [](C *c) { return QVariant(quint32(c->Color() == clDefault ? c->DefaultColor() : c->Color())); },
               [](C *c, const QVariant &v) { c->SetColor(v.toUInt()); });
    AddProp<C>(ci, QStringLiteral("ParentColor"), TPropType::Boolean,
               [](C *c) { return QVariant(c->ParentColor()); },
               [](C *c, const QVariant &v) { c->SetParentColor(v.toBool()); });
    // Kept as written; the widgets have no use for them.
    for (const char *name : {"Cursor", "DragCursor", "DragKind", "DragMode", "HelpType", "HelpKeyword", "BiDiMode",
                             "ImeName", "ImeMode", "ParentBiDiMode", "AutoSize"})
        AddStoredProp(ci, QLatin1String(name), TPropType::String, QString());
    for (const char *name : {"ParentShowHint", "DoubleBuffered", "ParentDoubleBuffered", "ParentCtl3D", "Ctl3D"})
        AddStoredProp(ci, QLatin1String(name), TPropType::Boolean, true);
    AddStoredProp(ci, QStringLiteral("HelpContext"), TPropType::Integer, 0);
    AddStoredProp(ci, QStringLiteral("PopupMenu"), TPropType::Component, QString());
    AddStoredProp(ci, QStringLiteral("Action"), TPropType::Component, QString());
    // A name in this list makes HasEvent accept it; whether and when it fires is up to the code
    // that calls FireEvent.
    for (const char *name : {"OnClick", "OnDblClick", "OnMouseDown", "OnMouseUp", "OnMouseMove", "OnMouseEnter",
                             "OnMouseLeave", "OnResize", "OnContextPopup", "OnDragDrop", "OnDragOver",
                             "OnEndDrag", "OnStartDrag", "OnMouseWheel", "OnChangeBounds", "OnEditingDone",
                             "OnMouseWheelDown", "OnMouseWheelUp", "OnUTF8KeyPress", "OnShowHint"})
        ci->Events << QLatin1String(name);
}

// ---- TWinControl

TWinControl::TWinControl(TComponent *owner) : TControl(owner)
{
}

TWinControl::~TWinControl()
{
    // Children owned elsewhere lose their parent; their widgets go with ours
    // unless they are taken out first.
    for (TControl *c : FControls) {
        // A child that lives on must not call RemoveControl on a parent that is gone, and its
        // widget has to be out before ~TControl deletes ours.
        c->FParent = nullptr;
        if (c->FWidget)
            c->FWidget->setParent(nullptr);
    }
}

QWidget *TWinControl::CreateWidget()
{
    return new QWidget;
}

void TWinControl::InsertControl(TControl *c)
{
    FControls.push_back(c);
}

void TWinControl::RemoveControl(TControl *c)
{
    FControls.erase(std::remove(FControls.begin(), FControls.end(), c), FControls.end());
    if (c->FAlign != alNone)
        AlignControls();
}

void TWinControl::AlignControls()
{
    // While form text is read the children's positions are not final.
    if (FAligning || FControls.empty() || Loading())
        return;
    // Stops a placement that leads back to this parent from starting a second pass inside the
    // first.
    FAligning = true;
    QRect r = AlignRect();
    auto placeAligned = [&](TAlign align) {
        std::vector<TControl *> list;
        for (TControl *c : FControls)
            if (c->FAlign == align && c->FVisible)
                list.push_back(c);
        // The order of the children in their band: by position, then as
        // created.
        std::stable_sort(list.begin(), list.end(), [align](TControl *a, TControl *b) {
            switch (align) {
            case alTop: return a->FTop < b->FTop;
            // Bands on the far sides are sorted by outer edge, outermost first, so children keep
            // their stacking order from pass to pass.
            case alBottom: return a->FTop + a->FHeight > b->FTop + b->FHeight;
            case alLeft: return a->FLeft < b->FLeft;
            case alRight: return a->FLeft + a->FWidth > b->FLeft + b->FWidth;
            default: return false;
            }
        });
        for (TControl *c : list) {
            switch (align) {
            case alTop:
                c->PlaceBounds(r.left(), r.top(), r.width(), c->FHeight);
                r.setTop(r.top() + c->FHeight);
                break;
            case alBottom:
                // QRect::bottom() is top + height - 1, so the edge is computed from the height to
                // avoid losing a pixel.
                c->PlaceBounds(r.left(), r.top() + r.height() - c->FHeight, r.width(), c->FHeight);
                r.setHeight(r.height() - c->FHeight);
                break;
            case alLeft:
                c->PlaceBounds(r.left(), r.top(), c->FWidth, std::max(0, r.height()));
                r.setLeft(r.left() + c->FWidth);
                break;
            case alRight:
                c->PlaceBounds(r.left() + r.width() - c->FWidth, r.top(), c->FWidth, std::max(0, r.height()));
                r.setWidth(r.width() - c->FWidth);
                break;
            case alClient:
                // Nothing is cut off the free area here, so several alClient children lie on top
                // of each other.
                c->PlaceBounds(r.left(), r.top(), std::max(0, r.width()), std::max(0, r.height()));
                break;
            default:
                break;
            }
        }
    };
    // The order decides who gets the corners. In an area of 200 by 100, a top child 20 high spans
    // all 200, a left one 50 wide gets 50 by 80 below it, and a client child the remaining 150 by
    // 80.
    placeAligned(alTop);
    placeAligned(alBottom);
    placeAligned(alLeft);
    placeAligned(alRight);
    placeAligned(alClient);

    // Anchored children keep their distances to the anchored edges; an
    // axis without either anchor keeps the control's centre proportional.
    const int pw = ClientWidth(), ph = ClientHeight();
    for (TControl *c : FControls) {
        // Children with alCustom are placed by neither step and keep their bounds.
        if (c->FAlign != alNone || !c->FRules.Valid || c->FAnchors == DefaultAnchors)
            continue;
        const TAnchorRules &ru = c->FRules;
        int left = c->FLeft, top = c->FTop, width = c->FWidth, height = c->FHeight;
        // Take Left 10, width 50 and Right 140 measured at parent width 200, which is now 300.
        // Both anchors give width 300 - 140 - 10 = 150; akRight alone gives left 300 - 140 - 50 =
        // 110. With neither, the doubled centre is scaled: (20 + 50) * 300 / 400 = 52, minus 25
        // gives left 27.
        const bool l = c->FAnchors & akLeft, rt = c->FAnchors & akRight;
        if (l && rt)
            width = pw - ru.Right - left;
        else if (rt)
            left = pw - ru.Right - width;
        else if (!l && ru.ParentWidth > 0)
            left = (2 * ru.Left + width) * pw / (2 * ru.ParentWidth) - width / 2;
        const bool t = c->FAnchors & akTop, b = c->FAnchors & akBottom;
        if (t && b)
            height = ph - ru.Bottom - top;
        else if (b)
            top = ph - ru.Bottom - height;
        else if (!t && ru.ParentHeight > 0)
            top = (2 * ru.Top + height) * ph / (2 * ru.ParentHeight) - height / 2;
        // PlaceBounds and not SetBounds, so the measured distances stay as they were and rounding
        // does not add up over many resizes.
        c->PlaceBounds(left, top, width, height);
    }
    FAligning = false;
}

void TWinControl::SetTabOrder(int order)
{
    FTabOrder = order;
    // While loading, the number is just kept; siblings may not be there yet, and the parent's
    // Loaded sorts them all together.
    if (FParent && !Loading())
        FParent->ApplyTabOrder();
}

void TWinControl::ApplyTabOrder()
{
    std::vector<TWinControl *> list;
    for (TControl *c : FControls)
        if (auto *w = dynamic_cast<TWinControl *>(c))
            list.push_back(w);
    std::stable_sort(list.begin(), list.end(), [](TWinControl *a, TWinControl *b) {
        // As unsigned, -1 becomes the largest number, so such controls go last; equal numbers keep
        // the order of insertion.
        const unsigned oa = unsigned(a->FTabOrder), ob = unsigned(b->FTabOrder);
        return oa < ob;
    });
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Numbers become gapless: 5, -1, 2 turn into 1, 2, 0. Each widget is then chained behind
        // the one before it.
        list[i]->FTabOrder = int(i);
        if (i > 0)
            QWidget::setTabOrder(list[i - 1]->Widget(), list[i]->Widget());
    }
}

void TWinControl::SetFocus()
{
    Widget()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const
{
    return FWidget && FWidget->hasFocus();
}

void TWinControl::ParentFontChanged()
{
    // This control's font has to be renewed first, because the children copy from it. Child
    // containers pass the change on in turn.
    TControl::ParentFontChanged();
    for (TControl *c : FControls)
        c->ParentFontChanged();
}

bool TWinControl::InsertChild(TComponent *child)
{
    auto *c = dynamic_cast<TControl *>(child);
    if (!c)
        return false;
    c->SetParent(this);
    return true;
}

void TWinControl::Loaded()
{
    TControl::Loaded();
    // Catches up on what SetTabOrder and AlignControls put off. The loading flag must be cleared
    // before this call, as AlignControls still returns at once while it is set.
    ApplyTabOrder();
    AlignControls();
}

void TWinControl::RegisterClass()
{
    using C = TWinControl;
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TWinControl"), QStringLiteral("TControl"));
    // Writing a TabOrder outside loading renumbers the siblings, so the value read back can differ
    // from the one written.
    AddProp<C>(ci, QStringLiteral("TabOrder"), TPropType::Integer, [](C *c) { return QVariant(c->TabOrder()); },
               [](C *c, const QVariant &v) { c->SetTabOrder(v.toInt()); });
    AddProp<C>(ci, QStringLiteral("TabStop"), TPropType::Boolean, [](C *c) { return QVariant(c->TabStop()); },
               [](C *c, const QVariant &v) { c->SetTabStop(v.toBool()); });
    AddStoredProp(ci, QStringLiteral("BorderWidth"), TPropType::Integer, 0);
    AddStoredProp(ci, QStringLiteral("ParentBackground"), TPropType::Boolean, true);
    for (const char *name : {"OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp"})
        ci->Events << QLatin1String(name);
}

} // namespace forms
