#pragma once
// The in-memory INI document behind every INI-style file of the suite.
//
// Reading: lines trimmed of blanks and control characters; empty lines and
// lines beginning ";" ignored; "[name]" opens a section (name trimmed);
// lines before the first section ignored; "key=value" split at the first
// "=" and both trimmed; a line without "=" is kept as it stands (the
// messages section is read as such lines). Section and key names compare
// without regard to case; where a key occurs twice the later line wins.
// Encoding from the byte-order mark, else ANSI.
//
// Writing: section by section in order, "[name]", the lines, one empty
// line; lines ended by CR LF; UTF-8 with mark or ANSI as asked.
#include "util/CodePageUtils.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class TMemIniFile
{
public:
    struct TLine
    {
        QString key;    // empty for a raw line
        QString value;  // the value, or the whole raw line
        bool raw = false;
    };

    TMemIniFile() = default;
    explicit TMemIniFile(const QString &fileName); // reads it when it exists

    // Replaces the content with the file's; false (content unchanged) when
    // the file cannot be read.
    bool LoadFromFile(const QString &fileName, QString *errorText = nullptr);
    void SetText(const QString &text);
    QString Text() const;
    // Writes the document through a temporary file renamed into place.
    bool SaveToFile(const QString &fileName, const TTextEncoding &encoding, bool writePreamble,
                    QString *errorText = nullptr, QString *unencodable = nullptr) const;
    // SaveToFile(FileName(), Encoding(), preamble when UTF-8 or UTF-16).
    bool UpdateFile(QString *errorText = nullptr) const;

    QString FileName() const { return FFileName; }
    void SetFileName(const QString &fileName) { FFileName = fileName; }
    // The encoding found when reading (None before), or set for writing.
    TTextEncoding Encoding() const { return FEncoding; }
    void SetEncoding(const TTextEncoding &encoding) { FEncoding = encoding; }

    void Clear();
    QStringList Sections() const;
    bool SectionExists(const QString &section) const;
    // The keys of a section in order (raw lines not included).
    QStringList ReadSection(const QString &section) const;
    // Every line of a section in order: key=value, or the raw line.
    QStringList ReadSectionValues(const QString &section) const;
    const std::vector<TLine> *SectionLines(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    QString ReadString(const QString &section, const QString &key, const QString &def = {}) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    double ReadFloat(const QString &section, const QString &key, double def) const;

    // Replaces the value of the key (its last line) or appends key=value;
    // creates the section when missing.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value); // "1" / "0"
    // Appends without looking for an equal key (bulk writers).
    void AppendValue(const QString &section, const QString &key, const QString &value);
    void AppendRawLine(const QString &section, const QString &line);

    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

private:
    struct TSection
    {
        QString name;
        std::vector<TLine> lines;
        // Upper-cased key -> last line with it. Built on the first lookup of
        // the section, so that reading a file costs no hashing; a const
        // document is therefore not for use from several threads at once.
        mutable QHash<QString, int> index;
        mutable bool indexed = false;
        const QHash<QString, int> &Index() const;
    };
    TSection *FindSection(const QString &name);
    const TSection *FindSection(const QString &name) const;
    TSection &AddSection(const QString &name);
    template <typename Ch, typename Make>
    void ParseLines(const Ch *data, qsizetype n, const Make &make);

    std::vector<TSection> FSections;
    QHash<QString, int> FSectionIndex; // upper-cased name -> index
    QString FFileName;
    TTextEncoding FEncoding;
};

// One value of an INI file, read whole; Default when missing.
QString ReadIniString(const QString &fileName, const QString &section, const QString &key,
                      const QString &def = {});
