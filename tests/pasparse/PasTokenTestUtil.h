#pragma once
// Helpers shared by the tokenizer tests: the token list of a text.
#include "pasparse/zkPasParser.h"

#include <ostream>
#include <string>
#include <vector>

struct TTok
{
    TTokenKind kind;
    std::u16string text;
    bool operator==(const TTok &o) const { return kind == o.kind && text == o.text; }
};

inline std::ostream &operator<<(std::ostream &os, const TTok &t)
{
    os << TokenKindName(t.kind) << " \"";
    for (char16_t c : t.text) {
        if (c == u'\r')
            os << "\\r";
        else if (c == u'\n')
            os << "\\n";
        else if (c < 0x80 && c >= 0x20)
            os << char(c);
        else
            os << "\\u" << std::hex << unsigned(c) << std::dec;
    }
    return os << '"';
}

// The tokens up to (not including) tkNull; stops after a bound so that a
// tokenizer that no longer advances fails instead of hanging.
inline std::vector<TTok> Tokens(const std::u16string &text)
{
    TzkPasParser parser;
    parser.SetOrigin(text);
    std::vector<TTok> out;
    for (std::size_t n = 0; n <= text.size() + 1; ++n) {
        parser.NextToken();
        if (parser.Token().ID == tkNull)
            break;
        out.push_back({parser.Token().ID, parser.Token().Data()});
    }
    return out;
}
