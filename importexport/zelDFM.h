#pragma once
// A form flattened into one line per property value that can carry text.
//
// Line layout: "Class|Object.Prop=value". The root object is "Self" and
// its class is the form class. A property inside a collection item has the
// class part "Class.Coll[]" and the path "Object.Coll[<position>].Prop",
// the position counted from 0; nested collections extend both parts.
//
// Values: identifiers as written, strings escaped (CR LF as \n, TAB as \t)
// or one blank when longer than the limit, integers in decimal, string lists
// (a list whose first element is a string) joined by CR LF and escaped, left
// out when longer than the limit. Floats, sets and binary values give no
// line; collections give the lines of their items.
#include "pasparse/uDFMParser.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct TFormLine
{
    QString Text;
    TDfmPropertyKind Kind = dpkIdent; // dpkIdent, dpkString, dpkInteger or dpkList
};
using TFormLines = QList<TFormLine>;

// Parse options whose ANSI decoder is the ANSI code page setting.
TDfmParseOptions FormParseOptions();

// Appends the lines of a parsed form. A non-empty formClass replaces the
// root's class name; an empty one receives the root's class name.
void DfmTreeToLines(const TDfmTree &tree, TFormLines &lines, QString &formClass, int maxStrLen);

// Parses a form (text, or binary when it begins with a resource header or
// the "TPF0" signature) and appends its lines, with the limit of the
// setting FormParserMaxStrLen unless one is given. A malformed form appends
// nothing and returns false with the parser's message ("... on line N").
bool FormTextToLines(const QByteArray &form, TFormLines &lines, QString &formClass, QString &error);
bool FormTextToLines(const QByteArray &form, TFormLines &lines, QString &formClass, QString &error,
                     int maxStrLen);
