#pragma once
// Colour arithmetic and texts, and the small painting helpers of the tag
// marks and bookmark glyphs.
#include "core/GlobalDefs.h"

#include <QColor>
#include <QRect>

class QPainter;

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
