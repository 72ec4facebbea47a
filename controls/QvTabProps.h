/*
 * Bundles the tab control's settings into plain value structs, so a default-constructed
 * TQvTabProps is already a complete configuration. The two colour groups compare member by member,
 * while TQvTabProps itself declares no comparison, so a change in it has to be found field by
 * field. No range is checked here and no assignment notifies anyone.
 */
#pragma once
// The published values of the tab control with their defaults: the layout
// engine and the painting read them, the control's setters write them.
#include "controls/QvTabTypes.h"

// Equality is defaulted, so a colour added here joins the comparison without further edits.
struct TQvTabColorValues
{
    TColor HighlightBar = clHighlight;
    TColor Shadow = clBtnFace;
    TColor Unselected = clWindow;
    bool operator==(const TQvTabColorValues &) const = default;
};

// Selected and Unselected start out equal, so by default these values do not set the current tab's
// caption apart.
struct TQvTextColorValues
{
    TColor DisabledHighlight = clBtnHighlight;
    TColor DisabledShadow = clBtnShadow;
    TColor Selected = clBtnText;
    TColor Unselected = clBtnText;
    bool operator==(const TQvTextColorValues &) const = default;
};

struct TQvTabProps
{
    TColor Color = clBtnFace; // the control's own colour: card and faces
    TQvColorScheme ColorScheme = qcsCustom;
    bool AlignTabs = false;
    bool AllowTabDragging = false;
    TColor BackgroundColor = clBtnFace;
    bool BoldCurrentTab = false;
    bool EnlargeCurrentTab = true;
    bool UseColoredTabs = false;
    int CutCornerSize = 6;
    TColor FlatColor = clBtnShadow;
    int FlatColorAdjustment = 0;
    TQvHorizontalAlignment ImageAlignment = haCenter;
    int ImageMargin = 2;
    TQvImagePosition ImagePosition = ipLeft;
    TQvVerticalAlignment ImageAlignmentVertical = vaCenter;
    bool HotTrack = true;
    TColor HotTrackColor = 0x149BF0;
    TQvHotTrackColorType HotTrackColorType = htctActual;
    TQvTabHotTrackStyle HotTrackStyle = htsTab;
    int Margin = 0;
    int MarginStart = 0;
    bool MultiLine = false;
    bool ParentBackgroundColor = true;
    int RowIndent = 5;
    int RowOverlap = 5;
    bool ShowCard = true;
    bool ShowCardFrame = true;
    bool ShowCloseButton = false;
    bool ShowMenuButton = false;
    bool ShowFocusRect = true;
    bool ShowFullFrame = true;
    bool ShowShadow = true;
    bool ShowCaptions = true;
    bool SoftCorners = false;
    int TabOverlap = -1;
    TOrientation TextOrientation = orHorizontal;
    // Held by value: copying the properties copies the colours too, and no two copies share them.
    TQvTabColorValues TabColors;
    int TabHeight = 0;
    bool TabHints = false;
    int TabIndexDefault = 0;
    TQvTabOrientation TabOrientation = toTop;
    TQvTabSequence TabSequence = tsStandard;
    TQvTabStyle TabStyle = tsSingleSlant;
    int TabWidth = 0;
    TQvTextColorValues TextColors;
    TQvHorizontalAlignment TextAlignment = haCenter;
    TQvVerticalAlignment TextAlignmentVertical = vaCenter;
    bool Transparent = false;
    bool UseGradients = true;

    // False for toLeft and toRight, and for an orientation added to the enumeration later unless
    // it is listed here.
    bool HorizontalStrip() const { return TabOrientation == toTop || TabOrientation == toBottom; }
    bool Reverse() const { return TabSequence == tsReverse; }
    // Depends on TextOrientation alone: a toLeft strip with the default orHorizontal still gives
    // false.
    bool VerticalText() const { return TextOrientation == orVertical; }
};
