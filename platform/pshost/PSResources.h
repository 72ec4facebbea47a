#pragma once
// The program's resources: a payload appended to the executable. Each
// entry carries a type, an upper-cased name, a language and its bytes; a
// footer at the very end of the file says where the payload begins.
//
// Layout (little endian):
//   entries: u32 type, u32 language, u32 name length, name (UTF-8),
//            u64 data length, data
//   footer:  u32 entry count, u64 payload length (entries only),
//            8 bytes "ZELRSRC1"
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

namespace pshost {

constexpr quint32 RT_RCDATA_TYPE = 10;

struct TResourceEntry
{
    quint32 Type = RT_RCDATA_TYPE;
    QString Name;          // upper-cased when added
    quint32 Language = 0;  // language neutral
    QByteArray Data;
};

class TResourcePayload
{
public:
    // Reads the payload at the end of a file's bytes. A file without a
    // footer has no resources (true, empty); a damaged payload gives false.
    bool Parse(QByteArrayView fileBytes, QString *errorText = nullptr);
    // Reads the payload of a program file (only its end is read).
    bool LoadFromFile(const QString &fileName, QString *errorText = nullptr);

    // The entry of that type and name (names compared upper-cased), or null.
    const TResourceEntry *Find(quint32 type, const QString &name) const;
    bool Exists(quint32 type, const QString &name) const { return Find(type, name) != nullptr; }
    // Adds or replaces the entry of the same type, name and language.
    void Add(TResourceEntry entry);
    const std::vector<TResourceEntry> &Entries() const { return FEntries; }
    void Clear() { FEntries.clear(); }

    // The entries and footer as bytes to append to a program.
    QByteArray Serialize() const;
    // Copies templateFile to targetFile without any payload it carried,
    // followed by this payload (written through a temporary file).
    bool WriteProgram(const QString &templateFile, const QString &targetFile,
                      QString *errorText = nullptr) const;

    static constexpr int FooterSize = 20;

private:
    bool ParsePayload(QByteArrayView payload, quint32 count, QString *errorText);
    std::vector<TResourceEntry> FEntries;
};

// Size of a file's bytes without its payload (the whole size when none).
qint64 PayloadStart(QByteArrayView fileBytes);

} // namespace pshost
