/*
 * Converts portable shortcut text to Qt's combined key number and back; just the first chord
 * counts, and 0 means no shortcut.
 */
#include "core/LangComponent.h"

#include <QKeySequence>

int TextToShortCut(const QString &text)
{
    const QKeySequence seq = QKeySequence::fromString(text.trimmed(), QKeySequence::PortableText);
    return seq.isEmpty() ? 0 : seq[0].toCombined();
}

QString ShortCutToText(int shortCut)
{
    if (shortCut == 0)
        return {};
    return QKeySequence(QKeyCombination::fromCombined(shortCut)).toString(QKeySequence::PortableText);
}
