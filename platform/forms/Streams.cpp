/*
 * Implements byte streams over files, memory, text and program resources. TStream builds its
 * checked and bulk operations on the virtual Read, Write, Seek and Size, so a derived class
 * supplies only those primitives. Read and Write report trouble as a short count, and ReadBuffer
 * and WriteBuffer turn that into an EStreamError. The memory-based classes share one byte array
 * and one position, while file access first passes through a path check that accepts only regular
 * files.
 */
#include "platform/forms/Streams.h"

#include "util/FileUtilsEx.h"

#include <QFileInfo>

#include <cstring>

namespace forms {

namespace {

// A local static, built on first use, so SetReader works whatever the order of static
// initialisation. It stays an empty function until SetReader fills it.
TResourceStream::TReader &ResourceReader()
{
    static TResourceStream::TReader reader;
    return reader;
}

// Clamps at the start but not at the end. With size 10, origin 2 and offset -3 give 7; from
// position 4, origin 1 and offset -9 give 0. An origin other than 1 or 2 counts from the
// beginning.
qint64 SeekTarget(qint64 offset, int origin, qint64 pos, qint64 size)
{
    const qint64 base = origin == 1 ? pos : origin == 2 ? size : 0;
    return std::max<qint64>(0, base + offset);
}

} // namespace

QString RegularFilePath(const QString &fileName, bool mayBeMissing, QString &why)
{
    const QFileInfo info(fileName);
    if (fileName.isEmpty()) {
        why = QStringLiteral("No file name");
        return QString();
    }
    if (!info.exists()) {
        // exists() follows links, so a link to a missing target arrives here. It is refused even
        // when the file may be missing, otherwise creating the file would go through the dangling
        // link.
        if (info.isSymLink()) {
            why = QStringLiteral("The link points nowhere");
            return QString();
        }
        if (!mayBeMissing)
            why = QStringLiteral("The file does not exist");
        return mayBeMissing ? info.absoluteFilePath() : QString();
    }
    // Refuses directories, devices and the like.
    if (!info.isFile()) {
        why = QStringLiteral("Not a regular file");
        return QString();
    }
    // The canonical path has links resolved, so a save that renames a new file into place replaces
    // the link's target and leaves the link itself alone.
    return info.canonicalFilePath();
}

bool SaveBytes(const QString &fileName, const QByteArray &data, QString &why)
{
    const QString path = RegularFilePath(fileName, true, why);
    return !path.isEmpty() && SaveBytesToFile(data, path, &why);
}

// ---- TStream

void TStream::ReadBuffer(char *data, qint64 count)
{
    // A count of zero or less does nothing. On a short read the position has already moved past
    // the bytes that did arrive.
    if (count > 0 && Read(data, count) != count)
        throw EStreamError("EReadError", QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const char *data, qint64 count)
{
    if (count > 0 && Write(data, count) != count)
        throw EStreamError("EWriteError", QStringLiteral("Stream write error"));
}

qint64 TStream::CopyFrom(TStream &source, qint64 count)
{
    // Zero means the whole source, so a caller with a computed count must skip the call when
    // nothing is to be copied.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    char buffer[65536];
    qint64 done = 0;
    // Copies in blocks: 150000 bytes go as 65536, 65536 and 18928. If the source runs out early,
    // ReadBuffer throws, and the blocks written before that stay in the target.
    while (done < count) {
        const qint64 n = std::min<qint64>(qint64(sizeof buffer), count - done);
        source.ReadBuffer(buffer, n);
        WriteBuffer(buffer, n);
        done += n;
    }
    return done;
}

QByteArray TStream::ReadAll()
{
    // A position beyond the end would give a negative length, hence the floor of 0.
    const qint64 n = std::max<qint64>(0, Size() - Position());
    QByteArray bytes(n, Qt::Uninitialized);
    // Drops the uninitialised tail when Read delivers less than Size() promised.
    bytes.truncate(int(Read(bytes.data(), n)));
    return bytes;
}

void TStream::RegisterClass()
{
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TStream"), QString());
    // The accessors go through the virtual Seek, Size and SetSize, so they act on the actual
    // stream class; setting Size on a resource stream throws.
    AddProp<TStream>(ci, QStringLiteral("Position"), TPropType::Integer,
                     [](TStream *s) { return QVariant(s->Position()); },
                     [](TStream *s, const QVariant &v) { s->SetPosition(v.toLongLong()); });
    AddProp<TStream>(ci, QStringLiteral("Size"), TPropType::Integer, [](TStream *s) { return QVariant(s->Size()); },
                     [](TStream *s, const QVariant &v) { s->SetSize(v.toLongLong()); });
}

// ---- TFileStream

TFileStream::TFileStream(const QString &fileName, int mode) : FFileName(fileName)
{
    // All high bits must be set to create. Otherwise the low two bits choose the access, and a
    // value of 3 falls through to read-only.
    const bool create = (mode & 0xFF00) == fmCreate;
    QString why;
    const QString path = RegularFilePath(fileName, create, why);
    // Without Qt's buffer a failed write shows up in the Write that caused it, not at a later
    // flush.
    QIODevice::OpenMode open = QIODevice::Unbuffered;
    if (create)
        open |= QIODevice::ReadWrite | QIODevice::Truncate;
    else if ((mode & 3) == fmOpenWrite)
        open |= QIODevice::WriteOnly;
    else if ((mode & 3) == fmOpenReadWrite)
        open |= QIODevice::ReadWrite;
    else
        open |= QIODevice::ReadOnly;
    // An empty path means why already holds the reason; otherwise a failed open supplies it. Both
    // cases go on to the throws below.
    if (!path.isEmpty()) {
        FFile.setFileName(path);
        if (FFile.open(open))
            return;
        why = FFile.errorString();
    }
    if (create)
        throw EStreamError("EFCreateError", QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, why));
    throw EStreamError("EFOpenError", QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, why));
}

qint64 TFileStream::Read(char *data, qint64 count)
{
    if (count <= 0 || !FFile.isReadable())
        return 0;
    // QFile returns -1 on error. It becomes 0 here, so Read alone cannot tell an error from the
    // end of the data; ReadBuffer throws for both.
    return std::max<qint64>(0, FFile.read(data, count));
}

qint64 TFileStream::Write(const char *data, qint64 count)
{
    if (count <= 0 || !FFile.isWritable())
        return 0;
    return std::max<qint64>(0, FFile.write(data, count));
}

qint64 TFileStream::Seek(qint64 offset, int origin)
{
    const qint64 target = SeekTarget(offset, origin, FFile.pos(), FFile.size());
    // Position() is Seek(0, 1), so merely asking for the position does not move the file. If a
    // seek fails, the result is the real position, not the wanted one.
    if (target != FFile.pos())
        FFile.seek(target);
    return FFile.pos();
}

void TFileStream::SetSize(qint64 size)
{
    if (!FFile.resize(std::max<qint64>(0, size)))
        throw EStreamError("EWriteError", QStringLiteral("Stream write error"));
    // After shrinking, pulls the position back to the new end: from 100 it goes to 40 when the
    // file is cut to 40 bytes.
    if (FFile.pos() > FFile.size())
        FFile.seek(FFile.size());
}

void TFileStream::RegisterClass()
{
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TFileStream"), QStringLiteral("TStream"));
    AddProp<TFileStream>(ci, QStringLiteral("FileName"), TPropType::String,
                         [](TFileStream *s) { return QVariant(s->FileName()); });
}

// ---- TMemoryStream

qint64 TMemoryStream::Read(char *data, qint64 count)
{
    // With 10 bytes, position 8 and count 5 this gives 2; at position 12 the difference of -2
    // becomes 0. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    const qint64 n = std::clamp<qint64>(FData.size() - FPos, 0, std::max<qint64>(count, 0));
    if (n > 0)
        std::memcpy(data, FData.constData() + FPos, size_t(n));
    FPos += n;
    return n;
}

qint64 TMemoryStream::Write(const char *data, qint64 count)
{
    if (count <= 0)
        return 0;
    if (FPos + count > FData.size())
        FData.resize(FPos + count);
    // Non-const data() detaches the array first, so copies taken earlier through Data() keep their
    // old bytes.
    std::memcpy(FData.data() + FPos, data, size_t(count));
    FPos += count;
    return count;
}

// May land beyond the end; Read then returns 0.
qint64 TMemoryStream::Seek(qint64 offset, int origin)
{
    FPos = SeekTarget(offset, origin, FPos, FData.size());
    return FPos;
}

void TMemoryStream::SetSize(qint64 size)
{
    FData.resize(std::max<qint64>(0, size));
    FPos = std::min<qint64>(FPos, FData.size());
}

void TMemoryStream::Clear()
{
    FData.clear();
    FPos = 0;
}

void TMemoryStream::SetData(const QByteArray &data)
{
    FData = data;
    FPos = 0;
}

void TMemoryStream::LoadFromFile(const QString &fileName)
{
    QString why;
    QByteArray bytes;
    // Loads into a local array, so a failure leaves the present contents and position untouched.
    if (!LoadBytesFromFile(bytes, fileName, &why))
        throw EStreamError("EFOpenError", QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, why));
    SetData(bytes);
}

void TMemoryStream::SaveToFile(const QString &fileName) const
{
    QString why;
    if (!SaveBytes(fileName, FData, why))
        throw EStreamError("EFCreateError", QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, why));
}

// Rewinds the source first and leaves it at its end. The bytes are collected before FData is
// replaced.
void TMemoryStream::LoadFromStream(TStream &source)
{
    source.SetPosition(0);
    SetData(source.ReadAll());
}

void TMemoryStream::SaveToStream(TStream &target) const
{
    // Writes the whole array whatever FPos is, at the target's current position, which is not
    // rewound.
    target.WriteBuffer(FData.constData(), FData.size());
}

void TMemoryStream::RegisterClass()
{
    TClassRegistry::Instance().Add(QStringLiteral("TMemoryStream"), QStringLiteral("TStream"));
}

// ---- TStringStream

TStringStream::TStringStream(const QString &text)
{
    // The position stays 0, so writing starts over the initial text: "abc" followed by
    // WriteString("X") gives "Xbc".
    FData = text.toUtf8();
}

QString TStringStream::ReadString(qint64 count)
{
    // The count is in UTF-8 bytes, not characters. Limiting it to what is left keeps a huge count
    // from allocating a huge buffer.
    QByteArray bytes(std::clamp<qint64>(count, 0, std::max<qint64>(0, Size() - FPos)), Qt::Uninitialized);
    bytes.truncate(int(Read(bytes.data(), bytes.size())));
    return QString::fromUtf8(bytes);
}

void TStringStream::WriteString(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    WriteBuffer(bytes.constData(), bytes.size());
}

void TStringStream::RegisterClass()
{
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TStringStream"), QStringLiteral("TMemoryStream"));
    AddProp<TStringStream>(ci, QStringLiteral("DataString"), TPropType::String,
                           [](TStringStream *s) { return QVariant(s->DataString()); });
}

// ---- TResourceStream

void TResourceStream::SetReader(TReader reader)
{
    // Affects streams created from now on; existing ones already hold their bytes.
    ResourceReader() = std::move(reader);
}

TResourceStream::TResourceStream(const QString &name, quint32 type)
{
    const TReader &reader = ResourceReader();
    // The reader is tested first because calling an empty std::function throws
    // std::bad_function_call instead of EResNotFound.
    if (!reader || !reader(type, name.toUpper(), FData))
        throw EStreamError("EResNotFound", QStringLiteral("Resource %1 not found").arg(name));
}

// Overriding this also stops WriteBuffer, WriteString and CopyFrom, which all end in Write once
// there are bytes to store.
qint64 TResourceStream::Write(const char *, qint64)
{
    throw EStreamError("EStreamError", QStringLiteral("Can't write to a read-only resource stream"));
}

void TResourceStream::SetSize(qint64)
{
    throw EStreamError("EStreamError", QStringLiteral("Can't write to a read-only resource stream"));
}

void TResourceStream::RegisterClass()
{
    TClassRegistry::Instance().Add(QStringLiteral("TResourceStream"), QStringLiteral("TMemoryStream"));
}

} // namespace forms
