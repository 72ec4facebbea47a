// Decoding in the code pages of the suite. The first byte picks the
// encoding (stateful and multi-byte ones among them); the rest is decoded
// whole and through a piece decoder, and the text encoded back.
#include "FuzzInput.h"
#include "util/CodePageUtils.h"

#include <iterator>

namespace {

const TTextEncoding &PickEncoding(uint8_t selector)
{
    static const TTextEncoding encodings[] = {
        TTextEncoding(), // the mark, else ANSI
        TTextEncoding::ansi(),
        TTextEncoding::utf8(),
        TTextEncoding::utf16LE(),
        TTextEncoding::utf16BE(),
        TTextEncoding::named("ISO-2022-CN-EXT"),
        TTextEncoding::named("CP932"),
        TTextEncoding::named("ISO-2022-JP-3"),
        TTextEncoding::named("GB18030"),
        TTextEncoding::named("BIG5-HKSCS"),
        TTextEncoding::named("UTF-7"),
        TTextEncoding::named("CP1251"),
        TTextEncoding::named("EUC-KR"),
        TTextEncoding::named("CP850"),
    };
    return encodings[selector % std::size(encodings)];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const TTextEncoding &encoding = PickEncoding(data[0]);
    const QByteArray bytes = FuzzBytes(data + 1, size - 1);
    const QString text = DecodeText(bytes, encoding);
    TTextDecoder decoder(encoding.kind == TTextEncoding::None ? DetectEncoding(bytes) : encoding);
    decoder.Decode(bytes.constData(), bytes.size());
    decoder.Decode(bytes.constData(), bytes.size() / 2);
    QString unencodable;
    EncodeText(text, encoding, &unencodable);
    return 0;
}
