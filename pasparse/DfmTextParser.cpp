/*
 * Cuts form text into tokens on demand, one token ahead of the caller. Construction settles the
 * encoding and reads the first token, and each advance skips blanks, records where the token
 * starts and picks a scanner by its first byte. The scanners only move the read position and set
 * the token kind, so a token's text is the stretch from its start to the read position, and the
 * value methods convert that stretch when asked. Strings are the exception: they are decoded while
 * scanned and kept in a buffer that the next string token overwrites. Failures leave through one
 * throwing path that adds the line number.
 */
#include "DfmTextParser.h"

#include "PasSourceText.h"

#include <charconv>
#include <cstdint>

namespace {

// Bit flags, so one byte can carry several classes: a digit is also a hex digit, and the letters A
// to F are both identifier starts and hex digits.
enum : std::uint8_t { ccOther = 0, ccBlank = 1, ccIdentStart = 2, ccDigit = 4, ccHex = 8 };

// Lookup table built at compile time, indexed by byte value. HexValue holds 0 to 15 for hex digits
// and -1 for every other byte, so a caller can test for a negative value.
struct TCharTable
{
    std::uint8_t Class[256] = {};
    std::int8_t HexValue[256];
    constexpr TCharTable() : HexValue()
    {
        for (int c = 0; c < 256; ++c) {
            HexValue[c] = -1;
            // NUL and the other control characters count as blanks, so a byte of the text can
            // never come back as a punctuation token equal to toEOF or one of the other kinds 0 to
            // 4. Bytes from 0x80 up count as letters, which keeps multi-byte characters inside one
            // symbol.
            if (c <= ' ')
                Class[c] = ccBlank;
            else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80)
                Class[c] = ccIdentStart;
            if (c >= '0' && c <= '9') {
                Class[c] = ccDigit | ccHex;
                HexValue[c] = std::int8_t(c - '0');
            } else if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) {
                // The flag is added rather than assigned, because these letters must stay
                // identifier starts.
                Class[c] |= ccHex;
                // Setting bit 0x20 folds to lower case: 'B' is 0x42, becomes 0x62, and 0x62 - 0x61
                // + 10 gives 11.
                HexValue[c] = std::int8_t((c | 0x20) - 'a' + 10);
            }
        }
    }
};

constexpr TCharTable Chars;

inline std::uint8_t ClassOf(char c)
{
    // The cast is needed where char is signed; a byte from 0x80 up would otherwise be a negative
    // index.
    return Chars.Class[static_cast<unsigned char>(c)];
}

inline bool IsIdentChar(char c)
{
    return (ClassOf(c) & (ccIdentStart | ccDigit)) != 0;
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

const char *const SInvalidString = "Invalid string constant";
const char *const SInvalidNumber = "Invalid numeric value";
const char *const SInvalidBinary = "Invalid binary value";
const char *const SIdentifierExpected = "Identifier expected";

bool IsAscii(std::string_view bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

// The parser keeps a view of the text and a reference to the options, so both must outlive it;
// only text with a UTF-16 mark is copied. As the first token is read here, malformed text can
// already throw EParserError from the constructor.
TDfmTextParser::TDfmTextParser(std::string_view text, const TDfmParseOptions &options)
    : FOptions(options)
{
    switch (DetectByteOrderMark(text)) {
    case TSourceMark::Utf8:
        FText = text.substr(3);
        FUtf8Mark = true;
        break;
    case TSourceMark::Utf16LE:
    case TSourceMark::Utf16BE:
        // A first byte of 0xFE means big-endian. FText then points into FConverted, which must not
        // change afterwards. The result is UTF-8, so FUtf8Mark is set as for a UTF-8 mark.
        FConverted = EncodeUtf8(DecodeUtf16(text.substr(2), text[0] == '\xFE'));
        FText = FConverted;
        FUtf8Mark = true;
        break;
    case TSourceMark::None:
        FText = text;
        break;
    }
    NextToken();
}

void TDfmTextParser::ErrorAt(const std::string &message, int line) const
{
    throw EParserError(message + " on line " + std::to_string(line), line);
}

void TDfmTextParser::Error(const std::string &message) const
{
    ErrorAt(message, FTokenLine);
}

void TDfmTextParser::SkipBlanks()
{
    const std::size_t size = FText.size();
    while (FPos < size) {
        const char c = FText[FPos];
        if (!(ClassOf(c) & ccBlank))
            return;
        ++FPos;
        // LF, a lone CR and CR LF each count as one line; the LF after a CR is swallowed so that
        // it isn't counted again.
        if (c == '\n') {
            ++FLine;
        } else if (c == '\r') {
            ++FLine;
            if (FPos < size && FText[FPos] == '\n')
                ++FPos;
        }
    }
}

char TDfmTextParser::NextToken()
{
    SkipBlanks();
    FTokenStart = FPos;
    FTokenLine = FLine;
    // Must be cleared for each token, since TokenFloat cuts off the last character whenever a
    // suffix is set.
    FFloatType = 0;
    // The position stays at the end, so further calls keep returning toEOF.
    if (FPos >= FText.size()) {
        FToken = toEOF;
        return FToken;
    }
    const char c = FText[FPos];
    if (ClassOf(c) & ccIdentStart) {
        ScanSymbol();
    } else if (c == '\'' || c == '#') {
        // A minus sign belongs to a number only when a digit or '$' follows directly; otherwise it
        // is returned as punctuation. ScanNumber relies on this look-ahead when it reads the byte
        // after the sign without a bounds check.
        ScanString();
    } else if (IsDigit(c) || c == '$'
               || (c == '-' && FPos + 1 < FText.size() && (IsDigit(FText[FPos + 1]) || FText[FPos + 1] == '$'))) {
        ScanNumber();
    } else {
        ++FPos;
        FToken = c;
    }
    return FToken;
}

void TDfmTextParser::ScanSymbol()
{
    ++FPos;
    while (FPos < FText.size() && IsIdentChar(FText[FPos]))
        ++FPos;
    FToken = toSymbol;
}

void TDfmTextParser::ScanNumber()
{
    const std::size_t size = FText.size();
    FToken = toInteger;
    if (FText[FPos] == '-')
        ++FPos;
    // Hexadecimal numbers return early, so the letters c, d, e and f are taken as digits here and
    // never as a suffix or an exponent.
    if (FText[FPos] == '$') {
        ++FPos;
        const std::size_t digits = FPos;
        while (FPos < size && (ClassOf(FText[FPos]) & ccHex))
            ++FPos;
        if (FPos == digits)
            Error(SInvalidNumber);
        return;
    }
    while (FPos < size && IsDigit(FText[FPos]))
        ++FPos;
    // Digits after the point are optional, so "1." is a float, whereas an exponent without digits
    // is an error.
    if (FPos < size && FText[FPos] == '.') {
        FToken = toFloat;
        ++FPos;
        while (FPos < size && IsDigit(FText[FPos]))
            ++FPos;
    }
    if (FPos < size && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
        FToken = toFloat;
        ++FPos;
        if (FPos < size && (FText[FPos] == '+' || FText[FPos] == '-'))
            ++FPos;
        if (FPos >= size || !IsDigit(FText[FPos]))
            Error(SInvalidNumber);
        while (FPos < size && IsDigit(FText[FPos]))
            ++FPos;
    }
    if (FPos < size) {
        const char s = LowerAscii(FText[FPos]);
        // The letter is a suffix only if no identifier character follows: "12c" is a float with
        // type 'c', but "12cm" is the integer 12 followed by the symbol "cm". A suffix makes a
        // float even of a number without point or exponent.
        if ((s == 's' || s == 'c' || s == 'd' || s == 'f') && !(FPos + 1 < size && IsIdentChar(FText[FPos + 1]))) {
            FToken = toFloat;
            FFloatType = char16_t(s);
            ++FPos;
        }
    }
}

// Takes a whole quoted part at once, because without a mark the decoder is given the part's bytes
// to judge together. With a mark the bytes are UTF-8 and the options play no role.
void TDfmTextParser::AppendQuotedPart(std::string_view bytes)
{
    if (IsAscii(bytes)) {
        FString.append(bytes.begin(), bytes.end());
    } else if (FUtf8Mark) {
        FString += DecodeUtf8(bytes);
    } else {
        FString += DecodeDfmStringBytes(bytes, FOptions);
    }
}

// Alternates between quoted parts and character codes until another character follows. For
// example, 'It''s'#13#10 gives It's, CR and LF as one token.
void TDfmTextParser::ScanString()
{
    FToken = toString;
    FString.clear();
    const std::size_t size = FText.size();
    std::string pending; // bytes of quoted parts since the last #code
    while (FPos < size) {
        const char c = FText[FPos];
        if (c == '\'') {
            ++FPos;
            for (;;) {
                const std::size_t start = FPos;
                // A quoted part has to close on its own line; a line break or the end of the text
                // before the closing quote is an error.
                while (FPos < size && FText[FPos] != '\'' && FText[FPos] != '\r' && FText[FPos] != '\n')
                    ++FPos;
                if (FPos >= size || FText[FPos] != '\'')
                    Error(SInvalidString);
                pending.append(FText.data() + start, FPos - start);
                ++FPos;
                if (FPos < size && FText[FPos] == '\'') {
                    pending += '\'';
                    ++FPos;
                    continue;
                }
                break;
            }
        } else if (c == '#') {
            ++FPos;
            std::uint32_t code = 0;
            const std::size_t digits = FPos;
            if (FPos < size && FText[FPos] == '$') {
                ++FPos;
                while (FPos < size && (ClassOf(FText[FPos]) & ccHex)) {
                    code = code * 16 + std::uint32_t(Chars.HexValue[static_cast<unsigned char>(FText[FPos])]);
                    // Checking after every digit keeps the value small enough that the next
                    // multiplication can't overflow 32 bits.
                    if (code > 0x10FFFF)
                        Error(SInvalidString);
                    ++FPos;
                }
                // The saved position is that of the '$', so being just one past it means that no
                // digit followed.
                if (FPos == digits + 1)
                    Error(SInvalidString);
            } else {
                while (FPos < size && IsDigit(FText[FPos])) {
                    code = code * 10 + std::uint32_t(FText[FPos] - '0');
                    if (code > 0x10FFFF)
                        Error(SInvalidString);
                    ++FPos;
                }
                if (FPos == digits)
                    Error(SInvalidString);
            }
            // Quoted bytes collected so far must be decoded before the code is appended, or the
            // characters would change order.
            if (!pending.empty()) {
                AppendQuotedPart(pending);
                pending.clear();
            }
            AppendCodePoint(FString, code);
        } else {
            break;
        }
    }
    if (!pending.empty())
        AppendQuotedPart(pending);
}

// The kinds must match exactly, so a float does not pass for toInteger nor an integer for toFloat.
// The cases need no break because Error never returns.
void TDfmTextParser::CheckToken(char kind) const
{
    if (FToken == kind)
        return;
    switch (kind) {
    case toSymbol:
        Error(SIdentifierExpected);
    case toString:
        Error("String expected");
    case toInteger:
    case toFloat:
        Error("Number expected");
    default:
        Error(std::string("'") + kind + "' expected");
    }
}

bool TDfmTextParser::TokenSymbolIs(std::string_view symbol) const
{
    // Comparing lengths first keeps the loop inside the token and rejects mere prefixes.
    if (FToken != toSymbol || FPos - FTokenStart != symbol.size())
        return false;
    for (std::size_t i = 0; i < symbol.size(); ++i)
        if (LowerAscii(FText[FTokenStart + i]) != LowerAscii(symbol[i]))
            return false;
    return true;
}

void TDfmTextParser::CheckTokenSymbol(std::string_view symbol) const
{
    if (!TokenSymbolIs(symbol))
        Error(std::string(symbol) + " expected");
}

std::u16string TDfmTextParser::TokenString() const
{
    if (FToken == toString)
        return FString;
    // Covers every kind but strings; at the end of the text the stretch is empty. A suffix letter
    // is dropped, so "1.5s" reads as "1.5".
    std::string_view raw = FText.substr(FTokenStart, FPos - FTokenStart);
    if (FToken == toFloat && FFloatType)
        raw.remove_suffix(1);
    if (IsAscii(raw))
        return std::u16string(raw.begin(), raw.end());
    return FUtf8Mark ? DecodeUtf8(raw) : DecodeDfmStringBytes(raw, FOptions);
}

// Moves the read position past the dotted parts while the token start stays, so TokenString and
// TokenSymbolIs see the full name, such as "Unit1.Form1", from then on. A dot without an
// identifier start right behind it is an error.
std::u16string TDfmTextParser::TokenComponentIdent()
{
    CheckToken(toSymbol);
    const std::size_t size = FText.size();
    while (FPos < size && FText[FPos] == '.') {
        ++FPos;
        if (FPos >= size || !(ClassOf(FText[FPos]) & ccIdentStart))
            Error(SIdentifierExpected);
        while (FPos < size && IsIdentChar(FText[FPos]))
            ++FPos;
    }
    return TokenString();
}

std::int64_t TDfmTextParser::TokenInt() const
{
    if (FToken != toInteger)
        CheckToken(toInteger);
    std::string_view raw = FText.substr(FTokenStart, FPos - FTokenStart);
    const bool negative = raw[0] == '-';
    if (negative)
        raw.remove_prefix(1);
    if (raw[0] == '$') {
        raw.remove_prefix(1);
        // Parsed as unsigned so that all 64 bits can be written: $FFFFFFFFFFFFFFFF becomes -1, and
        // -$10 becomes -16. More than 64 significant bits is an error.
        std::uint64_t value = 0;
        const auto r = std::from_chars(raw.data(), raw.data() + raw.size(), value, 16);
        if (r.ec != std::errc() || r.ptr != raw.data() + raw.size())
            Error(SInvalidNumber);
        return negative ? std::int64_t(0 - value) : std::int64_t(value);
    }
    std::uint64_t value = 0;
    const auto r = std::from_chars(raw.data(), raw.data() + raw.size(), value, 10);
    if (r.ec != std::errc() || r.ptr != raw.data() + raw.size())
        Error(SInvalidNumber);
    if (negative) {
        // The negative range reaches one further than the positive, so -9223372036854775808 is
        // accepted while the same digits without the sign are not.
        if (value > std::uint64_t(INT64_MAX) + 1)
            Error(SInvalidNumber);
        return std::int64_t(0 - value);
    }
    if (value > std::uint64_t(INT64_MAX))
        Error(SInvalidNumber);
    return std::int64_t(value);
}

long double TDfmTextParser::TokenFloat() const
{
    if (FToken != toFloat && FToken != toInteger)
        CheckToken(toFloat);
    std::string_view raw = FText.substr(FTokenStart, FPos - FTokenStart);
    if (FFloatType)
        raw.remove_suffix(1);
    if (!raw.empty() && raw[0] == '$')
        return static_cast<long double>(TokenInt());
    // from_chars ignores the locale, so the decimal separator is the point whatever the user's
    // settings.
    long double value = 0;
    const auto r = std::from_chars(raw.data(), raw.data() + raw.size(), value);
    if (r.ec == std::errc::result_out_of_range)
        Error(SInvalidNumber);
    if (r.ec != std::errc() || r.ptr != raw.data() + raw.size())
        Error(SInvalidNumber);
    return value;
}

// Reads the text directly instead of through NextToken, which would split the digits into numbers
// and symbols. It starts right behind the brace, so nothing may have advanced the parser since '{'
// became current.
std::string TDfmTextParser::HexToBinary()
{
    CheckToken('{');
    std::string bytes;
    const std::size_t size = FText.size();
    for (;;) {
        SkipBlanks();
        // Uses the line reached so far, as the opening brace may be many lines above.
        if (FPos >= size)
            ErrorAt(SInvalidBinary, FLine);
        if (FText[FPos] == '}')
            break;
        const std::size_t runStart = FPos;
        while (FPos + 1 < size) {
            const int hi = Chars.HexValue[static_cast<unsigned char>(FText[FPos])];
            const int lo = Chars.HexValue[static_cast<unsigned char>(FText[FPos + 1])];
            if (hi < 0 || lo < 0)
                break;
            bytes += char((hi << 4) | lo);
            FPos += 2;
        }
        // No pair was read and no brace was found, so this is a stray character or half a pair.
        // "4A 6F" gives two bytes, but "4 A" fails here; without this check the outer loop would
        // never end.
        if (FPos == runStart)
            ErrorAt(SInvalidBinary, FLine);
    }
    // Sets the token state by hand as NextToken would, so the caller can go on with NextToken
    // after the brace.
    FTokenStart = FPos;
    FTokenLine = FLine;
    ++FPos;
    FToken = '}';
    return bytes;
}
