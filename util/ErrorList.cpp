/*
 * Collects errors and warnings in one vector, in the order they were added, and filters it by kind
 * whenever it is asked, so there are no counters to keep in step. ToString gives an entry its
 * display form, on which the string lists, FirstError and Text are built.
 */
#include "util/ErrorList.h"

QString TErrorEntry::ToString() const
{
    QString s;
    if (!File.isEmpty()) {
        s = File;
        s += QLatin1String(": ");
    }
    if (Line > 0)
        s += QStringLiteral("line %1: ").arg(Line);
    s += Text;
    return s;
}

void TErrorList::AddError(const QString &file, int line, const QString &text)
{
    FEntries.push_back({TErrorEntry::Error, file, line, text});
}

void TErrorList::AddWarning(const QString &file, int line, const QString &text)
{
    FEntries.push_back({TErrorEntry::Warning, file, line, text});
}

void TErrorList::Append(const TErrorList &other)
{
    FEntries.insert(FEntries.end(), other.FEntries.begin(), other.FEntries.end());
}

bool TErrorList::HasErrors() const
{
    for (const TErrorEntry &e : FEntries)
        if (e.Kind == TErrorEntry::Error)
            return true;
    return false;
}

bool TErrorList::HasWarnings() const
{
    for (const TErrorEntry &e : FEntries)
        if (e.Kind == TErrorEntry::Warning)
            return true;
    return false;
}

QStringList TErrorList::Errors() const
{
    QStringList out;
    for (const TErrorEntry &e : FEntries)
        if (e.Kind == TErrorEntry::Error)
            out << e.ToString();
    return out;
}

QStringList TErrorList::Warnings() const
{
    QStringList out;
    for (const TErrorEntry &e : FEntries)
        if (e.Kind == TErrorEntry::Warning)
            out << e.ToString();
    return out;
}

QString TErrorList::FirstError() const
{
    for (const TErrorEntry &e : FEntries)
        if (e.Kind == TErrorEntry::Error)
            return e.ToString();
    return {};
}

QString TErrorList::Text() const
{
    // Grouping by kind gives up the order of adding: a warning added before an error still comes
    // after it.
    QStringList lines = Errors();
    lines += Warnings();
    return lines.join(QLatin1Char('\n'));
}
