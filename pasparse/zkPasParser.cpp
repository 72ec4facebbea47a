/*
 * Splits Pascal source text into tokens, one per call, and offers searches built on that.
 * NextToken overwrites the single FToken with kind, position, length and line, and moves Run to
 * where the next scan starts; positions count from 1. Comments come out in parts, one per line,
 * with FComment holding the open kind between calls, and FLineBreakPending delays the line count
 * until the following token. The skipping methods and the class and method searches just repeat
 * NextToken, so they move forward from the current token and stop at tkNull.
 */
#include "zkPasParser.h"

#include <algorithm>

namespace {

constexpr char16_t CR = 13;
constexpr char16_t LF = 10;

inline bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline bool IsHexDigit(char16_t c)
{
    return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}
// ASCII only: a letter such as é starts no word and comes out as a one-character tkUnknown.
inline bool IsWordStart(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}
inline bool IsWordChar(char16_t c) { return IsWordStart(c) || IsDigit(c); }
// Control characters count as spaces, but line breaks are tokens of their own and NUL is excluded.
inline bool IsSpace(char16_t c)
{
    return c >= 1 && c <= 32 && c != LF && c != CR;
}
inline bool IsLineBreak(char16_t c) { return c == CR || c == LF; }

// Pascal names ignore case; letters outside ASCII must match exactly here.
bool SameTextAscii(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z')
            x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z')
            y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// Unlike CommentKinds, this set also has plain spaces and tkCRLF. tkCRLFCo is a line break inside
// a block comment and so belongs to both.
constexpr TTokenSet JunkKinds{tkAnsiComment, tkBorComment, tkCRLF, tkCRLFCo,
                              tkSlashesComment, tkSpace};
constexpr TTokenSet CommentKinds{tkAnsiComment, tkBorComment, tkCRLFCo,
                                 tkSlashesComment};
// Words that may name a type in "Name = class".
constexpr TTokenSet IdentifierLike{
    tkAbsolute, tkAbstract, tkAssembler, tkAutomated, tkCdecl, tkDefault,
    tkDispid, tkDynamic, tkExport, tkExternal, tkFar, tkForward,
    tkIdentifier, tkIndex, tkMessage, tkName, tkNear, tkNodefault,
    tkOverride, tkPascal, tkPrivate, tkProtected, tkPublic, tkPublished,
    tkRead, tkReadonly, tkRegister, tkResident, tkSafecall, tkStdcall,
    tkStored, tkVirtual, tkWrite, tkWriteonly};
// `class` is included because it can precede `procedure` or `function` in a method heading.
constexpr TTokenSet MethodHeadKinds{tkClass, tkConstructor, tkDestructor,
                                    tkFunction, tkProcedure};

} // namespace

// Returns a view into the parser's own text, without a copy, so it must not be used after
// SetOrigin has replaced that text.
std::u16string_view TzkPasToken::DataView() const
{
    if (!Parser)
        return {};
    const std::u16string &text = Parser->Origin();
    // At the end of the text Position is one past the last character and Length is 0, so tkNull
    // yields an empty view.
    if (Position < 1 || std::size_t(Position) > text.size() || Length <= 0)
        return {};
    std::size_t start = std::size_t(Position) - 1;
    return std::u16string_view(text).substr(start, std::size_t(Length));
}

// The token keeps a pointer to its parser, through which DataView reaches the text.
TzkPasParser::TzkPasParser() : FToken(this) {}

bool TzkPasParser::IsJunk() const
{
    return JunkKinds.Contains(FToken.ID);
}

// Reads no token: the caller has to call NextToken before looking at the current one.
void TzkPasParser::SetOrigin(std::u16string text)
{
    fOrigin = std::move(text);
    Run = 1;
    FLineBreakPending = false;
}

// Unlike SetOrigin, this reads the token at the new position at once. Values below 1 are raised to
// 1; a value past the end gives tkNull.
void TzkPasParser::SetRunPos(std::int32_t value)
{
    Run = std::max<std::int32_t>(value, 1);
    FLineBreakPending = false;
    NextToken();
}

// Relies on NextToken having stored the token's start in Position: a token at 5 with length 3
// moves Run to 8.
void TzkPasParser::EndToken(TTokenKind kind, std::int32_t length)
{
    FToken.ID = kind;
    FToken.Length = length;
    Run = FToken.Position + length;
}

void TzkPasParser::NextToken()
{
    const std::int32_t len = std::int32_t(fOrigin.size());
    // fOrigin.data()[len] is the terminating NUL, so one look-ahead past the
    // last character is always safe.
    const char16_t *q = fOrigin.data();
    auto p = [q](std::int32_t i) { return q[i - 1]; }; // p(Run): the character at Run

    // The previous token ended with a lone CR or LF. Counting it only now lets that token still
    // report the line it closes.
    if (FLineBreakPending) {
        FLineBreakPending = false;
        ++FToken.LineNumber;
        FToken.LinePos = Run;
    }
    // The LF of a CR LF pair belongs to the token that ended with the CR;
    // it is stepped over here and counted as the line break.
    if (Run > 1 && Run <= len && p(Run) == LF && p(Run - 1) == CR) {
        ++Run;
        ++FToken.LineNumber;
        FToken.LinePos = Run;
    }
    FToken.Position = Run;
    // Run does not move here, so further calls keep returning tkNull.
    if (Run > len) {
        FToken.ID = tkNull;
        FToken.Length = 0;
        return;
    }
    // An open comment takes precedence over everything below; otherwise its next line would be
    // read as code.
    if (FComment != csNo) {
        ScanComment(Run);
        return;
    }

    const char16_t c = p(Run);
    const char16_t next = p(Run + 1);
    switch (c) {
    case CR:
        FToken.ID = tkCRLF;
        // For CR LF the length covers both characters but Run moves by one. The next call finds
        // the LF behind a CR and counts the line there, so setting the pending flag as well would
        // count it twice.
        if (next == LF && Run < len) {
            FToken.Length = 2;
        } else {
            FToken.Length = 1;
            FLineBreakPending = true;
        }
        ++Run;
        return;
    case LF:
        FToken.ID = tkCRLF;
        FToken.Length = 1;
        FLineBreakPending = true;
        ++Run;
        return;
    case u'#': {
        std::int32_t i = Run + 1;
        // The dollar sign belongs to the token only if a hex digit follows: #$0D is one token,
        // while in #$ the # stands alone.
        if (p(i) == u'$' && IsHexDigit(p(i + 1))) {
            i += 2;
            while (IsHexDigit(p(i)))
                ++i;
        } else {
            while (IsDigit(p(i)))
                ++i;
        }
        EndToken(tkAsciiChar, i - Run);
        return;
    }
    case u'$': {
        std::int32_t i = Run + 1;
        while (IsHexDigit(p(i)))
            ++i;
        EndToken(tkInteger, i - Run);
        return;
    }
    case u'\'':
        ScanString();
        return;
    case u'(':
        if (next == u'*') {
            FComment = csAnsi;
            // The search starts behind the star; otherwise (*) would close itself with its own
            // opening star.
            ScanComment(Run + 2);
        } else if (next == u'.') {
            // Pascal's two-character spelling of the opening square bracket.
            EndToken(tkSquareOpen, 2);
        } else {
            ++FRoundCount;
            EndToken(tkRoundOpen, 1);
        }
        return;
    case u'/':
        if (next == u'/') {
            FComment = csSlashes;
            ScanComment(Run + 2);
        } else {
            EndToken(tkSymbol, 1);
        }
        return;
    case u'{':
        FComment = csBor;
        ScanComment(Run + 1);
        return;
    case u')':
        // A running balance, which goes below zero when a closing bracket has no partner.
        --FRoundCount;
        EndToken(tkRoundClose, 1);
        return;
    case u'*': EndToken(tkStar, 1); return;
    case u'+': EndToken(tkPlus, 1); return;
    case u',': EndToken(tkComma, 1); return;
    case u'-': EndToken(tkMinus, 1); return;
    case u';':
        FLastSemiColon = Run;
        EndToken(tkSemiColon, 1);
        return;
    case u'=': EndToken(tkEqual, 1); return;
    case u'[':
        ++FSquareCount;
        EndToken(tkSquareOpen, 1);
        return;
    case u']':
        --FSquareCount;
        EndToken(tkSquareClose, 1);
        return;
    case u'.':
        if (next == u')')
            EndToken(tkSquareClose, 2);
        else
            EndToken(tkPoint, 1);
        return;
    case u':':
        if (next == u'=')
            EndToken(tkAssign, 2);
        else
            EndToken(tkColon, 1);
        return;
    case u'<':
        if (next == u'=')
            EndToken(tkLowerEqual, 2);
        else if (next == u'>')
            EndToken(tkNotEqual, 2);
        else
            EndToken(tkLower, 1);
        return;
    case u'>':
        if (next == u'=')
            EndToken(tkGreaterEqual, 2);
        else
            EndToken(tkGreater, 1);
        return;
    case u'!': case u'"': case u'%': case u'&': case u'?': case u'@':
    case u'\\': case u'^': case u'`': case u'~':
        EndToken(tkSymbol, 1);
        return;
    default:
        break;
    }
    if (IsSpace(c)) {
        std::int32_t i = Run + 1;
        while (i <= len && IsSpace(p(i)))
            ++i;
        EndToken(tkSpace, i - Run);
    } else if (IsDigit(c)) {
        std::int32_t i = Run + 1;
        TTokenKind kind = tkNumber;
        for (;; ++i) {
            char16_t d = p(i);
            // The letter E is accepted but a sign is not: 1E5 is one tkNumber, while 1E-5 gives
            // 1E, a minus and 5.
            if (IsDigit(d) || d == u'E' || d == u'e')
                continue;
            // A dot followed by another dot is a range: 1..5 ends the number after the 1, whereas
            // 1.5 becomes a tkFloat of length 3.
            if (d == u'.' && p(i + 1) != u'.') {
                kind = tkFloat;
                continue;
            }
            break;
        }
        EndToken(kind, i - Run);
    } else if (IsWordStart(c)) {
        ScanWord();
    } else {
        EndToken(tkUnknown, 1);
    }
}

void TzkPasParser::ScanWord()
{
    const char16_t *q = fOrigin.data();
    auto p = [q](std::int32_t i) { return q[i - 1]; };
    std::int32_t i = Run + 1;
    while (IsWordChar(p(i)))
        ++i;
    const std::int32_t start = Run;
    // Moves Run past the word, which is why its start was saved first. The kind set here is
    // replaced after the keyword lookup.
    EndToken(tkIdentifier, i - start);
    const TTokenKind kind =
        KeywordKind(std::u16string_view(fOrigin).substr(std::size_t(start - 1), std::size_t(i - start)));
    FToken.ID = kind;
    // FEndCount balances block openers against `end`. The other cases note where the latest
    // identifier and `implementation` begin.
    switch (kind) {
    case tkBegin:
    case tkCase:
    case tkObject:
    case tkRecord:
        ++FEndCount;
        break;
    case tkEnd:
        --FEndCount;
        break;
    case tkClass:
        // Set, not increased: whatever was open before is dropped, and the count starts afresh
        // with the one `end` the class needs.
        FEndCount = 1;
        break;
    case tkIdentifier:
        FLastIdentPos = start;
        break;
    case tkImplementation:
        FImplementationsPos = start;
        break;
    default:
        break;
    }
}

void TzkPasParser::ScanString()
{
    const std::int32_t len = std::int32_t(fOrigin.size());
    const char16_t *q = fOrigin.data();
    auto p = [q](std::int32_t i) { return q[i - 1]; };
    const std::int32_t start = Run;
    std::int32_t i = start + 1;
    while (i <= len) {
        const char16_t c = p(i);
        if (c == u'\'') {
            // A doubled quote is part of the string: 'it''s' is one token of length 7, with the
            // pair at positions 4 and 5 stepped over together.
            if (p(i + 1) == u'\'' && i < len) {
                i += 2;
                continue;
            }
            EndToken(tkString, i + 1 - start);
            return;
        }
        if (IsLineBreak(c)) {
            // Cut by a line end: the token takes the line break with it.
            FToken.ID = tkBadString;
            // As in NextToken, CR LF is covered by the length while Run stops on the LF for the
            // next call to count. A lone break uses the pending flag.
            if (c == CR && p(i + 1) == LF && i < len) {
                FToken.Length = i + 2 - start;
            } else {
                FToken.Length = i + 1 - start;
                FLineBreakPending = true;
            }
            Run = i + 1;
            return;
        }
        ++i;
    }
    // A string cut off by the end of the text is still a tkString, unlike one cut off by a line
    // end.
    EndToken(tkString, len + 1 - start);
}

// Scans one part of the open comment, starting the search for its end at
// searchFrom (after the opening characters of a new comment).
void TzkPasParser::ScanComment(std::int32_t searchFrom)
{
    const std::int32_t len = std::int32_t(fOrigin.size());
    const char16_t *q = fOrigin.data();
    auto p = [q](std::int32_t i) { return q[i - 1]; };
    const std::int32_t start = Run;
    FLastComment = start;
    FToken.Position = start;
    std::int32_t i = searchFrom;

    // A // comment stops in front of the line break, which then becomes an ordinary tkCRLF.
    if (FComment == csSlashes) {
        FToken.ID = tkSlashesComment;
        while (i <= len && !IsLineBreak(p(i)))
            ++i;
        if (i <= len) {
            // Must be reset before the NextToken call below, or that call would come straight back
            // here.
            FComment = csNo;
            if (i == start) {
                // Nothing left of the comment on this line.
                NextToken();
                return;
            }
        }
        FToken.Length = i - start;
        Run = i;
        return;
    }

    // Block comments are cut at line ends. In a text of {a, LF, b} the first part is {a with
    // length 2, the second a tkCRLFCo of length 1, and the third b} with length 2, which closes
    // the comment.
    const bool bor = FComment == csBor;
    FToken.ID = bor ? tkBorComment : tkAnsiComment;
    while (i <= len) {
        const char16_t c = p(i);
        if (IsLineBreak(c)) {
            // A break at the very start is a token of its own; otherwise the text before it is
            // returned first and the break is left for the next call.
            if (i == start) {
                FToken.ID = tkCRLFCo;
                if (c == CR && p(i + 1) == LF && i < len) {
                    FToken.Length = 2;
                } else {
                    FToken.Length = 1;
                    FLineBreakPending = true;
                }
                Run = i + 1;
                return;
            }
            break; // the comment goes on after the line break
        }
        if (bor ? c == u'}' : (c == u'*' && p(i + 1) == u')' && i < len)) {
            i += bor ? 1 : 2;
            // Reset only when the closing characters are found. A part ended by a line break
            // leaves the state set, so the next call continues the comment.
            FComment = csNo;
            break;
        }
        ++i;
    }
    FToken.Length = i - start;
    Run = i;
}

void TzkPasParser::NextNonSpace()
{
    do
        NextToken();
    while (FToken.ID == tkSpace);
}

// Still stops on spaces and on line breaks outside comments; NextNonJunk skips those too.
void TzkPasParser::NextNonComment()
{
    do
        NextToken();
    while (CommentKinds.Contains(FToken.ID));
}

void TzkPasParser::NextNonJunk()
{
    do
        NextToken();
    while (IsJunk());
}

// Always advances first, so a current token that already has this kind is passed over. The tkNull
// test ends the search when there is no further one.
void TzkPasParser::NextID(TTokenKind ID)
{
    do
        NextToken();
    while (FToken.ID != ID && FToken.ID != tkNull);
}

void TzkPasParser::NextIDInSet(const TTokenSet &IDSet)
{
    do
        NextToken();
    while (!IDSet.Contains(FToken.ID) && FToken.ID != tkNull);
}

void TzkPasParser::ToLineStart()
{
    // Reads the first token of the current line again. LineNumber stays right because SetRunPos
    // also drops a line break that was waiting to be counted.
    SetRunPos(FToken.LinePos);
}

std::u16string TzkPasParser::GetSubString(std::int32_t StartPos, std::int32_t EndPos) const
{
    const std::int32_t len = std::int32_t(fOrigin.size());
    // EndPos is exclusive, but an LF standing there is taken along so that a CR LF pair is not
    // split. In ab, CR, LF, cd the range 1 to 4 becomes 1 to 5 and returns ab with both break
    // characters.
    if (EndPos >= 1 && EndPos <= len && fOrigin[std::size_t(EndPos - 1)] == LF)
        ++EndPos;
    StartPos = std::max<std::int32_t>(StartPos, 1);
    // After limiting both ends, an empty or reversed range returns an empty string.
    EndPos = std::min<std::int32_t>(EndPos, len + 1);
    if (EndPos <= StartPos)
        return {};
    return fOrigin.substr(std::size_t(StartPos - 1), std::size_t(EndPos - StartPos));
}

// The token after a failed look-ahead is examined like any other, so that a
// name directly after another one is not missed.
void TzkPasParser::WalkToObjectLine(const TTokenSet &stopKinds)
{
    while (FToken.ID != tkNull) {
        if (!IdentifierLike.Contains(FToken.ID)) {
            NextNonJunk();
            continue;
        }
        // Set by hand because ScanWord records plain identifiers only, and the name may be a
        // directive word such as `Name` or `Index`. When the search succeeds, this is the position
        // of the type's name.
        FLastIdentPos = FToken.Position;
        NextNonJunk();
        if (FToken.ID != tkEqual)
            continue;
        NextNonJunk();
        // Leaves the stop word as the current token. It is not identifier-like, so calling again
        // goes on to the next declaration.
        if (stopKinds.Contains(FToken.ID))
            return;
    }
}

void TzkPasParser::NextClassLine()
{
    WalkToObjectLine(TTokenSet{tkClass});
}

void TzkPasParser::NextObjectLine()
{
    WalkToObjectLine(TTokenSet{tkClass, tkDispinterface, tkInterface});
}

// Looks for a heading with a qualified name, such as `procedure TFoo.Bar`, and returns the line of
// the method name, or -1. It starts at the current token and does not rewind, so after a hit
// another call finds the next heading of that name.
std::int32_t TzkPasParser::GetMethodImpLine(std::u16string_view ClassName, std::u16string_view MethodName)
{
    while (FToken.ID != tkNull) {
        if (!MethodHeadKinds.Contains(FToken.ID)) {
            NextToken();
            continue;
        }
        // "class procedure TFoo.Bar": the token after `class` is looked at
        // again as a method head of its own.
        NextNonJunk();
        if (!SameTextAscii(FToken.DataView(), ClassName))
            continue;
        NextNonJunk();
        // Without the dot this is a plain routine that happens to bear the class's name.
        if (FToken.ID != tkPoint)
            continue;
        NextNonJunk();
        if (SameTextAscii(FToken.DataView(), MethodName))
            return FToken.LineNumber;
    }
    return -1;
}
