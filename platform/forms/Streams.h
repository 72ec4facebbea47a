#pragma once
// Streams for scripts: files, memory, strings and the program's resources.
#include "platform/forms/Component.h"

#include <QByteArray>
#include <QFile>

namespace forms {

// Raised by streams (the script sees the class and the message).
struct EStreamError : std::runtime_error {
    EStreamError(const char *cls, const QString &message)
        : std::runtime_error(message.toStdString()), ClassName(cls), Message(message)
    {
    }
    const char *ClassName; // "EReadError", "EWriteError", "EFOpenError", ...
    QString Message;
};

class TStream : public TPersistent
{
    FORMS_CLASS_INFO(TStream)

public:
    // Bytes moved (fewer at the end of the data).
    virtual qint64 Read(char *data, qint64 count) = 0;
    virtual qint64 Write(const char *data, qint64 count) = 0;
    // origin: 0 from the beginning, 1 from the current position, 2 from the end.
    virtual qint64 Seek(qint64 offset, int origin) = 0;
    virtual qint64 Size() const = 0;
    virtual void SetSize(qint64 size) = 0;
    qint64 Position() { return Seek(0, 1); }
    void SetPosition(qint64 p) { Seek(p, 0); }

    // All or an EReadError / EWriteError.
    void ReadBuffer(char *data, qint64 count);
    void WriteBuffer(const char *data, qint64 count);
    // Copies count bytes of source from its position (0: all of source from
    // its beginning); the bytes copied.
    qint64 CopyFrom(TStream &source, qint64 count);
    // The bytes from the position to the end.
    QByteArray ReadAll();
};

// A file opened by name. Existing files are opened only when regular
// (links followed); fmCreate makes or empties the file. Writes go to the
// file at once and each is checked.
class TFileStream : public TStream
{
    FORMS_CLASS_INFO(TFileStream)

public:
    enum : int { fmOpenRead = 0, fmOpenWrite = 1, fmOpenReadWrite = 2, fmCreate = 0xFF00 };
    // Throws EStreamError (EFOpenError, EFCreateError).
    TFileStream(const QString &fileName, int mode);
    QString FileName() const { return FFileName; }
    qint64 Read(char *data, qint64 count) override;
    qint64 Write(const char *data, qint64 count) override;
    qint64 Seek(qint64 offset, int origin) override;
    qint64 Size() const override { return FFile.size(); }
    void SetSize(qint64 size) override;

private:
    QString FFileName;
    QFile FFile;
};

class TMemoryStream : public TStream
{
    FORMS_CLASS_INFO(TMemoryStream)

public:
    qint64 Read(char *data, qint64 count) override;
    qint64 Write(const char *data, qint64 count) override;
    qint64 Seek(qint64 offset, int origin) override;
    qint64 Size() const override { return FData.size(); }
    void SetSize(qint64 size) override;
    void Clear();
    const QByteArray &Data() const { return FData; }
    void SetData(const QByteArray &data);
    // Only a regular file is read; writing goes through a temporary file
    // renamed into place with every write checked. Throw EStreamError.
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;
    void LoadFromStream(TStream &source);
    void SaveToStream(TStream &target) const;

protected:
    QByteArray FData;
    qint64 FPos = 0;
};

// A memory stream over a text (UTF-8 bytes).
class TStringStream : public TMemoryStream
{
    FORMS_CLASS_INFO(TStringStream)

public:
    explicit TStringStream(const QString &text = {});
    QString DataString() const { return QString::fromUtf8(FData); }
    QString ReadString(qint64 count);
    void WriteString(const QString &text);
};

// A read-only memory stream over one resource of the program.
class TResourceStream : public TMemoryStream
{
    FORMS_CLASS_INFO(TResourceStream)

public:
    // The bytes of a resource by type and upper-cased name; false when none.
    using TReader = std::function<bool(quint32 type, const QString &name, QByteArray &data)>;
    static void SetReader(TReader reader);
    // Throws EStreamError (EResNotFound) when the program has no such resource.
    TResourceStream(const QString &name, quint32 type);
    qint64 Write(const char *data, qint64 count) override;
    void SetSize(qint64 size) override;
};

// Shared: a file must be a regular file when it exists (links followed).
// Returns the path to open, or empty with the reason in why.
QString RegularFilePath(const QString &fileName, bool mayBeMissing, QString &why);
// Writes data through a temporary file renamed into place, every write checked.
bool SaveBytes(const QString &fileName, const QByteArray &data, QString &why);

} // namespace forms
