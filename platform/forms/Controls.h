#pragma once
// Controls over Qt widgets: geometry in 96-ppi device-independent pixels,
// Align in VCL's order (top, bottom, left, right, client), Anchors kept as
// distances to the parent's edges and applied when the parent is resized,
// Font/ParentFont, Color with system colours, Caption with "&" accelerators.
#include "platform/forms/Graphics.h"
#include "platform/forms/Strings.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace forms {

class TWinControl;
class TForm;
class TControl;

// Minimum and maximum size of a control (0: none).
class TSizeConstraints : public TPersistent
{
    FORMS_CLASS_INFO(TSizeConstraints)

public:
    int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
    std::function<void()> OnChange;
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
constexpr int DefaultAnchors = akLeft | akTop;
// Positions and sizes are kept within this many pixels.
constexpr int MaxCoordinate = 16384;

// Texts of a caption with "&" accelerators for widgets that draw them
// themselves (labels): "&&" is one "&", a single "&" is dropped.
QString StripAccelChars(const QString &caption);
// The virtual key code of a Qt key (letters, digits, F1.., the editing and
// cursor keys); 0 for others.
int VirtualKeyOf(int qtKey);

class TControl : public TComponent
{
    FORMS_CLASS_INFO(TControl)

public:
    explicit TControl(TComponent *owner);
    ~TControl() override;

    // The widget; made on first use by CreateWidget.
    QWidget *Widget();
    TWinControl *Parent() const { return FParent; }
    virtual void SetParent(TWinControl *parent);
    TForm *ParentForm() const;

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    // Moves the control; the anchor distances are taken again.
    void SetBounds(int left, int top, int width, int height);
    QRect BoundsRect() const { return QRect(FLeft, FTop, FWidth, FHeight); }
    virtual int ClientWidth() const { return FWidth; }
    virtual int ClientHeight() const { return FHeight; }
    virtual void SetClientWidth(int w) { SetWidth(w); }
    virtual void SetClientHeight(int h) { SetHeight(h); }

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);
    int Anchors() const { return FAnchors; }
    void SetAnchors(int anchors);

    virtual bool Visible() const { return FVisible; }
    virtual void SetVisible(bool on);
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool on);
    QString Hint() const { return FHint; }
    void SetHint(const QString &hint);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool on);
    virtual QString Caption() const { return FCaption; }
    virtual void SetCaption(const QString &caption);

    TFont *Font() { return &FFont; }
    TSizeConstraints *Constraints() { return &FConstraints; }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool on);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool on);

    // True when the widget reports clicks itself (buttons, check boxes,
    // lists); other controls get OnClick from mouse releases.
    virtual bool ClicksItself() const { return false; }
    // Parent's font changed: a ParentFont child takes it over.
    virtual void ParentFontChanged();
    void Loaded() override;

    // Moves the control as layout does (anchor distances stay).
    virtual void PlaceBounds(int left, int top, int width, int height);

protected:
    virtual QWidget *CreateWidget() = 0;
    virtual void CaptionChanged() {}
    virtual TColor DefaultColor() const { return clBtnFace; }
    void ApplyFont();
    void ApplyColor();
    // The parent's client size the anchor distances refer to.
    struct TAnchorRules {
        int Left = 0, Top = 0;
        int Right = 0;  // parent client width - right edge
        int Bottom = 0; // parent client height - bottom edge
        int ParentWidth = 0, ParentHeight = 0;
        bool Valid = false;
    };
    void UpdateAnchorRules();
    friend class TWinControl;

    QPointer<QWidget> FWidget;
    TWinControl *FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    int FAnchors = DefaultAnchors;
    TAnchorRules FRules;
    bool FVisible = true;
    bool FEnabled = true;
    QString FHint;
    bool FShowHint = false;
    QString FCaption;
    TFont FFont;
    TSizeConstraints FConstraints;
    bool FParentFont = true;
    bool FFontChanging = false;
    TColor FColor = clDefault; // clDefault: the class's default colour
    bool FParentColor = false;
};

class TWinControl : public TControl
{
    FORMS_CLASS_INFO(TWinControl)

public:
    explicit TWinControl(TComponent *owner);
    ~TWinControl() override;

    int ControlCount() const { return int(FControls.size()); }
    TControl *Controls(int i) const { return FControls.at(std::size_t(i)); }
    // The widget children are placed on (a group box's or sheet's inside).
    virtual QWidget *ClientWidget() { return Widget(); }
    // The rectangle aligned children share, in client coordinates.
    virtual QRect AlignRect() const { return QRect(0, 0, ClientWidth(), ClientHeight()); }
    // Places aligned and anchored children after a size change.
    void AlignControls();
    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int order);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool on) { FTabStop = on; }
    // Sets the widgets' focus chain from the children's TabOrder values.
    void ApplyTabOrder();
    void SetFocus();
    bool Focused() const;
    void ParentFontChanged() override;
    void Loaded() override;
    bool InsertChild(TComponent *child) override;

protected:
    friend class TControl;
    void InsertControl(TControl *c);
    void RemoveControl(TControl *c);
    QWidget *CreateWidget() override;

    std::vector<TControl *> FControls;
public:
    // Scroll bar settings of scrolling containers, kept as written.
    TPropertyBag HorzScrollBar, VertScrollBar;

protected:
    int FTabOrder = -1;
    bool FTabStop = true;
    bool FAligning = false;
};

// Looks up a component by name among the components of the form that owns
// owner (for FocusControl, PopupMenu, Action and similar references).
TComponent *FindSibling(TComponent *owner, const QString &name);

} // namespace forms
