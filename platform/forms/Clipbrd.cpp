/*
 * Gives scripts one shared object for the text and image on Qt's clipboard. The methods ask
 * Board() for the clipboard on each call and keep no copy, so reads see its present content.
 * Without a GUI application, reads give empty values and writes do nothing. RegisterClass()
 * publishes the text alone, as AsText.
 */
#include "platform/forms/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace forms {

namespace {
QClipboard *Board()
{
    // QGuiApplication::clipboard() needs a GUI application; the cast also gives null when no
    // application object exists.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}
} // namespace

TClipboard &TClipboard::Instance()
{
    static TClipboard clipboard;
    return clipboard;
}

QString TClipboard::AsText() const
{
    QClipboard *b = Board();
    return b ? b->text() : QString();
}

void TClipboard::SetAsText(const QString &text)
{
    if (QClipboard *b = Board())
        b->setText(text);
}

bool TClipboard::HasFormat(int format) const
{
    QClipboard *b = Board();
    const QMimeData *m = b ? b->mimeData() : nullptr;
    if (!m)
        return false;
    // Both text numbers ask the same question of Qt.
    if (format == CF_TEXT || format == CF_UNICODETEXT)
        return m->hasText();
    if (format == CF_BITMAP)
        return m->hasImage();
    return false;
}

void TClipboard::Clear()
{
    if (QClipboard *b = Board())
        b->clear();
}

QImage TClipboard::Image() const
{
    QClipboard *b = Board();
    return b ? b->image() : QImage();
}

void TClipboard::SetImage(const QImage &image)
{
    if (QClipboard *b = Board())
        b->setImage(image);
}

void TClipboard::RegisterClass()
{
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TClipboard"), QString());
    AddProp<TClipboard>(ci, QStringLiteral("AsText"), TPropType::String,
                        [](TClipboard *c) { return QVariant(c->AsText()); },
                        [](TClipboard *c, const QVariant &v) { c->SetAsText(v.toString()); });
}

} // namespace forms
