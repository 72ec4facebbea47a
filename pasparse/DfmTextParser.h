#pragma once
// Tokenizer of form text (the text form of .dfm, .fmx and .lfm files).
//
// Tokens: end of text, symbols, strings (quoted parts with doubled quotes
// and #nn or #$hh character codes, written without blanks between them),
// integers (decimal, $-hexadecimal, negative), floats with an optional
// suffix letter (s, c, d, f), and single punctuation characters. Blanks and
// control characters separate tokens; a line break is CR LF, LF or CR.
//
// The text is bytes. String bytes are decoded as the byte-order mark says;
// without one a part that is valid UTF-8 is UTF-8, else the ANSI decoder's.
// A text with a UTF-16 mark is converted to UTF-8 first.
//
// Errors throw EParserError with "<message> on line <n>", n the line of
// the current token counted from 1.
#include "pasparse/uDFMParser.h"

#include <cstdint>
#include <string>
#include <string_view>

enum : char {
    toEOF = 0,
    toSymbol = 1,
    toString = 2,
    toInteger = 3,
    toFloat = 4,
};

class TDfmTextParser
{
public:
    TDfmTextParser(std::string_view text, const TDfmParseOptions &options);
    TDfmTextParser(const TDfmTextParser &) = delete;
    TDfmTextParser &operator=(const TDfmTextParser &) = delete;

    // Advances; returns the new token (a to... kind or the punctuation).
    char NextToken();
    char Token() const { return FToken; }
    // Throws unless the current token is of the kind.
    void CheckToken(char kind) const;
    // Throws "<symbol> expected" unless the token is that symbol.
    void CheckTokenSymbol(std::string_view symbol) const;
    // The token is a symbol equal to the ASCII text, without regard to case.
    bool TokenSymbolIs(std::string_view symbol) const;
    // A symbol's text, a string's decoded text, a number as written.
    std::u16string TokenString() const;
    // The current symbol with any following ".Ident" parts (no blanks in
    // between) as one text; the parts become part of the token.
    std::u16string TokenComponentIdent();
    std::int64_t TokenInt() const;
    long double TokenFloat() const;
    char16_t FloatType() const { return FFloatType; }
    // At a '{' token: the hexadecimal digits up to the closing brace (blanks
    // and line breaks allowed between digit pairs) as bytes. The closing
    // brace is the current token afterwards.
    std::string HexToBinary();
    [[noreturn]] void Error(const std::string &message) const;
    int SourceLine() const { return FTokenLine; }

private:
    void SkipBlanks();
    void ScanSymbol();
    void ScanNumber();
    void ScanString();
    void AppendQuotedPart(std::string_view bytes);
    [[noreturn]] void ErrorAt(const std::string &message, int line) const;

    std::string FConverted; // the text when it had a UTF-16 mark
    std::string_view FText;
    const TDfmParseOptions &FOptions;
    bool FUtf8Mark = false;
    std::size_t FPos = 0;
    std::size_t FTokenStart = 0;
    int FLine = 1;
    int FTokenLine = 1;
    char FToken = toEOF;
    char16_t FFloatType = 0;
    std::u16string FString; // decoded string token
};
