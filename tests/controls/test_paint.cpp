/*
 * Paints tab controls into their back buffer, with no window shown, and checks the pixels that
 * result. PaintCell yields one small picture, PaintStyle tiles sixteen of them into a sheet, and
 * ExpectGolden compares a picture with a stored PNG or rewrites that PNG. The later tests probe
 * single pixels or record callbacks instead. System colours and the colour depth are process-wide,
 * so the fixture sets them again before each test.
 */
#include "tab_helpers.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

const QString GoldenDir = QStringLiteral(ZEL_TEST_DATA "/controls");

// One control painted with captions off and fixed sizes, so that no font
// enters the picture.
QImage PaintCell(TQvTabStyle style, TQvTabOrientation orientation, TQvTabSequence sequence, bool shadow,
                 int current = 1)
{
    TQvTabControl c;
    c.resize(120, 80);
    AddTabs(c, 3);
    // With the default current index 1, one cell shows three states: tab 0 unselected, tab 1
    // current, tab 2 disabled.
    c.Tabs().Items(2).SetEnabled(false);
    c.SetShowCaptions(false);
    c.SetTabStyle(style);
    c.SetTabOrientation(orientation);
    c.SetTabSequence(sequence);
    c.SetShowShadow(shadow);
    const bool horizontal = orientation == toTop || orientation == toBottom;
    // Three tabs of 30 take about 90 of the 120 columns, and three of 20 about 60 of the 80 rows,
    // so there is room to spare along either edge.
    c.SetTabWidth(horizontal ? 30 : 18);
    c.SetTabHeight(horizontal ? 18 : 20);
    c.SetTabIndex(current);
    c.PaintToBuffer();
    // The deep copy gives the caller its own pixels, as the control is destroyed on return.
    return c.BackBuffer().copy();
}

// The matrix of one style: orientations across, sequence and shadow down.
QImage PaintStyle(TQvTabStyle style)
{
    // A new QImage has undefined pixels. No fill is needed because the cells, 4 by 4 at 120 by 80,
    // cover the whole 480 by 320 sheet.
    QImage sheet(4 * 120, 4 * 80, QImage::Format_RGB32);
    QPainter p(&sheet);
    // Rows 0 and 1 have the shadow, rows 2 and 3 do not; odd rows are reversed. Row 3 is thus
    // reversed without shadow. Changing this order invalidates the golden sheets.
    for (int o = 0; o < 4; ++o)
        for (int row = 0; row < 4; ++row)
            p.drawImage(o * 120, row * 80,
                        PaintCell(style, TQvTabOrientation(o), row % 2 ? tsReverse : tsStandard, row < 2));
    return sheet;
}

// Exact comparison with the golden file; ZEL_UPDATE_GOLDEN=1 rewrites it.
void ExpectGolden(const QImage &image, const QString &name)
{
    const QString file = GoldenDir + u'/' + name + QStringLiteral(".png");
    // An update run returns before the comparison, so it checks only that the file could be saved.
    if (qEnvironmentVariableIntValue("ZEL_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(GoldenDir);
        ASSERT_TRUE(image.save(file));
        return;
    }
    QImage golden(file);
    // ASSERT leaves only this helper, so a caller that loops over styles still goes on to the next
    // sheet.
    ASSERT_FALSE(golden.isNull()) << qPrintable(file);
    golden = golden.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(golden.size(), image.size()) << qPrintable(name);
    // The post-increment runs only for a pixel that differs, so it counts them all and is 0 just
    // once, which records the first position in row order.
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((golden.pixel(x, y) & 0xFFFFFF) != (image.pixel(x, y) & 0xFFFFFF) && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
    EXPECT_EQ(differing, 0) << qPrintable(name) << ": first at " << firstX << "," << firstY;
}

class TabPaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestApp();
        ResetSystemColors();
        // A test may leave the reduced mode on when it ends; this puts full colour back for the
        // next one.
        ForceFullColorDisplay(true);
    }
};

TEST_F(TabPaint, EveryStyleOrientationSequenceAndShadow)
{
    // Indexed by the style's ordinal, so the order must follow the enumeration: ordinal 2 is
    // compared with style_cut_corner.png.
    const char *names[] = {"single_slant", "double_slant", "cut_corner", "round_corners", "back_slant",
                           "modern",       "modern_rounded", "smooth",   "button"};
    for (int s = 0; s < 9; ++s)
        ExpectGolden(PaintStyle(TQvTabStyle(s)), QStringLiteral("style_") + QLatin1String(names[s]));
}

TEST_F(TabPaint, ReducedColoursPaintFlatFaces)
{
    // The switch is read while painting, so it has to be set before each PaintCell call.
    ForceFullColorDisplay(false);
    const QImage flat = PaintCell(tsSingleSlant, toTop, tsStandard, true);
    ForceFullColorDisplay(true);
    const QImage full = PaintCell(tsSingleSlant, toTop, tsStandard, true);
    EXPECT_NE(flat, full);
    // Inside an unselected tab face every pixel has the one flat colour.
    TQvTabControl c;
    // This control is never painted and only supplies the tab rectangle. Its tab count, tab size
    // and current index must match those in PaintCell, or the probes miss the face.
    c.resize(120, 64);
    AddTabs(c, 3);
    c.SetTabWidth(30);
    c.SetTabHeight(18);
    c.SetTabIndex(1);
    const TRect t = c.GetTabRect(0);
    // Two heights are probed, 8 below the top and 3 above the bottom: a face shaded downwards
    // would give two different colours.
    const QRgb face = flat.pixel(t.Left + 6, t.Top + 8);
    EXPECT_EQ(face & 0xFFFFFF, ToQColor(clWindow).rgb() & 0xFFFFFF);
    EXPECT_EQ(flat.pixel(t.Left + 6, t.Bottom - 3), face);
}

TEST_F(TabPaint, DropMarkerIsXoredIntoTheBuffer)
{
    TQvTabControl c;
    c.resize(120, 64);
    AddTabs(c, 3);
    c.SetShowCaptions(false);
    c.SetTabWidth(30);
    c.SetTabHeight(18);
    c.SetAllowTabDragging(true);
    c.SetTabIndex(0);
    c.PaintToBuffer();
    // Kept as a separate image because the buffer is drawn over in the steps below.
    const QImage before = c.BackBuffer().copy();
    // Dragging over tab 2 shows the marker ...
    const TRect target = c.GetTabRect(2);
    c.DragOver(QPoint((target.Left + target.Right) / 2, (target.Top + target.Bottom) / 2));
    // Fatal on purpose: in an update run, going on would store a golden file without the marker.
    ASSERT_TRUE(c.DropMarkerShown());
    const QImage shown = c.BackBuffer().copy();
    EXPECT_NE(shown, before);
    ExpectGolden(shown, QStringLiteral("drop_marker"));
    // ... a repaint while it shows draws it again ...
    c.PaintToBuffer();
    EXPECT_EQ(c.BackBuffer(), shown);
    // ... and leaving removes it: back to the first image.
    c.DragLeave();
    EXPECT_FALSE(c.DropMarkerShown());
    EXPECT_EQ(c.BackBuffer(), before);
}

TEST_F(TabPaint, HandledTabBackgroundLeavesTheFaceUnpainted)
{
    TQvTabControl c;
    c.resize(120, 64);
    AddTabs(c, 3);
    c.SetShowCaptions(false);
    c.SetTabWidth(30);
    c.SetTabHeight(18);
    // A TColor keeps red in its low byte and a QRgb in bits 16 to 23, so clRed reads back as
    // 0xFF0000 from a pixel.
    c.SetBackgroundColor(clRed);
    c.OnPaintTabBackground = [](TQvCustomTabControl *, QPainter &, int index, const TRect &, bool &handled) {
        handled = index == 0;
    };
    c.PaintToBuffer();
    const TRect t = c.GetTabRect(0);
    EXPECT_EQ(c.BackBuffer().pixel(t.Left + 6, t.Top + 8) & 0xFFFFFF, 0xFF0000u); // the background shows
    // Tab 1 was not handled, so the control paints its face and the red is covered.
    const TRect u = c.GetTabRect(1);
    EXPECT_NE(c.BackBuffer().pixel(u.Left + 10, u.Top + 8) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(TabPaint, CaptionColoursAreAskedPerStyle)
{
    TQvTabControl c;
    c.resize(300, 80);
    AddTabs(c, 3);
    c.Tabs().Items(2).SetEnabled(false);
    c.SetTabIndex(0);
    std::vector<std::pair<int, TQvTextStyle>> asked;
    // Only tab 1 is answered; for the others handled stays false and the control uses its own
    // colour.
    c.OnGetTextColor = [&](TQvCustomTabControl *, int index, TQvTextStyle style, TColor &color, bool &handled) {
        EXPECT_FALSE(handled); // starts False, also for the second pass
        asked.push_back({index, style});
        if (index == 1) {
            color = clRed;
            handled = true;
        }
    };
    c.PaintToBuffer();
    // Painting order: tab 2 (behind), tab 1, then the current tab 0; the
    // disabled tab asks twice: the offset highlight, then the shadow.
    const std::vector<std::pair<int, TQvTextStyle>> expected = {
        {2, tsDisabledHighlight}, {2, tsDisabledShadow}, {1, tsUnselected}, {0, tsSelected}};
    EXPECT_EQ(asked, expected);
    // The handled colour is the one drawn.
    const TRect t = c.GetTabRect(1);
    bool red = false;
    // Where the glyphs fall depends on the font, so the whole tab is searched and one pure red
    // pixel is enough.
    for (int y = t.Top; y < t.Bottom && !red; ++y)
        for (int x = t.Left; x < t.Right && !red; ++x)
            red = (c.BackBuffer().pixel(x, y) & 0xFFFFFF) == 0xFF0000u;
    EXPECT_TRUE(red);
}

TEST_F(TabPaint, ShadowDarkensTheLastColumnsAndRows)
{
    TQvTabControl c;
    c.resize(120, 80);
    AddTabs(c, 2);
    c.SetShowCaptions(false);
    c.SetTabWidth(30);
    c.SetTabHeight(18);
    c.SetBackgroundColor(0xC0C0C0);
    c.SetTabIndex(0);
    c.PaintToBuffer();
    const QImage &b = c.BackBuffer();
    // Turns a pixel back into a TColor for comparison with MixColors. As b is a reference, the
    // lambda reads the new picture after the second PaintToBuffer.
    auto at = [&](int x, int y) { return TColor(RGB(qRed(b.pixel(x, y)), qGreen(b.pixel(x, y)), qBlue(b.pixel(x, y)))); };
    // Card (0, D, 119, 79): the frame stops two pixels short, the shadow
    // mixes black into the background there.
    EXPECT_EQ(at(119, 50), MixColors(clBlack, 0xC0C0C0, 15));
    // The outermost column and row are mixed with 15, the ones next to them with 30. Coordinate 50
    // keeps the probes away from the corners.
    EXPECT_EQ(at(118, 50), MixColors(clBlack, 0xC0C0C0, 30));
    EXPECT_EQ(at(50, 79), MixColors(clBlack, 0xC0C0C0, 15));
    EXPECT_EQ(at(50, 78), MixColors(clBlack, 0xC0C0C0, 30));
    c.SetShowShadow(false);
    c.PaintToBuffer();
    EXPECT_EQ(at(119, 50), ColorToRGB(clBtnShadow)); // the full frame instead
}

TEST_F(TabPaint, TransparentShowsTheParentsBackground)
{
    QWidget parent;
    parent.resize(200, 120);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(10, 200, 30));
    parent.setPalette(pal);
    parent.setAutoFillBackground(true);
    // Declared after the parent, so it is destroyed first and removes itself from the parent's
    // children; the parent then has nothing left to delete.
    TQvTabControl c(&parent);
    c.setGeometry(20, 10, 120, 80);
    AddTabs(c, 2);
    c.SetShowCaptions(false);
    c.SetTabWidth(30);
    c.SetTabHeight(18);
    // A colour unlike the parent's, so that a transparent flag without effect would show up as
    // red.
    c.SetBackgroundColor(clRed);
    c.SetTransparent(true);
    c.PaintToBuffer();
    // Right of the tabs, above the card: the parent's colour, not red.
    EXPECT_EQ(c.BackBuffer().pixel(110, 5) & 0xFFFFFF, qRgb(10, 200, 30) & 0xFFFFFF);
    // The same pixel now turns red, which shows that the flag made the difference. Two tabs of 30
    // end near column 60, well left of 110.
    c.SetTransparent(false);
    c.PaintToBuffer();
    EXPECT_EQ(c.BackBuffer().pixel(110, 5) & 0xFFFFFF, 0xFF0000u);
}

} // namespace
