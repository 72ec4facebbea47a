/*
 * Turns Pascal string literals into one-line printable text and collects those that follow the
 * identifier "_". The scan walks the tokens, remembers the latest identifier and, at a marked
 * literal, lets the collector consume all its parts. Parts are unquoted one by one, joined, and
 * only then escaped; lone line breaks are replaced last. That order matters, since CR and LF often
 * come from separate character codes.
 */
#include "StrScan.h"
#include "PasSourceText.h"

namespace {

constexpr char16_t CR = 13;
constexpr char16_t LF = 10;
constexpr char16_t TAB = 9;

// A quoted string's text with every doubled quote made one.
void AppendUndoubled(std::u16string &out, std::u16string_view text)
{
    // Quotes are paired from the left, so four in a row become two. The second of a pair is
    // skipped and can't start another pair.
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == u'\'' && i + 1 < text.size() && text[i + 1] == u'\'')
            ++i;
    }
}

int DigitValue(char16_t c, int base)
{
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c - u'0';
    else if (c >= u'A' && c <= u'F')
        v = c - u'A' + 10;
    else if (c >= u'a' && c <= u'f')
        v = c - u'a' + 10;
    // Letters are rejected in base 10 by this test: 'A' has the value 10, which is not below the
    // base.
    return v < base ? v : -1;
}

} // namespace

std::u16string UnquoteLiteral(TTokenKind Kind, std::u16string_view Text)
{
    std::u16string out;
    if (Kind == tkAsciiChar) {
        // The leading "#" is optional, so a bare code is read as well.
        std::size_t i = Text.empty() || Text[0] != u'#' ? 0 : 1;
        int base = 10;
        if (i < Text.size() && Text[i] == u'$') {
            base = 16;
            ++i;
        }
        bool any = false;
        std::uint32_t code = 0;
        for (; i < Text.size(); ++i) {
            const int d = DigitValue(Text[i], base);
            if (d < 0)
                break;
            any = true;
            code = code * std::uint32_t(base) + std::uint32_t(d);
            // Once too large, the value is pinned just above the Unicode range; the next digit
            // still fits 32 bits and exceeds the limit again. AppendCodePoint turns it into
            // U+FFFD.
            if (code > 0x10FFFF)
                code = 0x110000; // stays out of range, no overflow
        }
        AppendCodePoint(out, any ? code : 32);
    } else if (Kind == tkString && !Text.empty()) {
        // The opening quote goes first, so a text that is a lone quote is empty by the next test
        // and its only quote isn't taken for a closing one.
        Text.remove_prefix(1);
        // A string left open at the end of the text has no closing quote.
        if (!Text.empty() && Text.back() == u'\'')
            Text.remove_suffix(1);
        out.assign(Text);
    }
    return out;
}

std::u16string CollectLiteral(TzkPasParser &Parser)
{
    std::u16string joined;
    for (;;) {
        const TzkPasToken &t = Parser.Token();
        if (t.ID == tkString)
            AppendUndoubled(joined, UnquoteLiteral(tkString, t.DataView()));
        else if (t.ID == tkAsciiChar)
            joined += UnquoteLiteral(tkAsciiChar, t.DataView());
        else if (t.ID != tkPlus && t.ID != tkSpace)
            break;
        Parser.NextNonJunk();
    }
    // Escaping waits for the joined text because CR and LF may be separate tokens: 'A'#13#10'B'
    // gives A\nB only this way.
    return EscapeLiteralText(joined);
}

// The kind is tested first because ScanMarkedLiterals sets tkNone to forget an identifier,
// whatever text the token still holds.
bool IsUnderscore(const TzkPasToken &Token)
{
    return Token.ID != tkNone && Token.DataView() == u"_";
}

std::u16string EscapeLiteralText(std::u16string_view Text)
{
    std::u16string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i];
        if (c == CR && i + 1 < Text.size() && Text[i + 1] == LF) {
            out += u"\\n";
            ++i;
        } else if (c == TAB) {
            out += u"\\t";
        } else {
            out += c;
        }
    }
    return out;
}

// Has to run after EscapeLiteralText. Each CR and LF is replaced separately here, so an unescaped
// CR LF would come out as two "\n".
std::u16string OneLineLiteral(std::u16string_view Text)
{
    std::u16string out;
    out.reserve(Text.size());
    for (char16_t c : Text) {
        if (c == CR || c == LF)
            out += u"\\n";
        else
            out += c;
    }
    return out;
}

// Empty lines are kept and a last line without a break gets one: "a", LF, LF, "b" gives three
// lines. Empty text stays empty.
std::u16string JoinLinesCRLF(std::u16string_view Text)
{
    std::u16string out;
    out.reserve(Text.size() + Text.size() / 16 + 2);
    std::size_t i = 0;
    while (i < Text.size()) {
        std::size_t j = i;
        while (j < Text.size() && Text[j] != CR && Text[j] != LF)
            ++j;
        out.append(Text.substr(i, j - i));
        out += u"\r\n";
        // Steps onto the LF of a CR LF so that the pair ends one line, not two.
        if (j < Text.size() && Text[j] == CR && j + 1 < Text.size() && Text[j + 1] == LF)
            ++j;
        i = j + 1;
    }
    return out;
}

std::vector<std::u16string> ScanMarkedLiterals(std::u16string Text)
{
    std::vector<std::u16string> lines;
    TzkPasParser parser;
    parser.SetOrigin(std::move(Text));
    TzkPasToken remembered;
    for (;;) {
        const TzkPasToken &t = parser.Token();
        if (t.ID == tkNull)
            break;
        // Tokens between the identifier and the literal, such as the parenthesis and blanks, don't
        // clear the memory, but another identifier replaces it.
        if (t.ID == tkIdentifier) {
            remembered.Assign(t);
        } else if (t.ID == tkString || t.ID == tkAsciiChar) {
            if (parser.Comments() == csNo && IsUnderscore(remembered)) {
                // The length rule counts the printed text: a lone line
                // break prints as "\n" and is kept, as TAB and CR LF are.
                std::u16string printed = OneLineLiteral(CollectLiteral(parser));
                if (printed.size() > 1)
                    lines.push_back(std::move(printed));
            }
            // Any literal uses up the mark, so in _('One', 'Two') only the first is collected.
            // This also applies to literals that were not printed.
            remembered.ID = tkNone;
        }
        parser.NextToken();
    }
    return lines;
}
