/*
 * Declares controls that wrap Qt widgets for forms and scripts. Most follow one pattern: the
 * object holds the property values, CreateWidget() supplies the widget, and a refresh or apply
 * step carries the values over. TPageControl and TTabSheet work as a pair through mutual pointers.
 * TGenericControl and TRangeControl each serve several registered classes and learn which one they
 * are from the class info passed to their constructor.
 */
#pragma once
// Common and extra controls: page controls, status bars, trees, lists,
// progress and track bars, images, shapes, splitters, speed and bitmap
// buttons, grids, tool bars, pickers and the smaller ones.
#include "platform/forms/StdCtrls.h"

class QTabWidget;

namespace forms {

class TTabSheet;

class TPageControl : public TWinControl
{
    FORMS_CLASS_INFO(TPageControl)

public:
    bool ClicksItself() const override { return true; }
    using TWinControl::TWinControl;
    int PageCount() const { return int(FPages.size()); }
    // Uses at(), so an index outside 0 to PageCount() - 1 throws instead of reading past the list.
    TTabSheet *Pages(int i) const { return FPages.at(std::size_t(i)); }
    TTabSheet *ActivePage() const;
    void SetActivePage(TTabSheet *page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int i);
    bool InsertChild(TComponent *child) override;
    void RemovePage(TTabSheet *page);
    QRect PageRect() const;
    QTabWidget *Tabs();
    void Loaded() override;
    // Name of the sheet to select, held until Loaded() can look it up.
    QString PendingActivePage;

protected:
    QWidget *CreateWidget() override;
    // In tab order. The pointers do not own the sheets; a sheet takes itself out when destroyed.
    std::vector<TTabSheet *> FPages;
};

class TTabSheet : public TWinControl
{
    FORMS_CLASS_INFO(TTabSheet)

public:
    using TWinControl::TWinControl;
    ~TTabSheet() override;
    TPageControl *PageControl() const { return FPageControl; }
    int ClientWidth() const override;
    int ClientHeight() const override;
    int PageIndex() const;
    bool TabVisible = true;

protected:
    friend class TPageControl;
    void CaptionChanged() override;
    // Set by TPageControl::InsertChild(); null for a sheet that is not in a page control.
    TPageControl *FPageControl = nullptr;
};

// A control over a fixed widget with properties kept as values; the
// classes of form files that have no behaviour of their own here.
class TGenericControl : public TWinControl
{
public:
    // The class info must not be null: CreateWidget() reads its name.
    TGenericControl(TComponent *owner, const TClassInfo *cls);
    const TClassInfo *ClassInfo() const override { return FClass; }

protected:
    QWidget *CreateWidget() override;
    void CaptionChanged() override;
    const TClassInfo *FClass;
};

class TStatusBar : public TWinControl
{
    FORMS_CLASS_INFO(TStatusBar)

public:
    explicit TStatusBar(TComponent *owner);
    TCollection *Panels() { return &FPanels; }
    QString SimpleText;
    bool SimplePanel = false;
    // Must be called after writing SimpleText or SimplePanel directly, since plain fields do not
    // update the bar; the registered properties do this themselves.
    void Refresh();

protected:
    QWidget *CreateWidget() override;
    TCollection FPanels{QStringLiteral("TStatusPanel")};
};

// Range controls: progress bar, track bar, scroll bar, up-down.
class TRangeControl : public TWinControl
{
public:
    TRangeControl(TComponent *owner, const TClassInfo *cls);
    const TClassInfo *ClassInfo() const override { return FClass; }
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Position() const;
    void SetMin(int v);
    void SetMax(int v);
    void SetPosition(int v);

protected:
    QWidget *CreateWidget() override;
    void Apply();
    const TClassInfo *FClass;
    // FPosition is the position last assigned, before clamping; Position() prefers the widget's
    // value.
    int FMin = 0, FMax = 100, FPosition = 0;
};

class TImage : public TControl
{
    FORMS_CLASS_INFO(TImage)

public:
    explicit TImage(TComponent *owner);
    TPicture *Picture() { return &FPicture; }
    bool Stretch = false, Center = false, Proportional = false;
    // Needed after setting the flags above from C++, as only their registered properties call it.
    void Refresh();

protected:
    QWidget *CreateWidget() override;
    TPicture FPicture;
};

class TSpeedButton : public TControl
{
    FORMS_CLASS_INFO(TSpeedButton)

public:
    bool ClicksItself() const override { return true; }
    explicit TSpeedButton(TComponent *owner);
    TPicture *Glyph() { return &FGlyph; }
    bool Down() const;
    void SetDown(bool on);
    void Click();

protected:
    QWidget *CreateWidget() override;
    void CaptionChanged() override;
    TPicture FGlyph;
};

class TBitBtn : public TButton
{
    FORMS_CLASS_INFO(TBitBtn)

public:
    explicit TBitBtn(TComponent *owner);
    TPicture *Glyph() { return &FGlyph; }
    // Writing this field changes the number alone; SetKind() also applies the caption, result and
    // roles.
    int Kind = 0; // bkCustom, bkOK, bkCancel, ...
    void SetKind(int kind);

protected:
    TPicture FGlyph;
};

class TTreeView : public TWinControl
{
    FORMS_CLASS_INFO(TTreeView)

public:
    using TWinControl::TWinControl;

protected:
    QWidget *CreateWidget() override;
    TColor DefaultColor() const override { return clWindow; }
};

class TListView : public TWinControl
{
    FORMS_CLASS_INFO(TListView)

public:
    explicit TListView(TComponent *owner);
    TCollection *Columns() { return &FColumns; }
    // Runs by itself when the column collection reports a change.
    void RefreshColumns();

protected:
    QWidget *CreateWidget() override;
    TColor DefaultColor() const override { return clWindow; }
    TCollection FColumns{QStringLiteral("TListColumn")};
};

// Registers the generic and range classes of this file.
void RegisterComCtrlsClasses();

} // namespace forms
