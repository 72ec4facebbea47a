#pragma once
// What went wrong in an operation that can fail in several places
// (reading and saving files, importing, exporting): the caller passes one
// list in, the operation adds errors and warnings to it, and the user
// interface shows the whole list once. An error means the operation (or
// the part of it named) failed; a warning means it went through but
// something will not come back as the user expects.
#include <QString>
#include <QStringList>

#include <vector>

struct TErrorEntry
{
    enum TKind { Error, Warning };
    TKind Kind = Error;
    QString File; // may be empty
    int Line = 0; // 1-based; 0 when not known
    QString Text;

    // "<file>: line N: text", "<file>: text" or "text".
    QString ToString() const;
};

class TErrorList
{
public:
    void AddError(const QString &file, int line, const QString &text);
    void AddError(const QString &file, const QString &text) { AddError(file, 0, text); }
    void AddError(const QString &text) { AddError(QString(), 0, text); }
    void AddWarning(const QString &file, int line, const QString &text);
    void AddWarning(const QString &file, const QString &text) { AddWarning(file, 0, text); }
    void AddWarning(const QString &text) { AddWarning(QString(), 0, text); }
    void Append(const TErrorList &other);
    void Clear() { FEntries.clear(); }

    bool HasErrors() const;
    bool HasWarnings() const;
    bool IsEmpty() const { return FEntries.empty(); }
    bool Ok() const { return !HasErrors(); }

    const std::vector<TErrorEntry> &Entries() const { return FEntries; }
    QStringList Errors() const;   // ToString() of each error
    QStringList Warnings() const; // ToString() of each warning
    // The first error's text, or empty (for callers with room for one line).
    QString FirstError() const;
    // Every entry, errors first, one a line, for a message box.
    QString Text() const;

private:
    std::vector<TErrorEntry> FEntries;
};
