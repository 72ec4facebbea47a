/*
 * Passes text to and from the desktop clipboard through QGuiApplication, which must exist before
 * these methods are called.
 */
#include "editing/ui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

bool TQtClipboard::HasText() const
{
    // mimeData can return null, hence the test before hasText.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

QString TQtClipboard::Text() const
{
    return QGuiApplication::clipboard()->text();
}

void TQtClipboard::SetText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}
