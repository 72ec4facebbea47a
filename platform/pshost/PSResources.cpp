/*
 * Stores named resources behind the bytes of an executable and reads them back. Everything is
 * found from the end of the file: the footer gives the entry count and payload length, and from
 * these the start of the entries is computed. Parse works on bytes in memory and LoadFromFile on
 * the tail of a file, and both hand the entries to ParsePayload. Serialize produces the same
 * layout, which WriteProgram puts after a template program stripped of its old payload.
 */
#include "platform/pshost/PSResources.h"

#include "util/FileUtilsEx.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace pshost {

namespace {

const char kMagic[8] = {'Z', 'E', 'L', 'R', 'S', 'R', 'C', '1'};

// Reads little-endian numbers from a byte view with bounds checks.
class TReader
{
public:
    explicit TReader(QByteArrayView data) : FData(data) {}
    bool U32(quint32 &v) { return Take(4, [&](const char *p) { v = qFromLittleEndian<quint32>(p); }); }
    bool U64(quint64 &v) { return Take(8, [&](const char *p) { v = qFromLittleEndian<quint64>(p); }); }
    bool Bytes(quint64 n, QByteArrayView &out)
    {
        // The length comes from the file, so it is compared as unsigned 64-bit before it is
        // narrowed to qsizetype; a huge value would otherwise turn negative and pass for a small
        // one.
        if (n > quint64(FData.size() - FPos))
            return false;
        out = FData.sliced(FPos, qsizetype(n));
        FPos += qsizetype(n);
        return true;
    }
    bool AtEnd() const { return FPos == FData.size(); }

private:
    template <class F> bool Take(qsizetype n, F f)
    {
        // A failed read leaves the position where it was and the caller's variable untouched.
        if (FData.size() - FPos < n)
            return false;
        f(FData.data() + FPos);
        FPos += n;
        return true;
    }
    QByteArrayView FData;
    qsizetype FPos = 0;
};

void PutU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void PutU64(QByteArray &out, quint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

bool Fail(QString *errorText, const QString &text)
{
    if (errorText)
        *errorText = text;
    return false;
}

// Count and payload length from a footer; false when there is none.
bool ReadFooter(QByteArrayView footer, quint32 &count, quint64 &length)
{
    // The size test comes first because the magic is read at offset 12, after the 4-byte count and
    // the 8-byte length.
    if (footer.size() != TResourcePayload::FooterSize || memcmp(footer.data() + 12, kMagic, 8) != 0)
        return false;
    count = qFromLittleEndian<quint32>(footer.data());
    length = qFromLittleEndian<quint64>(footer.data() + 4);
    return true;
}

} // namespace

qint64 PayloadStart(QByteArrayView fileBytes)
{
    quint32 count = 0;
    quint64 length = 0;
    // The order matters: last() needs at least FooterSize bytes, and length is only meaningful
    // once ReadFooter has accepted the magic. A length larger than the bytes before the footer
    // counts as no payload here, whereas Parse reports it as damage.
    if (fileBytes.size() < TResourcePayload::FooterSize
        || !ReadFooter(fileBytes.last(TResourcePayload::FooterSize), count, length)
        || length > quint64(fileBytes.size() - TResourcePayload::FooterSize))
        return fileBytes.size();
    return fileBytes.size() - TResourcePayload::FooterSize - qint64(length);
}

bool TResourcePayload::ParsePayload(QByteArrayView payload, quint32 count, QString *errorText)
{
    FEntries.clear();
    TReader r(payload);
    for (quint32 i = 0; i < count; ++i) {
        TResourceEntry e;
        quint32 nameLength = 0;
        quint64 dataLength = 0;
        QByteArrayView name, data;
        // Each entry takes at least 20 bytes (three u32 and one u64), so a count too large for the
        // payload runs out of bytes and fails here instead of looping on.
        if (!r.U32(e.Type) || !r.U32(e.Language) || !r.U32(nameLength) || !r.Bytes(nameLength, name)
            || !r.U64(dataLength) || !r.Bytes(dataLength, data)) {
            FEntries.clear();
            return Fail(errorText, QStringLiteral("The program's resources are damaged."));
        }
        e.Name = QString::fromUtf8(name).toUpper();
        // The views point into the caller's buffer, which may be gone after the call, so the entry
        // takes its own copy of the bytes.
        e.Data = data.toByteArray();
        FEntries.push_back(std::move(e));
    }
    // Bytes left over after the last entry mean that count and length disagree. The entries are
    // dropped, so a failed parse never leaves a partial set.
    if (!r.AtEnd()) {
        FEntries.clear();
        return Fail(errorText, QStringLiteral("The program's resources are damaged."));
    }
    return true;
}

bool TResourcePayload::Parse(QByteArrayView fileBytes, QString *errorText)
{
    FEntries.clear();
    quint32 count = 0;
    quint64 length = 0;
    if (fileBytes.size() < FooterSize || !ReadFooter(fileBytes.last(FooterSize), count, length))
        return true;
    if (length > quint64(fileBytes.size() - FooterSize))
        return Fail(errorText, QStringLiteral("The program's resources are damaged."));
    return ParsePayload(fileBytes.sliced(fileBytes.size() - FooterSize - qsizetype(length), qsizetype(length)),
                        count, errorText);
}

bool TResourcePayload::LoadFromFile(const QString &fileName, QString *errorText)
{
    FEntries.clear();
    QFile f(fileName);
    if (!OpenRegularFile(f, fileName, errorText))
        return false;
    const qint64 size = f.size();
    if (size < FooterSize)
        return true;
    if (!f.seek(size - FooterSize))
        return Fail(errorText, f.errorString());
    const QByteArray footer = f.read(FooterSize);
    quint32 count = 0;
    quint64 length = 0;
    if (!ReadFooter(footer, count, length))
        return true;
    if (length > quint64(size - FooterSize))
        return Fail(errorText, QStringLiteral("The program's resources are damaged."));
    if (!f.seek(size - FooterSize - qint64(length)))
        return Fail(errorText, f.errorString());
    const QByteArray payload = f.read(qint64(length));
    // A short read would shift nothing but cut the last entries, so it is reported as damage
    // before parsing.
    if (payload.size() != qsizetype(length))
        return Fail(errorText, QStringLiteral("The program's resources are damaged."));
    return ParsePayload(payload, count, errorText);
}

const TResourceEntry *TResourcePayload::Find(quint32 type, const QString &name) const
{
    const QString upper = name.toUpper();
    // The language is not compared: among entries that differ only in language, the one added or
    // parsed first is returned.
    for (const TResourceEntry &e : FEntries)
        if (e.Type == type && e.Name == upper)
            return &e;
    return nullptr;
}

void TResourcePayload::Add(TResourceEntry entry)
{
    entry.Name = entry.Name.toUpper();
    for (TResourceEntry &e : FEntries)
        if (e.Type == entry.Type && e.Name == entry.Name && e.Language == entry.Language) {
            e = std::move(entry);
            return;
        }
    FEntries.push_back(std::move(entry));
}

QByteArray TResourcePayload::Serialize() const
{
    QByteArray out;
    for (const TResourceEntry &e : FEntries) {
        const QByteArray name = e.Name.toUtf8();
        PutU32(out, e.Type);
        PutU32(out, e.Language);
        PutU32(out, quint32(name.size()));
        out.append(name);
        PutU64(out, quint64(e.Data.size()));
        out.append(e.Data);
    }
    // The length is taken before the footer is appended, as it covers the entries only. One entry
    // named "A" with 3 data bytes takes 4+4+4+1+8+3 = 24 bytes, so the footer holds count 1 and
    // length 24, and 44 bytes are returned.
    const quint64 length = quint64(out.size());
    PutU32(out, quint32(FEntries.size()));
    PutU64(out, length);
    out.append(kMagic, 8);
    return out;
}

bool TResourcePayload::WriteProgram(const QString &templateFile, const QString &targetFile,
                                    QString *errorText) const
{
    QByteArray program;
    if (!LoadBytesFromFile(program, templateFile, errorText))
        return false;
    // Without this cut, a template that already carries resources would keep its old payload as
    // dead bytes in front of the new one.
    program.truncate(qsizetype(PayloadStart(program)));
    TCheckedFileWriter w(targetFile);
    if (!w.Open() || !w.Write(program) || !w.Write(Serialize()) || !w.Commit())
        return Fail(errorText, w.Error());
    // The target is a newly written file, so the template's permissions, including the right to
    // execute, are copied to it.
    QFile::setPermissions(targetFile, QFileInfo(templateFile).permissions());
    return true;
}

} // namespace pshost
