#pragma once
// Single-pass tokenizer for Object Pascal source text (UTF-16).
//
// The tokenizer cuts the text into tokens on demand, one at a time, into a
// token object that it reuses. It classifies words against a fixed keyword
// table and keeps a few running counters that callers use to find
// declarations. Every character of the text belongs to exactly one token,
// so the texts of all tokens put together give the text back.
//
// Positions are 1-based indexes of UTF-16 code units. A line break is CR LF,
// a lone CR or a lone LF; `LineNumber` counts the line breaks passed before
// a token (from 0) and `LinePos` is the position of the first character of
// the token's line (0 on the first line).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

enum TTokenKind : std::uint8_t {
    tkAbsolute, tkAbstract, tkAnd, tkAnsiComment, tkArray, tkAs, tkAsciiChar,
    tkAsm, tkAssembler, tkAssign, tkAutomated, tkBegin, tkBadString,
    tkBorComment, tkCase, tkCdecl, tkClass, tkColon, tkComma, tkCompDirect,
    tkConst, tkConstructor, tkCRLF, tkCRLFCo, tkDefault, tkDestructor,
    tkDispid, tkDispinterface, tkDiv, tkDo, tkDotDot, tkDownto, tkDynamic,
    tkElse, tkEnd, tkEqual, tkError, tkExcept, tkExport, tkExports,
    tkExternal, tkFar, tkFile, tkFinalization, tkFinally, tkFloat, tkFor,
    tkForward, tkFunction, tkGoto, tkGreater, tkGreaterEqual, tkIdentifier,
    tkIf, tkImplementation, tkIn, tkIndex, tkInherited, tkInitialization,
    tkInline, tkInteger, tkInterface, tkIs, tkKeyString, tkLabel, tkLibrary,
    tkLower, tkLowerEqual, tkMessage, tkMinus, tkMod, tkName, tkNear, tkNil,
    tkNodefault, tkNone, tkNot, tkNotEqual, tkNull, tkNumber, tkObject, tkOf,
    tkOr, tkOut, tkOverride, tkPacked, tkPascal, tkPlus, tkPoint, tkPrivate,
    tkProcedure, tkProgram, tkProperty, tkProtected, tkPublic, tkPublished,
    tkRaise, tkRead, tkReadonly, tkRecord, tkRegister, tkRepeat, tkResident,
    tkResourcestring, tkRoundClose, tkRoundOpen, tkSafecall, tkSemiColon,
    tkSet, tkShl, tkShr, tkSlash, tkSlashesComment, tkSquareClose,
    tkSquareOpen, tkSpace, tkStar, tkStdcall, tkStored, tkString,
    tkStringresource, tkSymbol, tkThen, tkThreadvar, tkTo, tkTry, tkType,
    tkUnit, tkUnknown, tkUntil, tkUses, tkVar, tkVirtual, tkWhile, tkWith,
    tkWrite, tkWriteonly, tkXor, tkStrict
};

constexpr int TokenKindCount = tkStrict + 1;

// A set of token kinds.
class TTokenSet
{
public:
    constexpr TTokenSet() = default;
    constexpr TTokenSet(std::initializer_list<TTokenKind> kinds)
    {
        for (TTokenKind k : kinds)
            FBits[k / 64] |= std::uint64_t(1) << (k % 64);
    }
    constexpr bool Contains(TTokenKind k) const
    {
        return (FBits[k / 64] >> (k % 64)) & 1u;
    }

private:
    std::uint64_t FBits[(TokenKindCount + 63) / 64] = {};
};

enum TCommentState : std::uint8_t { csAnsi, csBor, csNo, csSlashes };

// The name of a token kind as written in code ("tkBegin"), for messages
// and tests.
const char *TokenKindName(TTokenKind kind);

class TzkPasParser;

class TzkPasToken
{
public:
    explicit TzkPasToken(const TzkPasParser *AParser = nullptr) : Parser(AParser) {}

    TTokenKind ID = tkNone;
    std::int32_t LineNumber = 0;
    std::int32_t LinePos = 0;
    std::int32_t Position = 1;
    std::int32_t Length = 0;
    const TzkPasParser *Parser = nullptr; // not owned

    // The token's text (empty without a parser).
    std::u16string Data() const { return std::u16string(DataView()); }
    // The same without a copy; valid while the parser's text is unchanged.
    std::u16string_view DataView() const;
    void Assign(const TzkPasToken &Source) { *this = Source; }
};

class TzkPasParser
{
public:
    TzkPasParser();
    TzkPasParser(const TzkPasParser &) = delete;
    TzkPasParser &operator=(const TzkPasParser &) = delete;

    // Scans one token at the run position into Token().
    void NextToken();
    void NextNonSpace();
    void NextNonComment();
    void NextNonJunk();
    void NextID(TTokenKind ID);
    void NextIDInSet(const TTokenSet &IDSet);
    // Rescans from the start of the current token's line.
    void ToLineStart();
    // Text from StartPos up to EndPos - 1, plus the character at EndPos when
    // it is a line feed.
    std::u16string GetSubString(std::int32_t StartPos, std::int32_t EndPos) const;
    // Walks to the `class` of the next "Name = class".
    void NextClassLine();
    // Walks to the `class`, `dispinterface` or `interface` of the next
    // "Name = ...".
    void NextObjectLine();
    // The line number of the method name in the next implementation head
    // "ClassName.MethodName" (after class, constructor, destructor, function
    // or procedure), names compared without regard to ASCII case; -1 when
    // the text ends first.
    std::int32_t GetMethodImpLine(std::u16string_view ClassName, std::u16string_view MethodName);

    TCommentState Comments() const { return FComment; }
    void SetComments(TCommentState value) { FComment = value; }
    std::int32_t EndCount() const { return FEndCount; }
    void SetEndCount(std::int32_t value) { FEndCount = value; }
    std::int32_t ImplementationsPos() const { return FImplementationsPos; }
    bool IsJunk() const;
    std::int32_t LastComment() const { return FLastComment; }
    std::int32_t LastIdentPos() const { return FLastIdentPos; }
    std::int32_t LastSemiColon() const { return FLastSemiColon; }
    const std::u16string &Origin() const { return fOrigin; }
    // Stores the text and sets the run position to 1, without scanning and
    // without touching the token, its line counters or the comment state.
    void SetOrigin(std::u16string text);
    std::int32_t RunPos() const { return Run; }
    // Sets the run position (at least 1) and scans the next token.
    void SetRunPos(std::int32_t value);
    std::int8_t RoundCount() const { return FRoundCount; }
    void SetRoundCount(std::int8_t value) { FRoundCount = value; }
    std::int8_t SquareCount() const { return FSquareCount; }
    void SetSquareCount(std::int8_t value) { FSquareCount = value; }
    const TzkPasToken &Token() const { return FToken; }
    TTokenKind Visibility() const { return FVisibility; }
    void SetVisibility(TTokenKind value) { FVisibility = value; }

private:
    void ScanComment(std::int32_t searchFrom);
    void ScanString();
    void ScanWord();
    void EndToken(TTokenKind kind, std::int32_t length);
    void WalkToObjectLine(const TTokenSet &stopKinds);

    TzkPasToken FToken;
    TCommentState FComment = csNo;
    std::int32_t FEndCount = 0;
    std::int32_t FImplementationsPos = 0;
    std::int32_t FLastComment = 0;
    std::int32_t FLastIdentPos = 0;
    std::int32_t FLastSemiColon = 0;
    std::u16string fOrigin;
    std::int32_t Run = 1;
    std::int8_t FRoundCount = 0;
    std::int8_t FSquareCount = 0;
    TTokenKind FVisibility = tkUnknown;
    // A lone CR or LF ended the last token: the line count grows before the
    // next one. (The LF of a CR LF pair is counted when it is stepped over.)
    bool FLineBreakPending = false;
};

// The keyword kind of a word, or tkIdentifier; ASCII case does not matter.
TTokenKind KeywordKind(std::u16string_view word);
