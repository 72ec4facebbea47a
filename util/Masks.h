#pragma once
#include <QString>

// One file-name style mask: "*" any run, "?" one character, "[a-z]" a set
// ("!" after "[" negates); case ignored; the whole name must match.
bool MatchesMask(const QString &name, const QString &mask);

// Several masks separated by Delimiter (and by blanks outside double
// quotes); one leading delimiter is ignored. Without the delimiter in
// Masks it is a single-mask test.
bool MatchesMasks(const QString &name, const QString &masks, QChar delimiter = u';');
