#pragma once
// TQvButtonedEdit: the search box. A single-line edit with a trailing
// button (search or clear picture), the placeholder text as its hint, a
// flat one-pixel frame of its own colour (BorderColorHot while the pointer
// is over it or it has the focus) and Enter and Esc kept to itself, so
// they never reach a dialog's default or cancel button.
#include "util/Colors.h"

#include <QLineEdit>

class QAction;

class TQvButtonedEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TQvButtonedEdit(QWidget *parent = nullptr);

    // The own frame's colours; clNone switches the own frame off and
    // gives the native frame back.
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor value);
    TColor BorderColorHot() const { return FBorderColorHot; }
    void SetBorderColorHot(TColor value);
    // The hint shown while the edit is empty (the native placeholder).
    QString TextHint() const { return placeholderText(); }
    void SetTextHint(const QString &text) { setPlaceholderText(text); }

    bool IsHot() const { return FHot; }
    // The colour the outer ring is painted in now; clNone without own frame.
    TColor CurrentFrameColor() const;

    QAction *RightButton() const { return FRightButton; }
    void SetRightButtonVisible(bool visible);
    // The button's picture: clear (a cross) or search (a magnifier).
    void SetClearPicture(bool clear);
    bool ShowsClearPicture() const { return FClearPicture; }

signals:
    // Every key press, Enter and Esc included, before the edit handles it.
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void RightButtonClicked();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    void ApplyFrame();
    TColor FBorderColor = 0xE0B99B;
    TColor FBorderColorHot = 0x99CEDB;
    bool FHot = false;
    bool FClearPicture = false;
    QAction *FRightButton = nullptr;
};

// The editor's search boxes all look alike: the hint "Search", the frame
// in clAppWorkSpace, hot in clBtnShadow.
TQvButtonedEdit *NewSearchBox(QWidget *parent, const QString &objectName);
