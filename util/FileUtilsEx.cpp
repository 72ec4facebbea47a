/*
 * Lists, deletes, copies, reads and writes files on a POSIX system, and resolves relative file
 * names. File contents are read through OpenRegularFile, which checks the opened descriptor, and
 * written through TCheckedFileWriter, which fills a temporary file that takes the target's place
 * only on Commit. A writer is used in the order Open, Write, Commit, and its first failure makes
 * the later steps fail too. Folder deletion is a recursion between ClearDir, RemoveEntry and
 * DeleteDir that removes links without following them. Failures come back as false, in many
 * functions with a text for the user.
 */
#include "util/FileUtilsEx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void SetError(QString *errorText, const QString &text)
{
    if (errorText)
        *errorText = text;
}

// lstat looks at the link itself, so a link whose target is missing is still recognised; stat
// would follow it and fail.
bool IsSymLink(const QString &path)
{
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    return ::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsRealDir(const QString &path)
{
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A file without any write permission counts as read-only: it is neither
// deleted nor replaced, although the folder's permissions (or running as
// root) would allow both here.
bool IsReadOnlyFile(const QFileInfo &fi)
{
    constexpr auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return fi.exists() && !fi.isDir() && !(fi.permissions() & writeBits);
}

// The link test must come first: the read-only test goes through QFileInfo, which follows links,
// and would judge the target instead of the link being removed.
bool RemoveEntry(const QString &path)
{
    if (IsSymLink(path))
        return QFile::remove(path);
    if (IsRealDir(path))
        return DeleteDir(path);
    if (IsReadOnlyFile(QFileInfo(path)))
        return false;
    return QFile::remove(path);
}

// File-name wildcards: "*" any run, "?" one character, case ignored;
// "*.*" matches every name, also one without a dot.
bool WildMatch(const QChar *n, qsizetype nl, const QChar *m, qsizetype ml)
{
    // starM is the place of the last "*" in the mask, starN the place in the name where the text
    // after that "*" is being tried. On a mismatch the "*" swallows one more character and
    // matching resumes behind it. With "abcbc" and "*bc", the first "bc" uses up the mask at
    // position 3 of the name; the retries then move on until the second "bc" ends both together.
    qsizetype ni = 0, mi = 0, starM = -1, starN = 0;
    while (ni < nl) {
        if (mi < ml && (m[mi] == u'?' || m[mi].toCaseFolded() == n[ni].toCaseFolded())) {
            ++ni;
            ++mi;
        } else if (mi < ml && m[mi] == u'*') {
            starM = mi++;
            starN = ni;
        } else if (starM >= 0) {
            mi = starM + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (mi < ml && m[mi] == u'*')
        ++mi;
    // A trailing "." (from "*.*" on a name without a dot) matches nothing.
    if (mi < ml && m[mi] == u'.') {
        // For "readme" and "read*.*" the name is used up with ".*" left in the mask; only stars
        // follow the dot, so the name matches.
        qsizetype k = mi + 1;
        while (k < ml && m[k] == u'*')
            ++k;
        if (k == ml)
            return true;
    }
    return mi == ml;
}

bool NameMatches(const QString &name, const QString &mask)
{
    if (mask == QLatin1String("*") || mask == QLatin1String("*.*"))
        return true;
    return WildMatch(name.constData(), name.size(), mask.constData(), mask.size());
}

// An empty folder stays empty, so that names joined to it remain relative to the current folder
// instead of starting at the root.
QString WithSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

// Adds the matches of the subfolders before those of the folder itself. A file that fits two of
// the masks is added twice, because each mask makes its own pass.
bool FilesByMaskTree(const QString &folder, QStringList &list, const QStringList &masks,
                     QSet<QString> &visited)
{
    // The canonical path has its links resolved, so a link back to a parent folder ends the
    // recursion, and a folder reachable by two paths is listed once. It is empty for a folder that
    // does not exist.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical))
        return false;
    visited.insert(canonical);
    const QDir dir(folder);
    const QStringList subs = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                           QDir::Name | QDir::IgnoreCase);
    const QString base = WithSlash(folder);
    for (const QString &sub : subs)
        FilesByMaskTree(base + sub, list, masks, visited);
    for (const QString &mask : masks)
        GetFilesByMask(folder, list, mask);
    return !list.isEmpty();
}

// Windows-form absolute names: drive letter and colon, or \\server\share.
bool HasDriveOrShare(const QString &name)
{
    // isLetter also accepts letters outside ASCII, hence the extra limit for a drive letter.
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter() && name[0].unicode() < 128)
        return true;
    return name.startsWith(QLatin1String("\\\\")) || name.startsWith(QLatin1String("//"));
}

// Resolves "." and ".." in a "/"-separated path below root; ".." never
// climbs above root.
QString ResolveSegments(const QString &root, const QString &rest, QChar separator)
{
    // Segments act as a stack: "/a/./b/../c" with root "/" leaves a and c and gives "/a/c". A ".."
    // on an empty stack is dropped. The root must already end in its separator.
    QStringList out;
    for (const QString &seg : rest.split(u'/', Qt::SkipEmptyParts)) {
        if (seg == QLatin1String("."))
            continue;
        if (seg == QLatin1String("..")) {
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out.append(seg);
    }
    QString r = root + out.join(separator);
    return r;
}

} // namespace

bool IsDirEmpty(const QString &folder)
{
    const QDir dir(folder);
    return dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
}

bool ClearDir(const QString &folder)
{
    // A link to a folder is not a folder of our own: clearing through it
    // would delete what it points to.
    if (IsSymLink(folder))
        return false;
    // A folder that cannot be listed (no permission, or the path is a file
    // or runs through one) keeps whatever it holds: nothing was deleted, so
    // that is no success. A missing folder holds nothing to clear.
    const QByteArray native = QFile::encodeName(folder);
    if (DIR *d = ::opendir(native.constData()))
        ::closedir(d);
    else if (errno != ENOENT)
        return false;
    const QDir dir(folder);
    // Hidden and system entries, which include links without a target, must be listed too, or the
    // rmdir in DeleteDir would fail on what was left behind.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                              | QDir::NoDotAndDotDot);
    const QString base = WithSlash(folder);
    bool ok = true;
    // Stops at the first entry that cannot be removed; entries deleted before it are gone, so
    // false can mean a partly cleared folder.
    for (const QString &name : entries) {
        if (!ok)
            break;
        ok = RemoveEntry(base + name);
    }
    return ok;
}

bool DeleteDir(const QString &folder)
{
    if (IsSymLink(folder))
        return QFile::remove(folder); // the link only, never its target
    // rmdir removes only an empty folder, so the contents go first. For a missing folder ClearDir
    // succeeds but rmdir fails, and the result is false.
    if (!ClearDir(folder))
        return false;
    return QDir().rmdir(folder);
}

// Appends to the list without clearing it. The result tells whether the list holds anything
// afterwards, so entries from an earlier call also make it true.
bool GetFilesByMask(const QString &folder, QStringList &list, const QString &mask)
{
    QString dirPath = folder;
    QString pattern = mask;
    // A mask may carry a folder part of its own ("sub/*.pas").
    QString m = QString(mask).replace(u'\\', u'/');
    // With folder "/p" and mask "sub\*.pas", the search runs in "/p/sub" with the pattern "*.pas".
    // A mask ending in a separator leaves no pattern and adds nothing.
    const qsizetype slash = m.lastIndexOf(u'/');
    if (slash >= 0) {
        dirPath = WithSlash(folder) + m.left(slash);
        pattern = m.mid(slash + 1);
    }
    if (pattern.isEmpty())
        return !list.isEmpty();
    const QDir dir(dirPath);
    const QString base = WithSlash(dirPath);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System,
                                            QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        if (!NameMatches(name, pattern))
            continue;
        const QString full = base + name;
        if (QFileInfo(full).isDir())
            continue;
        list.append(full);
    }
    return !list.isEmpty();
}

bool GetFilesByMaskTree(const QString &folder, QStringList &list, const QString &masks)
{
    QStringList parts;
    // "*.pas; ;*.inc" gives the two masks "*.pas" and "*.inc"; blank parts are dropped, and when
    // none remain every file name matches.
    for (const QString &p : masks.split(u';')) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            parts.append(t);
    }
    if (parts.isEmpty())
        parts.append(QStringLiteral("*.*"));
    QSet<QString> visited;
    FilesByMaskTree(folder, list, parts, visited);
    return !list.isEmpty();
}

bool CopyFileAs(const QString &source, const QString &target, bool overwrite)
{
    const QFileInfo src(source);
    if (!src.exists() || src.isDir())
        return false;
    // The read-only test is needed because the writer replaces the target by a rename, which
    // depends on the folder's permissions and not on the file's.
    if (QFileInfo::exists(target) && (!overwrite || IsReadOnlyFile(QFileInfo(target))))
        return false;
    QFile in;
    if (!OpenRegularFile(in, source))
        return false;
    TCheckedFileWriter out(target);
    if (!out.Open())
        return false;
    QByteArray buf(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buf.data(), buf.size());
        if (got < 0) {
            // A failed read is unknown to the writer, so the copy has to be cancelled here; a
            // failed Write has already cancelled itself.
            out.Cancel();
            return false;
        }
        if (got == 0)
            break;
        if (!out.Write(buf.constData(), got))
            return false;
    }
    if (!out.Commit())
        return false;
    // The copy keeps the source's modification time and permissions.
    QFile done(target);
    // Must follow Commit, since only then does the target name stand for the new file. A time that
    // cannot be set does not fail the copy.
    if (done.open(QIODevice::ReadWrite)) {
        done.setFileTime(src.lastModified(), QFileDevice::FileModificationTime);
        done.close();
    }
    // Comes last: with the permissions of a read-only source already in place, opening the copy
    // for writing above could be refused.
    QFile::setPermissions(target, src.permissions());
    return true;
}

// Kind 0 sets the access time and kind 1 the modification time, matching the order of the two
// entries futimens takes.
bool SetFileDateTime(const QString &fileName, int kind, const QDateTime &localDateTime)
{
    if (kind != 0 && kind != 1)
        return false; // no creation time can be set here
    if (!localDateTime.isValid())
        return false;
    const QByteArray native = QFile::encodeName(fileName);
    const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const qint64 ms = localDateTime.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = 0;
    // UTIME_OMIT leaves a time as it is; both entries start that way and only the chosen one is
    // filled in.
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = times[0];
    struct timespec &t = times[kind == 0 ? 0 : 1];
    t.tv_sec = time_t(ms / 1000);
    t.tv_nsec = long((ms % 1000) * 1000000);
    // Times before 1970 are negative and the division rounds towards zero, while nanoseconds must
    // not be negative. For -1500 ms it gives -1 s and -500000000 ns, which becomes -2 s and
    // 500000000 ns.
    if (t.tv_nsec < 0) {
        t.tv_sec -= 1;
        t.tv_nsec += 1000000000;
    }
    const bool ok = ::futimens(fd, times) == 0;
    ::close(fd);
    return ok;
}

namespace {

bool ReadWholeFile(QByteArray &out, const QString &fileName, QString *errorText)
{
    QFile f;
    if (!OpenRegularFile(f, fileName, errorText))
        return false;
    QByteArray bytes = f.readAll();
    // readAll returns what it got even when reading broke off, so the error state decides. The
    // caller's array is assigned only after a complete read.
    if (f.error() != QFileDevice::NoError) {
        SetError(errorText, QStringLiteral("Cannot read \"%1\": %2").arg(fileName, f.errorString()));
        return false;
    }
    out = std::move(bytes);
    return true;
}

} // namespace

bool LoadBytesFromFile(QByteArray &bytes, const QString &fileName, QString *errorText)
{
    return ReadWholeFile(bytes, fileName, errorText);
}

bool LoadTextFromFile(QString &text, const QString &fileName, TTextEncoding *encodingFound,
                      QString *errorText)
{
    QByteArray bytes;
    if (!ReadWholeFile(bytes, fileName, errorText))
        return false;
    // The encoding is worked out from the bytes alone and handed back on request, so that a caller
    // can save the text in the same one.
    const TTextEncoding found = DetectEncoding(bytes);
    text = DecodeText(bytes, found);
    if (encodingFound)
        *encodingFound = found;
    return true;
}

bool LoadStrFromFileEx(QString &text, const QString &fileName, const TTextEncoding &encoding,
                       QString *errorText)
{
    // Kind None asks for detection; with another kind the caller's choice is used without looking
    // for a different encoding in the bytes.
    if (encoding.kind == TTextEncoding::None)
        return LoadTextFromFile(text, fileName, nullptr, errorText);
    QByteArray bytes;
    if (!ReadWholeFile(bytes, fileName, errorText))
        return false;
    text = DecodeText(bytes, encoding);
    return true;
}

bool SaveTextToFile(const QString &text, const QString &fileName, bool writePreamble,
                    const TTextEncoding &encoding, QString *errorText, QString *unencodable)
{
    // Empty text makes a file of zero bytes, without a preamble even when one was asked for.
    if (text.isEmpty())
        return SaveBytesToFile(QByteArray(), fileName, errorText);
    const TTextEncoding enc = encoding.kind == TTextEncoding::None ? TTextEncoding::ansi() : encoding;
    QByteArray bytes;
    if (writePreamble)
        bytes = enc.Preamble();
    bytes += EncodeText(text, enc, unencodable);
    return SaveBytesToFile(bytes, fileName, errorText);
}

bool SaveBytesToFile(const QByteArray &bytes, const QString &fileName, QString *errorText)
{
    if (fileName.isEmpty()) {
        SetError(errorText, QStringLiteral("Cannot write a file without a name"));
        return false;
    }
    // A folder and a read-only file are turned away before the writer creates anything, each with
    // its own message.
    if (QFileInfo(fileName).isDir()) {
        SetError(errorText, QStringLiteral("Cannot write \"%1\": it is a folder").arg(fileName));
        return false;
    }
    if (IsReadOnlyFile(QFileInfo(fileName))) {
        SetError(errorText, QStringLiteral("Cannot write \"%1\": the file is read-only").arg(fileName));
        return false;
    }
    TCheckedFileWriter f(fileName);
    // The chain stops at the first step that fails, and Error then describes that step.
    if (!f.Open() || !f.Write(bytes) || !f.Commit()) {
        SetError(errorText, f.Error());
        return false;
    }
    return true;
}

// The type is checked on the open descriptor, not on the path, so the file tested is the one read
// even if the name is given to another file in between. On success the QFile owns the descriptor.
bool OpenRegularFile(QFile &file, const QString &fileName, QString *errorText)
{
    const auto fail = [&](const QString &why) {
        SetError(errorText, QStringLiteral("Cannot read \"%1\": %2").arg(fileName, why));
        return false;
    };
    if (fileName.isEmpty()) {
        SetError(errorText, QStringLiteral("Cannot read a file without a name"));
        return false;
    }
    const QByteArray native = QFile::encodeName(fileName);
    // Not blocking: opening a FIFO for reading would wait for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // errno is saved at once, because later calls, the building of the message included, may
        // change it.
        const int code = errno;
        SetError(errorText, QStringLiteral("Cannot open \"%1\": %2")
                                .arg(fileName, QString::fromLocal8Bit(std::strerror(code))));
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(QString::fromLocal8Bit(std::strerror(code)));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder")
                                        : QStringLiteral("it is not a regular file (a pipe, a device or a socket)"));
    }
    // Not blocking was wanted for the open only; the flag is cleared before the descriptor is
    // handed on for reading.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.setFileName(fileName);
    // AutoCloseHandle passes the descriptor to the QFile; if this open fails, it still has to be
    // closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    return true;
}

TCheckedFileWriter::TCheckedFileWriter(const QString &fileName)
    : FFileName(fileName), FFile(fileName)
{
}

bool TCheckedFileWriter::Open()
{
    if (FFileName.isEmpty()) {
        FFailed = true;
        FError = QStringLiteral("Cannot write a file without a name");
        return false;
    }
    // Cleared because a failure that does not come from a system call leaves errno alone, and an
    // old value would be recorded as the cause.
    errno = 0;
    // Unbuffered: every write reaches the file at once, so that a short
    // write shows in its result instead of in a flush nobody checks.
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int code = errno;
        return Fail(FFile.errorString(), code);
    }
    return true;
}

bool TCheckedFileWriter::Write(const char *data, qint64 size)
{
    if (FFailed)
        return false;
    if (!FFile.isOpen())
        return Fail(QStringLiteral("the file is not open"), 0);
    // A write may take only part of the data: if 4 of 10 bytes go out, the next round sends the
    // remaining 6. A result of 0 counts as failure, or the loop might never end.
    while (size > 0) {
        errno = 0;
        const qint64 n = FFile.write(data, size);
        if (n <= 0) {
            const int code = errno;
            return Fail(code ? QString::fromLocal8Bit(std::strerror(code)) : FFile.errorString(), code);
        }
        data += n;
        size -= n;
    }
    return true;
}

bool TCheckedFileWriter::Commit()
{
    if (FFailed)
        return false;
    if (!FFile.isOpen())
        return Fail(QStringLiteral("the file is not open"), 0);
    errno = 0;
    if (!FFile.flush()) {
        const int code = errno;
        return Fail(FFile.errorString(), code);
    }
    // The commit closes the file whether it succeeds or not, so there is nothing left to cancel
    // and the error is recorded without Fail. A further Write or Commit then fails because the
    // file is not open.
    if (!FFile.commit()) {
        FFailed = true;
        FErrno = errno;
        FError = QStringLiteral("Cannot write \"%1\": %2").arg(FFileName, FFile.errorString());
        return false;
    }
    return true;
}

// Does nothing when the file is not open, so it can be called again or after a failed Open. The
// target keeps its former content.
void TCheckedFileWriter::Cancel()
{
    if (!FFile.isOpen())
        return;
    FFile.cancelWriting();
    FFile.commit(); // fails and drops the temporary file
}

// Callers read errno before calling, as the cancelling here may change it. The result is false so
// that they can return it directly.
bool TCheckedFileWriter::Fail(const QString &reason, int code)
{
    FErrno = code;
    FFailed = true;
    FError = QStringLiteral("Cannot write \"%1\": %2").arg(FFileName, reason);
    Cancel();
    return false;
}

QString ExpandFileNameEx(const QString &baseFileName, const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    // An absolute name comes back exactly as given, with its "." and ".." segments and its
    // separators untouched.
    if (HasDriveOrShare(fileName) || fileName.startsWith(u'/'))
        return fileName;
    // The folder of the base name, up to and including its last separator.
    const qsizetype cut = std::max(baseFileName.lastIndexOf(u'/'), baseFileName.lastIndexOf(u'\\'));
    const QString baseFolder = cut >= 0 ? baseFileName.left(cut + 1) : QString();
    QString joined = QString(baseFolder + fileName).replace(u'\\', u'/');

    if (HasDriveOrShare(baseFolder)) {
        // Windows form: keep the drive or the share as the root, "\" out.
        QString root;
        QString rest;
        if (joined.startsWith(QLatin1String("//"))) {
            // For "//srv/data/p/a.pas" the slashes found are at 5 and 10, so the root is
            // "//srv/data" and the rest "/p/a.pas". The share belongs to the root, and ".." cannot
            // remove it.
            const qsizetype server = joined.indexOf(u'/', 2);
            const qsizetype share = server < 0 ? -1 : joined.indexOf(u'/', server + 1);
            root = share < 0 ? joined : joined.left(share);
            rest = share < 0 ? QString() : joined.mid(share);
        } else {
            // Base "C:\proj\main.dpr" with "..\lib\a.pas" gives root "C:" and rest
            // "/proj/../lib/a.pas", resolved to "C:\lib\a.pas".
            root = joined.left(2);
            rest = joined.mid(2);
        }
        root.replace(u'/', u'\\');
        return ResolveSegments(root + u'\\', rest, u'\\');
    }
    // A base without an absolute folder counts from the current folder: in "/work", base
    // "src/main.dpr" with "../x.inc" gives "/work/x.inc".
    if (!joined.startsWith(u'/'))
        joined = QDir::currentPath() + u'/' + joined;
    return ResolveSegments(QStringLiteral("/"), joined, u'/');
}
