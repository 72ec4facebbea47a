#pragma once
// The small pictures of item kinds (the grid's ID column) and of the
// navigator's node kinds, drawn here: rounded squares with a letter, a
// form window, a component, a filter funnel.
#include <QIcon>

class QPainter;
class QRect;

// A 14-pixel rounded square in colour with a white letter, centred
// vertically in r at its left edge.
void DrawLetterBadge(QPainter &p, const QRect &r, const QColor &colour, QChar letter);

// The navigator's picture for an image index (TNavigator::NodeImageIndex:
// the node kind, 8-10 the form of VCL, FMX, LCL); none for others.
QIcon NavigatorPicture(int imageIndex);
