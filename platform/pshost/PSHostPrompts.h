#pragma once
// The few questions the host asks the user: an error box and an input
// box, through the suite's IUserPrompts. The program installs its Qt
// dialogs; without installed prompts (tests, unattended runs) they go to
// standard error and the input accepts its default answer.
#include <QString>

namespace pshost {

// A message of type mtError with an OK button.
void ShowHostError(const QString &caption, const QString &text);
// True when the user accepted; value holds the default on entry.
bool HostInputQuery(const QString &caption, const QString &prompt, QString &value);

// A text with CR LF and lone CR turned into LF, as printed lines end.
QString ToLfText(const QString &text);
// Writes text to standard output as UTF-8 and flushes.
void PrintText(const QString &text);
void PrintLine(const QString &text);

} // namespace pshost
