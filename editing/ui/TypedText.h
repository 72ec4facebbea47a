#pragma once
// Dialog edits whose text is cleaned while the user types (characters not
// allowed in file names, for instance).
#include <QString>

class QLineEdit;

// Puts the cleaned form of what was typed back into the edit and keeps the
// cursor where it was, less the characters removed. `filling` is the
// dialog's guard against its own change handlers; it is set while the edit
// changes.
void ReplaceTypedText(QLineEdit *edit, const QString &typed, const QString &cleaned, bool &filling);
