// The keyword table of the tokenizer and the names of the token kinds.
//
// A word's key is the sum of its code units with ASCII letters upper-cased.
// The lookup goes from the key to the few keywords that share it and then
// compares the upper-cased word with each; no keyword shares its key with
// more than two others.
#include "zkPasParser.h"

#include <array>
#include <cstddef>

namespace {

// One reserved word or directive with the token kind it yields.
struct TKeyword
{
    const char *word; // upper case
    TTokenKind kind;
};

// The position of an entry is what the key table stores, so the order can change freely, but the
// words must be in upper case because the lookup compares them with upper-cased input.
constexpr TKeyword Keywords[] = {
    {"ABSOLUTE", tkAbsolute}, {"ABSTRACT", tkAbstract}, {"AND", tkAnd},
    {"ARRAY", tkArray}, {"AS", tkAs}, {"ASM", tkAsm},
    {"ASSEMBLER", tkAssembler}, {"AUTOMATED", tkAutomated},
    {"BEGIN", tkBegin}, {"CASE", tkCase}, {"CDECL", tkCdecl},
    {"CLASS", tkClass}, {"CONST", tkConst}, {"CONSTRUCTOR", tkConstructor},
    {"DEFAULT", tkDefault}, {"DESTRUCTOR", tkDestructor},
    {"DISPID", tkDispid}, {"DISPINTERFACE", tkDispinterface},
    {"DIV", tkDiv}, {"DO", tkDo}, {"DOWNTO", tkDownto},
    {"DYNAMIC", tkDynamic}, {"ELSE", tkElse}, {"END", tkEnd},
    {"EXCEPT", tkExcept}, {"EXPORT", tkExport}, {"EXPORTS", tkExports},
    {"EXTERNAL", tkExternal}, {"FAR", tkFar}, {"FILE", tkFile},
    {"FINALIZATION", tkFinalization}, {"FINALLY", tkFinally},
    {"FOR", tkFor}, {"FORWARD", tkForward}, {"FUNCTION", tkFunction},
    {"GOTO", tkGoto}, {"IF", tkIf}, {"IMPLEMENTATION", tkImplementation},
    {"IN", tkIn}, {"INDEX", tkIndex}, {"INHERITED", tkInherited},
    {"INITIALIZATION", tkInitialization}, {"INLINE", tkInline},
    {"INTERFACE", tkInterface}, {"IS", tkIs}, {"LABEL", tkLabel},
    {"LIBRARY", tkLibrary}, {"MESSAGE", tkMessage}, {"MOD", tkMod},
    {"NAME", tkName}, {"NEAR", tkNear}, {"NIL", tkNil},
    {"NODEFAULT", tkNodefault}, {"NOT", tkNot}, {"OBJECT", tkObject},
    {"OF", tkOf}, {"OR", tkOr}, {"OUT", tkOut}, {"OVERRIDE", tkOverride},
    {"PACKED", tkPacked}, {"PASCAL", tkPascal}, {"PRIVATE", tkPrivate},
    {"PROCEDURE", tkProcedure}, {"PROGRAM", tkProgram},
    {"PROPERTY", tkProperty}, {"PROTECTED", tkProtected},
    {"PUBLIC", tkPublic}, {"PUBLISHED", tkPublished}, {"RAISE", tkRaise},
    {"READ", tkRead}, {"READONLY", tkReadonly}, {"RECORD", tkRecord},
    {"REGISTER", tkRegister}, {"REPEAT", tkRepeat},
    {"RESIDENT", tkResident}, {"RESOURCESTRING", tkResourcestring},
    {"SAFECALL", tkSafecall}, {"SET", tkSet}, {"SHL", tkShl},
    {"SHR", tkShr}, {"STDCALL", tkStdcall}, {"STORED", tkStored},
    {"STRICT", tkStrict}, {"STRING", tkKeyString},
    {"STRINGRESOURCE", tkStringresource}, {"THEN", tkThen},
    {"THREADVAR", tkThreadvar}, {"TO", tkTo}, {"TRY", tkTry},
    {"TYPE", tkType}, {"UNIT", tkUnit}, {"UNTIL", tkUntil},
    {"USES", tkUses}, {"VAR", tkVar}, {"VIRTUAL", tkVirtual},
    {"WHILE", tkWhile}, {"WITH", tkWith}, {"WRITE", tkWrite},
    {"WRITEONLY", tkWriteonly}, {"XOR", tkXor},
};
// The key table keeps indexes in a signed char, which holds up to 127; indexes 0 to 99 fit.
static_assert(std::size(Keywords) == 100);

constexpr std::size_t MaxKeywordLength = 14;
// The highest sum that a word of upper-case letters can reach: 14 * 90 = 1260.
constexpr std::size_t MaxKey = MaxKeywordLength * 'Z';

constexpr std::size_t Length(const char *s)
{
    std::size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// Sums the bytes without folding case, so it agrees with the sum in KeywordKind only for
// upper-case words. FOR gives 70 + 79 + 82 = 231, and SHL gives 83 + 72 + 76 = 231 as well.
constexpr unsigned Key(const char *s)
{
    unsigned k = 0;
    for (; *s; ++s)
        k += static_cast<unsigned char>(*s);
    return k;
}

// For every key, up to three keyword indexes (-1: none).
struct TKeyTable
{
    std::array<std::array<signed char, 3>, MaxKey + 1> slots{};
};

constexpr TKeyTable BuildKeyTable()
{
    TKeyTable t;
    // Zero is a valid index, that of the first keyword, so the zero-filled slots must be set to -1
    // before use.
    for (auto &s : t.slots)
        s = {-1, -1, -1};
    for (std::size_t i = 0; i < std::size(Keywords); ++i) {
        auto &s = t.slots[Key(Keywords[i].word)];
        std::size_t j = 0;
        // Takes the first free slot, so the used ones stay in front: for key 231, FOR gets slot 0
        // and SHL slot 1.
        while (s[j] >= 0)
            ++j; // a fourth keyword on one key would not compile
        s[j] = static_cast<signed char>(i);
    }
    return t;
}

// Being constexpr, the table is built during compilation, where reading past the third slot is an
// error instead of undefined behaviour at run time.
constexpr TKeyTable KeyTable = BuildKeyTable();

constexpr bool LengthsFit()
{
    for (const auto &k : Keywords)
        if (Length(k.word) > MaxKeywordLength)
            return false;
    return true;
}
// A longer keyword could have a key beyond the table and would be turned away by the length test
// in KeywordKind, so MaxKeywordLength has to grow with it.
static_assert(LengthsFit());

// Folds ASCII letters only; digits, underscores and other characters come back unchanged.
inline char16_t Upper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// Indexed directly by the numeric value of TTokenKind, so the entries must stand in the order of
// that enumeration. The assertion below compares the number of entries, not their order.
const char *const KindNames[] = {
    "tkAbsolute", "tkAbstract", "tkAnd", "tkAnsiComment", "tkArray", "tkAs",
    "tkAsciiChar", "tkAsm", "tkAssembler", "tkAssign", "tkAutomated",
    "tkBegin", "tkBadString", "tkBorComment", "tkCase", "tkCdecl", "tkClass",
    "tkColon", "tkComma", "tkCompDirect", "tkConst", "tkConstructor",
    "tkCRLF", "tkCRLFCo", "tkDefault", "tkDestructor", "tkDispid",
    "tkDispinterface", "tkDiv", "tkDo", "tkDotDot", "tkDownto", "tkDynamic",
    "tkElse", "tkEnd", "tkEqual", "tkError", "tkExcept", "tkExport",
    "tkExports", "tkExternal", "tkFar", "tkFile", "tkFinalization",
    "tkFinally", "tkFloat", "tkFor", "tkForward", "tkFunction", "tkGoto",
    "tkGreater", "tkGreaterEqual", "tkIdentifier", "tkIf",
    "tkImplementation", "tkIn", "tkIndex", "tkInherited",
    "tkInitialization", "tkInline", "tkInteger", "tkInterface", "tkIs",
    "tkKeyString", "tkLabel", "tkLibrary", "tkLower", "tkLowerEqual",
    "tkMessage", "tkMinus", "tkMod", "tkName", "tkNear", "tkNil",
    "tkNodefault", "tkNone", "tkNot", "tkNotEqual", "tkNull", "tkNumber",
    "tkObject", "tkOf", "tkOr", "tkOut", "tkOverride", "tkPacked",
    "tkPascal", "tkPlus", "tkPoint", "tkPrivate", "tkProcedure",
    "tkProgram", "tkProperty", "tkProtected", "tkPublic", "tkPublished",
    "tkRaise", "tkRead", "tkReadonly", "tkRecord", "tkRegister", "tkRepeat",
    "tkResident", "tkResourcestring", "tkRoundClose", "tkRoundOpen",
    "tkSafecall", "tkSemiColon", "tkSet", "tkShl", "tkShr", "tkSlash",
    "tkSlashesComment", "tkSquareClose", "tkSquareOpen", "tkSpace",
    "tkStar", "tkStdcall", "tkStored", "tkString", "tkStringresource",
    "tkSymbol", "tkThen", "tkThreadvar", "tkTo", "tkTry", "tkType",
    "tkUnit", "tkUnknown", "tkUntil", "tkUses", "tkVar", "tkVirtual",
    "tkWhile", "tkWith", "tkWrite", "tkWriteonly", "tkXor", "tkStrict",
};
static_assert(std::size(KindNames) == TokenKindCount);

} // namespace

// Finds the kind of a word in any mix of cases; whatever is not in the table is a tkIdentifier.
// For `shl` the key is 231: the first slot, FOR, differs at once, and the second matches.
TTokenKind KeywordKind(std::u16string_view word)
{
    // The shortest keywords have two letters, so single letters leave early.
    if (word.size() < 2 || word.size() > MaxKeywordLength)
        return tkIdentifier;
    unsigned key = 0;
    for (char16_t c : word) {
        if (c > u'z')
            return tkIdentifier; // no keyword holds such a character
        key += Upper(c);
    }
    // The length limit does not bound the key by itself, because an underscore (95) counts for
    // more than Z (90): fourteen underscores give 1330, beyond the last row of the table.
    if (key > MaxKey)
        return tkIdentifier;
    for (signed char index : KeyTable.slots[key]) {
        // Slots are filled from the front, so the first empty one ends the candidates.
        if (index < 0)
            break;
        const char *kw = Keywords[index].word;
        std::size_t i = 0;
        while (i < word.size() && kw[i] && Upper(word[i]) == char16_t(kw[i]))
            ++i;
        // Both strings must end together; reaching the end of just one is no match.
        if (i == word.size() && !kw[i])
            return Keywords[index].kind;
    }
    return tkIdentifier;
}

const char *TokenKindName(TTokenKind kind)
{
    // A value outside the enumeration gives a question mark instead of a read past the array.
    return kind < TokenKindCount ? KindNames[kind] : "?";
}
