#pragma once
// Colour arithmetic in a 0..240 HSL model, two-colour gradients, the
// parent's background under a transparent control, the small glyphs of the
// strip buttons and two display tests. Every colour routine resolves
// system colours first and works on the red, green and blue bytes.
#include "controls/QvGeometry.h"
#include "util/Colors.h"

#include <cstdint>

class QFont;
class QImage;
class QPainter;
class QPalette;
class QWidget;

void HslFromColor(TColor color, uint8_t &hue, uint8_t &saturation, uint8_t &lightness);
TColor ColorFromHsl(uint8_t hue, uint8_t saturation, uint8_t lightness);
TColor LightenColor(TColor color, uint8_t amount);
TColor DarkenColor(TColor color, uint8_t amount);
uint8_t GetColorHue(TColor color);
// Darkens for a negative amount, lightens for a positive one; 0 returns
// the colour as given (a system colour stays one).
TColor AdjustColor(TColor color, int amount);
TColor ComplementColor(TColor color, int lightness);
// strength 255 gives c1, 0 gives c2.
TColor MixColors(TColor c1, TColor c2, uint8_t strength);
TColor AverageColors(TColor c1, TColor c2);

// Two-colour gradient over rect in one of ten directions (2 vertical, B at
// the top; 3 vertical mirrored; 5 horizontal, B at the left; 6 horizontal
// mirrored; 0, 1 diagonal; 4, 7, 8, 9 boxes). merge sets the shortest band.
void FillGradient(QPainter &canvas, const TRect &rect, int direction, uint8_t merge, TColor a, TColor b);
// The same straight into an image (at rect's place).
void FillGradient(QImage &image, const TRect &rect, int direction, uint8_t merge, TColor a, TColor b);

// Paints the parent's own background (not its children) under control.
void PaintParentBackground(QWidget *control, QPainter &canvas, bool invalidateParent);

// kind: 0 up, 1 down, 2 left, 3 right.
void DrawArrowGlyph(QPainter &canvas, const TRect &rect, int kind, bool enabled, bool pressed);
void DrawCloseGlyph(QPainter &canvas, const TRect &rect, bool pressed, bool enabled);

// A scalable (outline) font.
bool IsTrueTypeFont(const QFont &font);
// A screen deeper than 8 bits per pixel; decided once, tests can force it.
bool IsFullColorDisplay();
void ForceFullColorDisplay(bool value);

// Fills the system colour table from a palette.
void LoadSystemColors(const QPalette &palette);

inline int MinInt(int a, int b) { return a < b ? a : b; }
inline int MaxInt(int a, int b) { return a > b ? a : b; }
