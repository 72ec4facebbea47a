/*
 * Checks colour arithmetic, gradient fills and button glyphs against fixed results. The colour
 * tests run tables through a loop; the drawing tests paint into a small white image and read its
 * pixels back, gradients as lists of red values and glyphs as rows of characters. Comparisons are
 * exact, so a change of rounding shows up as a failure. A TColor holds red in its low byte, the
 * reverse of QRgb: 0x0000FF is red.
 */
#include "controls/QvGraphUtils.h"
#include "test_app.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Serves both directions of the conversion. Hue, saturation and lightness run to 240, not 255:
// pure red is 0, 240, 120 and white has lightness 240.
struct THslCase
{
    TColor Color;
    int H, S, L;
};

TEST(GraphUtils, HslFromColor)
{
    // Red, green and blue lie a third of the circle apart, at hues 0, 80 and 160. Greys have no
    // hue or saturation and give 0 for both.
    const THslCase cases[] = {
        {0x0000FF, 0, 240, 120},   {0x00FF00, 80, 240, 120},  {0xFF0000, 160, 240, 120},
        {0xFFFFFF, 0, 0, 240},     {0x000000, 0, 0, 0},       {0x808080, 0, 0, 120},
        {0x149BF0, 25, 211, 122},  {0xF0F0F0, 0, 0, 226},     {0xFAF1E9, 141, 151, 227},
        {0xB07D56, 143, 87, 123},  {0x7F3F1F, 147, 146, 74},  {0x010203, 20, 120, 2},
        {clBtnFace, 0, 0, 226}, // resolved through the system colour table
    };
    for (const auto &c : cases) {
        uint8_t h, s, l;
        HslFromColor(c.Color, h, s, l);
        // Widened to int so that a failure prints numbers, not characters.
        EXPECT_EQ(int(h), c.H) << std::hex << c.Color;
        EXPECT_EQ(int(s), c.S) << std::hex << c.Color;
        EXPECT_EQ(int(l), c.L) << std::hex << c.Color;
    }
}

TEST(GraphUtils, ColorFromHsl)
{
    // The way back is not exact: pure green has hue 80, yet hue 80 gives 0x02FF00. These values
    // therefore cannot be taken from the table above.
    const THslCase cases[] = {
        {0x0000FF, 0, 240, 120},   {0x02FF00, 80, 240, 120},  {0xFF0004, 160, 240, 120},
        {0x0006FF, 240, 240, 120}, // hue 240 is sector 6, drawn as sector 0
        {0xFFFC00, 120, 240, 120}, {0xBFEAEA, 40, 120, 200},  {0x4F3050, 200, 60, 60},
        {0xFFFFFF, 0, 0, 240},     {0xFFFFFF, 17, 240, 255},  {0x000000, 0, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColorFromHsl(uint8_t(c.H), uint8_t(c.S), uint8_t(c.L)), c.Color) << c.H << " " << c.S << " " << c.L;
}

// Amount is positive in both tables; the darkening loop negates it for AdjustColor.
struct TAdjustCase
{
    TColor Color;
    int Amount;
    TColor Expected;
};

TEST(GraphUtils, LightenDarkenAdjust)
{
    // On a grey the amount is simply added: 0x80 is 128, and 128 + 12 = 140 is 0x8C. 0xF0 + 30
    // would pass 255 and stops at white.
    const TAdjustCase lighten[] = {
        {0xFFFFFF, 30, 0xFFFFFF}, {0x149BF0, 30, 0x4FB6F4}, {0xF0F0F0, 30, 0xFFFFFF},
        {0xB07D56, 64, 0xDBC3B2}, {0x808080, 12, 0x8C8C8C},
    };
    for (const auto &c : lighten) {
        EXPECT_EQ(LightenColor(c.Color, uint8_t(c.Amount)), c.Expected) << std::hex << c.Color;
        // A positive amount has to match LightenColor and a negative one DarkenColor, so both
        // routes share one expected value.
        EXPECT_EQ(AdjustColor(c.Color, c.Amount), c.Expected) << std::hex << c.Color;
    }
    const TAdjustCase darken[] = {
        {0x000000, 30, 0x000000}, {0x149BF0, 30, 0x0C78B8}, {0xF0F0F0, 30, 0xD0D0D0}, {0xFAF1E9, 30, 0xEECFB5},
    };
    for (const auto &c : darken) {
        EXPECT_EQ(DarkenColor(c.Color, uint8_t(c.Amount)), c.Expected) << std::hex << c.Color;
        EXPECT_EQ(AdjustColor(c.Color, -c.Amount), c.Expected) << std::hex << c.Color;
    }
    // No amount: the colour as given, a system colour unresolved.
    EXPECT_EQ(AdjustColor(clBtnShadow, 0), clBtnShadow);
    // The same hue as this colour has in the HslFromColor table.
    EXPECT_EQ(GetColorHue(0x149BF0), 25);
}

TEST(GraphUtils, ComplementMixAverage)
{
    EXPECT_EQ(ComplementColor(0x0000FF, 120), 0xFFFC00u); // green 252: the hue is divided by 239
    // Lightness 140: M1 = 1/6, and 255/6 comes out just above 42.5 in
    // 80-bit arithmetic, so red (or blue) is 43.
    EXPECT_EQ(ComplementColor(0x149BF0, 140), 0xFF772Bu);
    EXPECT_EQ(ComplementColor(0xFF0000, 140), 0x2BFFFEu);

    // Strength is the weight of A out of 255: 255 gives A and 0 gives B. For 0x56 and 0xEF at 200,
    // (86 * 200 + 239 * 55) / 255 = 119, which is 0x77.
    struct TMix
    {
        TColor A, B;
        int Strength;
        TColor Expected;
    } mixes[] = {
        {0x000000, 0xFFFFFF, 30, 0xE1E1E1}, {0x000000, 0xF0F0F0, 15, 0xE2E2E2}, {0xFFFFFF, 0x000000, 128, 0x808080},
        {0x123456, 0xABCDEF, 200, 0x335577}, {0xFFFFFF, 0x000000, 255, 0xFFFFFF}, {0xFFFFFF, 0x000000, 0, 0x000000},
    };
    for (const auto &m : mixes)
        EXPECT_EQ(MixColors(m.A, m.B, uint8_t(m.Strength)), m.Expected) << std::hex << m.A << " " << m.B;

    EXPECT_EQ(AverageColors(clWhite, clBlack), 0x7F7F7Fu);
    // Each channel is halved before adding: 3 div 2 + 1 div 2 = 1, where halving the sum would
    // give 2.
    EXPECT_EQ(AverageColors(0x030507, 0x010101), 0x010203u);
    EXPECT_EQ(AverageColors(clBtnFace, clWhite), 0xF7F7F7u); // 0xF0F0F0 resolved first
}

// The red byte of each row (vertical) or column (horizontal) of a
// gradient filled into a 3-pixel-thick image, checked all across.
std::vector<int> GradientReds(int direction, int length, TColor b, uint8_t merge = 1)
{
    // Of the directions used with this helper, 2 and 3 run from top to bottom, 5 and 6 from left
    // to right.
    const bool vertical = direction == 2 || direction == 3;
    QImage image(vertical ? 3 : length, vertical ? length : 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the pixels are read.
        QPainter p(&image);
        FillGradient(p, TRect(0, 0, image.width(), image.height()), direction, merge, clBlack, b);
    }
    std::vector<int> reds;
    for (int i = 0; i < length; ++i) {
        const QRgb first = vertical ? image.pixel(0, i) : image.pixel(i, 0);
        for (int j = 1; j < 3; ++j)
            EXPECT_EQ(vertical ? image.pixel(j, i) : image.pixel(i, j), first);
        // The image starts white, so a line the fill missed shows green 255 here.
        EXPECT_EQ(qGreen(first), 0);
        reds.push_back(qRed(first));
    }
    return reds;
}

TEST(GraphUtils, LinearGradients)
{
    TestApp();
    // Red is B's red byte. In the first case 40 over 4 pixels is a step of 10, ending on A's 0. A
    // mirrored length of 5 has its middle at index 2: three pixels in steps of 40/3 give 26, 13,
    // 0, then two in steps of 20 give 20, 40.
    struct TCase
    {
        int Direction, Length, Red, Merge;
        std::vector<int> Expected;
    } cases[] = {
        // B (red 40) at the top/left, A (black) at the bottom/right, 16.16 steps.
        {2, 4, 40, 1, {30, 20, 10, 0}},
        {5, 4, 40, 1, {30, 20, 10, 0}},
        {2, 3, 100, 1, {66, 33, 0}}, // 100 * 65536 div 3 truncated
        {2, 4, 2, 1, {1, 1, 0, 0}},  // equal colours make one band
        {2, 4, 40, 2, {20, 20, 0, 0}}, // merge 2: bands of at least two steps
        {5, 1, 40, 1, {0}},
        // Mirrored: A in the middle (length div 2), B at both ends.
        {3, 5, 40, 1, {26, 13, 0, 20, 40}},
        {6, 5, 40, 1, {26, 13, 0, 20, 40}},
        {3, 1, 40, 1, {0}},
        {6, 2, 40, 1, {20, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GradientReds(c.Direction, c.Length, RGB(c.Red, 0, 0), uint8_t(c.Merge)), c.Expected)
            << "direction " << c.Direction << " length " << c.Length;
}

TEST(GraphUtils, GradientPlacementAndEmpty)
{
    TestApp();
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    // A rectangle with no width or no height must leave the image untouched.
    FillGradient(image, TRect(2, 3, 2, 9), 2, 1, clBlack, clRed); // width 0
    FillGradient(image, TRect(2, 3, 8, 3), 5, 1, clBlack, clRed); // height 0
    // ASSERT ends the test at the first wrong pixel instead of reporting up to a hundred.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255));
    // Right and bottom are exclusive: columns 2 to 4 and rows 3 to 6 are filled. The four rows run
    // 30, 20, 10, 0, and the white pixels checked lie just outside.
    FillGradient(image, TRect(2, 3, 5, 7), 2, 1, clBlack, RGB(40, 0, 0));
    EXPECT_EQ(image.pixel(1, 3), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(2, 3), qRgb(30, 0, 0));
    EXPECT_EQ(image.pixel(4, 6), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(5, 6), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(4, 7), qRgb(255, 255, 255));
    // Equal colours fill every direction with the colour.
    for (int d = 0; d < 10; ++d) {
        // The centre and a corner are read, so a fill that covers just part of the square is
        // likely to show.
        QImage one(9, 9, QImage::Format_RGB32);
        one.fill(Qt::white);
        FillGradient(one, TRect(0, 0, 9, 9), d, 1, clNavy, clNavy);
        EXPECT_EQ(one.pixel(4, 4), qRgb(0, 0, 128)) << d;
        EXPECT_EQ(one.pixel(0, 8), qRgb(0, 0, 128)) << d;
    }
}

// Draws on white and returns one string a row, so a failure prints a readable picture. The default
// size matches the art in the Glyphs test.
std::vector<std::string> GlyphArt(const std::function<void(QPainter &)> &draw, int w = 12, int h = 11)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        draw(p);
    }
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const QRgb c = image.pixel(x, y);
            // '+' is the grey expected for disabled glyphs; '?' marks any other colour, so
            // smoothed edges fail the comparison.
            row += c == qRgb(255, 255, 255) ? '.' : c == qRgb(0, 0, 0) ? '#' : c == qRgb(0xA0, 0xA0, 0xA0) ? '+' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(GraphUtils, Glyphs)
{
    TestApp();
    const std::vector<std::string> up = {
        "............", "............", "............", "............", "......#.....", ".....###....",
        "....#####...", "...#######..", "............", "............", "............"};
    const std::vector<std::string> down = {
        "............", "............", "............", "............", "...#######..", "....#####...",
        ".....###....", "......#.....", "............", "............", "............"};
    const std::vector<std::string> left = {
        "............", "............", ".......#....", "......##....", ".....###....", "....####....",
        ".....###....", "......##....", ".......#....", "............", "............"};
    const std::vector<std::string> right = {
        "............", "............", "....#.......", "....##......", "....###.....", "....####....",
        "....###.....", "....##......", "....#.......", "............", "............"};
    const std::vector<std::string> cross = {
        "............", "............", "...##...##..", "...###.###..", "....#####...", ".....###....",
        "....#####...", "...###.###..", "...##...##..", "............", "............"};
    // As large as the picture itself, so the art shows where the glyph sits in its rectangle.
    const TRect r(0, 0, 12, 11);
    // Directions 0 to 3 are up, down, left and right. The last two arguments are enabled, then
    // pressed.
    EXPECT_EQ(GlyphArt([&](QPainter &p) { DrawArrowGlyph(p, r, 0, true, false); }), up);
    EXPECT_EQ(GlyphArt([&](QPainter &p) { DrawArrowGlyph(p, r, 1, true, false); }), down);
    EXPECT_EQ(GlyphArt([&](QPainter &p) { DrawArrowGlyph(p, r, 2, true, false); }), left);
    EXPECT_EQ(GlyphArt([&](QPainter &p) { DrawArrowGlyph(p, r, 3, true, false); }), right);
    // Here the flags come the other way round: pressed, then enabled.
    EXPECT_EQ(GlyphArt([&](QPainter &p) { DrawCloseGlyph(p, r, false, true); }), cross);
    // An even height moves the sideways arrows and the cross up by one:
    // a 12-pixel-high rectangle draws where the 11-pixel one does.
    EXPECT_EQ(GlyphArt([&](QPainter &p) { DrawArrowGlyph(p, TRect(0, 0, 12, 12), 2, true, false); }), left);
    EXPECT_EQ(GlyphArt([&](QPainter &p) { DrawCloseGlyph(p, TRect(0, 0, 12, 12), false, true); }), cross);
    // Pressed moves by one pixel only when wider than 15 and enabled.
    EXPECT_EQ(GlyphArt([&](QPainter &p) { DrawArrowGlyph(p, r, 0, true, true); }), up);
    // Builds the pressed picture: one row and one column larger, with each character moved down
    // and right by one.
    auto shifted = [](const std::vector<std::string> &art) {
        std::vector<std::string> out(art.size() + 1, std::string(art[0].size() + 1, '.'));
        for (size_t y = 0; y < art.size(); ++y)
            for (size_t x = 0; x < art[y].size(); ++x)
                out[y + 1][x + 1] = art[y][x];
        return out;
    };
    // A 16 x 11 rectangle centres at (8, 5): the 12-wide art moved 2 right.
    auto moved = [](std::vector<std::string> art, int dx) {
        // Pads on the left only, so the art grows wider by dx and keeps its height.
        for (auto &row : art)
            row = std::string(dx, '.') + row;
        return art;
    };
    const TRect wide(0, 0, 16, 11);
    // The canvas is 15 by 12 because the art is 12 wide, plus 2 for centring and 1 for the shift,
    // and 11 high plus 1.
    EXPECT_EQ(GlyphArt([&](QPainter &p) { DrawArrowGlyph(p, wide, 0, true, true); }, 15, 12),
              shifted(moved(up, 2)));
    EXPECT_EQ(GlyphArt([&](QPainter &p) { DrawCloseGlyph(p, wide, true, true); }, 15, 12), shifted(moved(cross, 2)));
    // Disabled: clBtnShadow and never moved.
    auto disabled = moved(cross, 2);
    // The spare column and the row added below go on the right and the bottom, so the picture
    // fills the 15 by 12 canvas while the cross stays unshifted.
    for (auto &row : disabled) {
        std::replace(row.begin(), row.end(), '#', '+');
        row += '.';
    }
    disabled.push_back(std::string(15, '.'));
    EXPECT_EQ(GlyphArt([&](QPainter &p) { DrawCloseGlyph(p, wide, true, false); }, 15, 12), disabled);
}

TEST(GraphUtils, FullColorDisplayCanBeForced)
{
    TestApp();
    // False first, then true, shows that the setting works both ways. It ends on true, which stays
    // in force for whatever runs afterwards.
    ForceFullColorDisplay(false);
    EXPECT_FALSE(IsFullColorDisplay());
    ForceFullColorDisplay(true);
    EXPECT_TRUE(IsFullColorDisplay());
}

} // namespace
