#pragma once
// Folder tests and removal, file lists by mask, copying, file times and
// whole-file text reading and writing.
#include "util/CodePageUtils.h"

#include <QDateTime>
#include <QSaveFile>
#include <QString>
#include <QStringList>

class QFile;

bool IsDirEmpty(const QString &folder);
// Deletes everything inside folder; symbolic links are removed, never
// followed. Stops deleting at the first failure.
bool ClearDir(const QString &folder);
bool DeleteDir(const QString &folder);
bool GetFilesByMask(const QString &folder, QStringList &list, const QString &mask = QStringLiteral("*.*"));
// Depth first, sub-folders before the folder's own files; masks split at
// ";". Symlinked folders are not entered twice (no loops on cycles).
bool GetFilesByMaskTree(const QString &folder, QStringList &list, const QString &masks = QStringLiteral("*.*"));
bool CopyFileAs(const QString &source, const QString &target, bool overwrite);
// kind 0 last access, 1 last write, 2 creation (where the system keeps it).
bool SetFileDateTime(const QString &fileName, int kind, const QDateTime &localDateTime);

// Reads a whole file: byte-order mark tested in the order UTF-8, UTF-16 LE,
// UTF-16 BE and skipped; without one, ANSI. encodingFound receives what was
// used. On failure Text is unchanged and the result is false.
bool LoadTextFromFile(QString &text, const QString &fileName,
                      TTextEncoding *encodingFound = nullptr, QString *errorText = nullptr);
// With an encoding given, only that encoding's own mark is skipped.
bool LoadStrFromFileEx(QString &text, const QString &fileName, const TTextEncoding &encoding,
                       QString *errorText = nullptr);
// Writes through a temporary file renamed into place. An empty text writes
// an empty file (no preamble). Encoding None means ANSI. Characters the
// encoding cannot hold are collected in unencodable (the file is still
// written, with '?' in their place).
bool SaveTextToFile(const QString &text, const QString &fileName, bool writePreamble = false,
                    const TTextEncoding &encoding = {}, QString *errorText = nullptr,
                    QString *unencodable = nullptr);
// Reads a whole file as bytes; on failure bytes is unchanged.
bool LoadBytesFromFile(QByteArray &bytes, const QString &fileName, QString *errorText = nullptr);
// Writes bytes through a temporary file renamed into place.
bool SaveBytesToFile(const QByteArray &bytes, const QString &fileName, QString *errorText = nullptr);

// Opens a file that a user, a project or a script names for reading: only
// a regular file (after following links). A folder, FIFO, device or socket
// is refused with a message naming the file, and is never read (a FIFO
// would block, a device could read for ever).
bool OpenRegularFile(QFile &file, const QString &fileName, QString *errorText = nullptr);

// A file written through a temporary file renamed into place. Every write
// and the final flush are checked, and Commit renames only when all bytes
// reached the file; after any failure the old file stays as it was and
// Error() names the file and the reason. Destroying an uncommitted writer
// drops the temporary file.
class TCheckedFileWriter
{
public:
    explicit TCheckedFileWriter(const QString &fileName);
    TCheckedFileWriter(const TCheckedFileWriter &) = delete;
    TCheckedFileWriter &operator=(const TCheckedFileWriter &) = delete;

    bool Open();
    bool Write(const char *data, qint64 size);
    bool Write(const QByteArray &bytes) { return Write(bytes.constData(), bytes.size()); }
    bool Commit();
    void Cancel();

    QString FileName() const { return FFileName; }
    // "Cannot write "<file>": <reason>" after a failure, else empty.
    QString Error() const { return FError; }
    // The system's error number of the failure, where one is known.
    int SystemError() const { return FErrno; }

private:
    bool Fail(const QString &reason, int code);

    QString FFileName;
    QSaveFile FFile;
    QString FError;
    int FErrno = 0;
    bool FFailed = false;
};

// FileName made absolute against the folder of BaseFileName; absolute
// names (also Windows drive and share names) come back unchanged. Both "\"
// and "/" are read as separators.
QString ExpandFileNameEx(const QString &baseFileName, const QString &fileName);
