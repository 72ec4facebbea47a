/*
 * Draws small pictures in code: letter badges, form windows, a component box and a funnel.
 * NavigatorPicture turns an index into an icon through Picture and keeps the result in a cache, so
 * each index is drawn once. DrawLetterBadge is shared with the items grid and paints straight onto
 * the caller's painter.
 */
#include "editing/ui/KindPictures.h"

#include "core/GlobalDefs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <map>

namespace {

const QColor PropertyBlue(60, 120, 200), ConstantGreen(60, 160, 80), MessageOrange(200, 120, 40),
    NeutralGrey(120, 120, 120), FilterPurple(130, 80, 170);

QPixmap Blank()
{
    // A new pixmap has undefined contents, so it is cleared before anything is drawn on it.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    return pm;
}

QPixmap Badge(const QColor &colour, QChar letter)
{
    QPixmap pm = Blank();
    QPainter p(&pm);
    // DrawLetterBadge centres its 14-pixel box in the height only, so this rectangle puts it at
    // (1, 1), with a pixel free on each side.
    DrawLetterBadge(p, QRect(1, 0, 16, 16), colour, letter);
    return pm;
}

// A window with a title bar and the platform's letter.
QPixmap FormWindow(QChar letter)
{
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(PropertyBlue.darker(130), 1));
    p.setBrush(Qt::white);
    // Half coordinates put the one-pixel outline on pixel centres and keep it sharp under
    // antialiasing.
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.fillRect(QRectF(2, 3, 12, 3), PropertyBlue);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(8);
    p.setFont(f);
    p.setPen(PropertyBlue.darker(130));
    p.drawText(QRectF(2, 6, 12, 8), Qt::AlignCenter, QString(letter));
    return pm;
}

// A small control: a button-like box.
QPixmap Component()
{
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(PropertyBlue.darker(120), 1));
    p.setBrush(PropertyBlue.lighter(170));
    p.drawRoundedRect(QRectF(2.5, 4.5, 11, 7), 2, 2);
    return pm;
}

QPixmap Funnel()
{
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(2, 3);
    path.lineTo(14, 3);
    path.lineTo(9.5, 8.5);
    path.lineTo(9.5, 13.5);
    path.lineTo(6.5, 12);
    path.lineTo(6.5, 8.5);
    path.closeSubpath();
    p.setPen(QPen(FilterPurple, 1.2));
    p.setBrush(FilterPurple.lighter(150));
    p.drawPath(path);
    return pm;
}

QPixmap Picture(int index)
{
    switch (index) {
    case nikAll:
        return Badge(NeutralGrey, u'A');
    case nikProps:
        return Badge(PropertyBlue, u'P');
    case nikComponent:
        return Component();
    case nikConstants:
        return Badge(ConstantGreen, u'C');
    case nikMessages:
        return Badge(MessageOrange, u'M');
    case nikOthers:
        return Badge(NeutralGrey, u'F');
    case nikUser:
        return Funnel();
    case 8:
        return FormWindow(u'V');
    case 9:
        return FormWindow(u'F');
    case 10:
        return FormWindow(u'L');
    default:
        // A null pixmap, which NavigatorPicture turns into an empty icon.
        return {};
    }
}

} // namespace

void DrawLetterBadge(QPainter &p, const QRect &r, const QColor &colour, QChar letter)
{
    // Always 14 by 14, at the left edge and centred in the height: in a row 20 pixels high it
    // starts 3 pixels down.
    const QRect box(r.left(), r.top() + (r.height() - 14) / 2, 14, 14);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(box, 3, 3);
    QFont f = p.font();
    f.setBold(true);
    // The font comes from the caller's painter and might be italic. save() and restore() give that
    // painter its own settings back.
    f.setItalic(false);
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, QString(letter));
    p.restore();
}

QIcon NavigatorPicture(int imageIndex)
{
    // Not locked, and it holds pixmaps, so this belongs on the GUI thread.
    static std::map<int, QIcon> cache;
    const auto it = cache.find(imageIndex);
    if (it != cache.end())
        return it->second;
    const QPixmap pm = Picture(imageIndex);
    // Empty icons are stored as well, so an unknown index is looked up only once.
    return cache[imageIndex] = pm.isNull() ? QIcon() : QIcon(pm);
}
