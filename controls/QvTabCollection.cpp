/*
 * Holds the tabs as owned items and mirrors them into FTabData, the plain list the base control
 * works on. An item's setter tells the collection about a real change; the collection tells the
 * control at once or, inside an update bracket, once at the end, and the control then rebuilds
 * FTabData. Page switching runs beside this: TabChanged shows the current tab's page and hides the
 * others. The current index belongs to the control, so removing tabs here has to correct it too.
 */
#include "controls/QvTabCollection.h"

// ---- items -------------------------------------------------------------------------

TQvTabCollectionItem::TQvTabCollectionItem(TQvTabCollection &owner)
    : FOwner(owner), FColor(owner.Owner().Color())
{
}

int TQvTabCollectionItem::Index() const
{
    // The position is searched for on each call instead of being stored, so inserts and moves
    // cannot make it stale.
    return FOwner.IndexOf(this);
}

void TQvTabCollectionItem::Changed()
{
    FOwner.Changed();
}

namespace {
// The result tells the setters whether to send a notice, so assigning an equal value causes no
// rebuild.
template <class T> bool Store(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace

void TQvTabCollectionItem::SetCaption(const QString &v)
{
    if (Store(FCaption, v))
        Changed();
}
void TQvTabCollectionItem::SetColor(TColor v)
{
    if (Store(FColor, v))
        Changed();
}
void TQvTabCollectionItem::SetDisabledIndex(int v)
{
    if (Store(FDisabledIndex, v))
        Changed();
}
void TQvTabCollectionItem::SetEnabled(bool v)
{
    if (Store(FEnabled, v))
        Changed();
}
void TQvTabCollectionItem::SetHint(const QString &v)
{
    if (Store(FHint, v))
        Changed();
}
void TQvTabCollectionItem::SetImageIndex(int v)
{
    if (Store(FImageIndex, v))
        Changed();
}
void TQvTabCollectionItem::SetVisible(bool v)
{
    if (Store(FVisible, v))
        Changed();
}

void TQvTabCollectionItem::SetControl(QWidget *value)
{
    if (FControl == value)
        return;
    FControl = value;
    TQvCollectionTabControl &owner = FOwner.Owner();
    if (value) {
        // AlignControls in the base control looks for this property to decide which children it
        // resizes to the child area.
        value->setProperty("qvPage", true);
        // The rectangle is in the control's coordinates, so it fits only a direct child.
        if (value->parentWidget() == &owner)
            value->setGeometry(owner.GetChildAreaRect().ToQRect());
    }
    // The page is not part of FTabData, so no rebuild is needed. Running the switch again for the
    // current index shows the new page if its tab is current and hides it otherwise.
    owner.TabChanged(owner.TabIndex());
}

void TQvTabCollectionItem::Assign(const TQvTabCollectionItem &s)
{
    FOwner.BeginUpdate();
    SetCaption(s.FCaption);
    SetColor(s.FColor);
    SetEnabled(s.FEnabled);
    SetVisible(s.FVisible);
    SetHint(s.FHint);
    SetImageIndex(s.FImageIndex);
    SetDisabledIndex(s.FDisabledIndex);
    Tag = s.Tag;
    // This switches pages at once; the update bracket delays only the notices that go through
    // Changed.
    SetControl(s.FControl);
    FOwner.Changed();
    FOwner.EndUpdate();
}

// Tag and the page stay behind in the item, since only what the strip needs is copied.
void TQvTabCollectionItem::AssignTo(TQvTabData &d) const
{
    d.Caption = FCaption;
    d.Color = FColor;
    d.DisabledIndex = FDisabledIndex;
    d.Enabled = FEnabled;
    d.Hint = FHint;
    d.ImageIndex = FImageIndex;
    d.Visible = FVisible;
}

// ---- collection ------------------------------------------------------------------------

TQvTabCollectionItem &TQvTabCollection::Insert(int index)
{
    // Out of range positions are pulled in: with three tabs, -1 inserts at the front and 9
    // appends.
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, std::make_unique<TQvTabCollectionItem>(*this));
    Changed();
    // Items are held by pointer, so the reference survives later growth of the list, until the
    // item itself is removed.
    return *FItems[size_t(index)];
}

void TQvTabCollection::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    // The closed tab's page is hidden; the current tab's shows below.
    if (QWidget *page = FItems[size_t(index)]->Control())
        page->hide();
    // The page had to be hidden before this, because TabChanged below goes through the remaining
    // items only.
    FItems.erase(FItems.begin() + index);
    // With tab 3 current, deleting tab 1 or tab 3 makes the index 2, and deleting tab 4 leaves it
    // at 3. With tab 0 current, deleting it keeps index 0, which is then the next tab.
    TQvCollectionTabControl &c = FOwner;
    // The current tab's index follows directly (no event); with no tab
    // left there is no current tab.
    if (Count() == 0)
        c.SetTabIndexDirect(-1);
    else if (c.TabIndex() >= index && c.TabIndex() > 0)
        c.SetTabIndexDirect(c.TabIndex() - 1);
    Changed();
    // Show the page of the tab now current, hide the closed tab's.
    c.TabChanged(c.TabIndex());
}

void TQvTabCollection::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    FOwner.SetTabIndexDirect(-1);
    Changed();
}

void TQvTabCollection::Move(int oldIndex, int newIndex)
{
    if (oldIndex < 0 || oldIndex >= Count() || newIndex < 0 || newIndex >= Count())
        return;
    if (oldIndex != newIndex) {
        auto item = std::move(FItems[size_t(oldIndex)]);
        FItems.erase(FItems.begin() + oldIndex);
        // newIndex is the final position, after the removal: moving 0 to 2 in A, B, C gives B, C,
        // A.
        FItems.insert(FItems.begin() + newIndex, std::move(item));
        Changed();
    }
    // The event is raised for equal indexes too, though nothing moved.
    FOwner.DoTabOrderChange(oldIndex, newIndex);
}

int TQvTabCollection::IndexOf(const TQvTabCollectionItem *item) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].get() == item)
            return i;
    return -1;
}

int TQvTabCollection::IndexOfControl(const QWidget *control) const
{
    // Tabs without a page hold a null pointer, so a null argument would match the first of them.
    if (!control)
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->Control() == control)
            return i;
    return -1;
}

void TQvTabCollection::Assign(const TQvTabCollection &source)
{
    // Copying onto itself would clear the source before it is read.
    if (&source == this)
        return;
    BeginUpdate();
    FItems.clear();
    for (int i = 0; i < source.Count(); ++i)
        Add().Assign(source.Items(i));
    // With an empty source no Add runs, so this call is what reports the clearing.
    Changed();
    EndUpdate();
}

void TQvTabCollection::EndUpdate()
{
    // An EndUpdate without its BeginUpdate is ignored. In nested brackets only the outermost one
    // sends the notice, and only if something changed.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FPending) {
        FPending = false;
        FOwner.TabsChanged();
    }
}

void TQvTabCollection::Changed()
{
    if (FUpdateCount > 0) {
        FPending = true;
        return;
    }
    FOwner.TabsChanged();
}

// ---- control ----------------------------------------------------------------------------

TQvCollectionTabControl::TQvCollectionTabControl(QWidget *parent)
    : TQvCustomTabControl(parent), FTabs(*this)
{
}

void TQvCollectionTabControl::SetTabs(const TQvTabCollection &value)
{
    FTabs.Assign(value);
    // Called directly as well, so FTabData is rebuilt even if Assign returned early or its notice
    // is held back by an open bracket.
    TabsChanged();
}

void TQvCollectionTabControl::TabsChanged()
{
    // Each entry starts from a default TQvTabData, so values computed for the old tabs are
    // dropped. The base call follows so that it sees the new list.
    FTabData.assign(size_t(FTabs.Count()), TQvTabData());
    for (int i = 0; i < FTabs.Count(); ++i)
        FTabs.Items(i).AssignTo(FTabData[size_t(i)]);
    TQvCustomTabControl::TabsChanged();
}

void TQvCollectionTabControl::TabChanged(int newIndex)
{
    // Loaded calls this again once loading is over.
    if (Loading())
        return;
    // Stays null if the card is off or the current tab has no page, and then the loop below hides
    // all pages. Comparing with it also keeps a page visible that two tabs share.
    QWidget *shown = nullptr;
    if (P.ShowCard && newIndex >= 0 && newIndex < FTabs.Count())
        if (QWidget *page = FTabs.Items(newIndex).Control()) {
            if (page->parentWidget() == this)
                page->setGeometry(GetChildAreaRect().ToQRect());
            page->show();
            page->raise();
            shown = page;
        }
    for (int i = 0; i < FTabs.Count(); ++i)
        if (QWidget *page = FTabs.Items(i).Control(); page && page != shown)
            page->hide();
}

void TQvCollectionTabControl::CloseCurrentTab()
{
    if (TabIndex() == -1)
        return;
    FTabs.Delete(TabIndex());
    // Delete moves the current index without an event, so the change is reported here.
    DoChange();
}

void TQvCollectionTabControl::CloseTab(int index)
{
    if (index == -1)
        return;
    FTabs.Delete(index);
    DoChange();
}

void TQvCollectionTabControl::MoveCurrentTab(int newIndex)
{
    FTabs.Move(TabIndex(), newIndex);
    // The selection follows the moved tab: current tab 1 moved to 3 stays current as index 3.
    SetTabIndex(newIndex);
}

void TQvCollectionTabControl::HideAllTabs()
{
    // The bracket turns one notice per tab into a single rebuild.
    FTabs.BeginUpdate();
    for (int i = 0; i < FTabs.Count(); ++i)
        FTabs.Items(i).SetVisible(false);
    FTabs.EndUpdate();
}

void TQvCollectionTabControl::ShowAllTabs()
{
    FTabs.BeginUpdate();
    for (int i = 0; i < FTabs.Count(); ++i)
        FTabs.Items(i).SetVisible(true);
    FTabs.EndUpdate();
}

void TQvCollectionTabControl::Loaded()
{
    TQvCustomTabControl::Loaded();
    TabChanged(TabIndex());
}

void TQvCollectionTabControl::ApplyColors(TColor face, TColor flat, TColor hot, TColor selected, TColor unselected)
{
    FTabs.BeginUpdate();
    // Tabs that still have the control's colour take the new face colour, the others keep their
    // own. This must precede SetColor, which replaces the colour compared with.
    for (int i = 0; i < FTabs.Count(); ++i)
        if (FTabs.Items(i).Color() == Color())
            FTabs.Items(i).SetColor(face);
    SetFlatColor(flat);
    SetColor(face);
    TextColors().SetUnselected(unselected);
    TextColors().SetSelected(selected);
    SetHotTrackColor(hot);
    FTabs.EndUpdate();
    SetBackgroundColor(face);
}

void TQvCollectionTabControl::SetColorScheme(TQvColorScheme value)
{
    // Applied also when unchanged: choosing qcsCustom again rewrites the
    // colours.
    P.ColorScheme = value;
    struct TScheme
    {
        TColor Face, Flat, Hot, Selected, Unselected;
    };
    // The enum value is the row number, so rows must keep the order of TQvColorScheme and a new
    // scheme needs a row of its own.
    static const TScheme schemes[] = {
        {clBtnFace, clBtnShadow, clHotLight, clMenuText, clBtnText},
        {0xFAF1E9, 0xB07D56, 0xFF0000, 0x000000, 0x800000},
        {0xC5BBB4, 0x414141, 0xFF0000, 0x000000, 0x800000},
        {0xF7F3F3, 0x766A61, 0xFF0000, 0x000000, 0x800000},
        {0xFADAC4, 0xE4AE88, 0xFF0000, 0x000000, 0x800000},
        {0xF7F3F3, 0xB39698, 0xFF0000, 0x000000, 0x800000},
        {0xE4F1F2, 0x8CC0B1, 0xFF0000, 0x000000, 0x800000},
        {0xD2BDB6, 0xC9D1D5, 0xFF0000, 0x000000, 0x800000},
        {0xC0C0C0, 0x808080, 0xFF0000, 0x000000, 0x800000},
        {0xA8C0C0, 0xA8C0C0, 0xFF0000, 0x000000, 0x800000},
    };
    const TScheme &s = schemes[int(value)];
    ApplyColors(s.Face, s.Flat, s.Hot, s.Selected, s.Unselected);
}
