#pragma once
// Types shared by the tab control's model, layout, painting and
// interaction: the enumerations (their order is stored by forms), the
// display copy of the tabs, the colour objects' values, the region cache
// and the control's exception.
#include "controls/QvGeometry.h"
#include "util/Colors.h"

#include <QRegion>
#include <QString>

#include <list>
#include <stdexcept>
#include <vector>

enum TQvColorScheme {
    qcsCustom,
    qcsOffice2007Luna,
    qcsOffice2007Obsidian,
    qcsOffice2007Silver,
    qcsOffice2003Blue,
    qcsOffice2003Silver,
    qcsOffice2003Olive,
    qcsOffice2003Classic,
    qcsWindowsXP,
    qcsWhidbey
};
enum TQvTabStyle {
    tsSingleSlant,
    tsDoubleSlant,
    tsCutCorner,
    tsRoundCorners,
    tsBackSlant,
    tsModern,
    tsModernRounded,
    tsSmooth,
    tsButton
};
enum TQvTabOrientation { toTop, toLeft, toBottom, toRight };
enum TQvTabSequence { tsStandard, tsReverse };
enum TQvHorizontalAlignment { haLeft, haCenter, haRight };
enum TQvVerticalAlignment { vaTop, vaCenter, vaBottom };
enum TQvImagePosition { ipLeft, ipTop, ipRight, ipBottom, ipBack, ipStretch };
enum TQvHotTrackColorType { htctComplement, htctActual };
enum TQvTabHotTrackStyle { htsTab, htsText };
enum TQvTextStyle { tsHotTrack, tsSelected, tsUnselected, tsDisabledHighlight, tsDisabledShadow };
enum TOrientation { orHorizontal, orVertical };

class EQvTabControlError : public std::runtime_error
{
public:
    explicit EQvTabControlError(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message)
    {
    }
    const QString &Message() const { return FMessage; }

private:
    QString FMessage;
};

// Display copy of one tab; the layout writes Rect (logical frame) and Row.
struct TQvTabData
{
    QString Caption;
    TColor Color = clBtnFace;
    int DisabledIndex = -1;
    bool Enabled = true;
    QString Hint;
    int ImageIndex = -1;
    TRect Rect;
    bool Visible = true;
    int Row = 0;

    // Copies everything but the layout results.
    void Assign(const TQvTabData &o)
    {
        Caption = o.Caption;
        Color = o.Color;
        DisabledIndex = o.DisabledIndex;
        Enabled = o.Enabled;
        Hint = o.Hint;
        ImageIndex = o.ImageIndex;
        Visible = o.Visible;
    }
};

using TQvTabDataList = std::vector<TQvTabData>;

// Outline regions by physical tab rectangle, most recently used first.
class TQvTabRegionCache
{
public:
    // A region already cached for rect moves to the front; otherwise
    // (rect, region) is put in front. The last entry goes when the count
    // exceeds the capacity (unless -1).
    void Add(const TRect &rect, const QRegion &region);
    const QRegion *Find(const TRect &rect) const;
    void Clear() { FItems.clear(); }
    // -1 (no limit) or a positive count; anything else raises.
    void SetCapacity(int value);
    int Capacity() const { return FCapacity; }
    int Count() const { return int(FItems.size()); }

private:
    struct TItem
    {
        TRect Rect{-1, -1, -1, -1};
        QRegion Region;
    };
    std::list<TItem> FItems;
    int FCapacity = 1;
};
