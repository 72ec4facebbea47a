#pragma once
// Splitting a command line held as one text into its parameters, and the
// rule that tells switches from file names.
#include <QString>

// Skips blanks, control characters and empty pairs of double quotes, then
// takes one parameter: it ends at a blank or control character; double
// quotes enclose parts that may hold blanks and are not taken themselves.
// A parameter holds at most 4096 characters (the rest of it is skipped).
// Param gets the parameter; the result is the text after it.
QString NextCmdLineParam(const QString &text, QString &param);
// The same from position from of text; returns the position after the
// parameter (text.size() or the position of a NUL at the end).
qsizetype NextCmdLineParamAt(const QString &text, qsizetype from, QString &param);

// Number of parameters after the program name (counting stops at the
// first empty one).
int CmdLineParamCount(const QString &text);

// Parameter Index (0 is the program); empty when the line has fewer.
QString CmdLineParamStr(const QString &text, int index);

// True for a switch: an argument beginning with "-", or "/" followed by
// letters only (so "/N" is a switch and "/home/u/p.zpj" a file name).
bool IsCmdLineSwitch(const QString &arg);
