// Every writer of the suite on a disk that refuses writes: the file size
// limit (RLIMIT_FSIZE, with SIGXFSZ ignored) makes each write past it fail
// as a full disk does, also for root. A failed save must leave the old file
// as it was, leave no temporary file behind, and name the file and the
// reason.
#include "util/FileBckUtils.h"
#include "util/FileUtilsEx.h"
#include "util/IniFiles.h"
#include "util/RegUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

#include <sys/resource.h>

namespace {

// Lowers the file size limit for its lifetime.
class TFileSizeLimit
{
public:
    // Saves the present limit and handler, ignores SIGXFSZ and only then lowers the limit. With
    // the signal's default action, the first write past the limit would end the whole test process
    // instead of failing with EFBIG.
    explicit TFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FOld);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = FOld;
        // Only the soft limit goes down. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        r.rlim_cur = bytes;
        FActive = setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    // The limit goes back up before the old handler returns, so the default action never meets the
    // low limit. Both settings belong to the whole process, hence the narrow scopes around each
    // save.
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    bool Active() const { return FActive; }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = SIG_DFL;
    bool FActive = false;
};

constexpr rlim_t KLimit = 100; // bytes

// A file that cannot be opened gives "<missing>" rather than empty bytes, so a lost old file shows
// up as such in a failed comparison.
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// An ASSERT here leaves only this helper; the calling test records the failure and goes on. The
// parent folder is made first because QFile creates none.
void Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Hidden and system entries are listed too, so that a temporary file whose name starts with a dot
// is seen. A folder that does not exist gives an empty list.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// qgetenv gives a null array for an unset variable and an empty one for a variable set to nothing;
// only the null case may unset it again.
void RestoreEnv(const char *name, const QByteArray &old)
{
    if (old.isNull())
        qunsetenv(name);
    else
        qputenv(name, old);
}

// About 9 KB of lines, as a small language file.
QString BigText()
{
    // The loop ends once 9000 characters are reached: Key0 to Key368 make 9016. All are ASCII, so
    // UTF-8 needs 9016 bytes, far beyond KLimit.
    QString t = QStringLiteral("[Section]\r\n");
    for (int i = 0; t.size() < 9000; ++i)
        t += QStringLiteral("Key%1=Value number %1\r\n").arg(i);
    return t;
}

TEST(FullDisk, FailedSaveKeepsTheOldFileAndNamesTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("w"));
    const QString target = folder + QStringLiteral("/target.txt");
    const QString source = dir.filePath(QStringLiteral("source.txt"));
    const QByteArray old = "old";
    const QString text = BigText();
    // Written before any limit is active, and outside the folder under test, so that
    // Entries(folder) shows just the old file and possible leftovers.
    Write(source, text.toUtf8());

    struct Case
    {
        const char *what;
        std::function<bool(QString &error)> save;
    };
    const Case cases[] = {
        {"SaveBytesToFile", [&](QString &e) { return SaveBytesToFile(text.toUtf8(), target, &e); }},
        {"SaveTextToFile utf-8",
         [&](QString &e) { return SaveTextToFile(text, target, true, TTextEncoding::utf8(), &e); }},
        {"SaveTextToFile ansi", [&](QString &e) { return SaveTextToFile(text, target, false, {}, &e); }},
        {"TMemIniFile::SaveToFile",
         [&](QString &e) {
             TMemIniFile ini;
             ini.SetText(text);
             return ini.SaveToFile(target, TTextEncoding::utf8(), true, &e);
         }},
        {"TMemIniFile::UpdateFile",
         [&](QString &e) {
             TMemIniFile ini;
             ini.SetText(text);
             ini.SetFileName(target);
             return ini.UpdateFile(&e);
         }},
        {"CopyFileAs", [&](QString &) { return CopyFileAs(source, target, true); }},
        {"BackupFileBak",
         [&](QString &e) {
             // The copy replaces folder/source.txt.bak, written here as the old file.
             return BackupFileBak(source, folder, &e);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, or a leftover of one save would be blamed on the
        // next. Write makes the folder again.
        QDir(folder).removeRecursively();
        const bool backup = std::string(c.what) == "BackupFileBak";
        const QString oldFile = backup ? folder + QStringLiteral("/source.txt.bak") : target;
        Write(oldFile, old);
        QString error;
        bool saved;
        {
            // The block ends the limit before the checks run, so that they and any failure output
            // written to a file work under the normal limit.
            TFileSizeLimit limit(KLimit);
            ASSERT_TRUE(limit.Active());
            saved = c.save(error);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(Read(oldFile), old);
        EXPECT_EQ(Entries(folder), QStringList{QFileInfo(oldFile).fileName()}) << "no temporary file is left";
        // CopyFileAs is called without an error text, so only its result and the files can be
        // checked.
        if (std::string(c.what) != "CopyFileAs") {
            EXPECT_TRUE(error.contains(oldFile)) << qPrintable(error);
            EXPECT_TRUE(error.contains(QStringLiteral("File too large"))) << qPrintable(error);
        }
    }

    // Without the limit the same saves go through.
    QString error;
    // Proves that the failures above came from the limit and not from a bad path or text.
    EXPECT_TRUE(SaveBytesToFile(text.toUtf8(), target, &error)) << qPrintable(error);
    EXPECT_EQ(Read(target), text.toUtf8());
}

TEST(FullDisk, NumberedBackupLeavesNoCopy)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("a.lng"));
    Write(source, BigText().toUtf8());
    const QString history = dir.filePath(QStringLiteral("hist"));
    Write(history + QStringLiteral("/a.lng.~1~"), "old");
    QString error;
    bool saved;
    {
        TFileSizeLimit limit(KLimit);
        // Copy ~1~ exists, so the new one would be ~2~. Dropping the old copy before the new one
        // is complete would leave no backup at all.
        saved = BackupFileNumbered(source, 1, history, &error);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(Entries(history), QStringList{QStringLiteral("a.lng.~1~")}) << "the oldest copy stays";
    EXPECT_TRUE(error.contains(QStringLiteral("a.lng.~2~"))) << qPrintable(error);
}

TEST(FullDisk, RegistryStoreKeepsItsValues)
{
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("registry.ini"));
    SetRegistryStoreFile(store);
    const QString key = QStringLiteral("Software\\Quorvel\\Test");
    ASSERT_TRUE(CreateRegistryValueStr(HKEY_CURRENT_USER, key, QStringLiteral("Keep"), QStringLiteral("me")));
    const QByteArray before = Read(store);
    bool saved;
    {
        // The limit follows the store's size: ten more bytes would fit, but not the new value of
        // 9016 characters.
        TFileSizeLimit limit(before.size() + 10);
        saved = CreateRegistryValueStr(HKEY_CURRENT_USER, key, QStringLiteral("New"), BigText());
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(Read(store), before);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("registry.ini")});
    // The store setting outlives the test while its folder is deleted with dir, so the path is
    // taken back here.
    SetRegistryStoreFile({});
}

TEST(FullDisk, FileAssociationRaisesAndWritesNothing)
{
    QTemporaryDir dir;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    QString what;
    {
        TFileSizeLimit limit(KLimit);
        try {
            RegisterFileType({}, QStringLiteral("ZelSuite"), QStringLiteral("/opt/zel/ZelSuite"), true, {},
                             QStringLiteral("Quorvel Language Suite Project with a long description to pass "
                                            "the limit of one hundred bytes"),
                             QStringLiteral("zpj"));
        } catch (const EFileAssociationError &e) {
            // Stays empty if nothing is raised, and then both checks of the text fail.
            what = QString::fromStdString(e.what());
        }
    }
    EXPECT_TRUE(what.contains(QStringLiteral("File too large"))) << qPrintable(what);
    EXPECT_TRUE(what.contains(QStringLiteral("quorvel-zelsuite"))) << qPrintable(what);
    EXPECT_TRUE(Entries(dir.filePath(QStringLiteral("data/mime/packages"))).isEmpty());
    // The checks above are EXPECTs, which do not leave the function, so the environment is
    // restored even when one of them fails.
    RestoreEnv("XDG_DATA_HOME", oldData);
    RestoreEnv("XDG_CONFIG_HOME", oldConfig);
}

} // namespace
