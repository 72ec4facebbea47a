#pragma once
// The in-memory INI document behind every INI-style file of the suite.
//
// Reading: lines trimmed of blanks and control characters; empty lines and
// lines beginning ";" ignored; "[name]" opens a section (name trimmed);
// lines before the first section ignored; "key=value" split at the first
// "=" and both trimmed; a line without "=" is kept as it stands (the
// messages section is read as such lines). Section and key names compare
// without regard to case (CompareNames); where a key occurs twice the
// later line wins.
// Encoding from the byte-order mark, else ANSI.
//
// Writing: section by section in order, "[name]", the lines, one empty
// line; lines ended by CR LF; UTF-8 with mark or ANSI as asked.
#include "util/CodePageUtils.h"
#include "util/NameCompare.h"
#include "util/PodBuffer.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <unordered_map>
#include <vector>

class TErrorList;

class TMemIniFile
{
public:
    struct TLine
    {
        QString key;    // empty for a raw line
        QString value;  // the value, or the whole raw line
        bool raw = false;
    };

    // The lines of one section, in order. Names and values live in one
    // block of text shared by the document (a few bytes a line instead of
    // two strings each); a line is made a TLine only when asked for.
    class TSectionLines
    {
    public:
        size_t size() const { return FEntries.size(); }
        bool empty() const { return FEntries.empty(); }
        bool IsRaw(size_t i) const { return FEntries[i].keyLen == KRaw; }
        QStringView Key(size_t i) const;
        QStringView Value(size_t i) const;
        TLine operator[](size_t i) const;

        class const_iterator
        {
        public:
            TLine operator*() const { return (*FLines)[FAt]; }
            const_iterator &operator++()
            {
                ++FAt;
                return *this;
            }
            bool operator==(const const_iterator &o) const { return FAt == o.FAt; }
            bool operator!=(const const_iterator &o) const { return FAt != o.FAt; }

        private:
            friend class TSectionLines;
            const_iterator(const TSectionLines *lines, size_t at) : FLines(lines), FAt(at) {}
            const TSectionLines *FLines;
            size_t FAt;
        };
        const_iterator begin() const { return const_iterator(this, 0); }
        const_iterator end() const { return const_iterator(this, size()); }

    private:
        friend class TMemIniFile;
        static constexpr quint32 KRaw = 0xFFFFFFFFu;
        struct TEntry
        {
            quint32 offset;   // in the text block: the key, then the value
            quint32 keyLen;   // KRaw for a raw line
            quint32 valueLen;
        };
        // The last line with the key, or -1.
        qsizetype Find(QStringView key) const;
        void BuildIndex() const;
        void DropIndex() const;
        void Indexed(size_t line) const;

        QString FName;
        const TPodBuffer<char16_t> *FText = nullptr;
        TPodBuffer<TEntry> FEntries;
        // Open addressing over the keys: line + 1, 0 for a free slot. Built
        // on the first lookup, so that reading a file costs no hashing; a
        // const document is therefore not for use from several threads.
        mutable TPodBuffer<quint32> FIndex;
        mutable size_t FIndexedKeys = 0;
        mutable bool FIndexBuilt = false;
    };

    TMemIniFile();
    explicit TMemIniFile(const QString &fileName); // reads it when it exists

    // Replaces the content with the file's; false (content unchanged) when
    // the file cannot be read. Only a regular file is read.
    bool LoadFromFile(const QString &fileName, QString *errorText = nullptr);
    void SetText(const QString &text);
    QString Text() const;
    // Writes the document through a temporary file renamed into place; a
    // failed write is an error in errors (the old file stays), characters
    // the encoding cannot hold (written as "?") a warning.
    bool SaveToFile(const QString &fileName, const TTextEncoding &encoding, bool writePreamble,
                    TErrorList &errors) const;
    bool SaveToFile(const QString &fileName, const TTextEncoding &encoding, bool writePreamble,
                    QString *errorText = nullptr, QString *unencodable = nullptr) const;
    // SaveToFile(FileName(), Encoding(), preamble when UTF-8 or UTF-16).
    bool UpdateFile(TErrorList &errors) const;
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
    const TSectionLines *SectionLines(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    QString ReadString(const QString &section, const QString &key, const QString &def = {}) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    double ReadFloat(const QString &section, const QString &key, double def) const;

    // Replaces the value of the key (its last line) or appends key=value;
    // creates the section when missing. A key or value holding a line
    // break would read back as other lines (even other sections): it is
    // refused, nothing is stored and the result is false.
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteBool(const QString &section, const QString &key, bool value); // "1" / "0"
    // Appends without looking for an equal key (bulk writers); line breaks
    // are refused as by WriteString.
    bool AppendValue(const QString &section, const QString &key, const QString &value);
    bool AppendRawLine(const QString &section, const QString &line);

    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

private:
    using TText = TPodBuffer<char16_t>;
    TSectionLines *FindSection(QStringView name);
    const TSectionLines *FindSection(QStringView name) const;
    TSectionLines &AddSection(const QString &name);
    void AddLine(TSectionLines &s, QStringView key, QStringView value, bool raw);
    template <typename Ch, typename Sink>
    void ParseLines(const Ch *data, qsizetype n, Sink &sink);

    // One block for the names and values of every section, only ever
    // appended to (copies of the document share it).
    std::shared_ptr<TText> FText;
    std::vector<TSectionLines> FSections;
    std::unordered_map<QString, size_t, TNameHasher, TNameEqual> FSectionIndex;
    QString FFileName;
    TTextEncoding FEncoding;
};

// One value of an INI file, read whole; Default when missing.
QString ReadIniString(const QString &fileName, const QString &section, const QString &key,
                      const QString &def = {});
