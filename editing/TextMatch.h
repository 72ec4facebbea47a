#pragma once
// Case-insensitive text tests of the filters: the search text is folded
// once, the tested texts are folded as they are read (no copy per cell).
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <string>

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
    std::u32string FText;
};

// A message format with "%s" and "%d" filled in order.
QString FormatText(const QString &format, std::initializer_list<QString> args);
