#pragma once
// Colour arithmetic and texts, and the small painting helpers of the tag
// marks and bookmark glyphs.
#include "core/GlobalDefs.h"

#include <QColor>
#include <QRect>

class QPainter;

// System colours: 0xFF000000 | index of the system colour.
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clHighlight = clSystemColor | 13;

// A system colour becomes its RGB value (0x00BBGGRR); others stay.
TColor ColorToRGB(TColor color);
QColor ColorToQColor(TColor color);
TColor QColorToColor(const QColor &color);

// The colour half-way between (each byte halved, then added).
TColor BlendColors(TColor c1, TColor c2);
// "#rrggbb", lower case.
QString ColorToHtml(TColor color);
// "#rrggbb" (missing or bad digits read as 0); anything else clNone.
TColor HtmlToColor(const QString &text);
// "", "#rrggbb", a number, or a colour name with or without "cl".
TColor StrToColorEx(const QString &text);

// One tag mark in the shape of AppSettings.Options.TagDrawStyle; the
// outline uses the fill colour when outline is clNone.
void DrawTagMark(QPainter &painter, const QRect &rect, TColor fill, TColor outline);
// A green box with a white outline and the white digit.
void DrawBookmarkGlyph(QPainter &painter, const QRect &rect, int number);
