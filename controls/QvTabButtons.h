#pragma once
// The three small buttons of the tab strip: the scroller (two halves with
// repeat timing), the close button and the menu button.
#include "controls/QvTabTypes.h"
#include "controls/QvTimer.h"

#include <QWidget>

#include <functional>
#include <memory>

class QMenu;
class TQvCustomTabControl;

// Base of the three: frame colour, pressed/inside tracking, the face.
class TQvTabButton : public QWidget
{
    Q_OBJECT
public:
    explicit TQvTabButton(TQvCustomTabControl *owner);
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor value);
    bool Pressed() const { return FPressed; }
    bool Inside() const { return FInside; }

protected:
    void DrawButtonFace(QPainter &p, const TRect &rect, bool pressed);
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Whether the point lies in the part that was pressed.
    virtual bool InPressedPart(QPoint pos) const { return rect().contains(pos); }
    virtual void Pressing(QPoint) {}
    virtual void Released() {}

    TQvCustomTabControl *FOwner;
    TColor FFrameColor = clBtnShadow;
    bool FPressed = false;
    bool FInside = false;
};

class TQvTabScroller : public TQvTabButton
{
    Q_OBJECT
public:
    explicit TQvTabScroller(TQvCustomTabControl *owner);
    TOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TOrientation value);
    int PressedHalf() const { return FHalf; }
    // Enabled state of the halves (0 down/left, 1 up/right).
    bool HalfEnabled(int half) const;
    std::function<void()> OnUpRightClick, OnDownLeftClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool InPressedPart(QPoint pos) const override;
    void Pressing(QPoint pos) override;
    void Released() override;

private:
    int HalfAt(QPoint pos) const;
    void Fire();
    TOrientation FOrientation = orHorizontal;
    int FHalf = 0;
    std::unique_ptr<IQvTimer> FRepeat;
};

class TQvTabCloseButton : public TQvTabButton
{
    Q_OBJECT
public:
    explicit TQvTabCloseButton(TQvCustomTabControl *owner) : TQvTabButton(owner) {}
    std::function<void()> OnClose;

protected:
    void paintEvent(QPaintEvent *event) override;
    void Released() override;
};

class TQvTabMenuButton : public TQvTabButton
{
    Q_OBJECT
public:
    explicit TQvTabMenuButton(TQvCustomTabControl *owner);
    QMenu *Menu() const { return FMenu; }
    // Builds the menu of the visible tabs and pops it up.
    void DisplayMenu();
    // Builds the menu only (also used by DisplayMenu); returns the popup
    // point (screen) and whether it is right-aligned.
    QPoint BuildMenu(bool &rightAligned);
    // Tests: called instead of the blocking popup.
    static std::function<void(QMenu *, QPoint)> &PopupHook();

protected:
    void paintEvent(QPaintEvent *event) override;
    void Released() override;

private:
    QMenu *FMenu;
};
