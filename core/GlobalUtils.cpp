/*
 * Converts colours between TColor, QColor, HTML text and names, and paints the small marks for
 * tags and bookmarks. A plain TColor has red in the low byte and blue in the third, the reverse of
 * HTML order. System colours go through ColorToRGB before their bytes are taken apart, and clNone
 * stands for no colour. The painting functions use these conversions and leave the painter's state
 * as they found it.
 */
#include "core/GlobalUtils.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

namespace {

// One row of the name table. The table is scanned from the top, and two names may share a value,
// as LtGray and Silver do.
struct TColorName
{
    const char *Name; // without the "cl" prefix
    TColor Value;
};

// Colour names the library files and scripts may use.
const TColorName ColorNames[] = {
    {"Black", clBlack},
    {"Maroon", clMaroon},
    {"Green", clGreen},
    {"Olive", clOlive},
    {"Navy", clNavy},
    {"Purple", clPurple},
    {"Teal", clTeal},
    {"Gray", clGray},
    {"Silver", clSilver},
    {"Red", clRed},
    {"Lime", clLime},
    {"Yellow", clYellow},
    {"Blue", clBlue},
    {"Fuchsia", clFuchsia},
    {"Aqua", clAqua},
    {"LtGray", clSilver},
    {"DkGray", clGray},
    {"White", clWhite},
    {"MoneyGreen", 0xC0DCC0},
    {"SkyBlue", 0xF0CAA6},
    {"Cream", 0xF0FBFF},
    {"MedGray", 0xA4A0A0},
    {"None", clNone},
    {"Default", clDefault},
    {"ScrollBar", clSystemColor | 0},
    {"Background", clSystemColor | 1},
    {"ActiveCaption", clSystemColor | 2},
    {"InactiveCaption", clSystemColor | 3},
    {"Menu", clSystemColor | 4},
    {"Window", clSystemColor | 5},
    {"WindowFrame", clSystemColor | 6},
    {"MenuText", clSystemColor | 7},
    {"WindowText", clSystemColor | 8},
    {"CaptionText", clSystemColor | 9},
    {"ActiveBorder", clSystemColor | 10},
    {"InactiveBorder", clSystemColor | 11},
    {"AppWorkSpace", clSystemColor | 12},
    {"Highlight", clSystemColor | 13},
    {"HighlightText", clSystemColor | 14},
    {"BtnFace", clSystemColor | 15},
    {"BtnShadow", clSystemColor | 16},
    {"GrayText", clSystemColor | 17},
    {"BtnText", clSystemColor | 18},
    {"InactiveCaptionText", clSystemColor | 19},
    {"BtnHighlight", clSystemColor | 20},
    {"3DDkShadow", clSystemColor | 21},
    {"3DLight", clSystemColor | 22},
    {"InfoText", clSystemColor | 23},
    {"InfoBk", clSystemColor | 24},
    {"HotLight", clSystemColor | 26},
    {"GradientActiveCaption", clSystemColor | 27},
    {"GradientInactiveCaption", clSystemColor | 28},
    {"MenuHighlight", clSystemColor | 29},
    {"MenuBar", clSystemColor | 30},
};

// Two hexadecimal digits at from; 0 unless both (or a last single one)
// are hexadecimal digits: no sign, blank or "0x" gets through.
int HexByte(const QString &text, qsizetype from)
{
    // The view is cut at the end of the text, so one digit or none may be left: "F" counts as 15
    // and nothing as 0.
    const QStringView digits = QStringView(text).mid(from, 2);
    if (digits.isEmpty())
        return 0;
    int v = 0;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        int d;
        if (u >= u'0' && u <= u'9')
            d = u - u'0';
        else if (u >= u'a' && u <= u'f')
            d = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            d = u - u'A' + 10;
        else
            return 0;
        v = v * 16 + d;
    }
    return v;
}

} // namespace

QColor ColorToQColor(TColor color)
{
    // Tested before ColorToRGB, since clNone has no red, green and blue to resolve.
    if (color == clNone)
        return QColor(Qt::transparent);
    const TColor c = ColorToRGB(color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Invalid and fully transparent colours become clNone, which matches ColorToQColor. Partial
// transparency is lost.
TColor QColorToColor(const QColor &color)
{
    if (!color.isValid() || color.alpha() == 0)
        return clNone;
    return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}

TColor BlendColors(TColor c1, TColor c2)
{
    const TColor a = ColorToRGB(c1) & 0xFFFFFF, b = ColorToRGB(c2) & 0xFFFFFF;
    TColor result = 0;
    // Each channel is halved before adding, so the sum is at most 127 + 127 = 254 and cannot carry
    // into the next channel. The halves round down: 255 with 255 gives 254, and 5 with 3 gives 3.
    for (int shift = 0; shift < 24; shift += 8)
        result |= ((((a >> shift) & 0xFF) >> 1) + (((b >> shift) & 0xFF) >> 1)) << shift;
    return result;
}

QString ColorToHtml(TColor color)
{
    const TColor c = ColorToRGB(color);
    // Red comes first in the text, so 0x3333FF is written as "#ff3333".
    return QString::asprintf("#%.2x%.2x%.2x", unsigned(c & 0xFF), unsigned((c >> 8) & 0xFF),
                             unsigned((c >> 16) & 0xFF));
}

TColor HtmlToColor(const QString &text)
{
    if (text.size() < 2 || !text.startsWith(u'#'))
        return clNone;
    // Digits are read in pairs from fixed places and the short form is not widened: "#fff" gives
    // red 255, green 15 and blue 0. A pair with a wrong character counts as 0.
    return TColor(HexByte(text, 1)) | (TColor(HexByte(text, 3)) << 8) | (TColor(HexByte(text, 5)) << 16);
}

// Tries "#rrggbb", a decimal number, "$" or "0x" with hexadecimal digits, and then the names.
// Empty text gives clNone, but an unknown name gives black.
TColor StrToColorEx(const QString &text)
{
    if (text.isEmpty())
        return clNone;
    if (text.startsWith(u'#'))
        return HtmlToColor(text);
    bool ok = false;
    // Read as 64 bits so that both negative numbers and values above the int range pass; the cast
    // below keeps the low 32 bits, and -1 becomes 0xFFFFFFFF.
    qlonglong number = text.toLongLong(&ok, 10);
    if (!ok && text.startsWith(u'$'))
        number = text.mid(1).toLongLong(&ok, 16);
    if (!ok && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        number = text.mid(2).toLongLong(&ok, 16);
    if (ok)
        return TColor(uint32_t(number));
    // The prefix is optional, so "clRed" and "red" find the same row.
    const QString name = text.startsWith(QLatin1String("cl"), Qt::CaseInsensitive) ? text.mid(2) : text;
    for (const TColorName &c : ColorNames)
        if (name.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0)
            return c.Value;
    return clBlack;
}

void DrawTagMark(QPainter &painter, const QRect &rect, TColor fill, TColor outline)
{
    const int l = rect.left(), t = rect.top();
    // r and b lie one past the last pixel, unlike QRect's right() and bottom(), hence the - 1 in
    // the shapes below.
    const int r = l + rect.width(), b = t + rect.height();
    const int h = b - t;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(ColorToQColor(fill));
    // Width 0 is Qt's cosmetic pen, one pixel wide at any scale. Without an outline colour the
    // border takes the fill colour.
    painter.setPen(QPen(ColorToQColor(outline == clNone ? fill : outline), 0));
    switch (AppSettings.Options.TagDrawStyle) {
    case 1: {
        // The third point cuts a notch three pixels deep into the right side: a 16 by 12 mark at
        // 0, 0 has its tip at (12, 6).
        const QPolygon flag{QPoint(l, t), QPoint(r - 1, t), QPoint(r - 3 - 1, t + h / 2), QPoint(r - 1, b - 1),
                            QPoint(l, b - 1)};
        painter.drawPolygon(flag);
        break;
    }
    case 2:
        // The pen adds a pixel at the right and bottom, so the shape is made one smaller to stay
        // inside rect.
        painter.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
        break;
    default: {
        // The first and last points cut off the upper left corner; at height 12 they are (5, 0)
        // and (0, 5). Any style other than 1 and 2 ends up here.
        const QPolygon label{QPoint(l + h / 2 - 1, t), QPoint(r - 1, t), QPoint(r - 1, b - 1), QPoint(l, b - 1),
                             QPoint(l, t + h / 2 - 1)};
        painter.drawPolygon(label);
        break;
    }
    }
    painter.restore();
}

void DrawBookmarkGlyph(QPainter &painter, const QRect &rect, int number)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(Qt::white), 0));
    painter.setBrush(ColorToQColor(clGreen));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    QFont font(QStringLiteral("Small Fonts"));
    font.setPointSize(7);
    painter.setFont(font);
    const QFontMetrics fm(font);
    // The narrow "1" starts one pixel further right to look centred.
    const int x = rect.left() + (number == 1 ? 3 : 2);
    // drawText expects the baseline, not the top of the text, so the ascent is added.
    const int y = rect.top() + 1 + fm.ascent();
    // Set only after the frame is drawn, so that the digits cannot paint over it.
    painter.setClipRect(rect.adjusted(1, 1, -1, -1));
    painter.drawText(x, y, QString::number(number));
    painter.restore();
}
