#pragma once
// The tab control with its own collection of tabs, which also switches
// pages: each tab may name a page (a child widget) that is shown in the
// child area when its tab is current; the pages of the other tabs hide.
#include "controls/QvTabCtrl.h"

#include <QPointer>

#include <memory>
#include <vector>

class TQvTabCollection;
class TQvCollectionTabControl;

class TQvTabCollectionItem
{
public:
    explicit TQvTabCollectionItem(TQvTabCollection &owner);

    const QString &Caption() const { return FCaption; }
    TColor Color() const { return FColor; }
    int DisabledIndex() const { return FDisabledIndex; }
    bool Enabled() const { return FEnabled; }
    const QString &Hint() const { return FHint; }
    int ImageIndex() const { return FImageIndex; }
    int Tag = 0;
    bool Visible() const { return FVisible; }
    QWidget *Control() const { return FControl; }
    int Index() const;

    void SetCaption(const QString &value);
    void SetColor(TColor value);
    void SetDisabledIndex(int value);
    void SetEnabled(bool value);
    void SetHint(const QString &value);
    void SetImageIndex(int value);
    void SetVisible(bool value);
    void SetControl(QWidget *value);
    // Copies every value (Tag and Control too), one change notice.
    void Assign(const TQvTabCollectionItem &source);
    void AssignTo(TQvTabData &data) const;

private:
    void Changed();
    TQvTabCollection &FOwner;
    QString FCaption;
    TColor FColor = clBtnFace;
    int FDisabledIndex = -1;
    bool FEnabled = true;
    QString FHint;
    int FImageIndex = -1;
    bool FVisible = true;
    QPointer<QWidget> FControl; // a destroyed page is forgotten
};

class TQvTabCollection
{
public:
    explicit TQvTabCollection(TQvCollectionTabControl &owner) : FOwner(owner) {}
    TQvCollectionTabControl &Owner() const { return FOwner; }
    int Count() const { return int(FItems.size()); }
    TQvTabCollectionItem &Items(int index) const { return *FItems[size_t(index)]; }
    TQvTabCollectionItem &Add() { return Insert(Count()); }
    TQvTabCollectionItem &Insert(int index);
    void Delete(int index);
    void Clear();
    void Move(int oldIndex, int newIndex);
    int IndexOf(const TQvTabCollectionItem *item) const;
    int IndexOfControl(const QWidget *control) const;
    void Assign(const TQvTabCollection &source);
    // Changes inside a bracket end in one notice at its end.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void Changed();

private:
    TQvCollectionTabControl &FOwner;
    std::vector<std::unique_ptr<TQvTabCollectionItem>> FItems;
    int FUpdateCount = 0;
    bool FPending = false;
};

class TQvCollectionTabControl : public TQvCustomTabControl
{
    Q_OBJECT
public:
    explicit TQvCollectionTabControl(QWidget *parent = nullptr);

    TQvTabCollection &Tabs() { return FTabs; }
    void SetTabs(const TQvTabCollection &value);
    TQvColorScheme ColorScheme() const { return P.ColorScheme; }
    void SetColorScheme(TQvColorScheme value);

    void TabsChanged() override;
    void TabChanged(int newIndex) override;
    void CloseCurrentTab() override;
    void CloseTab(int index) override;
    void MoveCurrentTab(int newIndex) override;
    void HideAllTabs() override;
    void ShowAllTabs() override;
    void Loaded() override;

private:
    void ApplyColors(TColor face, TColor flat, TColor hot, TColor selected, TColor unselected);
    TQvTabCollection FTabs;
};

// The control as forms use it.
class TQvTabControl : public TQvCollectionTabControl
{
    Q_OBJECT
public:
    using TQvCollectionTabControl::TQvCollectionTabControl;
};
