#include "Charsets.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace {

std::string Upper(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return s;
}

// Length of the UTF-8 sequence that starts with byte b (1 for a stray byte).
std::size_t SequenceLength(unsigned char b)
{
    if (b >= 0xF0)
        return 4;
    if (b >= 0xE0)
        return 3;
    if (b >= 0xC0)
        return 2;
    return 1;
}

} // namespace

bool DecodeWithIconv(std::string_view bytes, const std::string &charset, std::u16string &out)
{
    iconv_t cd = iconv_open("UTF-16LE", charset.c_str());
    if (cd == iconv_t(-1))
        return false;
    out.clear();
    char buffer[4096];
    const auto take = [&](const char *end) {
        for (const char *b = buffer; b + 1 < end; b += 2)
            out += char16_t(static_cast<unsigned char>(b[0]) | static_cast<unsigned char>(b[1]) << 8);
    };
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char *o = buffer;
        std::size_t oLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
        const int err = errno;
        take(o);
        if (rc == std::size_t(-1) && err != E2BIG) {
            // An invalid or incomplete sequence: one replacement, then go on
            // after its first byte. iconv may already have taken the bytes
            // (a shift code without a designation at the very end), so never
            // step past the end of the input.
            out += char16_t(0xFFFD);
            if (inLeft > 0) {
                ++in;
                --inLeft;
            }
        }
    }
    // The end of the input ends a stateful encoding's shift state too.
    for (;;) {
        char *o = buffer;
        std::size_t oLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, nullptr, nullptr, &o, &oLeft);
        const int err = errno;
        take(o);
        if (rc != std::size_t(-1) || err != E2BIG)
            break;
    }
    iconv_close(cd);
    return true;
}

TConsoleEncoder::TConsoleEncoder()
{
    std::setlocale(LC_CTYPE, "");
    const std::string codeset = Upper(nl_langinfo(CODESET));
    if (codeset == "UTF-8" || codeset == "UTF8" || codeset == "ANSI_X3.4-1968"
        || codeset == "ASCII" || codeset == "US-ASCII" || codeset.empty())
        return;
    iconv_t cd = iconv_open(codeset.c_str(), "UTF-8");
    if (cd != iconv_t(-1))
        FConverter = cd;
}

TConsoleEncoder::~TConsoleEncoder()
{
    if (FConverter)
        iconv_close(static_cast<iconv_t>(FConverter));
}

std::string TConsoleEncoder::Encode(std::string_view utf8)
{
    if (!FConverter)
        return std::string(utf8);
    iconv_t cd = static_cast<iconv_t>(FConverter);
    std::string out;
    char *in = const_cast<char *>(utf8.data());
    std::size_t inLeft = utf8.size();
    char buffer[4096];
    while (inLeft > 0) {
        char *o = buffer;
        std::size_t oLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
        const int err = errno;
        out.append(buffer, std::size_t(o - buffer));
        if (rc == std::size_t(-1) && err != E2BIG) {
            out += '?';
            if (inLeft > 0) {
                const std::size_t skip = std::min(SequenceLength(static_cast<unsigned char>(*in)), inLeft);
                in += skip;
                inLeft -= skip;
            }
        }
    }
    // Back to the initial shift state, so that every line stands alone.
    char *o = buffer;
    std::size_t oLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &o, &oLeft);
    out.append(buffer, std::size_t(o - buffer));
    return out;
}
