/*
 * Does the colour arithmetic and the gradient and glyph painting for owner-drawn controls.
 * Lightening, darkening and complements go from RGB to hue, saturation and lightness, on a scale
 * of 0 to 240, and back through HslFromColor and ColorFromHsl. Both FillGradient overloads have
 * GradientBitmap build a picture of the whole rectangle, from straight bands, a diagonal or a box,
 * and then copy it to the target. LoadSystemColors writes the palette into the shared system
 * colours, so it has to run before any drawing that should use them.
 */
#include "controls/QvGraphUtils.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cmath>

namespace {

// Nearest integer, ties to even (the default rounding mode).
int RoundEven(long double v)
{
    return int(std::nearbyintl(v));
}

TColor ChannelsToColor(long double r, long double g, long double b)
{
    // Only the top needs a clamp: a lightness above 240 gives channels of 1.0 and more, which all
    // end at 255.
    auto byte = [](long double c) { return RoundEven(std::min(c, 1.0L) * 255.0L); };
    return RGB(byte(r), byte(g), byte(b));
}

// Colour of a set of 16.16 accumulators.
TColor AccColor(int r, int g, int b)
{
    // The colour is the whole part, bits 16 to 23 of each accumulator; the fraction below only
    // carries over from step to step.
    return TColor((r >> 16) & 0xFF) | (TColor((g >> 16) & 0xFF) << 8) | (TColor((b >> 16) & 0xFF) << 16);
}

// A band runs from 'from' up to but not including 'to', over the full width or height of the
// bitmap.
void FillBand(QImage &bmp, bool vertical, int from, int to, TColor color)
{
    if (vertical)
        FillRectEx(bmp, TRect(0, from, bmp.width(), to), color);
    else
        FillRectEx(bmp, TRect(from, 0, to, bmp.height()), color);
}

// One pass of the linear gradient: positions from 'from' down to 'lower',
// the start colour at 'from'; bands of equal colour filled at once.
void LinearPass(QImage &bmp, bool vertical, int from, int lower, TColor start, TColor target, uint8_t merge)
{
    // The return also keeps the divisor steps + 1 below from being zero, as with a height of 1,
    // where the second half would run from 1 down to 2.
    if (from < lower) // a mirrored half of no pixels
        return;
    const int steps = from - lower;
    int r = GetRValue(start) << 16, g = GetGValue(start) << 16, b = GetBValue(start) << 16;
    // Dividing by the number of positions means the target itself is never reached: from 4 down to
    // 1, a channel going from 0 to 200 takes the values 0, 50, 100 and 150.
    const int ir = (GetRValue(target) - GetRValue(start)) * 65536 / (steps + 1);
    const int ig = (GetGValue(target) - GetGValue(start)) * 65536 / (steps + 1);
    const int ib = (GetBValue(target) - GetBValue(start)) * 65536 / (steps + 1);
    // A band covers at least k + 1 positions, unless the pass ends first: merge 0 or 1 gives 1,
    // merge 4 gives 4, and merge 100 gives 255 / 100 + 1 = 3. Above 8 a larger merge therefore
    // means narrower bands.
    const int k = std::max((merge > 8 ? 255 / merge + 1 : int(merge)) - 1, 0);
    int pos = from;
    while (pos >= lower) {
        const int far = pos;
        const TColor band = AccColor(r, g, b);
        int counter = k;
        do {
            r += ir;
            g += ig;
            b += ib;
            --pos;
            --counter;
        } while ((AccColor(r, g, b) == band || counter >= 0) && pos >= lower);
        // pos has already moved past the band, so the fill covers rows or columns pos to far - 1.
        // Position p is thus row p - 1, and the start colour of a pass from h lies on the bottom
        // row.
        FillBand(bmp, vertical, pos, far, band);
    }
}

// Expects t from 0 to 1 and cuts the fraction off, so a channel may end one below the nearest
// value.
TColor Lerp(TColor a, TColor b, double t)
{
    auto ch = [t](int x, int y) { return int(x + (y - x) * t); };
    return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

// Diagonal: A at the start corner, B at the far one, in
// trunc(sqrt(w^2 + h^2)) + 1 steps; otherDiagonal runs top-right to
// bottom-left with the colours swapped.
void DiagonalGradient(QImage &bmp, bool otherDiagonal, TColor a, TColor b)
{
    const int w = bmp.width(), h = bmp.height();
    if (otherDiagonal)
        std::swap(a, b);
    // A 3 x 4 bitmap has a diagonal of 5 and so 6 steps. Its last pixel has t = (2/3 + 3/4) / 2,
    // about 0.71, which falls on step 4 of 6: the far colour is approached but not reached.
    const int steps = int(std::sqrt(double(w) * w + double(h) * h)) + 1;
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(bmp.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int xx = otherDiagonal ? w - 1 - x : x;
            const double t = (double(xx) / w + double(y) / h) / 2;
            const TColor c = Lerp(a, b, double(int(t * steps)) / steps);
            line[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
    }
}

// Box: A at the centre, B at the edges, computed for one quadrant and
// mirrored; insets shorten the axes.
void BoxGradient(QImage &bmp, int insetX, int insetY, TColor a, TColor b)
{
    const int w = bmp.width(), h = bmp.height();
    // Small bitmaps get the edge colour throughout. From 5 x 5 up, with insets of at most a
    // quarter of the size, steps - 1 is at least 1, so the division by it below is defined.
    if (a == b || w < 5 || h <= 4) {
        bmp.fill(ToQColor(b));
        return;
    }
    const int hw = w / 2, hh = h / 2;
    const int spanX = std::max(hw - insetX, 1), spanY = std::max(hh - insetY, 1);
    const int steps = std::max(hw - insetX, hh - insetY) + 1;
    QImage quadrant(hw + 1, hh + 1, QImage::Format_RGB32);
    for (int y = 0; y <= hh; ++y)
        for (int x = 0; x <= hw; ++x) {
            // Each axis gives 1 at the edge and 0 or less from the inset inwards. With w = 100 and
            // an inset of 25, x = 0 gives 1 and x = 25 to 50 gives nothing above 0. Taking the
            // larger of the two makes the rings rectangular.
            const double tx = double(hw - x - insetX) / spanX, ty = double(hh - y - insetY) / spanY;
            const double t = std::clamp(std::max(tx, ty), 0.0, 1.0);
            const TColor c = Lerp(a, b, double(int(t * (steps - 1) + 0.5)) / (steps - 1));
            quadrant.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    for (int y = 0; y < h; ++y) {
        // The middle row is used once and the rest mirrored: for h = 5 the rows read 0, 1, 2, 1, 0
        // of the quadrant.
        const int qy = y <= hh ? y : h - 1 - y;
        for (int x = 0; x < w; ++x) {
            const int qx = x <= hw ? x : w - 1 - x;
            bmp.setPixel(x, y, quadrant.pixel(std::min(qx, hw), std::min(qy, hh)));
        }
    }
}

// Directions 0 and 1 are diagonals, 2 and 5 run straight from bottom to top and from right to
// left, 3 and 6 are their mirrored forms, and the others are boxes that differ in their insets.
// merge matters to the straight ones alone. The colours must already be plain RGB, since their
// channels are read directly.
QImage GradientBitmap(int w, int h, int direction, uint8_t merge, TColor a, TColor b)
{
    QImage bmp(w, h, QImage::Format_RGB32);
    switch (direction) {
    case 0:
    case 1:
        if (a == b)
            bmp.fill(ToQColor(b));
        else
            DiagonalGradient(bmp, direction == 1, a, b);
        break;
    case 2:
        LinearPass(bmp, true, h, 1, a, b, merge);
        break;
    case 3:
        // The two passes meet without overlap, with A in the middle and B outside: for h = 10 the
        // first fills rows 5 up to 0, the second rows 9 up to 6.
        LinearPass(bmp, true, h / 2 + 1, 1, a, b, merge);
        LinearPass(bmp, true, h, h / 2 + 2, b, a, merge);
        break;
    case 5:
        LinearPass(bmp, false, w, 1, a, b, merge);
        break;
    case 6:
        LinearPass(bmp, false, w / 2 + 1, 1, a, b, merge);
        LinearPass(bmp, false, w, w / 2 + 2, b, a, merge);
        break;
    case 4:
        BoxGradient(bmp, w / 4, 0, a, b);
        break;
    case 7:
        BoxGradient(bmp, 0, h / 4, a, b);
        break;
    case 8:
        BoxGradient(bmp, 0, 0, a, b);
        break;
    default:
        BoxGradient(bmp, w / 4, h / 4, a, b);
        break;
    }
    return bmp;
}

// -1 follows the screen; 0 and 1 are forced answers.
int FullColorOverride = -1;

void SetGlyphPixels(QPainter &canvas, TColor color, std::initializer_list<std::array<int, 3>> runs)
{
    // Each run: row, first column, last column (inclusive).
    const QColor c = ToQColor(color);
    for (const auto &run : runs)
        canvas.fillRect(QRect(run[1], run[0], run[2] - run[1] + 1, 1), c);
}

void SetGlyphColumns(QPainter &canvas, TColor color, std::initializer_list<std::array<int, 3>> runs)
{
    // Each run: column, first row, last row (inclusive).
    const QColor c = ToQColor(color);
    for (const auto &run : runs)
        canvas.fillRect(QRect(run[0], run[1], 1, run[2] - run[1] + 1), c);
}

} // namespace

void HslFromColor(TColor color, uint8_t &hue, uint8_t &saturation, uint8_t &lightness)
{
    const TColor c = ColorToRGB(color);
    const long double r = GetRValue(c) / 255.0L, g = GetGValue(c) / 255.0L, b = GetBValue(c) / 255.0L;
    const long double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const long double l = (mx + mn) / 2;
    long double h = 0, s = 0;
    if (mx != mn) {
        const long double d = mx - mn;
        s = l >= 0.5L ? d / (2 - mx - mn) : d / (mx + mn);
        // Comparing for equality is exact here, because mx is a copy of one of the channels.
        if (r == mx)
            h = (g - b) / d;
        else if (g != mx)
            h = (r - g) / d + 4;
        else
            h = (b - r) / d + 2;
        h = h / 6;
        // Reds that lean to blue come out negative and wrap round: (255, 0, 128) gives about
        // -0.084, then 0.916, hue 220.
        if (h < 0)
            h += 1;
    }
    hue = uint8_t(RoundEven(h * 240));
    saturation = uint8_t(RoundEven(s * 240));
    lightness = uint8_t(RoundEven(l * 240));
}

TColor ColorFromHsl(uint8_t hue, uint8_t saturation, uint8_t lightness)
{
    const long double L = lightness / 240.0L, S = saturation / 240.0L;
    // m2 is the largest channel of the result and m1 the smallest. For 0, 240, 120 they are 1 and
    // 0, and sector 0 gives (1, 0, 0), pure red.
    const long double m2 = L < 0.5L ? L * (1 + S) : L + S - L * S;
    if (m2 <= 0)
        return 0;
    // 239, not 240: hue 240 lands in sector 6, drawn as sector 0.
    const long double t = (hue / 239.0L) * 6;
    const int sector = int(std::trunc(t));
    const long double f = t - sector;
    const long double m1 = 2 * L - m2;
    // Between the two, the third channel rises through the even sectors and falls through the odd
    // ones.
    const long double up = m1 + (m2 - m1) * f, down = m2 - (m2 - m1) * f;
    switch (sector) {
    case 1:
        return ChannelsToColor(down, m2, m1);
    case 2:
        return ChannelsToColor(m1, m2, up);
    case 3:
        return ChannelsToColor(m1, down, m2);
    case 4:
        return ChannelsToColor(up, m1, m2);
    case 5:
        return ChannelsToColor(m2, m1, down);
    default:
        return ChannelsToColor(m2, up, m1);
    }
}

TColor LightenColor(TColor color, uint8_t amount)
{
    uint8_t h, s, l;
    HslFromColor(color, h, s, l);
    // 255, not 240: lightness above 240 saturates towards white.
    return ColorFromHsl(h, s, uint8_t(std::min(int(l) + amount, 255)));
}

// Lightness stops at 0, which ColorFromHsl returns as black: pure red has lightness 120, so any
// amount from 120 up gives black.
TColor DarkenColor(TColor color, uint8_t amount)
{
    uint8_t h, s, l;
    HslFromColor(color, h, s, l);
    return ColorFromHsl(h, s, uint8_t(std::max(int(l) - amount, 0)));
}

uint8_t GetColorHue(TColor color)
{
    uint8_t h, s, l;
    HslFromColor(color, h, s, l);
    return h;
}

TColor AdjustColor(TColor color, int amount)
{
    // The limit comes before the cast, since 300 would otherwise wrap round to 44.
    if (amount < 0)
        return DarkenColor(color, uint8_t(std::min(-amount, 255)));
    // Returned as it came, without the rounding of a trip through hue, saturation and lightness.
    if (amount == 0)
        return color;
    return LightenColor(color, uint8_t(std::min(amount, 255)));
}

TColor ComplementColor(TColor color, int lightness)
{
    const int h = GetColorHue(color);
    // Half of the 240 circle away, kept in range without a modulo: 200 becomes 80, and 120 becomes
    // 0. The saturation of the source colour is not used.
    const int hue = h < 120 ? h + 120 : h - 120;
    return ColorFromHsl(uint8_t(hue), 240, uint8_t(lightness));
}

// strength is the share of c1: 255 gives c1 and 0 gives c2. With 51, a fifth, channels 100 and 200
// mix to 20 + 160 = 180.
TColor MixColors(TColor c1, TColor c2, uint8_t strength)
{
    const TColor a = ColorToRGB(c1), b = ColorToRGB(c2);
    const float x = float(strength) / 255.0f;
    const long double lx = x, rest = 1.0L - lx;
    auto ch = [&](int p, int q) { return RoundEven(p * lx + q * rest); };
    return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

TColor AverageColors(TColor c1, TColor c2)
{
    // Halving before adding keeps a channel from carrying into the next, and the mask drops the
    // bit shifted in from the byte above. Both low bits are lost, so 255 and 255 average to 254.
    return ((ColorToRGB(c1) >> 1) & 0x7F7F7F7F) + ((ColorToRGB(c2) >> 1) & 0x7F7F7F7F);
}

void FillGradient(QPainter &canvas, const TRect &rect, int direction, uint8_t merge, TColor a, TColor b)
{
    const int w = std::abs(rect.Right - rect.Left), h = std::abs(rect.Bottom - rect.Top);
    if (w == 0 || h == 0)
        return;
    canvas.drawImage(rect.Left, rect.Top, GradientBitmap(w, h, direction, merge, ColorToRGB(a), ColorToRGB(b)));
}

void FillGradient(QImage &image, const TRect &rect, int direction, uint8_t merge, TColor a, TColor b)
{
    const int w = std::abs(rect.Right - rect.Left), h = std::abs(rect.Bottom - rect.Top);
    if (w == 0 || h == 0)
        return;
    const QImage bmp = GradientBitmap(w, h, direction, merge, ColorToRGB(a), ColorToRGB(b));
    // The gradient is laid out for the whole rectangle and just the visible part is copied, so
    // clipping does not shift its colours. With Left = -10 the copy starts at column 10 of the
    // bitmap.
    const TRect target = TRect(rect.Left, rect.Top, rect.Left + w, rect.Top + h)
                             .Intersected(TRect(0, 0, image.width(), image.height()));
    for (int y = target.Top; y < target.Bottom; ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(bmp.constScanLine(y - rect.Top));
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::copy(src + (target.Left - rect.Left), src + (target.Right - rect.Left), dst + target.Left);
    }
}

// Needs a canvas with its origin at the control's top left corner. A control at (30, 20) has its
// parent drawn at (-30, -20), so the part beneath it lands on the canvas. A null control or one
// without a parent draws nothing.
void PaintParentBackground(QWidget *control, QPainter &canvas, bool invalidateParent)
{
    QWidget *parent = control ? control->parentWidget() : nullptr;
    if (!parent)
        return;
    canvas.save();
    // The parent's own background and painting, without its children.
    parent->render(&canvas, -control->pos(),
                   QRegion(0, 0, parent->width(), parent->height()), QWidget::DrawWindowBackground);
    canvas.restore();
    if (invalidateParent)
        parent->update();
}

void DrawArrowGlyph(QPainter &canvas, const TRect &rect, int kind, bool enabled, bool pressed)
{
    const TColor color = enabled ? clBlack : clBtnShadow;
    int cx = rect.Left + rect.Width() / 2, cy = rect.Top + rect.Height() / 2;
    const bool sideways = kind == 2 || kind == 3;
    // The sideways arrows are 7 rows high, so an even height has no middle row and the upper of
    // the two is taken. The shifts by 2 below centre the arrow's short side of 4 pixels: in a 16 x
    // 16 rectangle the up arrow takes rows 7 to 10.
    if (sideways && rect.Height() % 2 == 0)
        --cy;
    if (sideways)
        cx -= 2;
    else
        cy += 2;
    if (enabled && pressed && rect.Width() > 15) {
        ++cx;
        ++cy;
    }
    canvas.save();
    // The single pixel is the tip: 0 points up, 1 down, 2 left and the rest right.
    switch (kind) {
    case 0:
        SetGlyphPixels(canvas, color, {{cy - 3, cx, cx}, {cy - 2, cx - 1, cx + 1}, {cy - 1, cx - 2, cx + 2}, {cy, cx - 3, cx + 3}});
        break;
    case 1:
        SetGlyphPixels(canvas, color, {{cy, cx, cx}, {cy - 1, cx - 1, cx + 1}, {cy - 2, cx - 2, cx + 2}, {cy - 3, cx - 3, cx + 3}});
        break;
    case 2:
        SetGlyphColumns(canvas, color, {{cx, cy, cy}, {cx + 1, cy - 1, cy + 1}, {cx + 2, cy - 2, cy + 2}, {cx + 3, cy - 3, cy + 3}});
        break;
    default:
        SetGlyphColumns(canvas, color, {{cx + 3, cy, cy}, {cx + 2, cy - 1, cy + 1}, {cx + 1, cy - 2, cy + 2}, {cx, cy - 3, cy + 3}});
        break;
    }
    canvas.restore();
}

void DrawCloseGlyph(QPainter &canvas, const TRect &rect, bool pressed, bool enabled)
{
    const TColor color = enabled ? clBlack : clBtnShadow;
    int cx = rect.Left + rect.Width() / 2, cy = rect.Top + rect.Height() / 2;
    // The cross is 7 x 7 around (cx, cy); at a height of 16 cy becomes 7 and the rows are 4 to 10.
    if (rect.Height() % 2 == 0)
        --cy;
    if (pressed && enabled && rect.Width() > 15) {
        ++cx;
        ++cy;
    }
    canvas.save();
    SetGlyphPixels(canvas, color,
                   {{cy - 3, cx - 3, cx - 2}, {cy - 3, cx + 2, cx + 3}, {cy - 2, cx - 3, cx - 1}, {cy - 2, cx + 1, cx + 3},
                    {cy - 1, cx - 2, cx + 2}, {cy, cx - 1, cx + 1}, {cy + 1, cx - 2, cx + 2}, {cy + 2, cx - 3, cx - 1},
                    {cy + 2, cx + 1, cx + 3}, {cy + 3, cx - 3, cx - 2}, {cy + 3, cx + 2, cx + 3}});
    canvas.restore();
}

// Tests the font that Qt actually matched, not the one asked for, and accepts any scalable format,
// not TrueType alone.
bool IsTrueTypeFont(const QFont &font)
{
    const QFontInfo info(font);
    return QFontDatabase::isScalable(info.family(), info.styleName());
}

bool IsFullColorDisplay()
{
    // Read once, at the first call, and kept; having no screen counts as full colour. The override
    // is looked at on every call, so it works after that too.
    static const bool deep = [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return !screen || screen->depth() > 8;
    }();
    return FullColorOverride < 0 ? deep : FullColorOverride != 0;
}

void ForceFullColorDisplay(bool value)
{
    FullColorOverride = value ? 1 : 0;
}

void LoadSystemColors(const QPalette &palette)
{
    // The low byte of a system colour constant is its index in the table. The grey text is the one
    // entry taken from the disabled group of the palette.
    auto set = [](TColor sys, const QColor &c) { SetSystemColor(int(sys & 0xFF), RGB(c.red(), c.green(), c.blue())); };
    set(clWindow, palette.color(QPalette::Active, QPalette::Base));
    set(clWindowText, palette.color(QPalette::Active, QPalette::Text));
    set(clBtnFace, palette.color(QPalette::Active, QPalette::Button));
    set(clBtnText, palette.color(QPalette::Active, QPalette::ButtonText));
    set(clBtnShadow, palette.color(QPalette::Active, QPalette::Mid));
    set(clBtnHighlight, palette.color(QPalette::Active, QPalette::Light));
    set(cl3DDkShadow, palette.color(QPalette::Active, QPalette::Shadow));
    set(cl3DLight, palette.color(QPalette::Active, QPalette::Midlight));
    set(clHighlight, palette.color(QPalette::Active, QPalette::Highlight));
    set(clHighlightText, palette.color(QPalette::Active, QPalette::HighlightedText));
    set(clGrayText, palette.color(QPalette::Disabled, QPalette::Text));
    set(clInfoBk, palette.color(QPalette::Active, QPalette::ToolTipBase));
    set(clInfoText, palette.color(QPalette::Active, QPalette::ToolTipText));
    set(clHotLight, palette.color(QPalette::Active, QPalette::Link));
    set(clMenu, palette.color(QPalette::Active, QPalette::Window));
    set(clMenuText, palette.color(QPalette::Active, QPalette::WindowText));
    set(clAppWorkSpace, palette.color(QPalette::Active, QPalette::Dark));
}
