/*
 * Turns colour names and numbers into TColor values and back, and keeps the fonts and pictures of
 * script forms in a shape Qt can draw. Both colour directions search the same name table. Fonts
 * and pictures report changes through an OnChange callback, which may be unset. A picture's pixmap
 * is the master copy: the bitmap handed out for drawing is refilled from it and writes its changes
 * back, with a flag that keeps the two directions from feeding each other.
 */
#include "platform/forms/Graphics.h"

#include "platform/forms/Canvas.h"

#include <QFileInfo>
#include <QImage>

#include <vector>

namespace forms {

namespace {

struct TColorName {
    TColor Color;
    const char *Name;
};

// The order matters: ColorToString takes the first entry with a matching value, so a second
// spelling of a colour belongs after its main one. The text clForm is read as clBtnFace, and that
// value is written back as clBtnFace.
constexpr TColorName ColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"}, {0xF0CAA6, "clSkyBlue"}, {0xF0FBFF, "clCream"}, {0xA4A0A0, "clMedGray"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"}, {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"}, {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"}, {clNone, "clNone"}, {clDefault, "clDefault"},
    // Lazarus spellings of system colours.
    {clBtnHighlight, "clBtnHilight"}, {clBtnFace, "clForm"},
};

} // namespace

// Names are tried first, then hexadecimal after $ or 0x, then decimal. The output is written only
// on success, so a caller's default survives unreadable text.
bool TextToColor(const QString &text, TColor &color)
{
    const QString t = text.trimmed();
    for (const TColorName &n : ColorNames)
        if (SameName(t, QString::fromLatin1(n.Name))) {
            color = n.Color;
            return true;
        }
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok);
    // The range spans both signed and unsigned 32-bit notation, since system colours may be
    // written as negative numbers. For example, -1 passes and the cast below turns it into
    // 0xFFFFFFFF, while 4294967296 is refused.
    if (!ok || v < INT32_MIN || v > qint64(UINT32_MAX))
        return false;
    color = TColor(quint32(v));
    return true;
}

QString ColorToString(TColor color)
{
    for (const TColorName &n : ColorNames)
        if (n.Color == color)
            return QLatin1String(n.Name);
    // Eight digits with leading zeros: 0x123456, which has no name, becomes $00123456, with blue
    // 12, green 34 and red 56.
    return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

TColor StringToColor(const QString &text)
{
    TColor c = clBlack;
    return TextToColor(text, c) ? c : clBlack;
}

QColor ToQColor(TColor color)
{
    // These two stand for no particular colour, so they must be caught before ColorToRGB; callers
    // can test the result with isValid().
    if (color == clNone || color == clDefault)
        return QColor();
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// ---- TFont

TFont::TFont() = default;

// Setters call this even when the new value equals the old one, so a handler must not set the same
// font again without a guard of its own.
void TFont::Changed()
{
    if (OnChange)
        OnChange();
}

void TFont::SetName(const QString &name)
{
    FName = name;
    Changed();
}

void TFont::SetSize(int size)
{
    FSize = size;
    Changed();
}

// Converts pixels at 96 ppi to points, rounding to the nearest. Height -11 gives (11 * 72 + 48) /
// 96 = 8 points; height 16 is first reduced to 12 and gives 9. The 64-bit arithmetic keeps the
// negation and the products from overflowing, and the result is capped at 4096.
void TFont::SetHeight(int height)
{
    // Negative: character height; positive: cell height (a little larger).
    const qint64 h = height < 0 ? -qint64(height) : qint64(height) * 8 / 10;
    FSize = int(std::min<qint64>((h * 72 + 48) / 96, 4096));
    Changed();
}

void TFont::SetColor(TColor color)
{
    FColor = color;
    Changed();
}

void TFont::SetStyle(const QStringList &style)
{
    FStyle = style;
    Changed();
}

// Copies the fields directly instead of going through the setters, so listeners hear of one change
// and never see a half-copied font. The target keeps its own OnChange.
void TFont::Assign(const TFont &other)
{
    FName = other.FName;
    FSize = other.FSize;
    FColor = other.FColor;
    FStyle = other.FStyle;
    FCharset = other.FCharset;
    FPitch = other.FPitch;
    Changed();
}

QFont TFont::ToQFont(const QFont &base) const
{
    // The base font supplies whatever this font leaves open. The three names tested below keep the
    // base family, and a size of zero or less keeps the base size.
    QFont f = base;
    if (!FName.isEmpty() && !SameName(FName, u"default") && !SameName(FName, u"MS Sans Serif")
        && !SameName(FName, u"Tahoma"))
        f.setFamily(FName);
    if (FSize > 0)
        f.setPointSize(std::min(FSize, 400));
    // The four style flags are set in both directions, so a bold base font becomes regular unless
    // fsBold is listed.
    f.setBold(FStyle.contains(QStringLiteral("fsBold"), Qt::CaseInsensitive));
    f.setItalic(FStyle.contains(QStringLiteral("fsItalic"), Qt::CaseInsensitive));
    f.setUnderline(FStyle.contains(QStringLiteral("fsUnderline"), Qt::CaseInsensitive));
    f.setStrikeOut(FStyle.contains(QStringLiteral("fsStrikeOut"), Qt::CaseInsensitive));
    return f;
}

void TFont::RegisterClass()
{
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TFont"), QString());
    AddProp<TFont>(ci, QStringLiteral("Name"), TPropType::String, [](TFont *f) { return QVariant(f->Name()); },
                   [](TFont *f, const QVariant &v) { f->SetName(v.toString()); });
    AddProp<TFont>(ci, QStringLiteral("Size"), TPropType::Integer, [](TFont *f) { return QVariant(f->Size()); },
                   [](TFont *f, const QVariant &v) { f->SetSize(v.toInt()); });
    AddProp<TFont>(ci, QStringLiteral("Height"), TPropType::Integer,
                   [](TFont *f) { return QVariant(f->Height()); },
                   [](TFont *f, const QVariant &v) { f->SetHeight(v.toInt()); });
    AddProp<TFont>(ci, QStringLiteral("Color"), TPropType::Color,
                   [](TFont *f) { return QVariant(quint32(f->Color())); },
                   [](TFont *f, const QVariant &v) { f->SetColor(v.toUInt()); });
    AddProp<TFont>(ci, QStringLiteral("Style"), TPropType::Set, [](TFont *f) { return QVariant(f->Style()); },
                   [](TFont *f, const QVariant &v) { f->SetStyle(v.toStringList()); },
                   {QStringLiteral("fsBold"), QStringLiteral("fsItalic"), QStringLiteral("fsUnderline"),
                    QStringLiteral("fsStrikeOut")});
    AddStoredProp(ci, QStringLiteral("Charset"), TPropType::String, QStringLiteral("DEFAULT_CHARSET"));
    AddProp<TFont>(ci, QStringLiteral("Pitch"), TPropType::String, [](TFont *f) { return QVariant(f->Pitch()); },
                   [](TFont *f, const QVariant &v) { f->SetPitch(v.toString()); });
    // Quality is accepted and dropped, so form text that sets it still loads; reading it gives an
    // empty string.
    AddProp<TFont>(ci, QStringLiteral("Quality"), TPropType::String, [](TFont *) { return QVariant(QString()); },
                   [](TFont *, const QVariant &) {});
}

// ---- TPicture

TPicture::TPicture() = default;
// Defaulted here and not in the header, because destroying the unique_ptr needs the full TBitmap
// type, which the header only declares.
TPicture::~TPicture() = default;

// The returned reference belongs to the picture and stays valid as long as the picture does. Each
// call outside a sync refills the bitmap from the pixmap, so an image loaded since the last call
// shows up in it.
TBitmap &TPicture::Bitmap()
{
    if (!FBitmap) {
        FBitmap = std::make_unique<TBitmap>();
        FBitmap->OnChange = [this] { SetFromBitmap(); };
    }
    if (!FSyncing) {
        // While the flag is set, a change notice raised by filling the bitmap is ignored by
        // SetFromBitmap. Without it, handing out the bitmap could count as a change to the
        // picture.
        FSyncing = true;
        FBitmap->SetImage(FPixmap.toImage());
        FSyncing = false;
    }
    return *FBitmap;
}

void TPicture::SetFromBitmap()
{
    if (FSyncing)
        return;
    FPixmap = QPixmap::fromImage(FBitmap->Image());
    if (OnChange)
        OnChange();
}

// Goes through a temporary bitmap so that the method can stay const and the shared drawing bitmap
// is not touched.
bool TPicture::SaveToFile(const QString &fileName, QString *error) const
{
    TBitmap b;
    b.SetImage(FPixmap.toImage());
    return b.SaveToFile(fileName, error);
}

// Tries each possible start of the image in turn and takes the first that decodes. On failure the
// old picture stays and OnChange is not called.
bool TPicture::LoadFromStreamData(const QByteArray &data)
{
    // The image may follow a class name with its length byte in front
    // ("\x09TPngImage"), and bitmap data carries a 4-byte length first.
    std::vector<QByteArray> candidates;
    if (!data.isEmpty()) {
        const int n = quint8(data[0]);
        // For "\x09TPngImage" n is 9, so the image starts at byte 10, or at byte 14 when a 4-byte
        // length follows the name. The limit of 64 also keeps plain BMP and PNG data out, as their
        // first bytes are 66 and 137.
        if (n > 0 && n < 64 && data.size() > n + 1 && data[1] == 'T') {
            candidates.push_back(data.mid(n + 1));
            candidates.push_back(data.mid(n + 5));
        }
        // The unprefixed forms are added even when a class name seemed present, in case a length
        // field merely looked like one.
        candidates.push_back(data);
        candidates.push_back(data.mid(4));
    }
    QImage image;
    for (const QByteArray &c : candidates)
        if (!c.isEmpty() && image.loadFromData(c)) {
            FPixmap = QPixmap::fromImage(image);
            if (OnChange)
                OnChange();
            return true;
        }
    return false;
}

bool TPicture::LoadFromFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    QImage image;
    // Directories and missing files are refused before decoding, and the canonical path resolves
    // links. A failed load leaves the current picture in place.
    if (!info.isFile() || !image.load(info.canonicalFilePath()))
        return false;
    FPixmap = QPixmap::fromImage(image);
    if (OnChange)
        OnChange();
    return true;
}

void TPicture::Clear()
{
    FPixmap = QPixmap();
    if (OnChange)
        OnChange();
}

void TPicture::RegisterClass()
{
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TPicture"), QString());
    // Width and Height get no setter, as they follow from the loaded image.
    AddProp<TPicture>(ci, QStringLiteral("Width"), TPropType::Integer,
                      [](TPicture *p) { return QVariant(p->Width()); });
    AddProp<TPicture>(ci, QStringLiteral("Height"), TPropType::Integer,
                      [](TPicture *p) { return QVariant(p->Height()); });
    AddObjectProp<TPicture>(ci, QStringLiteral("Bitmap"), [](TPicture *p) { return &p->Bitmap(); }).ObjectClass =
        QStringLiteral("TBitmap");
}

} // namespace forms
