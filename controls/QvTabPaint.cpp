// Painting of the tab control: everything goes into the back buffer,
// which is then copied to the screen in one step.
#include "controls/QvGraphUtils.h"
#include "controls/QvTabButtons.h"
#include "controls/QvTabCtrl.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QStringList>

// Renders into FBuffer through PaintAll, copies the image to the screen, then draws the dotted
// focus frame straight on the widget. The frame stays out of FBuffer, so whatever else uses the
// buffer gets the tabs without it. Its place comes from DrawTabContent, which records it while
// PaintAll runs.
void TQvCustomTabControl::paintEvent(QPaintEvent *)
{
    // PaintAll runs paint hooks while a painter is open on FBuffer. A repaint forced from inside
    // one of them would otherwise start a second pass over the same image.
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
        // drawRect with a one pixel pen covers one pixel more than the given width and height,
        // hence the minus 1: a frame from 10 to 50 is passed as 39 and covers 40 pixels.
        screen.drawRect(FFocusRect.Left, FFocusRect.Top, FFocusRect.Width() - 1, FFocusRect.Height() - 1);
    }
}

// Brings FBuffer up to date without touching the screen. The member flag is set along with the
// argument because DrawCard and DrawTab read the member when they restore the strip clip. The old
// value is put back so that a pending paintEvent keeps its own mode.
void TQvCustomTabControl::PaintToBuffer(bool stripOnly)
{
    const bool old = FStripOnlyRepaint;
    FStripOnlyRepaint = stripOnly;
    PaintAll(stripOnly);
    FStripOnlyRepaint = old;
}

// Draws back to front: background, button band, then tabs and cards through DrawTabs, and the drop
// marker last. With stripOnly the same steps run under a clip, so pixels outside the strip keep
// what the buffer already held.
void TQvCustomTabControl::PaintAll(bool stripOnly)
{
    FInPaint = true;
    FPainted = true;
    // Tab rows, the strip depth and the rectangles read below all come from L, so the layout must
    // be current before the first of them is used.
    EnsureLayout();
    // A side of zero is raised to one pixel, so a control of 0 by 20 gets an image of 1 by 20 that
    // a painter can open.
    if (FBuffer.size() != size())
        FBuffer = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // Stays false unless DrawTabContent reaches the current tab in this pass. With that tab
    // scrolled out of view, paintEvent therefore draws no stale focus frame.
    FFocusRectValid = false;
    QPainter p(&FBuffer);
    const TRect whole(0, 0, width(), height());
    if (stripOnly) {
        const TRect strip = L.GetStripRect();
        // One pixel wider and higher than the strip, because tabs are filled up to and including
        // their Right and Bottom coordinates. DrawCard and DrawTab set the same clip again after
        // reopening the painter.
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
    // Button tabs stand on a band that runs the full length of the strip side and darkens towards
    // the card. As the second colour lands at the top or left, a and b are swapped for bottom and
    // right strips. With a height of 100 and a depth of 20, a bottom band covers y 80 to 100, dark
    // at 80.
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
    // The button pointers may be null. update() just queues a repaint of these child widgets, so
    // nothing is drawn into the buffer here.
    for (QWidget *button : {static_cast<QWidget *>(FScroller), static_cast<QWidget *>(FCloseButton),
                            static_cast<QWidget *>(FMenuButton)})
        if (button)
            button->update();
    DrawTabs(p);
    // The painter must be closed first, since Qt allows one active painter on an image at a time.
    p.end();
    // The pass above has painted over any marker the buffer held, so a marker that is still
    // showing has to be put back.
    if (FDropMarkerShown)
        XorDropMarker(FDropMarkerRect);
    FInPaint = false;
}

// Paints from the back row to the front one, with a row's card laid over the tabs behind it.
// Within a row higher indices come first, so a tab covers the edge of the one after it. The
// current tab is left out of the loop and drawn after all others, followed by the front card.
// Without tabs no card is drawn either.
void TQvCustomTabControl::DrawTabs(QPainter &p)
{
    const int n = TabCount();
    if (n == 0)
        return;
    int firstRow0 = -1;
    for (int i = 0; i < n && firstRow0 < 0; ++i)
        if (FTabData[size_t(i)].Visible && FTabData[size_t(i)].Row == 0)
            firstRow0 = i;
    // The walk goes backwards and wraps round, starting just before the first visible tab of row 0
    // so that this tab comes last. With rows 1,1,1,0,0,0 the order is 2,1,0,5,4,3. If that tab is
    // index 0, or there is none, the walk starts at the end.
    int i = firstRow0 <= 0 ? n - 1 : firstRow0 - 1;
    int c = L.RowCount - 1;
    for (int k = 0; k < n; ++k) {
        const TQvTabData &t = FTabData[size_t(i)];
        if (t.Visible && L.IsTabShown(i) && i >= L.FirstShown && i != L.TabIndex) {
            // c is the row being painted. On the first tab of a nearer row, the card of the row
            // just finished goes down before that tab. In the example, card 1 is drawn between
            // tabs 0 and 5.
            if (t.Row < c && c > 0) {
                DrawCard(p, c);
                c = t.Row;
            }
            DrawTab(p, i);
        }
        i = i == 0 ? n - 1 : i - 1;
    }
    // Row 1 is still open when the loop met no other drawable tab in row 0, for instance because
    // the current tab is alone there. Its card must be drawn now, before the current tab.
    if (c == 1)
        DrawCard(p, 1);
    if (L.Valid(L.TabIndex) && L.TabIndex >= L.FirstShown && L.IsTabShown(L.TabIndex))
        DrawTab(p, L.TabIndex);
    DrawCard(p, 0);
}

// Fills one row's card and draws its frame. The painter may be closed and reopened on the way, so
// callers must not hold a save() across this call or count on pen, font or clip surviving it.
void TQvCustomTabControl::DrawCard(QPainter &p, int row)
{
    TRect r = L.GetCardRect(row);
    if (r == TRect())
        return;
    if (P.ShowCard) {
        // Widened before the hook is called, so a handler and the default fill both work on the
        // area that includes the last column and row.
        ++r.Right;
        ++r.Bottom;
    }
    bool handled = false;
    DoPaintCardBackground(p, row, r, handled);
    if (!handled) {
        // Cards of all rows take the colour of the current tab, not of a tab in their own row.
        // Without a valid current tab the plain colour is used.
        const bool colored = P.UseColoredTabs && L.Valid(L.TabIndex);
        FillRectEx(p, r, colored ? FTabData[size_t(L.TabIndex)].Color : P.Color);
    }
    if (P.ShowCardFrame) {
        std::vector<int> cmds;
        BuildCardFrame(cmds, row);
        // The frame commands run with the painter closed. begin() then starts from default state,
        // so the strip clip has to be set again or later drawing would spill into the card during
        // a strip repaint.
        p.end();
        ExecuteDrawCommands(cmds);
        p.begin(&FBuffer);
        if (FStripOnlyRepaint) {
            const TRect strip = L.GetStripRect();
            p.setClipRect(QRect(strip.Left, strip.Top, strip.Width() + 1, strip.Height() + 1));
        }
    }
}

// Draws background and content clipped to the tab's shape, then the outline without that clip, as
// an outline lies on the very edge the region would cut. A tab without a region still gets its
// outline commands.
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
        // Intersecting keeps the strip clip in force during a strip repaint. Without a clip there
        // is nothing to intersect, so the region simply becomes the clip.
        p.setClipRegion(*region, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        DrawTabBackground(p, index, filled);
        DrawTabContent(p, index, r);
        p.restore();
    }
    std::vector<int> cmds;
    BuildTabOutline(cmds, index);
    // Must come after restore(), because end() discards the saved states. As in DrawCard, begin()
    // loses the clip, which is set again for strip repaints.
    p.end();
    ExecuteDrawCommands(cmds);
    p.begin(&FBuffer);
    if (FStripOnlyRepaint)
        p.setClipRect(clip.ToQRect());
}

// Picks three colours and fills the tab, as a gradient if gradients are on and the display allows
// it, otherwise flat. f is the outer colour of the current tab, u that of the others, and k the
// shade towards the card. A handler that reports handled replaces all of this.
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
    // Returns before the hot colours are applied, so hot tracking never changes the background of
    // the current tab.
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
        // The flat hot colour lies halfway between the lightened f and the normal u. The gradient
        // case below lightens both its ends by 12 instead.
        FillRectEx(p, rect, hotText ? AverageColors(LightenColor(f, 30), u) : u);
        return;
    }
    if (hotText) {
        k = LightenColor(k, 12);
        u = LightenColor(u, 12);
    }
    gradient(u, k);
}

// Shrinks the tab rectangle to the area for image and caption, style by style, and then applies a
// few shifts common to all styles. The offsets are pixel adjustments tied to the outlines, so
// changing a tab's shape means checking them too. For a default style top tab of 0,0 to 80,20 with
// horizontal text, the result is 3,2 to 77,19.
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
            // The slanted end loses twice the overlap plus 2. It is the top end on a left strip,
            // the bottom end on a right strip and the right end otherwise; tsBackSlant mirrors
            // this. An overlap of 8 takes 18 pixels.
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
            // Widening by 4 and then shrinking by the overlap takes overlap minus 4 from both
            // ends, and the shift moves the rest right. With a width of 100 and an overlap of 10,
            // the content runs from 10 to 98 before the final shrink.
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
        // Text running along the strip gives up C / 2 + 1 pixels at both ends. Text running across
        // it starts C + 3 pixels in from the outer edge, clear of the cut corners. With C = 8 that
        // is 5 at both ends against 11 at the outer edge.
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

// Fills a bar along the outer edge of the tab. It is called from DrawTabContent, so the clip set
// in DrawTab trims it to the tab's shape, including the pixel added by the inflation. For a hot
// tab the colour is the hot track colour or its complement.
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

// Divides the content area between image and caption, draws the image, then any highlight bar and
// the caption on top. For the current tab of a focused control it also records the focus frame.
void TQvCustomTabControl::DrawTabContent(QPainter &p, int index, const TRect &tabRect)
{
    const TQvTabData &t = FTabData[size_t(index)];
    const TRect content = GetTabContentRect(tabRect);
    const QSize is = L.ImageSize.isEmpty() ? QSize(0, 0) : L.ImageSize;
    const int m = P.ImageMargin;
    TRect caption = content;
    // The space is set aside by the index alone, even if no image can be drawn for it later. A 16
    // pixel wide image with a margin of 4 takes 24 pixels from the caption.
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
    // Without captions the image may be aligned within the whole content area; with them it is
    // confined to the part taken from the caption above.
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
            // Places the image in the spare room. An area 24 wide with a 16 pixel image leaves 8,
            // so centring starts it 4 in. A stretched image skips this and fills its area.
            const int sx = image.Width() - is.width(), sy = image.Height() - is.height();
            image.Left += P.ImageAlignment == haLeft ? 0 : P.ImageAlignment == haCenter ? sx / 2 : sx;
            image.Top += P.ImageAlignmentVertical == vaTop ? 0 : P.ImageAlignmentVertical == vaCenter ? sy / 2 : sy;
            image.Right = image.Left + is.width();
            image.Bottom = image.Top + is.height();
        }
        // A disabled tab with its own disabled image shows that one as it is; without one, the
        // list's disabled form of the normal image is used. An index outside the list draws
        // nothing.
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
        // Hot is tested before current, so the current tab under the mouse gets the hot colours
        // and the hot bar.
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
        // A disabled caption is drawn twice for an engraved look: first the highlight, one pixel
        // right and down, then the shadow over it. The order matters, as the second pass must
        // cover the first.
        color = P.TextColors.DisabledHighlight;
        DoGetTextColor(index, tsDisabledHighlight, color, handled);
        if (P.ShowCaptions && !t.Caption.isEmpty())
            DrawCaption(p, index, caption, 1, color);
        // The first colour request may have set the flag, and the second has to start clean.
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

// Positions the block of lines, then places and draws each line in turn. On a right strip vertical
// text reads downwards and lines stack from right to left; on other strips it reads upwards and
// they stack from left to right. For vertical text the measured width is thus the line pitch and
// the height the length of the text.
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
            // An odd spare pixel goes above the text: a spare of 7 moves the top down by 4 and the
            // bottom up by 2.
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
            // Upward text starts at its lower end, so y is measured from the bottom. Top alignment
            // starts at r.Top + lh, and the text then ends at r.Top.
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
        // An ampersand at the very end is dropped. "A&&B" becomes "A&" and "B" with no underline,
        // while "&File" becomes an empty part, "F" and "ile" with part 1 underlined.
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
            // Empty parts are skipped here rather than removed from the list, because underlined
            // refers to the position in it.
            if (part.isEmpty())
                continue;
            QFont f = font;
            f.setUnderline(k == underlined);
            p.setFont(f);
            const int adv = QFontMetrics(f).horizontalAdvance(part);
            // Saved for each part so that the rotation turns about that part's own start and x and
            // y stay in control coordinates. They then advance in the reading direction: right,
            // down or up.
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

// Starts from the inset tab rectangle and pulls in the ends where the style has a slant or cut, so
// that the frame follows the content rather than the sloping edge.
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

// Applies the marker to the buffer, which is first rebuilt if its size no longer fits the control.
// The paintEvent that update() leads to renders the buffer afresh, so the marker lasts on screen
// as long as FDropMarkerShown and FDropMarkerRect describe it.
void TQvCustomTabControl::DrawDropMarker(const TRect &rect)
{
    if (FBuffer.size() != size())
        PaintAll(false);
    XorDropMarker(rect);
    update();
}
