/*
 * Declares the controls that put Qt widgets behind the form component classes. A class builds its
 * widget by overriding CreateWidget and, where it shows a caption, takes up a new one in
 * CaptionChanged. Label and bevel derive straight from TControl, the others from TWinControl.
 * Multi-line text and item lists are kept in TStrings members beside the widget, so there are two
 * copies of that data to keep in step when changing these classes.
 */
#pragma once
// Standard controls: labels, buttons, edits, memos, check and radio
// buttons, group boxes, panels, list and combo boxes.
#include "platform/forms/Controls.h"

// Forward declarations are enough because the widgets appear here only as pointers. Code that
// calls into the result of Edit(), List() or Combo() has to include the Qt header for that widget
// itself.
class QLabel;
class QPushButton;
class QLineEdit;
class QPlainTextEdit;
class QCheckBox;
class QRadioButton;
class QGroupBox;
class QListWidget;
class QComboBox;
class QFrame;

namespace forms {

class TLabel : public TControl
{
    FORMS_CLASS_INFO(TLabel)

public:
    using TControl::TControl;
    QString FocusControl;
    // WordWrap and Alignment are plain fields, so assigning them runs no code, unlike a caption
    // change, which goes to ApplyText.
    bool WordWrap = false;
    // The value follows the order of the names: 1 is right-justified and 2 is centred, which is
    // easy to swap by mistake.
    int Alignment = 0; // taLeftJustify, taRightJustify, taCenter
    void ApplyText();

protected:
    QWidget *CreateWidget() override;
    void CaptionChanged() override { ApplyText(); }
    void Loaded() override;
};

class TButton : public TWinControl
{
    FORMS_CLASS_INFO(TButton)

public:
    bool ClicksItself() const override { return true; }
    explicit TButton(TComponent *owner);
    bool Default() const { return FDefault; }
    void SetDefault(bool on);
    bool Cancel() const { return FCancel; }
    // Only stores the flag; no widget is touched here.
    void SetCancel(bool on) { FCancel = on; }
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int r) { FModalResult = r; }
    // What a click does: the form's ModalResult, then OnClick (or the
    // action's OnExecute).
    virtual void Click();

protected:
    QWidget *CreateWidget() override;
    void CaptionChanged() override;
    bool FDefault = false, FCancel = false;
    int FModalResult = 0;
};

class TEdit : public TWinControl
{
    FORMS_CLASS_INFO(TEdit)

public:
    using TWinControl::TWinControl;
    QString Text() const;
    void SetText(const QString &text);
    QLineEdit *Edit();

protected:
    QWidget *CreateWidget() override;
    TColor DefaultColor() const override { return clWindow; }
};

class TMemo : public TWinControl
{
    FORMS_CLASS_INFO(TMemo)

public:
    explicit TMemo(TComponent *owner);
    TStrings *Lines();
    QString Text() const;
    void SetText(const QString &text);

protected:
    QWidget *CreateWidget() override;
    TColor DefaultColor() const override { return clWindow; }
    TStrings FLines;
    bool FSyncing = false;
};

// Plain text only: RTF is loaded as its text.
class TRichEdit : public TMemo
{
    // Adds nothing but its own class info, so a change to TMemo also changes this control.
    FORMS_CLASS_INFO(TRichEdit)

public:
    using TMemo::TMemo;
};

class TCheckBox : public TWinControl
{
    FORMS_CLASS_INFO(TCheckBox)

public:
    bool ClicksItself() const override { return true; }
    using TWinControl::TWinControl;
    int State() const; // cbUnchecked, cbChecked, cbGrayed
    void SetState(int state);
    // A grayed box has state 2 and so counts as not checked. SetChecked(Checked()) is therefore
    // not neutral: it turns a grayed box into an unchecked one.
    bool Checked() const { return State() == 1; }
    // Reaches only states 1 and 0; graying a box takes SetState(2).
    void SetChecked(bool on) { SetState(on ? 1 : 0); }

protected:
    QWidget *CreateWidget() override;
    void CaptionChanged() override;
};

class TRadioButton : public TWinControl
{
    FORMS_CLASS_INFO(TRadioButton)

public:
    bool ClicksItself() const override { return true; }
    using TWinControl::TWinControl;
    bool Checked() const;
    void SetChecked(bool on);

protected:
    QWidget *CreateWidget() override;
    void CaptionChanged() override;
};

class TGroupBox : public TWinControl
{
    FORMS_CLASS_INFO(TGroupBox)

public:
    using TWinControl::TWinControl;
    QRect AlignRect() const override;

protected:
    QWidget *CreateWidget() override;
    void CaptionChanged() override;
};

// A group box of radio buttons made from Items.
class TRadioGroup : public TGroupBox
{
    FORMS_CLASS_INFO(TRadioGroup)

public:
    bool ClicksItself() const override { return true; }
    explicit TRadioGroup(TComponent *owner);
    // Points at a member of this control, so the list lives exactly as long as the control and the
    // caller must not delete it.
    TStrings *Items() { return &FItems; }
    // Answers from the stored index, not from the buttons, so FItemIndex has to be updated
    // whenever the chosen button changes. It starts at -1, before any item is chosen.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int i);
    // A plain field: assigning it does not call Rebuild.
    int Columns = 1;
    void Rebuild();
    void Loaded() override;

private:
    TStrings FItems;
    int FItemIndex = -1;
    // Raw pointers: clearing this vector does not delete the buttons.
    std::vector<QRadioButton *> FButtons;
};

class TPanel : public TWinControl
{
    FORMS_CLASS_INFO(TPanel)

public:
    using TWinControl::TWinControl;
    // The initial 2 is bvRaised, counting the names from 0.
    int BevelOuter = 2; // bvNone, bvLowered, bvRaised, bvSpace
    void ApplyBevel();

protected:
    QWidget *CreateWidget() override;
    void CaptionChanged() override;
    // Null until a label is assigned, so test it before use.
    QLabel *FLabel = nullptr;
};

class TBevel : public TControl
{
    FORMS_CLASS_INFO(TBevel)

public:
    using TControl::TControl;
    // Counts the names from 0, so 2 is bsTopLine and 6 is bsSpacer.
    int Shape = 0; // bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer
    void ApplyShape();

protected:
    QWidget *CreateWidget() override;
};

class TScrollBox : public TWinControl
{
    FORMS_CLASS_INFO(TScrollBox)

public:
    using TWinControl::TWinControl;
    QWidget *ClientWidget() override;

protected:
    QWidget *CreateWidget() override;
    QWidget *FInner = nullptr;
};

// Shared base of the plain and the check list box. It has no FORMS_CLASS_INFO line of its own; the
// two derived classes carry theirs.
class TCustomListBox : public TWinControl
{
public:
    bool ClicksItself() const override { return true; }
    explicit TCustomListBox(TComponent *owner);
    TStrings *Items();
    int ItemIndex() const;
    void SetItemIndex(int i);
    QListWidget *List();

protected:
    QWidget *CreateWidget() override;
    TColor DefaultColor() const override { return clWindow; }
    // Virtual so that TCheckListBox can fill its rows in its own way from the same FItems.
    virtual void FillList();
    TStrings FItems;
    bool FSyncing = false;
};

class TListBox : public TCustomListBox
{
    FORMS_CLASS_INFO(TListBox)

public:
    using TCustomListBox::TCustomListBox;
};

class TCheckListBox : public TCustomListBox
{
    FORMS_CLASS_INFO(TCheckListBox)

public:
    using TCustomListBox::TCustomListBox;
    bool Checked(int i) const;
    void SetChecked(int i, bool on);

protected:
    void FillList() override;
};

class TComboBox : public TWinControl
{
    FORMS_CLASS_INFO(TComboBox)

public:
    bool ClicksItself() const override { return true; }
    explicit TComboBox(TComponent *owner);
    TStrings *Items();
    int ItemIndex() const;
    void SetItemIndex(int i);
    QString Text() const;
    void SetText(const QString &text);
    // Counts the names from 0: the initial 0 is csDropDown and 2 is csDropDownList.
    int Style() const { return FStyle; } // csDropDown, csSimple, csDropDownList, ...
    void SetStyle(int style);
    QComboBox *Combo();

protected:
    QWidget *CreateWidget() override;
    TColor DefaultColor() const override { return clWindow; }
    void FillItems();
    TStrings FItems;
    int FStyle = 0;
    QString FPendingText;
    bool FSyncing = false;
};

} // namespace forms
