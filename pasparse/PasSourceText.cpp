/*
 * Converts between byte encodings and UTF-16 without consulting the platform's locale or
 * conversion routines. A byte-order mark, when present, picks the decoder and overrides the code
 * page the caller names. Malformed UTF-8 input doesn't fail but yields U+FFFD, and decoding goes
 * on behind it. The UTF-8 decoder shares its surrogate-pair step with callers that append single
 * character codes, while the encoder reverses that step.
 */
#include "PasSourceText.h"

#include <cstdint>

namespace {

constexpr char16_t Replacement = 0xFFFD;

// Windows-1252 0x80..0x9F; the five unassigned bytes map to the C1 control
// of the same value, as the platform's own conversion does.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Folds ASCII letters only, which is enough for the code page names compared below.
std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return out;
}

} // namespace

// Values from 0xD800 to 0xDFFF are passed through unchanged, so two codes in a row can form a
// pair. Above 0xFFFF the value is split: 0x1F600 less 0x10000 is 0xF600, whose upper bits give
// 0xD83D and whose low ten bits give 0xDE00.
void AppendCodePoint(std::u16string &out, std::uint32_t code)
{
    if (code <= 0xFFFF) {
        out += char16_t(code);
    } else if (code <= 0x10FFFF) {
        code -= 0x10000;
        out += char16_t(0xD800 + (code >> 10));
        out += char16_t(0xDC00 + (code & 0x3FF));
    } else {
        out += char16_t(0xFFFD);
    }
}

// On false codePage is left untouched, so a default set by the caller survives.
bool SourceCodePageFromName(std::string_view name, TSourceCodePage &codePage)
{
    const std::string n = Lower(name);
    if (n == "windows-1252" || n == "cp1252" || n == "1252") {
        codePage = TSourceCodePage::Windows1252;
        return true;
    }
    if (n == "utf-8" || n == "utf8" || n == "65001") {
        codePage = TSourceCodePage::Utf8;
        return true;
    }
    return false;
}

// Each byte gives exactly one unit, so the result can be sized up front. Only 0x80 to 0x9F need
// the table; 0xE9, for instance, is U+00E9 already.
std::u16string DecodeWindows1252(std::string_view bytes)
{
    std::u16string out;
    out.resize(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? Cp1252High[b - 0x80] : char16_t(b);
    }
    return out;
}

std::u16string DecodeUtf8(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += char16_t(b);
            ++i;
            continue;
        }
        int more;
        // min is the smallest value that needs a sequence of this length; a smaller result was
        // encoded with too many bytes and is rejected below.
        std::uint32_t cp, min;
        // 0xC0 and 0xC1 could only start overlong forms and bytes above 0xF4 only values beyond
        // U+10FFFF, so they fall to the last branch along with stray continuation bytes.
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1; cp = b & 0x1F; min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2; cp = b & 0x0F; min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3; cp = b & 0x07; min = 0x10000;
        } else {
            out += Replacement;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        int k = 0;
        // Adds six bits per continuation byte: E2 82 AC goes from 2 to 0x82 to 0x20AC. The loop
        // stops in front of a byte that doesn't fit, and that byte is then read afresh, so E2 41
        // gives U+FFFD and "A".
        for (; k < more && j < n; ++k, ++j) {
            const unsigned char c = static_cast<unsigned char>(bytes[j]);
            if ((c & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (k < more || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // One replacement for the broken sequence; go on after the bytes
            // that were taken as part of it.
            out += Replacement;
            i = (j > i + 1) ? j : i + 1;
            continue;
        }
        AppendCodePoint(out, cp);
        i = j;
    }
    return out;
}

// Units are copied without checking surrogates; EncodeUtf8 deals with unpaired ones. The byte left
// over from an odd length becomes one U+FFFD.
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    std::u16string out;
    out.resize(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(bytes[2 * i]);
        const unsigned char b = static_cast<unsigned char>(bytes[2 * i + 1]);
        out[i] = bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
    }
    if (bytes.size() % 2)
        out += Replacement;
    return out;
}

TSourceMark DetectByteOrderMark(std::string_view bytes)
{
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return TSourceMark::Utf8;
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE")
        return TSourceMark::Utf16LE;
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF")
        return TSourceMark::Utf16BE;
    return TSourceMark::None;
}

std::u16string DecodeSourceBytes(std::string_view bytes, TSourceCodePage ansi)
{
    switch (DetectByteOrderMark(bytes)) {
    case TSourceMark::Utf8:
        return DecodeUtf8(bytes.substr(3));
    case TSourceMark::Utf16LE:
        return DecodeUtf16(bytes.substr(2), false);
    case TSourceMark::Utf16BE:
        return DecodeUtf16(bytes.substr(2), true);
    case TSourceMark::None:
        break;
    }
    // Reached only without a mark, so the caller's code page decides just for unmarked bytes.
    return ansi == TSourceCodePage::Utf8 ? DecodeUtf8(bytes) : DecodeWindows1252(bytes);
}

// Pairs are joined and lone surrogates replaced before encoding, so the result is valid UTF-8 for
// any input.
std::string EncodeUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()
            && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Reverses the split in AppendCodePoint: 0xD83D and 0xDE00 give 0x10000 + 0xF400 +
            // 0x200, which is 0x1F600. The second unit is used up here, hence the extra step of
            // the index.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = Replacement;
        }
        // The value's size sets the number of bytes, one to four. The first byte carries the top
        // bits and the length, each later one six bits: 0x20AC becomes E2 82 AC.
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}
