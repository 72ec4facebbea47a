// Painting of the tab control: everything goes into the back buffer,
// which is then copied to the screen in one step.
#include "controls/QvGraphUtils.h"
#include "controls/QvTabButtons.h"
#include "controls/QvTabCtrl.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QStringList>

namespace {

enum TDrawCommand {
    dcPen = 0,
    dcNothing = 1,
    dcElement = 2,
    dcMoveTo = 3,
    dcLineTo = 4,
    dcShadow30 = 5,
    dcShadow15 = 6,
    dcLighterFrame = 7
};

int ExpectedOutlinePoints(TQvTabStyle style, bool soft, bool current)
{
    switch (style) {
    case tsSingleSlant:
        return soft ? 6 : 5;
    case tsDoubleSlant:
        return soft ? 6 : 4;
    case tsCutCorner:
        return 5;
    case tsBackSlant:
        return soft ? 6 : 5;
    case tsRoundCorners:
        return 6;
    case tsModernRounded:
        return current ? 6 : 4;
    case tsSmooth:
        return 10;
    default:
        return 4;
    }
}

struct TCmds
{
    std::vector<int> &C;
    void Op(int op) { C.push_back(op); }
    void Op(int op, int a, int b)
    {
        C.push_back(op);
        C.push_back(a);
        C.push_back(b);
    }
    void M(QPoint p) { Op(dcMoveTo, p.x(), p.y()); }
    void M(int x, int y) { Op(dcMoveTo, x, y); }
    void L(QPoint p) { Op(dcLineTo, p.x(), p.y()); }
    void L(int x, int y) { Op(dcLineTo, x, y); }
};

} // namespace

void TQvCustomTabControl::paintEvent(QPaintEvent *)
{
    if (FInPaint)
        return;
    PaintAll(FStripOnlyRepaint);
    QPainter screen(this);
    screen.drawImage(0, 0, FBuffer);
    if (P.ShowFocusRect && hasFocus() && FFocusRectValid) {
        QPen pen(ToQColor(clBlack));
        pen.setStyle(Qt::DotLine);
        screen.setPen(pen);
        screen.setBrush(Qt::NoBrush);
        screen.drawRect(FFocusRect.Left, FFocusRect.Top, FFocusRect.Width() - 1, FFocusRect.Height() - 1);
    }
}

void TQvCustomTabControl::PaintToBuffer(bool stripOnly)
{
    const bool old = FStripOnlyRepaint;
    FStripOnlyRepaint = stripOnly;
    PaintAll(stripOnly);
    FStripOnlyRepaint = old;
}

void TQvCustomTabControl::PaintAll(bool stripOnly)
{
    FInPaint = true;
    FPainted = true;
    EnsureLayout();
    if (FBuffer.size() != size())
        FBuffer = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    FFocusRectValid = false;
    QPainter p(&FBuffer);
    const TRect whole(0, 0, width(), height());
    if (stripOnly) {
        const TRect strip = L.GetStripRect();
        p.setClipRect(QRect(strip.Left, strip.Top, strip.Width() + 1, strip.Height() + 1));
    }
    bool handled = false;
    DoPaintBackground(p, whole, handled);
    if (!handled) {
        if (P.Transparent)
            PaintParentBackground(this, p, false);
        else
            FillRectEx(p, whole, P.BackgroundColor);
    }
    if (P.TabStyle == tsButton) {
        const int D = L.GetStripDepth();
        const TColor bg = P.BackgroundColor, dark = DarkenColor(bg, 30);
        TRect band;
        int dir = 2;
        TColor a = dark, b = bg; // direction 2/5: b at the top/left
        switch (P.TabOrientation) {
        case toTop:
            band = TRect(0, 0, width(), D);
            break;
        case toBottom:
            band = TRect(0, height() - D, width(), height());
            a = bg;
            b = dark;
            break;
        case toLeft:
            band = TRect(0, 0, D, height());
            dir = 5;
            break;
        default:
            band = TRect(width() - D, 0, width(), height());
            dir = 5;
            a = bg;
            b = dark;
            break;
        }
        if (P.UseGradients && IsFullColorDisplay())
            FillGradient(p, band, dir, 1, a, b);
        else
            FillRectEx(p, band, bg);
    }
    PlaceButtons();
    for (QWidget *button : {static_cast<QWidget *>(FScroller), static_cast<QWidget *>(FCloseButton),
                            static_cast<QWidget *>(FMenuButton)})
        if (button)
            button->update();
    DrawTabs(p);
    p.end();
    if (FDropMarkerShown)
        XorDropMarker(FDropMarkerRect);
    FInPaint = false;
}

void TQvCustomTabControl::DrawTabs(QPainter &p)
{
    const int n = TabCount();
    if (n == 0)
        return;
    int firstRow0 = -1;
    for (int i = 0; i < n && firstRow0 < 0; ++i)
        if (FTabData[size_t(i)].Visible && FTabData[size_t(i)].Row == 0)
            firstRow0 = i;
    int i = firstRow0 <= 0 ? n - 1 : firstRow0 - 1;
    int c = L.RowCount - 1;
    for (int k = 0; k < n; ++k) {
        const TQvTabData &t = FTabData[size_t(i)];
        if (t.Visible && L.IsTabShown(i) && i >= L.FirstShown && i != L.TabIndex) {
            if (t.Row < c && c > 0) {
                DrawCard(p, c);
                c = t.Row;
            }
            DrawTab(p, i);
        }
        i = i == 0 ? n - 1 : i - 1;
    }
    if (c == 1)
        DrawCard(p, 1);
    if (L.Valid(L.TabIndex) && L.TabIndex >= L.FirstShown && L.IsTabShown(L.TabIndex))
        DrawTab(p, L.TabIndex);
    DrawCard(p, 0);
}

void TQvCustomTabControl::DrawCard(QPainter &p, int row)
{
    TRect r = L.GetCardRect(row);
    if (r == TRect())
        return;
    if (P.ShowCard) {
        ++r.Right;
        ++r.Bottom;
    }
    bool handled = false;
    DoPaintCardBackground(p, row, r, handled);
    if (!handled) {
        const bool colored = P.UseColoredTabs && L.Valid(L.TabIndex);
        FillRectEx(p, r, colored ? FTabData[size_t(L.TabIndex)].Color : P.Color);
    }
    if (P.ShowCardFrame) {
        std::vector<int> cmds;
        BuildCardFrame(cmds, row);
        p.end();
        ExecuteDrawCommands(cmds);
        p.begin(&FBuffer);
        if (FStripOnlyRepaint) {
            const TRect strip = L.GetStripRect();
            p.setClipRect(QRect(strip.Left, strip.Top, strip.Width() + 1, strip.Height() + 1));
        }
    }
}

void TQvCustomTabControl::DrawTab(QPainter &p, int index)
{
    const TRect r = L.GetTabRect(index);
    const TRect filled(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
    TRect clip(0, 0, width(), height());
    if (FStripOnlyRepaint) {
        const TRect strip = L.GetStripRect();
        clip = TRect(strip.Left, strip.Top, strip.Right + 1, strip.Bottom + 1);
    }
    if (!filled.Intersects(clip))
        return;
    if (const QRegion *region = L.GetTabRegion(index, r)) {
        p.save();
        p.setClipRegion(*region, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        DrawTabBackground(p, index, filled);
        DrawTabContent(p, index, r);
        p.restore();
    }
    std::vector<int> cmds;
    BuildTabOutline(cmds, index);
    p.end();
    ExecuteDrawCommands(cmds);
    p.begin(&FBuffer);
    if (FStripOnlyRepaint)
        p.setClipRect(clip.ToQRect());
}

void TQvCustomTabControl::DrawTabBackground(QPainter &p, int index, const TRect &rect)
{
    bool handled = false;
    DoPaintTabBackground(p, index, rect, handled);
    if (handled)
        return;
    const TQvTabData &t = FTabData[size_t(index)];
    const bool current = index == L.TabIndex;
    TColor f, k, u;
    if (P.UseColoredTabs) {
        if (current) {
            f = LightenColor(t.Color, 30);
            k = u = t.Color;
        } else {
            f = u = t.Color;
            k = DarkenColor(t.Color, 30);
        }
    } else {
        f = P.Color;
        u = P.TabColors.Unselected;
        k = P.TabColors.Shadow;
    }
    const bool full = P.UseGradients && IsFullColorDisplay();
    const bool hotText = P.HotTrack && index == L.HotTab && P.HotTrackStyle == htsText;
    const TQvTabOrientation o = P.TabOrientation;
    // Directions 2 and 5 put their second colour at the top / left.
    auto gradient = [&](TColor outer, TColor cardSide) {
        switch (o) {
        case toTop:
            FillGradient(p, rect, 2, 1, cardSide, outer);
            break;
        case toBottom:
            FillGradient(p, rect, 2, 1, outer, cardSide);
            break;
        case toLeft:
            FillGradient(p, rect, 5, 1, cardSide, outer);
            break;
        default:
            FillGradient(p, rect, 5, 1, outer, cardSide);
            break;
        }
    };
    if (current) {
        if (!full)
            FillRectEx(p, rect, f);
        else if (o == toTop || o == toLeft)
            gradient(f, k);
        else
            gradient(f, u);
        return;
    }
    if (!full) {
        FillRectEx(p, rect, hotText ? AverageColors(LightenColor(f, 30), u) : u);
        return;
    }
    if (hotText) {
        k = LightenColor(k, 12);
        u = LightenColor(u, 12);
    }
    gradient(u, k);
}

TRect TQvCustomTabControl::GetTabContentRect(const TRect &T) const
{
    const int w = T.Width(), h = T.Height(), C = P.CutCornerSize;
    const TQvTabOrientation o = P.TabOrientation;
    const bool vs = !P.HorizontalStrip(), vt = P.VerticalText();
    TRect r = T;
    auto shrink = [&r](int dx, int dy) { r = r.Inflated(-dx, -dy); };
    auto move = [&r](int dx, int dy) { r = r.Offset(dx, dy); };
    switch (P.TabStyle) {
    case tsSingleSlant:
        shrink(1, 1);
        if (vs) {
            const int cut = 2 * L.GetTabOverlap(w) + 2;
            if (o == toLeft) {
                r.Top += cut;
                move(0, -2);
            } else {
                r.Bottom -= cut;
                move(0, 2);
            }
            move(0, 1);
            if (o == toRight) {
                r.Right -= 1;
                move(1, 0);
            }
        } else {
            r.Right -= 2 * L.GetTabOverlap(h) + 2;
            move(3, 0);
            if (o == toTop)
                r.Top += 1;
            else {
                r.Bottom -= 1;
                move(0, 1);
            }
        }
        break;
    case tsDoubleSlant: {
        const int ov = L.GetTabOverlap(vs ? w : h);
        if (vs) {
            r = r.Inflated(-1, 4);
            shrink(0, ov);
            r.Bottom += 2;
            move(0, 3);
            if (o == toRight) {
                r.Right -= 1;
                move(1, 2);
            } else {
                move(0, -8);
            }
        } else {
            r = r.Inflated(4, -1);
            shrink(ov, 0);
            move(4, 0);
            if (o == toTop)
                r.Top += 1;
            else {
                r.Bottom -= 1;
                move(0, 1);
            }
        }
        break;
    }
    case tsCutCorner:
        if (vs) {
            if (vt) {
                shrink(1, C / 2 + 1);
                if (o == toRight)
                    r.Right -= 1;
            } else {
                shrink(1, 4);
                if (o == toLeft)
                    r.Left += C + 3;
                else
                    r.Right -= C + 3;
            }
            if (o == toRight)
                move(1, 0);
        } else {
            if (vt) {
                shrink(4, 1);
                if (o == toTop)
                    r.Top += C + 3;
                else
                    r.Bottom -= C + 3;
            } else {
                shrink(C / 2 + 1, 1);
                if (o == toTop)
                    r.Top += 1;
                else
                    r.Bottom -= 1;
            }
            if (o == toBottom)
                move(0, 1);
        }
        break;
    case tsBackSlant:
        shrink(1, 1);
        if (vs) {
            const int cut = 2 * L.GetTabOverlap(w) + 2;
            if (o == toLeft) {
                r.Bottom -= cut;
                move(0, 6);
            } else {
                r.Top += cut;
                move(0, -2);
            }
            move(0, -1);
            if (o == toRight) {
                r.Right -= 1;
                move(1, 0);
            }
        } else {
            r.Left += 2 * L.GetTabOverlap(h) + 2;
            move(-3, 0);
            if (o == toTop)
                r.Top += 1;
            else {
                r.Bottom -= 1;
                move(0, 1);
            }
        }
        break;
    default:
        shrink(2, 2);
        if (vt && vs) {
            r.Right += 2;
            r.Left -= 1;
        } else if (!vt && !vs) {
            r.Bottom += 2;
            r.Top -= 1;
        }
        break;
    }
    if (o == toBottom && !vt)
        r.Bottom += 1;
    if (o == toLeft && vt)
        move(1, 0);
    shrink(1, 1);
    return r;
}

void TQvCustomTabControl::DrawHighlightBar(QPainter &p, int index, bool current)
{
    TRect r = L.GetTabRect(index).Inflated(1, 1);
    switch (P.TabOrientation) {
    case toTop:
        r.Bottom = r.Top + 6;
        break;
    case toLeft:
        r.Right = r.Left + 6;
        break;
    case toBottom:
        r.Top = r.Bottom - 4;
        break;
    default:
        r.Left = r.Right - 4;
        break;
    }
    TColor color = P.TabColors.HighlightBar;
    if (!current)
        color = P.HotTrackColorType == htctActual ? P.HotTrackColor : ComplementColor(P.HotTrackColor, 140);
    FillRectEx(p, r, color);
}

void TQvCustomTabControl::DrawTabContent(QPainter &p, int index, const TRect &tabRect)
{
    const TQvTabData &t = FTabData[size_t(index)];
    const TRect content = GetTabContentRect(tabRect);
    const QSize is = L.ImageSize.isEmpty() ? QSize(0, 0) : L.ImageSize;
    const int m = P.ImageMargin;
    TRect caption = content;
    if (t.ImageIndex != -1) {
        switch (P.ImagePosition) {
        case ipLeft:
            caption.Left += is.width() + 2 * m;
            break;
        case ipTop:
            caption.Top += is.height() + 2 * m;
            break;
        case ipRight:
            caption.Right -= is.width() + 2 * m;
            break;
        case ipBottom:
            caption.Bottom -= is.height() + 2 * m;
            break;
        default:
            break;
        }
    }
    TRect image = content;
    if (P.ShowCaptions) {
        switch (P.ImagePosition) {
        case ipLeft:
            image.Right = image.Left + is.width() + 2 * m;
            break;
        case ipTop:
            image.Bottom = image.Top + is.height() + 2 * m;
            break;
        case ipRight:
            image.Left = image.Right - is.width() - 2 * m;
            break;
        case ipBottom:
            image.Top = image.Bottom - is.height() - 2 * m;
            break;
        default:
            break;
        }
    }
    if (FImages && t.ImageIndex != -1) {
        if (P.ImagePosition != ipStretch) {
            const int sx = image.Width() - is.width(), sy = image.Height() - is.height();
            image.Left += P.ImageAlignment == haLeft ? 0 : P.ImageAlignment == haCenter ? sx / 2 : sx;
            image.Top += P.ImageAlignmentVertical == vaTop ? 0 : P.ImageAlignmentVertical == vaCenter ? sy / 2 : sy;
            image.Right = image.Left + is.width();
            image.Bottom = image.Top + is.height();
        }
        const bool useDisabled = t.DisabledIndex != -1 && !t.Enabled;
        const int which = useDisabled ? t.DisabledIndex : t.ImageIndex;
        if (which >= 0 && which < FImages->Count()) {
            const QPixmap pm = !t.Enabled && !useDisabled ? FImages->DisabledImage(which) : FImages->Image(which);
            if (P.ImagePosition == ipStretch)
                p.drawPixmap(image.ToQRect(), pm);
            else
                p.drawPixmap(image.Left, image.Top, pm);
        }
    }
    const bool hot = P.HotTrack && index == L.HotTab;
    const bool current = index == L.TabIndex;
    TColor color;
    bool handled = false;
    if (t.Enabled) {
        TQvTextStyle style;
        if (hot) {
            style = tsHotTrack;
            color = P.HotTrackStyle == htsText ? P.HotTrackColor : P.TextColors.Selected;
            if (P.HotTrackStyle == htsTab)
                DrawHighlightBar(p, index, false);
        } else if (current) {
            style = tsSelected;
            color = P.TextColors.Selected;
            if (P.HotTrack && P.HotTrackStyle == htsTab)
                DrawHighlightBar(p, index, true);
        } else {
            style = tsUnselected;
            color = P.TextColors.Unselected;
        }
        DoGetTextColor(index, style, color, handled);
    } else {
        color = P.TextColors.DisabledHighlight;
        DoGetTextColor(index, tsDisabledHighlight, color, handled);
        if (P.ShowCaptions && !t.Caption.isEmpty())
            DrawCaption(p, index, caption, 1, color);
        handled = false;
        color = P.TextColors.DisabledShadow;
        DoGetTextColor(index, tsDisabledShadow, color, handled);
    }
    if (P.ShowCaptions && !t.Caption.isEmpty())
        DrawCaption(p, index, caption, 0, color);
    if (P.ShowFocusRect && current && hasFocus()) {
        FFocusRect = FocusRect(index, caption, image);
        FFocusRectValid = true;
    }
}

void TQvCustomTabControl::DrawCaption(QPainter &p, int index, const TRect &rectIn, int offset, TColor color)
{
    const bool bold = P.BoldCurrentTab && index == L.TabIndex;
    const QFont font = DrawingFont(bold);
    const QFontMetrics fm(font);
    const bool vt = P.VerticalText();
    const bool right = P.TabOrientation == toRight;
    const QString text = L.CutCaption(FTabData[size_t(index)].Caption);
    const QSize block = L.MeasureText(text, !vt, bold);
    TRect r = rectIn;
    if (!vt) {
        const int spare = r.Height() - block.height();
        if (P.TextAlignmentVertical == vaCenter) {
            r.Top += spare / 2 + (spare % 2 != 0 ? 1 : 0);
            r.Bottom -= spare / 2 - (spare % 2 != 0 ? 1 : 0);
        } else if (P.TextAlignmentVertical == vaBottom)
            r.Top = r.Bottom - block.height();
    } else if (right) {
        if (P.TextAlignment == haLeft)
            r.Right = r.Left + block.width();
        else if (P.TextAlignment == haCenter) {
            const int spare = r.Width() - block.width();
            r.Left += spare / 2;
            r.Right -= spare / 2;
        }
    } else {
        if (P.TextAlignment == haCenter) {
            const int spare = r.Width() - block.width();
            r.Left += spare / 4;
            r.Right -= spare / 4;
        } else if (P.TextAlignment == haRight)
            r.Left = r.Right - block.width();
    }
    p.save();
    p.setPen(ToQColor(color));
    int before = 0;
    for (const QString &raw : text.split(QStringLiteral("\r\n"))) {
        const QString line = L.CutCaption(raw);
        const QSize ext = L.MeasureText(line, !vt, bold);
        int x, y;
        if (!vt) {
            const int lw = ext.width();
            x = r.Left + (P.TextAlignment == haLeft ? 0 : P.TextAlignment == haCenter ? (r.Width() - lw) / 2 : r.Width() - lw);
            y = r.Top + before;
            before += ext.height();
        } else if (right) {
            const int lh = ext.height();
            x = r.Right - before;
            y = r.Top + (P.TextAlignmentVertical == vaTop ? 0 : P.TextAlignmentVertical == vaCenter ? (r.Height() - lh) / 2 : r.Height() - lh);
            before += ext.width();
        } else {
            const int lh = ext.height();
            x = r.Left + before;
            y = r.Bottom - (P.TextAlignmentVertical == vaTop ? r.Height() - lh
                            : P.TextAlignmentVertical == vaCenter ? (r.Height() - lh) / 2 : 0);
            before += ext.width();
        }
        x += offset;
        y += offset;
        // Split at the first "&": before, the accelerated character, the rest.
        QStringList parts;
        int underlined = -1;
        const qsizetype amp = line.indexOf(u'&');
        if (amp < 0 || amp == line.size() - 1) {
            parts << (amp < 0 ? line : line.left(amp));
        } else if (line[amp + 1] == u'&') {
            parts << line.left(amp) + u'&' << line.mid(amp + 2);
        } else {
            parts << line.left(amp) << line.mid(amp + 1, 1) << line.mid(amp + 2);
            underlined = 1;
        }
        for (int k = 0; k < parts.size(); ++k) {
            const QString part = L.CutCaption(parts[k]);
            if (part.isEmpty())
                continue;
            QFont f = font;
            f.setUnderline(k == underlined);
            p.setFont(f);
            const int adv = QFontMetrics(f).horizontalAdvance(part);
            p.save();
            p.translate(x, y);
            if (vt)
                p.rotate(right ? 90 : -90);
            p.drawText(QRect(0, 0, adv + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, part);
            p.restore();
            if (!vt)
                x += adv;
            else if (right)
                y += adv;
            else
                y -= adv;
        }
    }
    p.restore();
}

TRect TQvCustomTabControl::FocusRect(int index, const TRect &caption, const TRect &image) const
{
    TRect r = L.GetTabRect(index);
    const TQvTabOrientation o = P.TabOrientation;
    if (!P.HorizontalStrip()) {
        r = r.Inflated(-2, -3);
        r.Bottom += 1;
        if (o == toLeft)
            r.Right += 1;
        else
            r.Left -= 2;
    } else {
        r = r.Inflated(-3, -2);
        r.Bottom += 1;
        r.Right += 1;
    }
    if (P.TabStyle != tsButton) {
        if (o == toTop)
            r = r.Offset(0, 1);
        else if (o == toLeft)
            r = r.Offset(1, 0);
        else if (o == toBottom)
            r = r.Offset(0, -1);
    } else if (o == toRight) {
        r = r.Offset(1, 0);
        r.Left += 1;
    }
    switch (P.TabStyle) {
    case tsSingleSlant:
    case tsCutCorner:
        if (o == toLeft)
            r.Top = std::min(image.Top - 1, caption.Top);
        else if (o == toRight)
            r.Bottom = std::max(caption.Bottom, image.Bottom + 1);
        else
            r.Right = std::max(caption.Right, image.Right + 1);
        break;
    case tsBackSlant:
        if (o == toLeft)
            r.Bottom = std::max(caption.Bottom, image.Bottom + 1);
        else if (o == toRight)
            r.Top = std::min(image.Top - 1, caption.Top);
        else
            r.Left = std::min(image.Left - 1, caption.Left);
        break;
    case tsDoubleSlant:
        if (P.HorizontalStrip()) {
            r.Left += P.CutCornerSize - 2;
            r.Right -= P.CutCornerSize - 2;
        } else {
            r.Top += P.CutCornerSize - 2;
            r.Bottom -= P.CutCornerSize - 2;
        }
        break;
    default:
        break;
    }
    return r;
}

void TQvCustomTabControl::BuildTabOutline(std::vector<int> &out, int index) const
{
    const QPolygon pts = L.GetTabOutline(index);
    const bool current = index == L.TabIndex;
    if (pts.size() != ExpectedOutlinePoints(P.TabStyle, P.SoftCorners, current))
        throw EQvTabControlError(QStringLiteral("Wrong points count in tab shape"));
    TCmds c{out};
    auto map = [this](QPoint q) { return L.LogicalToPhysical(q.x(), q.y()); };
    c.Op(dcElement, 0, index);
    auto allPoints = [&](const QPolygon &poly) {
        c.Op(dcPen);
        c.M(map(poly[0]));
        for (int i = 1; i < poly.size(); ++i)
            c.L(map(poly[i]));
    };
    auto separator = [&] {
        if (index <= 0)
            return;
        const TRect r = L.GetLogicalTabRect(index);
        c.Op(dcPen);
        if (P.TabOrientation == toLeft && P.Reverse()) {
            c.M(map(QPoint(r.Right, r.Top + 1)));
            c.L(map(QPoint(r.Right, r.Bottom - 3)));
            return;
        }
        const int dx = P.TabOrientation == toLeft ? 1 : 0;
        c.M(map(QPoint(r.Left, r.Bottom - 3)) + QPoint(dx, 0));
        c.L(map(QPoint(r.Left, r.Top + 1)) + QPoint(dx, 0));
    };
    switch (P.TabStyle) {
    case tsRoundCorners:
        c.Op(dcPen);
        if (P.TabOrientation == toLeft) {
            c.M(map(pts[1]));
            c.L(map(pts[0]));
            c.M(map(pts[1]));
            for (int i = 2; i < 6; ++i)
                c.L(map(pts[i]));
        } else {
            c.M(map(pts[4]));
            c.L(map(pts[5]));
            c.M(map(pts[4]));
            for (int i = 3; i >= 0; --i)
                c.L(map(pts[i]));
        }
        break;
    case tsModern:
        if (current)
            allPoints(pts);
        else
            separator();
        break;
    case tsModernRounded:
        if (current)
            allPoints(pts);
        else
            separator();
        break;
    case tsSmooth: {
        QPolygon q = pts;
        if (P.TabOrientation == toBottom || P.TabOrientation == toRight) {
            q[3].rx() -= 1;
            q[6].rx() += 1;
        }
        allPoints(q);
        break;
    }
    case tsButton:
        c.Op(dcLighterFrame, 0, index);
        allPoints(pts);
        break;
    default:
        allPoints(pts);
        break;
    }
}

void TQvCustomTabControl::BuildCardFrame(std::vector<int> &out, int row) const
{
    const TRect r = L.GetCardRect(row);
    TCmds c{out};
    c.Op(dcElement, 1, row);
    c.Op(dcPen);
    const QPoint A(r.Left, r.Top), B(r.Right, r.Top), C(r.Right, r.Bottom), D(r.Left, r.Bottom);
    const TQvTabOrientation o = P.TabOrientation;
    const bool topStd = o == toTop && !P.Reverse();
    const bool shadow = topStd && P.ShowShadow;
    auto shadowRun = [&] {
        if (FStripOnlyRepaint)
            return;
        c.M(B.x() - 1, B.y() + 1);
        c.Op(dcShadow30, C.x() - 1, C.y() - 1);
        c.Op(dcShadow30, D.x(), D.y() - 1);
        c.M(B.x() - 1, B.y());
        c.Op(dcShadow15, B.x(), B.y());
        c.Op(dcShadow15, C.x(), C.y());
        c.Op(dcShadow15, D.x(), D.y());
        c.Op(dcShadow15, D.x(), D.y() - 1);
    };
    const int ti = L.TabIndex;
    const bool gap = row == 0 && L.Valid(ti) && ti >= L.FirstShown && L.IsTabShown(ti) && P.TabStyle != tsButton;
    if (!gap) {
        if (shadow) {
            c.M(A);
            c.L(B.x() - 2, B.y());
            c.L(C.x() - 2, C.y() - 2);
            c.L(D.x(), D.y() - 2);
            c.L(A);
            shadowRun();
        } else {
            c.M(A);
            c.L(B);
            if (P.ShowFullFrame) {
                c.L(C);
                c.L(D);
                c.L(A);
            }
        }
        return;
    }
    const QPolygon pts = L.GetTabOutline(ti);
    const QPoint G1 = L.LogicalToPhysical(pts.first().x() + 1, pts.first().y());
    const QPoint G2 = L.LogicalToPhysical(pts.last().x(), pts.last().y());
    const bool full = P.ShowFullFrame;
    auto g2Pixel = [&] {
        c.M(G2);
        c.L(G2);
        c.L(G2.x() + 1, G2.y());
    };
    const bool rounded = P.TabStyle == tsRoundCorners || P.TabStyle == tsSmooth;
    if (!rounded || (!full && (o == toBottom || o == toRight))) {
        if (topStd && P.ShowShadow) {
            c.M(A);
            c.L(G1);
            c.M(G2);
            c.L(B.x() - 2, B.y());
            if (full) {
                c.L(C.x() - 2, C.y() - 2);
                c.L(D.x(), D.y() - 2);
                c.L(A.x(), A.y() - 1);
            }
            shadowRun();
        } else if (o == toTop) {
            c.M(A);
            c.L(G1);
            c.M(G2);
            if (full) {
                c.L(B);
                c.L(C);
                c.L(D);
                c.L(A);
            } else
                c.L(B.x() + 1, B.y());
        } else if (o == toLeft) {
            if (full) {
                c.M(A);
                c.L(B);
                c.L(C);
                c.L(D);
                c.L(G1);
                c.M(G2);
                c.L(A);
            } else {
                c.M(D.x() - 1, D.y());
                c.L(G1.x() - 1, G1.y());
                c.M(G2.x() - 1, G2.y());
                c.L(A.x() - 1, A.y() - 1);
            }
        } else if (o == toBottom) {
            if (full) {
                c.M(A);
                c.L(B);
                c.L(C);
                c.L(G2.x() - 1, G2.y());
                c.M(G1.x() - 1, G2.y());
                c.L(D);
                c.L(A);
            } else {
                c.M(C.x(), C.y() + 1);
                c.L(G2.x() - 1, G2.y() + 1);
                c.M(G1.x() - 1, G2.y() + 1);
                c.L(D.x() - 1, D.y() + 1);
            }
        } else {
            if (full) {
                c.M(A);
                c.L(B);
                c.L(G1);
                c.M(G2);
                c.L(C);
                c.L(D);
                c.L(A);
            } else {
                c.M(B.x() + 1, B.y());
                c.L(G1.x() + 1, G1.y());
                c.M(G2.x() + 1, G2.y());
                c.L(C.x() + 1, C.y() + 1);
            }
        }
        return;
    }
    if (topStd && P.ShowShadow) {
        c.M(D.x(), D.y() - 2);
        c.L(A);
        c.L(G1);
        c.M(G2);
        c.L(B.x() - 2, B.y());
        c.L(C.x() - 2, C.y() - 2);
        c.L(D.x() - 1, D.y() - 2);
        shadowRun();
        g2Pixel();
    } else if (o == toTop) {
        if (full) {
            c.M(D);
            c.L(A);
            c.L(G1);
            c.M(G2);
            c.L(B);
            c.L(C);
            c.L(D.x() - 1, D.y());
        } else {
            c.M(A);
            c.L(G1);
            c.M(G2);
            c.L(B.x() + 1, B.y());
        }
        g2Pixel();
    } else if (o == toLeft) {
        if (full) {
            c.M(D);
            c.L(G1);
            c.M(G2);
            c.L(A);
            c.L(B);
            c.L(C);
            c.L(D.x() - 1, D.y());
        } else {
            c.M(D.x() - 1, D.y());
            c.L(G1.x() - 1, G1.y());
            c.M(G2.x() - 1, G2.y());
            c.L(A.x() - 1, A.y());
        }
    } else if (o == toBottom) {
        c.M(D);
        c.L(A);
        c.L(B);
        c.L(C);
        c.L(G2.x() - 1, G2.y());
        c.M(G1.x() - 1, G1.y());
        c.L(D);
    } else {
        c.M(D);
        c.L(A);
        c.L(B.x() + 1, B.y());
        c.M(B);
        c.L(G1);
        c.M(G2);
        c.L(C);
        c.L(D.x() - 1, D.y());
    }
}

void TQvCustomTabControl::ExecuteDrawCommands(const std::vector<int> &cmds)
{
    TColor frame = AdjustColor(P.FlatColor, P.FlatColorAdjustment);
    bool anyShadow = false;
    for (size_t i = 0; i < cmds.size(); i += cmds[i] <= dcNothing ? 1 : 3)
        if (cmds[i] == dcShadow30 || cmds[i] == dcShadow15)
            anyShadow = true;
    if (anyShadow) {
        if (FShadowScratch.size() != size())
            FShadowScratch = QImage(size(), QImage::Format_RGB32);
        FShadowScratch.fill(ToQColor(P.BackgroundColor));
        if (parentWidget()) {
            QPainter sp(&FShadowScratch);
            PaintParentBackground(this, sp, false);
        }
    }
    TPixelPen pen(FBuffer);
    pen.Color = ColorToRGB(frame);
    for (size_t i = 0; i < cmds.size();) {
        const int op = cmds[i];
        const int x = op > dcNothing ? cmds[i + 1] : 0, y = op > dcNothing ? cmds[i + 2] : 0;
        i += op > dcNothing ? 3 : 1;
        switch (op) {
        case dcPen:
            pen.Color = ColorToRGB(frame);
            break;
        case dcElement:
            frame = AdjustColor(P.FlatColor, P.FlatColorAdjustment);
            break;
        case dcLighterFrame:
            frame = AdjustColor(P.FlatColor, P.FlatColorAdjustment + 40);
            break;
        case dcMoveTo:
            pen.MoveTo(x, y);
            break;
        case dcLineTo:
            pen.LineTo(x, y);
            break;
        case dcShadow30:
        case dcShadow15: {
            const uint8_t strength = op == dcShadow30 ? 30 : 15;
            auto shade = [&](int px, int py) {
                SetPixelEx(FBuffer, px, py, MixColors(clBlack, GetPixelEx(FShadowScratch, px, py), strength));
            };
            TPixelPen::WalkLine(pen.Pos(), QPoint(x, y), shade);
            shade(x, y); // both ends
            pen.MoveTo(x, y);
            break;
        }
        default:
            break;
        }
    }
}

void TQvCustomTabControl::XorDropMarker(const TRect &rect)
{
    const int w = rect.Width(), h = rect.Height();
    if (w <= 0 || h <= 0)
        return;
    QImage mask(w, h, QImage::Format_RGB32);
    mask.fill(Qt::white);
    {
        QPainter mp(&mask);
        mp.setPen(Qt::NoPen);
        mp.setBrush(Qt::black);
        const int m = h / 2, c = w / 2;
        if (!P.HorizontalStrip()) {
            mp.drawPolygon(QPolygon({QPoint(0, 0), QPoint(0, m - 4), QPoint(4, m), QPoint(w - 5, m), QPoint(w, m - 4),
                                     QPoint(w, 0)}));
            mp.drawPolygon(QPolygon({QPoint(0, h), QPoint(0, m + 4), QPoint(4, m), QPoint(w - 4, m), QPoint(w, m + 4),
                                     QPoint(w, h)}));
            for (int x = 5; x < w - 5; x += 2)
                mask.setPixel(x, m, qRgb(255, 255, 255));
        } else {
            mp.drawPolygon(QPolygon({QPoint(0, 0), QPoint(c - 3, 0), QPoint(c, 4), QPoint(c, h - 5), QPoint(c - 4, h),
                                     QPoint(0, h)}));
            mp.drawPolygon(QPolygon({QPoint(c + 4, 0), QPoint(w, 0), QPoint(w, h), QPoint(c + 4, h),
                                     QPoint(c, h - 5), QPoint(c, 4)}));
            mp.end();
            for (int y = 5; y < h - 4; y += 2)
                mask.setPixel(c, y, qRgb(255, 255, 255));
        }
    }
    const TRect target = rect.Intersected(TRect(0, 0, FBuffer.width(), FBuffer.height()));
    for (int y = target.Top; y < target.Bottom; ++y) {
        auto *dst = reinterpret_cast<QRgb *>(FBuffer.scanLine(y));
        const auto *src = reinterpret_cast<const QRgb *>(mask.constScanLine(y - rect.Top));
        for (int x = target.Left; x < target.Right; ++x)
            dst[x] = 0xFF000000u | ((dst[x] ^ src[x - rect.Left]) & 0xFFFFFF);
    }
}

void TQvCustomTabControl::DrawDropMarker(const TRect &rect)
{
    if (FBuffer.size() != size())
        PaintAll(false);
    XorDropMarker(rect);
    update();
}
