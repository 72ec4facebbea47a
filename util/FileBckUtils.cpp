#include "util/FileBckUtils.h"

#include "util/FileUtilsEx.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {

void SetError(QString *errorText, const QString &text)
{
    if (errorText)
        *errorText = text;
}

// Copies through a temporary file renamed into place, so that a failed copy
// never leaves a half-written backup; keeps the modification time.
bool CopyReplacing(const QString &source, const QString &target, QString *errorText)
{
    QFile in;
    if (!OpenRegularFile(in, source, errorText))
        return false;
    TCheckedFileWriter out(target);
    if (!out.Open()) {
        SetError(errorText, out.Error());
        return false;
    }
    QByteArray buf(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buf.data(), buf.size());
        if (got < 0) {
            SetError(errorText, QStringLiteral("Cannot read \"%1\": %2").arg(source, in.errorString()));
            out.Cancel();
            return false;
        }
        if (got == 0)
            break;
        if (!out.Write(buf.constData(), got)) {
            SetError(errorText, out.Error());
            return false;
        }
    }
    if (!out.Commit()) {
        SetError(errorText, out.Error());
        return false;
    }
    const QDateTime modified = QFileInfo(source).lastModified();
    QFile copy(target);
    if (modified.isValid() && copy.open(QIODevice::ReadWrite))
        copy.setFileTime(modified, QFileDevice::FileModificationTime);
    return true;
}

// The file to copy: it must be there and be a regular file (a FIFO or a
// device is never read).
bool SourceExists(const QString &fileName, QString *errorText)
{
    if (fileName.isEmpty() || !QFileInfo::exists(fileName)) {
        SetError(errorText, QStringLiteral("File not found: %1").arg(fileName));
        return false;
    }
    QFile probe;
    return OpenRegularFile(probe, fileName, errorText);
}

bool MakeFolder(const QString &folder, QString *errorText)
{
    if (QDir().mkpath(folder))
        return true;
    SetError(errorText, QStringLiteral("Cannot create the folder %1").arg(folder));
    return false;
}

// The number of a copy: its last extension without the leading ".~" and the
// last character, read as a 32-bit whole number; 0 when it is not one (also
// when it is out of range, so that one above the highest always exists).
qint64 CopyNumber(const QString &copyName)
{
    const qsizetype dot = copyName.lastIndexOf(QLatin1Char('.'));
    const QString ext = copyName.mid(dot); // ".~12~"
    if (ext.size() < 3)
        return 0;
    bool ok = false;
    const int n = ext.mid(2, ext.size() - 3).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

bool BackupFileBak(const QString &fileName, const QString &folder, QString *errorText)
{
    if (!SourceExists(fileName, errorText))
        return false;
    const QFileInfo info(fileName);
    QString target;
    if (folder.isEmpty()) {
        target = info.absoluteFilePath() + QStringLiteral(".bak");
    } else {
        if (!MakeFolder(folder, errorText))
            return false;
        target = QDir(folder).filePath(info.fileName() + QStringLiteral(".bak"));
    }
    return CopyReplacing(fileName, target, errorText);
}

bool BackupFileNumbered(const QString &fileName, int maxCount, const QString &folder, QString *errorText)
{
    if (maxCount <= 0)
        return BackupFileBak(fileName, folder, errorText);
    if (!SourceExists(fileName, errorText))
        return false;
    const QFileInfo info(fileName);
    const QString history = folder.isEmpty() ? info.absoluteDir().filePath(QStringLiteral("__history")) : folder;
    if (!MakeFolder(history, errorText))
        return false;
    const QDir dir(history);

    const QString prefix = info.fileName() + QLatin1Char('.');
    int count = 0;
    qint64 highest = 0;
    qint64 lowest = std::numeric_limits<qint64>::max();
    QString lowestName;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : entries) {
        if (!name.startsWith(prefix) || name.size() == prefix.size())
            continue;
        ++count;
        const qint64 n = CopyNumber(name);
        highest = std::max(highest, n);
        if (n < lowest) {
            lowest = n;
            lowestName = name;
        }
    }

    const QString target = dir.filePath(info.fileName() + QStringLiteral(".~%1~").arg(highest + 1));
    if (!CopyReplacing(fileName, target, errorText))
        return false; // the oldest copy stays: nothing replaced it
    if (count >= maxCount && !lowestName.isEmpty())
        QFile::remove(dir.filePath(lowestName));
    return true;
}
