// The non-visual classes offered to scripts: constructors and methods of
// pens, brushes, canvases and bitmaps, streams, INI files and the
// clipboard, with the types, constants and functions they need.
#include "platform/forms/Canvas.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ScriptBindingInternal.h"
#include "platform/forms/ScriptIniFiles.h"
#include "platform/forms/Streams.h"
#include "platform/pascalscript/PSEngine.h"
#include "util/StringList.h"

namespace forms {

using pscript::TPSCallArgs;
using pscript::TPSValue;

namespace {

// Runs f and turns the errors of streams into script exceptions.
template <class F>
void Guard(F f)
{
    // Only EStreamError is converted. Anything else f throws, such as the EPSError NativeOf raises
    // for a wrong class, passes through unchanged. A value that f produces is discarded, so
    // callers hand results out through a variable captured by reference.
    try {
        f();
    } catch (const EStreamError &e) {
        // The native error's class name becomes the class of the script exception, so a script can
        // catch it by that name. RegisterImportMethods registers EStreamError and descendants of
        // it for this.
        throw pscript::EPSError(QLatin1String(e.ClassName), e.Message);
    }
}

// Reads the fields by position, in the order of the TRect declaration: left, top, right, bottom. A
// value that is no record, or has fewer than four fields, yields an empty QRect instead of an
// error.
QRect RectArg(const TPSValue &v)
{
    const pscript::ArrObj *r = v.deref().arr();
    if (!r || r->v.size() < 4)
        return QRect();
    return TCanvas::FromCorners(int(r->v[0].toInt()), int(r->v[1].toInt()), int(r->v[2].toInt()),
                                int(r->v[3].toInt()));
}

// Fills the slots in the order that the TRect type declares and RectArg reads, so the three must
// change together. The corners are not sorted: Rect(10, 20, 5, 8) keeps Left 10 and Right 5.
TPSValue MakeRect(int64_t l, int64_t t, int64_t r, int64_t b)
{
    TPSValue v = pscript::makeRec(4);
    // The slots are written through a reference into v, so v itself carries the numbers when it is
    // returned.
    pscript::ArrObj &a = pscript::mutableRec(v);
    a.v[0] = TPSValue::Int(l);
    a.v[1] = TPSValue::Int(t);
    a.v[2] = TPSValue::Int(r);
    a.v[3] = TPSValue::Int(b);
    return v;
}

// Slot 0 is X and slot 1 is Y, as the TPoint type declares them and PointsArg reads them back.
TPSValue MakePoint(int64_t x, int64_t y)
{
    TPSValue v = pscript::makeRec(2);
    pscript::ArrObj &a = pscript::mutableRec(v);
    a.v[0] = TPSValue::Int(x);
    a.v[1] = TPSValue::Int(y);
    return v;
}

// Elements that are no record of at least two fields are skipped, so the result can be shorter
// than the script's array. A value that is no array gives an empty list. The points (1, 2) and (3,
// 4) come out as two QPoints in the same order.
QList<QPoint> PointsArg(const TPSValue &v)
{
    QList<QPoint> points;
    if (const pscript::ArrObj *arr = v.deref().arr())
        for (const TPSValue &p : arr->v)
            if (const pscript::ArrObj *xy = p.deref().arr(); xy && xy->v.size() >= 2)
                points << QPoint(int(xy->v[0].toInt()), int(xy->v[1].toInt()));
    return points;
}

::TStringList &ListArg(TPSCallArgs &a, int i)
{
    ::TStringList *l = pscript::stringListOf(a[i]);
    // Raising here lets callers use the returned reference without a check of their own.
    if (!l)
        AccessViolation();
    return *l;
}

// The image of a bitmap or picture passed where a graphic is expected.
QImage GraphicImage(TPSCallArgs &a, int i)
{
    // Unwrap returns null for nil and for destroyed components, and dynamic_cast of null is null
    // again. Those cases therefore fall through both tests to the access violation, as does any
    // native object that is neither a bitmap nor a picture, such as a font.
    TPersistent *p = BindingOf(a).Unwrap(a[i]);
    if (auto *b = dynamic_cast<TBitmap *>(p))
        return b->Image();
    if (auto *pic = dynamic_cast<TPicture *>(p))
        return pic->Pixmap().toImage();
    // No return value is needed after this call because AccessViolation is declared noreturn.
    AccessViolation();
}

// Common last step of the INI methods that write or erase. The caller changes ini.Ini() first and
// passes in whether the value was accepted. A refused value raises an exception at once, and
// Changed is not called for it.
void IniChanged(TCustomIniFile &ini, bool stored)
{
    if (!stored)
        throw pscript::EPSError(QStringLiteral("EIniFileException"),
                                QStringLiteral("Line breaks cannot be stored in an INI file"));
    // The change was made in ini.Ini() before this call and is not undone here when Changed fails.
    // The script gets the file name and the reason in the message.
    QString error;
    if (!ini.Changed(error))
        throw pscript::EPSError(QStringLiteral("EIniFileException"),
                                QStringLiteral("Unable to write to %1: %2").arg(ini.FileName(), error));
}

} // namespace

// The helper lambdas below capture s and classes by reference, which is fine because they run only
// during this call. The functions handed to the script run later, so they must capture by value,
// as [=] and [make] do. The [&] lambdas inside Guard are run before their enclosing function
// returns.
void RegisterImportMethods(pscript::TPSScript &s, TScriptClasses &classes)
{
    // operator[] adds a null entry for a class that is not in the map, so the form classes must
    // already be registered in classes when this function is called.
    auto cls = [&](const char *name) { return classes.Classes[FindFormClass(QLatin1String(name))]; };
    // The parameter order in decl fixes the indexes that fn uses: the first parameter is a.Int(0),
    // a.Str(0) or a[0]. Changing a declaration means changing the indexes in its function as well.
    auto M = [&](const char *className, const char *decl, pscript::HostFn fn) {
        s.RegisterMethod(cls(className), QLatin1String(decl), std::move(fn));
    };
    auto P = [&](const char *className, const char *decl, pscript::HostFn get, pscript::HostFn set = nullptr) {
        s.RegisterProperty(cls(className), QLatin1String(decl), std::move(get), std::move(set));
    };
    auto F = [&](const char *decl, pscript::HostFn fn) { s.RegisterFunction(QLatin1String(decl), std::move(fn)); };
    auto C = [&](const char *name, const char *type, qint64 v) {
        s.RegisterConst(QLatin1String(name), QLatin1String(type), TPSValue::Int(v));
    };
    // A constructor making the native object of the script object.
    auto Ctor = [&](const char *className, const char *decl, std::function<TPersistent *(TPSCallArgs &)> make) {
        // make runs inside Guard, so a stream error thrown while the native object is being
        // constructed reaches the script as an exception and Adopt is never called. On success
        // Adopt ties the new object to Self, and the script object frees it.
        M(className, decl, [make](TPSCallArgs &a) { Guard([&] { BindingOf(a).Adopt(a.Self(), make(a)); }); });
    };

    // Exceptions of streams and INI files (EFOpenError is the engine's).
    s.RegisterClass(QStringLiteral("EStreamError"), QStringLiteral("Exception"));
    // The ancestor is registered before these three because they name it. A script handler for
    // EStreamError catches them too, but not EResNotFound or EIniFileException, which descend
    // directly from Exception.
    for (const char *e : {"EFCreateError", "EReadError", "EWriteError"})
        s.RegisterClass(QLatin1String(e), QStringLiteral("EStreamError"));
    s.RegisterClass(QStringLiteral("EResNotFound"), QStringLiteral("Exception"));
    s.RegisterClass(QStringLiteral("EIniFileException"), QStringLiteral("Exception"));

    // ---- graphics
    s.RegisterType(QStringLiteral("TPoint"), QStringLiteral("record X, Y: Integer; end"));
    // The record types come before the functions and methods whose declarations mention them.
    s.RegisterType(QStringLiteral("TRect"), QStringLiteral("record Left, Top, Right, Bottom: Integer; end"));
    F("function Rect(ALeft, ATop, ARight, ABottom: Integer): TRect;",
      [](TPSCallArgs &a) { a.SetResult(MakeRect(a.Int(0), a.Int(1), a.Int(2), a.Int(3))); });
    // Turns a size into corners: Bounds(10, 20, 30, 40) gives Left 10, Top 20, Right 10 + 30 = 40
    // and Bottom 20 + 40 = 60.
    F("function Bounds(ALeft, ATop, AWidth, AHeight: Integer): TRect;", [](TPSCallArgs &a) {
        a.SetResult(MakeRect(a.Int(0), a.Int(1), a.Int(0) + a.Int(2), a.Int(1) + a.Int(3)));
    });
    F("function Point(AX, AY: Integer): TPoint;", [](TPSCallArgs &a) { a.SetResult(MakePoint(a.Int(0), a.Int(1))); });
    Ctor("TPen", "constructor Create;", [](TPSCallArgs &) { return new TPen; });
    Ctor("TBrush", "constructor Create;", [](TPSCallArgs &) { return new TBrush; });
    Ctor("TFont", "constructor Create;", [](TPSCallArgs &) { return new TFont; });
    Ctor("TPicture", "constructor Create;", [](TPSCallArgs &) { return new TPicture; });
    Ctor("TBitmap", "constructor Create;", [](TPSCallArgs &) { return new TBitmap; });
    // Both sides go through NativeOf, so a nil source raises an access violation and an object of
    // another class raises EInvalidCast before anything is copied.
    M("TFont", "procedure Assign(Source: TFont);",
      [](TPSCallArgs &a) { NativeSelf<TFont>(a)->Assign(*NativeOf<TFont>(a.Obj(0))); });

    // Looks the native canvas up again on every call instead of keeping a pointer, because Native
    // is cleared when the object is destroyed. A call after that raises an access violation.
    auto canvas = [](TPSCallArgs &a) { return NativeSelf<TCanvas>(a); };
    auto I = [](TPSCallArgs &a, int i) { return int(a.Int(i)); };
    M("TCanvas", "procedure MoveTo(X, Y: Integer);", [=](TPSCallArgs &a) { canvas(a)->MoveTo(I(a, 0), I(a, 1)); });
    M("TCanvas", "procedure LineTo(X, Y: Integer);", [=](TPSCallArgs &a) { canvas(a)->LineTo(I(a, 0), I(a, 1)); });
    M("TCanvas", "procedure Rectangle(X1, Y1, X2, Y2: Integer);", [=](TPSCallArgs &a) {
        canvas(a)->Rectangle(TCanvas::FromCorners(I(a, 0), I(a, 1), I(a, 2), I(a, 3)));
    });
    M("TCanvas", "procedure Ellipse(X1, Y1, X2, Y2: Integer);", [=](TPSCallArgs &a) {
        canvas(a)->Ellipse(TCanvas::FromCorners(I(a, 0), I(a, 1), I(a, 2), I(a, 3)));
    });
    M("TCanvas", "procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer);", [=](TPSCallArgs &a) {
        canvas(a)->RoundRect(TCanvas::FromCorners(I(a, 0), I(a, 1), I(a, 2), I(a, 3)), I(a, 4), I(a, 5));
    });
    M("TCanvas", "procedure FillRect(const Rect: TRect);", [=](TPSCallArgs &a) { canvas(a)->FillRect(RectArg(a[0])); });
    M("TCanvas", "procedure FrameRect(const Rect: TRect);",
      [=](TPSCallArgs &a) { canvas(a)->FrameRect(RectArg(a[0])); });
    M("TCanvas", "procedure Polygon(const Points: array of TPoint);",
      [=](TPSCallArgs &a) { canvas(a)->Polygon(PointsArg(a[0])); });
    M("TCanvas", "procedure Polyline(const Points: array of TPoint);",
      [=](TPSCallArgs &a) { canvas(a)->Polyline(PointsArg(a[0])); });
    M("TCanvas", "procedure TextOut(X, Y: Integer; const Text: string);",
      [=](TPSCallArgs &a) { canvas(a)->TextOut(I(a, 0), I(a, 1), a.Str(2)); });
    // The rectangle is a single argument despite its four fields, so X and Y are arguments 1 and 2
    // and the text is argument 3.
    M("TCanvas", "procedure TextRect(Rect: TRect; X, Y: Integer; const Text: string);",
      [=](TPSCallArgs &a) { canvas(a)->TextRect(RectArg(a[0]), I(a, 1), I(a, 2), a.Str(3)); });
    M("TCanvas", "function TextWidth(const Text: string): Integer;",
      [=](TPSCallArgs &a) { a.SetResult(TPSValue::Int(canvas(a)->TextWidth(a.Str(0)))); });
    M("TCanvas", "function TextHeight(const Text: string): Integer;",
      [=](TPSCallArgs &a) { a.SetResult(TPSValue::Int(canvas(a)->TextHeight(a.Str(0)))); });
    M("TCanvas", "procedure Draw(X, Y: Integer; Graphic: TGraphic);",
      [=](TPSCallArgs &a) { canvas(a)->Draw(I(a, 0), I(a, 1), GraphicImage(a, 2)); });
    M("TCanvas", "procedure StretchDraw(const Rect: TRect; Graphic: TGraphic);",
      [=](TPSCallArgs &a) { canvas(a)->StretchDraw(RectArg(a[0]), GraphicImage(a, 1)); });
    // The two indexes come first, so the colour being assigned is argument 2. Reading goes through
    // qint32, so a colour with the top bit set appears negative: $80000005 reads as -2147483643.
    // Writing goes through quint32, which restores the same bits.
    P("TCanvas", "Pixels[X, Y: Integer]: TColor",
      [=](TPSCallArgs &a) { a.SetResult(TPSValue::Int(qint32(canvas(a)->Pixel(I(a, 0), I(a, 1))))); },
      [=](TPSCallArgs &a) { canvas(a)->SetPixel(I(a, 0), I(a, 1), TColor(quint32(a.Int(2)))); });
    // There is no separate setter on the canvas side: assigning PenPos is the same as calling
    // MoveTo with its two fields.
    P("TCanvas", "PenPos: TPoint",
      [=](TPSCallArgs &a) { a.SetResult(MakePoint(canvas(a)->PenPos().x(), canvas(a)->PenPos().y())); },
      [=](TPSCallArgs &a) {
          const pscript::ArrObj *p = a[0].arr();
          // A value without two fields leaves the pen where it is.
          if (p && p->v.size() >= 2)
              canvas(a)->MoveTo(int(p->v[0].toInt()), int(p->v[1].toInt()));
      });

    // TBitmap reports a failure by its result and a text, not by EStreamError, so Guard would not
    // help here and the exception is raised by hand.
    auto loadImage = [](TPSCallArgs &a, TBitmap &b) {
        QString error;
        if (!b.LoadFromFile(a.Str(0), &error))
            throw pscript::EPSError(QStringLiteral("EFOpenError"), error);
    };
    // Counterpart of loadImage for writing; a failure appears as EFCreateError, which a script can
    // also catch as EStreamError.
    auto saveImage = [](TPSCallArgs &a, const TBitmap &b) {
        QString error;
        if (!b.SaveToFile(a.Str(0), &error))
            throw pscript::EPSError(QStringLiteral("EFCreateError"), error);
    };
    M("TBitmap", "procedure LoadFromFile(const FileName: string);",
      [=](TPSCallArgs &a) { loadImage(a, *NativeSelf<TBitmap>(a)); });
    M("TBitmap", "procedure SaveToFile(const FileName: string);",
      [=](TPSCallArgs &a) { saveImage(a, *NativeSelf<TBitmap>(a)); });
    M("TBitmap", "procedure SetSize(AWidth, AHeight: Integer);",
      [](TPSCallArgs &a) { NativeSelf<TBitmap>(a)->SetSize(int(a.Int(0)), int(a.Int(1))); });
    M("TBitmap", "procedure LoadFromStream(Stream: TStream);", [](TPSCallArgs &a) {
        TStream *st = NativeOf<TStream>(a.Obj(0));
        QByteArray data;
        // Only the reading can raise a stream error, so data is declared outside and filled
        // through the capture. Bytes that arrive but do not decode as an image are reported
        // separately below, as EReadError.
        Guard([&] { data = st->ReadAll(); });
        if (!NativeSelf<TBitmap>(a)->LoadFromData(data))
            throw pscript::EPSError(QStringLiteral("EReadError"), QStringLiteral("The stream holds no image"));
    });
    M("TBitmap", "procedure SaveToStream(Stream: TStream);", [](TPSCallArgs &a) {
        // The image is encoded completely in memory before the stream is looked up, and then goes
        // out in a single WriteBuffer.
        const QByteArray data = NativeSelf<TBitmap>(a)->SaveToData();
        TStream *st = NativeOf<TStream>(a.Obj(0));
        Guard([&] { st->WriteBuffer(data.constData(), data.size()); });
    });
    // Accepts a bitmap or a picture, since GraphicImage handles both. Assigning nil raises an
    // access violation; it does not clear the bitmap.
    M("TBitmap", "procedure Assign(Source: TGraphic);",
      [](TPSCallArgs &a) { NativeSelf<TBitmap>(a)->SetImage(GraphicImage(a, 0)); });
    M("TPicture", "procedure LoadFromFile(const FileName: string);", [](TPSCallArgs &a) {
        // This call hands back no error text, so the message is built from the file name.
        if (!NativeSelf<TPicture>(a)->LoadFromFile(a.Str(0)))
            throw pscript::EPSError(QStringLiteral("EFOpenError"),
                                    QStringLiteral("Cannot read image \"%1\"").arg(a.Str(0)));
    });
    M("TPicture", "procedure SaveToFile(const FileName: string);", [](TPSCallArgs &a) {
        QString error;
        if (!NativeSelf<TPicture>(a)->SaveToFile(a.Str(0), &error))
            throw pscript::EPSError(QStringLiteral("EFCreateError"), error);
    });
    // The source image is set on the picture's own bitmap, whichever of the two kinds of graphic
    // it came from.
    M("TPicture", "procedure Assign(Source: TGraphic);",
      [](TPSCallArgs &a) { NativeSelf<TPicture>(a)->Bitmap().SetImage(GraphicImage(a, 0)); });

    // ---- streams
    C("soFromBeginning", "Word", 0);
    // Seek below passes Origin on as a plain number, so these values must match the ones
    // TStream::Seek expects.
    C("soFromCurrent", "Word", 1);
    C("soFromEnd", "Word", 2);
    C("fmOpenRead", "Word", TFileStream::fmOpenRead);
    C("fmOpenWrite", "Word", TFileStream::fmOpenWrite);
    C("fmOpenReadWrite", "Word", TFileStream::fmOpenReadWrite);
    C("fmCreate", "Word", TFileStream::fmCreate);
    C("fmShareCompat", "Word", 0);
    // The sharing values lie in bits 4 to 6 and leave the low four bits clear, so a script can
    // combine one with an open mode by "or". TFileStream receives the combined number as it is.
    C("fmShareExclusive", "Word", 0x10);
    C("fmShareDenyWrite", "Word", 0x20);
    C("fmShareDenyRead", "Word", 0x30);
    C("fmShareDenyNone", "Word", 0x40);
    // Casting to the base class lets the methods registered for TStream work on file, memory,
    // string and resource streams alike.
    auto stream = [](TPSCallArgs &a) { return NativeSelf<TStream>(a); };
    // Buffers are AnsiStrings of bytes; Count is clipped to what there is.
    M("TStream", "function Read(var Buffer: AnsiString; Count: Longint): Longint;", [=](TPSCallArgs &a) {
        // With Size 100, Position 90 and Count 25, ten bytes are allocated; a negative Count gives
        // none. The inner max keeps the upper bound from falling below 0 when the position is past
        // the end, since std::clamp needs ordered bounds. Clipping first also keeps a huge Count
        // from allocating a huge buffer.
        QByteArray bytes(std::clamp<qint64>(a.Int(1), 0, std::max<qint64>(0, stream(a)->Size() - stream(a)->Position())),
                         Qt::Uninitialized);
        // The buffer starts uninitialized, so it is cut to the number of bytes really read before
        // the script can see it.
        Guard([&] { bytes.truncate(int(stream(a)->Read(bytes.data(), bytes.size()))); });
        // Buffer is a var parameter: the script's string is replaced, and its new length equals
        // the function result. If the read raises, the old string stays.
        a[0] = TPSValue::AStr(bytes);
        a.SetResult(TPSValue::Int(bytes.size()));
    });
    M("TStream", "function Write(const Buffer: AnsiString; Count: Longint): Longint;", [=](TPSCallArgs &a) {
        const QByteArray bytes = a[0].toAnsi();
        qint64 n = 0;
        // Count is limited to the bytes in the string, so Count 8 with a 5-byte buffer writes 5,
        // and a negative Count writes nothing. The result tells the script how many were written.
        Guard([&] { n = stream(a)->Write(bytes.constData(), std::clamp<qint64>(a.Int(1), 0, bytes.size())); });
        a.SetResult(TPSValue::Int(n));
    });
    M("TStream", "procedure ReadBuffer(var Buffer: AnsiString; Count: Longint);", [=](TPSCallArgs &a) {
        // Unlike Read, this does not shorten the request. With ten bytes left, Count 11 raises
        // EReadError before anything is allocated or read, and Buffer keeps its value. A negative
        // Count is treated as 0.
        const qint64 count = std::max<qint64>(0, a.Int(1));
        if (count > stream(a)->Size() - stream(a)->Position())
            throw pscript::EPSError(QStringLiteral("EReadError"), QStringLiteral("Stream read error"));
        QByteArray bytes(count, Qt::Uninitialized);
        Guard([&] { stream(a)->ReadBuffer(bytes.data(), count); });
        a[0] = TPSValue::AStr(bytes);
    });
    M("TStream", "procedure WriteBuffer(const Buffer: AnsiString; Count: Longint);", [=](TPSCallArgs &a) {
        const QByteArray bytes = a[0].toAnsi();
        // A Count beyond the end of the string raises before anything is written, where Write
        // would shorten it. This keeps WriteBuffer from reading past the bytes.
        if (a.Int(1) > bytes.size())
            throw pscript::EPSError(QStringLiteral("EWriteError"), QStringLiteral("Stream write error"));
        Guard([&] { stream(a)->WriteBuffer(bytes.constData(), std::max<qint64>(0, a.Int(1))); });
    });
    M("TStream", "function Seek(Offset: Int64; Origin: Word): Int64;",
      [=](TPSCallArgs &a) { a.SetResult(TPSValue::Int(stream(a)->Seek(a.Int(0), int(a.Int(1))))); });
    M("TStream", "function CopyFrom(Source: TStream; Count: Int64): Int64;", [=](TPSCallArgs &a) {
        TStream *source = NativeOf<TStream>(a.Obj(0));
        qint64 n = 0;
        Guard([&] { n = stream(a)->CopyFrom(*source, a.Int(1)); });
        a.SetResult(TPSValue::Int(n));
    });
    // The file is opened while make runs, so an EStreamError from opening it leaves the script's
    // constructor as an exception of the same class.
    Ctor("TFileStream", "constructor Create(const FileName: string; Mode: Word);",
         [](TPSCallArgs &a) { return new TFileStream(a.Str(0), int(a.Int(1))); });
    Ctor("TMemoryStream", "constructor Create;", [](TPSCallArgs &) { return new TMemoryStream; });
    auto memory = [](TPSCallArgs &a) { return NativeSelf<TMemoryStream>(a); };
    M("TMemoryStream", "procedure Clear;", [=](TPSCallArgs &a) { memory(a)->Clear(); });
    M("TMemoryStream", "procedure SetSize(NewSize: Int64);", [=](TPSCallArgs &a) {
        Guard([&] { memory(a)->SetSize(a.Int(0)); });
    });
    M("TMemoryStream", "procedure LoadFromFile(const FileName: string);",
      [=](TPSCallArgs &a) { Guard([&] { memory(a)->LoadFromFile(a.Str(0)); }); });
    M("TMemoryStream", "procedure SaveToFile(const FileName: string);",
      [=](TPSCallArgs &a) { Guard([&] { memory(a)->SaveToFile(a.Str(0)); }); });
    M("TMemoryStream", "procedure LoadFromStream(Stream: TStream);",
      [=](TPSCallArgs &a) { Guard([&] { memory(a)->LoadFromStream(*NativeOf<TStream>(a.Obj(0))); }); });
    M("TMemoryStream", "procedure SaveToStream(Stream: TStream);",
      [=](TPSCallArgs &a) { Guard([&] { memory(a)->SaveToStream(*NativeOf<TStream>(a.Obj(0))); }); });
    Ctor("TStringStream", "constructor Create(const AString: string);",
         [](TPSCallArgs &a) { return new TStringStream(a.Str(0)); });
    M("TStringStream", "function ReadString(Count: Longint): string;",
      [](TPSCallArgs &a) { a.SetResult(TPSValue::Str(NativeSelf<TStringStream>(a)->ReadString(a.Int(0)))); });
    M("TStringStream", "procedure WriteString(const AString: string);",
      [](TPSCallArgs &a) { Guard([&] { NativeSelf<TStringStream>(a)->WriteString(a.Str(0)); }); });
    // Instance is declared but not used: only the name, argument 1, and the type, argument 2,
    // reach the native stream.
    Ctor("TResourceStream", "constructor Create(Instance: LongWord; const ResName: string; ResType: LongWord);",
         [](TPSCallArgs &a) { return new TResourceStream(a.Str(1), quint32(a.Int(2))); });
    // A numeric ID is passed as a name made of "#" and the decimal number, so ResID 101 becomes
    // "#101".
    Ctor("TResourceStream", "constructor CreateFromID(Instance: LongWord; ResID: Integer; ResType: LongWord);",
         [](TPSCallArgs &a) { return new TResourceStream(QLatin1Char('#') + QString::number(a.Int(1)), quint32(a.Int(2))); });

    // ---- INI files
    Ctor("TIniFile", "constructor Create(const FileName: string);",
         [](TPSCallArgs &a) { return new TIniFile(a.Str(0)); });
    Ctor("TMemIniFile", "constructor Create(const FileName: string);",
         [](TPSCallArgs &a) { return new TMemIniFile(a.Str(0)); });
    // Casts to the common base, so the same functions serve TIniFile and TMemIniFile.
    auto ini = [](TPSCallArgs &a) { return NativeSelf<TCustomIniFile>(a); };
    M("TCustomIniFile", "function ReadString(const Section, Ident, Default: string): string;",
      [=](TPSCallArgs &a) { a.SetResult(TPSValue::Str(ini(a)->Ini().ReadString(a.Str(0), a.Str(1), a.Str(2)))); });
    M("TCustomIniFile", "function ReadInteger(const Section, Ident: string; Default: Longint): Longint;",
      [=](TPSCallArgs &a) { a.SetResult(TPSValue::Int(ini(a)->Ini().ReadInteger(a.Str(0), a.Str(1), int(a.Int(2))))); });
    M("TCustomIniFile", "function ReadBool(const Section, Ident: string; Default: Boolean): Boolean;",
      [=](TPSCallArgs &a) { a.SetResult(TPSValue::Bool(ini(a)->Ini().ReadBool(a.Str(0), a.Str(1), a.Bool(2)))); });
    M("TCustomIniFile", "function ReadFloat(const Section, Name: string; Default: Double): Double;",
      [=](TPSCallArgs &a) { a.SetResult(TPSValue::Float(ini(a)->Ini().ReadFloat(a.Str(0), a.Str(1), a.Float(2)))); });
    M("TCustomIniFile", "procedure WriteString(const Section, Ident, Value: string);", [=](TPSCallArgs &a) {
        // WriteString runs first, as the argument, and its result decides what IniChanged does. A
        // value with a line break is thus refused with an exception instead of damaging the line
        // structure. The other Write methods follow the same pattern.
        IniChanged(*ini(a), ini(a)->Ini().WriteString(a.Str(0), a.Str(1), a.Str(2)));
    });
    M("TCustomIniFile", "procedure WriteInteger(const Section, Ident: string; Value: Longint);", [=](TPSCallArgs &a) {
        IniChanged(*ini(a), ini(a)->Ini().WriteInteger(a.Str(0), a.Str(1), int(a.Int(2))));
    });
    M("TCustomIniFile", "procedure WriteBool(const Section, Ident: string; Value: Boolean);", [=](TPSCallArgs &a) {
        IniChanged(*ini(a), ini(a)->Ini().WriteBool(a.Str(0), a.Str(1), a.Bool(2)));
    });
    M("TCustomIniFile", "procedure WriteFloat(const Section, Name: string; Value: Double);", [=](TPSCallArgs &a) {
        // The number is stored as text with up to 15 significant digits and a decimal point
        // whatever the locale: 0.1 becomes "0.1" and 1/3 becomes "0.333333333333333".
        IniChanged(*ini(a), ini(a)->Ini().WriteString(a.Str(0), a.Str(1), QString::number(a.Float(2), 'g', 15)));
    });
    M("TCustomIniFile", "procedure ReadSection(const Section: string; Strings: TStrings);", [=](TPSCallArgs &a) {
        ::TStringList &l = ListArg(a, 1);
        // AddStrings appends, so without this the names would follow whatever the list already
        // held. ListArg has run before, so a nil list raises an access violation before the
        // section is read.
        l.Clear();
        l.AddStrings(ini(a)->Ini().ReadSection(a.Str(0)));
    });
    M("TCustomIniFile", "procedure ReadSections(Strings: TStrings);", [=](TPSCallArgs &a) {
        ::TStringList &l = ListArg(a, 0);
        l.Clear();
        l.AddStrings(ini(a)->Ini().Sections());
    });
    M("TCustomIniFile", "procedure ReadSectionValues(const Section: string; Strings: TStrings);",
      [=](TPSCallArgs &a) {
          ::TStringList &l = ListArg(a, 1);
          l.Clear();
          l.AddStrings(ini(a)->Ini().ReadSectionValues(a.Str(0)));
      });
    M("TCustomIniFile", "procedure EraseSection(const Section: string);", [=](TPSCallArgs &a) {
        // Erasing has no result to test, so true is passed on and only a failure of Changed can
        // raise the exception. DeleteKey works the same way.
        ini(a)->Ini().EraseSection(a.Str(0));
        IniChanged(*ini(a), true);
    });
    M("TCustomIniFile", "procedure DeleteKey(const Section, Ident: string);", [=](TPSCallArgs &a) {
        ini(a)->Ini().DeleteKey(a.Str(0), a.Str(1));
        IniChanged(*ini(a), true);
    });
    M("TCustomIniFile", "function SectionExists(const Section: string): Boolean;",
      [=](TPSCallArgs &a) { a.SetResult(TPSValue::Bool(ini(a)->Ini().SectionExists(a.Str(0)))); });
    M("TCustomIniFile", "function ValueExists(const Section, Ident: string): Boolean;",
      [=](TPSCallArgs &a) { a.SetResult(TPSValue::Bool(ini(a)->Ini().ValueExists(a.Str(0), a.Str(1)))); });
    M("TCustomIniFile", "procedure UpdateFile;", [=](TPSCallArgs &a) {
        QString error;
        // Calls UpdateFile directly instead of going through IniChanged, since no value was
        // changed, but reports a failure with the same exception class and wording.
        if (!ini(a)->UpdateFile(error))
            throw pscript::EPSError(QStringLiteral("EIniFileException"),
                                    QStringLiteral("Unable to write to %1: %2").arg(ini(a)->FileName(), error));
    });
    // Acts on the contents in memory without calling IniChanged, and so does SetStrings. A script
    // that wants the result in the file calls UpdateFile afterwards.
    M("TMemIniFile", "procedure Clear;", [=](TPSCallArgs &a) { ini(a)->Ini().Clear(); });
    M("TMemIniFile", "procedure GetStrings(List: TStrings);", [=](TPSCallArgs &a) {
        ::TStringList &l = ListArg(a, 0);
        l.Clear();
        // Hands over the whole INI text, sections included, in the form SetStrings takes back.
        l.SetText(ini(a)->Ini().Text());
    });
    M("TMemIniFile", "procedure SetStrings(List: TStrings);",
      [=](TPSCallArgs &a) { ini(a)->Ini().SetText(ListArg(a, 0).Text()); });

    // ---- clipboard
    C("CF_TEXT", "Word", TClipboard::CF_TEXT);
    C("CF_BITMAP", "Word", TClipboard::CF_BITMAP);
    C("CF_UNICODETEXT", "Word", TClipboard::CF_UNICODETEXT);
    // Wraps the one shared clipboard object. It goes through Wrap and not Adopt, because the
    // script did not create it and must not free it.
    F("function Clipboard: TClipboard;", [](TPSCallArgs &a) { a.SetResult(BindingOf(a).Wrap(&TClipboard::Instance())); });
    M("TClipboard", "function HasFormat(Format: Word): Boolean;",
      [](TPSCallArgs &a) { a.SetResult(TPSValue::Bool(NativeSelf<TClipboard>(a)->HasFormat(int(a.Int(0))))); });
    M("TClipboard", "procedure Clear;", [](TPSCallArgs &a) { NativeSelf<TClipboard>(a)->Clear(); });
    M("TClipboard", "procedure Open;", [](TPSCallArgs &a) { NativeSelf<TClipboard>(a)->Open(); });
    M("TClipboard", "procedure Close;", [](TPSCallArgs &a) { NativeSelf<TClipboard>(a)->Close(); });
    // Takes the image of a bitmap or picture; nil or any other object raises an access violation
    // before the clipboard is changed.
    M("TClipboard", "procedure Assign(Source: TGraphic);",
      [](TPSCallArgs &a) { NativeSelf<TClipboard>(a)->SetImage(GraphicImage(a, 0)); });
}

} // namespace forms
