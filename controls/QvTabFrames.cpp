// The tab control's outline and card-frame drawing commands, their
// executor (frame lines, shadow lines mixed into the parent's background)
// and the XOR drop marker, all drawn into the back buffer.
#include "controls/QvGraphUtils.h"
#include "controls/QvTabCtrl.h"

#include <QPainter>

namespace {

// The numeric order carries meaning: codes up to dcNothing stand alone, while each higher code is
// followed by two ints. ExecuteDrawCommands steps through the list by that comparison, so a new
// command without operands must sort at or below dcNothing. For example 0, 3, 5, 7, 4, 9, 7 loads
// the pen colour, moves to (5, 7) and draws to (9, 7).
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

// These counts must match what TQvTabLayout::GetTabOutline produces for the same style, softness
// and current state. Change both together, because BuildTabOutline refuses to draw when they
// differ.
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

// Appends commands to the caller's vector through a reference, so that vector must outlive this
// helper. Each overload writes the code and its operands together, which keeps the stream in step
// for the executor.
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

// Appends one tab's commands to out without clearing it, so several elements can share one list.
// Points come from the layout in strip coordinates and are mapped to widget pixels one by one.
void TQvCustomTabControl::BuildTabOutline(std::vector<int> &out, int index) const
{
    const QPolygon pts = L.GetTabOutline(index);
    const bool current = index == L.TabIndex;
    // The branches below index the outline by fixed positions, such as pts[5] or q[6], and rely on
    // this check having passed.
    if (pts.size() != ExpectedOutlinePoints(P.TabStyle, P.SoftCorners, current))
        throw EQvTabControlError(QStringLiteral("Wrong points count in tab shape"));
    TCmds c{out};
    auto map = [this](QPoint q) { return L.LogicalToPhysical(q.x(), q.y()); };
    // Starting an element resets the frame colour in the executor, so the lighter frame of a
    // button does not carry over into the next element.
    c.Op(dcElement, 0, index);
    auto allPoints = [&](const QPolygon &poly) {
        c.Op(dcPen);
        c.M(map(poly[0]));
        for (int i = 1; i < poly.size(); ++i)
            c.L(map(poly[i]));
    };
    // A flat tab gets only a line towards its neighbour, and the first index gets none. The line
    // stops short of both ends: with Top 0 and Bottom 20 it runs between 17 and 1.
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
        // This extra pixel is added after the mapping, so it is a shift in widget x and not along
        // the strip.
        const int dx = P.TabOrientation == toLeft ? 1 : 0;
        c.M(map(QPoint(r.Left, r.Bottom - 3)) + QPoint(dx, 0));
        c.L(map(QPoint(r.Left, r.Top + 1)) + QPoint(dx, 0));
    };
    switch (P.TabStyle) {
    case tsRoundCorners:
        c.Op(dcPen);
        // Two strokes leave from the same shoulder point: one down the near side to the base, the
        // other round the rest of the tab. Together they cover all five segments; a left strip
        // starts at point 1, the others at point 4.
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
        // The move is made in strip coordinates, before mapping, and on a copy of the outline.
        // With Left 10 and Right 50, point 3 goes from x 14 to 13 and point 6 from 46 to 47, which
        // widens the shoulder by a pixel on each side.
        if (P.TabOrientation == toBottom || P.TabOrientation == toRight) {
            q[3].rx() -= 1;
            q[6].rx() += 1;
        }
        allPoints(q);
        break;
    }
    case tsButton:
        // This must precede allPoints: it only changes the stored frame colour, and the dcPen that
        // allPoints pushes first is what loads it into the pen.
        c.Op(dcLighterFrame, 0, index);
        allPoints(pts);
        break;
    default:
        allPoints(pts);
        break;
    }
}

// Draws the card border of one row and leaves it open where the current tab joins the card. There
// are three paths: no opening, an opening below an angular tab, and an opening below a rounded
// one. G1 and G2 are the two ends of the opening, taken from the first and last outline points.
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
    // The shadow is two nested runs outside a frame that is drawn 2 pixels in from the right and
    // bottom. With C at (99, 79) the frame turns at (97, 77), the stronger run at (98, 78) and the
    // weaker one at (99, 79). Each run needs its own move, since a shadow command starts at the
    // pen position.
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
    // Only row 0 touches the tabs' card side, and RotateRows brings the current tab there. A tab
    // scrolled out of view, or one drawn as a button, leaves the border closed.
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
    // The extra 1 is added before mapping, so it follows the strip: on a top strip G1 moves right,
    // on a left strip it moves up.
    const QPoint G1 = L.LogicalToPhysical(pts.first().x() + 1, pts.first().y());
    const QPoint G2 = L.LogicalToPhysical(pts.last().x(), pts.last().y());
    const bool full = P.ShowFullFrame;
    auto g2Pixel = [&] {
        c.M(G2);
        c.L(G2);
        c.L(G2.x() + 1, G2.y());
    };
    const bool rounded = P.TabStyle == tsRoundCorners || P.TabStyle == tsSmooth;
    // Rounded tabs on a bottom or right strip without the full frame also come here, because the
    // rounded code for those two sides further down draws the whole border without testing
    // ShowFullFrame.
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
                // Without the full frame only the edge along the strip is drawn, one pixel outside
                // the card rectangle on left, bottom and right strips. GetChildAreaRect counts on
                // this and takes no pixel from the card there; on a top strip the line lies on the
                // card's own top edge.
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

// Replays a command list into the back buffer. Two colours are in play: frame is the colour chosen
// for the element, pen.Color the one in use, and dcPen copies the first to the second.
void TQvCustomTabControl::ExecuteDrawCommands(const std::vector<int> &cmds)
{
    TColor frame = AdjustColor(P.FlatColor, P.FlatColorAdjustment);
    bool anyShadow = false;
    // The step has to follow the operand count; otherwise a coordinate of 5 or 6 would be taken
    // for a shadow command.
    for (size_t i = 0; i < cmds.size(); i += cmds[i] <= dcNothing ? 1 : 3)
        if (cmds[i] == dcShadow30 || cmds[i] == dcShadow15)
            anyShadow = true;
    // The parent's background is painted only when some shadow needs it. The scratch image is kept
    // between calls and allocated anew when the widget size changes; without a parent it stays
    // plain BackgroundColor.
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
        // Operands are read only for codes above dcNothing, so each such code must come with both
        // of its ints, even where they go unused as in dcElement.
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
            // The shade is mixed from the scratch image and not from the back buffer, so a pixel
            // crossed twice, as at a corner, does not get darker the second time.
            auto shade = [&](int px, int py) {
                SetPixelEx(FBuffer, px, py, MixColors(clBlack, GetPixelEx(FShadowScratch, px, py), strength));
            };
            TPixelPen::WalkLine(pen.Pos(), QPoint(x, y), shade);
            shade(x, y); // both ends
            // Leaves the pen at the end point, so that the next shadow command continues the run
            // round the corner.
            pen.MoveTo(x, y);
            break;
        }
        default:
            break;
        }
    }
}

// Inverts the marker's pixels in the back buffer, so a second call with the same rectangle over
// the same pixels takes the marker away again: 0x203040 becomes 0xDFCFBF and then 0x203040.
// Anything repainted or moved between the two calls breaks that pairing.
void TQvCustomTabControl::XorDropMarker(const TRect &rect)
{
    const int w = rect.Width(), h = rect.Height();
    if (w <= 0 || h <= 0)
        return;
    QImage mask(w, h, QImage::Format_RGB32);
    // White mask pixels invert the target and black ones leave it alone. The polygons therefore
    // paint what is not marker, and the shape is what stays white.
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
            // Dots the middle line of the marker: with w 20 the pixels 5, 7, 9, 11 and 13 are set.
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
    // Only the loop range is clipped to the buffer; the mask is still indexed from the unclipped
    // corner. A marker starting at x -7 thus shows its columns from 7 on and is not squeezed.
    const TRect target = rect.Intersected(TRect(0, 0, FBuffer.width(), FBuffer.height()));
    for (int y = target.Top; y < target.Bottom; ++y) {
        auto *dst = reinterpret_cast<QRgb *>(FBuffer.scanLine(y));
        const auto *src = reinterpret_cast<const QRgb *>(mask.constScanLine(y - rect.Top));
        for (int x = target.Left; x < target.Right; ++x)
            dst[x] = 0xFF000000u | ((dst[x] ^ src[x - rect.Left]) & 0xFFFFFF);
    }
}

