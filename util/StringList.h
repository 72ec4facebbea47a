#pragma once
// A string list with the rules the suite's files and settings rely on:
// sorted / case-insensitive / duplicates-ignored modes, name=value lines,
// and comma / delimited text in which blanks outside quotes also separate
// fields unless StrictDelimiter is set.
#include <QString>
#include <QStringList>

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList
{
public:
    TStringList() = default;
    TStringList(bool sorted, bool caseSensitive, TDuplicates duplicates);

    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    const QString &operator[](int index) const { return FItems.at(index); }
    const QString &Strings(int index) const { return FItems.at(index); }
    // Replaces a line; on a sorted list the line is removed and added again.
    void Put(int index, const QString &s);

    // Adds a line; a sorted list inserts it at its place and, with
    // dupIgnore, returns the index of an equal line instead of adding.
    // With dupError an equal line throws std::runtime_error.
    int Add(const QString &s);
    void Insert(int index, const QString &s); // unsorted lists only
    void Delete(int index);
    void Clear();
    void AddStrings(const TStringList &other);
    void AddStrings(const QStringList &other);
    void Assign(const TStringList &other); // copies lines and modes

    // Exact line search (binary on a sorted list) with the list's case rule.
    int IndexOf(const QString &s) const;
    // Binary search of a sorted list; Index gets the match or the insertion
    // point. True when found.
    bool Find(const QString &s, int &index) const;

    // name=value lines (NameValueSeparator, default '=').
    int IndexOfName(const QString &name) const;
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    QString Values(const QString &name) const;
    // Sets the value of name; an empty value removes the line.
    void SetValue(const QString &name, const QString &value);

    void Sort();
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates value) { FDuplicates = value; }

    // Lines joined by CR LF (each line followed by one); SetText splits at
    // CR LF, LF or CR.
    QString Text() const;
    void SetText(const QString &text);

    QChar Delimiter = u',';
    QChar QuoteChar = u'"';
    QChar NameValueSeparator = u'=';
    bool StrictDelimiter = false;
    // Fields joined by Delimiter; a field holding blanks, the delimiter,
    // the quote or control characters is quoted (inner quotes doubled).
    QString DelimitedText() const;
    // Non-strict: blanks and control characters outside quotes separate
    // fields too; strict: only Delimiter does.
    void SetDelimitedText(const QString &text);
    // DelimitedText with ',' and '"', whatever Delimiter and QuoteChar are.
    QString CommaText() const;
    void SetCommaText(const QString &text);

    const QStringList &List() const { return FItems; }
    QStringList::const_iterator begin() const { return FItems.cbegin(); }
    QStringList::const_iterator end() const { return FItems.cend(); }

    int Compare(const QString &a, const QString &b) const;

private:
    // Adds lines with the rules of Add; on a sorted list many lines are
    // sorted and merged in one pass.
    void AddBulk(QStringList lines);
    QString DelimitedTextWith(QChar delimiter, QChar quote, bool strict) const;
    void SetDelimitedTextWith(const QString &text, QChar delimiter, QChar quote, bool strict);

    QStringList FItems;
    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
};
