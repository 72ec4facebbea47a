#pragma once
// Colours by name, fonts and pictures of script forms.
#include "platform/forms/Component.h"
#include "util/Colors.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPixmap>

namespace forms {

class TBitmap;

// "clRed", "clBtnFace", "$00FF0000" or a decimal number.
bool TextToColor(const QString &text, TColor &color);
// The colour's identifier when it has one, else "$00BBGGRR".
QString ColorToString(TColor color);
// StringToColor of scripts: like TextToColor, 0 (black) when unreadable.
TColor StringToColor(const QString &text);
// A TColor as a Qt colour (system colours resolved); clNone/clDefault
// give an invalid colour.
QColor ToQColor(TColor color);

class TFont : public TPersistent
{
    FORMS_CLASS_INFO(TFont)

public:
    TFont();
    QString Name() const { return FName; }
    void SetName(const QString &name);
    int Size() const { return FSize; }
    void SetSize(int size);
    // Height in pixels at 96 ppi: negative is the character height.
    int Height() const { return int(-(qint64(FSize) * 96 + 36) / 72); }
    void SetHeight(int height);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    QStringList Style() const { return FStyle; } // fsBold, fsItalic, fsUnderline, fsStrikeOut
    void SetStyle(const QStringList &style);
    int Charset() const { return FCharset; }
    void SetCharset(int charset) { FCharset = charset; }
    QString Pitch() const { return FPitch; }
    void SetPitch(const QString &pitch) { FPitch = pitch; }

    void Assign(const TFont &other);
    QFont ToQFont(const QFont &base) const;
    // Called after every change (the owning control applies it).
    std::function<void()> OnChange;

private:
    void Changed();
    QString FName = QStringLiteral("Tahoma");
    int FSize = 8;
    TColor FColor = clWindowText;
    QStringList FStyle;
    int FCharset = 1;
    QString FPitch = QStringLiteral("fpDefault");
};

// A picture of a TImage or a glyph of a button: the bytes as loaded and
// the pixmap read from them (PNG, BMP, ICO, JPEG; the form stream's class
// name prefix is removed first).
class TPicture : public TPersistent
{
    FORMS_CLASS_INFO(TPicture)

public:
    TPicture();
    ~TPicture() override;
    // Data of a form stream: a length-prefixed class name ("TPngImage",
    // "TBitmap", ...) and the image, or for glyphs the bitmap alone.
    bool LoadFromStreamData(const QByteArray &data);
    bool LoadFromFile(const QString &fileName);
    const QPixmap &Pixmap() const { return FPixmap; }
    bool Empty() const { return FPixmap.isNull(); }
    int Width() const { return FPixmap.width(); }
    int Height() const { return FPixmap.height(); }
    void Clear();
    // Written through a temporary file renamed into place (format by extension).
    bool SaveToFile(const QString &fileName, QString *error = nullptr) const;
    // The picture as a bitmap to draw on; drawing on it changes the picture.
    TBitmap &Bitmap();
    std::function<void()> OnChange;

private:
    void SetFromBitmap();
    QPixmap FPixmap;
    std::unique_ptr<TBitmap> FBitmap;
    bool FSyncing = false;
};

} // namespace forms
