#pragma once
#include <QString>
#include <QStringView>

#include <string>
#include <utility>
#include <vector>

// A text folded once (FoldNameChar) and searched for in other texts, which
// are folded as they are read: no copy per tested text.
class TFoldedText
{
public:
    TFoldedText() = default;
    explicit TFoldedText(QStringView text);
    bool IsEmpty() const { return FText.empty(); }
    // True when text holds the folded text somewhere (an empty one is in
    // every text).
    bool FoundIn(QStringView text) const;

private:
    bool FoundInAscii(QStringView text) const;
    std::u32string FText;
    bool FAscii = true;
};

// One file-name style mask: "*" any run, "?" one character, "[a-z]" a set
// ("!" after "[" negates); case ignored; the whole name must match.
bool MatchesMask(const QString &name, const QString &mask);

// Several masks separated by Delimiter (and by blanks outside double
// quotes); one leading delimiter is ignored. Without the delimiter in
// Masks it is a single-mask test.
bool MatchesMasks(const QString &name, const QString &masks, QChar delimiter = u';');

// A mask parsed once, for tests over many names: matching folds the name
// as it goes and allocates nothing. An invalid mask (an unclosed or empty
// set) matches nothing.
class TMaskMatcher
{
public:
    TMaskMatcher() = default;
    explicit TMaskMatcher(QStringView mask);
    bool IsValid() const { return FValid; }
    bool Matches(QStringView name) const;

private:
    struct TToken
    {
        enum Kind { Literal, AnyChar, AnyRun, Set };
        Kind kind = Literal;
        char32_t ch = 0;                                   // Literal (folded)
        bool negate = false;                               // Set
        std::vector<std::pair<char32_t, char32_t>> ranges; // Set (as written, inclusive)
    };
    bool MatchesOne(const TToken &t, char32_t c) const;
    std::vector<TToken> FTokens;
    // The longest run of plain characters: a name without it cannot match.
    TFoldedText FRequired;
    bool FValid = false;
};

// The masks of MatchesMasks parsed once.
class TMasksMatcher
{
public:
    TMasksMatcher() = default;
    TMasksMatcher(const QString &masks, QChar delimiter = u';');
    bool IsEmpty() const { return FMasks.empty(); }
    bool Matches(QStringView name) const;

private:
    std::vector<TMaskMatcher> FMasks;
};
