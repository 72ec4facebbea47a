// Readers of files that a user or a project names take regular files only
// (after following links): a FIFO would block for ever, a device such as
// /dev/zero would read until memory runs out, a folder holds no text.
#include "util/FileBckUtils.h"
#include "util/FileUtilsEx.h"
#include "util/IniFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

namespace {

// Gives each test a fresh folder holding one entry of every refused kind. Nothing ever writes to
// the FIFO, so a reader that opened it in blocking mode would hang the test rather than fail it.
class SpecialFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
        ASSERT_TRUE(QDir().mkpath(Path("folder")));
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Path("zero")));
        // The target is never created, so the link exists but following it finds nothing.
        ASSERT_TRUE(QFile::link(Path("nowhere"), Path("dangling")));
    }
    QString Path(const char *name) const { return FDir.filePath(QLatin1String(name)); }

    struct TKind
    {
        const char *name;
        const char *reason; // a pattern the message matches
    };
    // The last pattern accepts two wordings, since readers may report a missing file differently.
    static constexpr TKind Kinds[] = {
        {"fifo", "not a regular file"},
        {"folder", "folder"},
        {"zero", "not a regular file"},
        {"dangling", "No such file or directory|File not found"},
    };

    QTemporaryDir FDir;
};

TEST_F(SpecialFiles, ReadersRefuseWhatIsNotARegularFile)
{
    // Brings functions of different signatures to one form: true means that content was delivered,
    // and hasMessage tells whether the error text is filled and can be checked.
    struct Reader
    {
        const char *what;
        std::function<bool(const QString &file, QString &error)> read;
        bool hasMessage;
    };
    const Reader readers[] = {
        {"LoadBytesFromFile",
         [](const QString &f, QString &e) {
             QByteArray b;
             return LoadBytesFromFile(b, f, &e);
         },
         true},
        {"LoadTextFromFile",
         [](const QString &f, QString &e) {
             QString t;
             return LoadTextFromFile(t, f, nullptr, &e);
         },
         true},
        {"LoadStrFromFileEx",
         [](const QString &f, QString &e) {
             QString t;
             return LoadStrFromFileEx(t, f, TTextEncoding::utf8(), &e);
         },
         true},
        {"TMemIniFile::LoadFromFile",
         [](const QString &f, QString &e) {
             TMemIniFile ini;
             return ini.LoadFromFile(f, &e);
         },
         true},
        {"TMemIniFile(fileName)",
         [](const QString &f, QString &) {
             // A constructor returns nothing, so finding a section counts as having read the file.
             const TMemIniFile ini(f);
             return !ini.Sections().isEmpty();
         },
         false},
        {"ReadIniString",
         [](const QString &f, QString &) {
             // The call returns text only, so a result other than the default counts as read.
             return ReadIniString(f, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("def"))
                 != QStringLiteral("def");
         },
         false},
        {"OpenRegularFile",
         [](const QString &f, QString &e) {
             QFile file;
             return OpenRegularFile(file, f, &e);
         },
         true},
        {"BackupFileBak",
         [this](const QString &f, QString &e) { return BackupFileBak(f, Path("backups"), &e); }, true},
        {"CopyFileAs", [this](const QString &f, QString &) { return CopyFileAs(f, Path("copy"), true); },
         false},
    };
    // Nine readers meet four kinds each, 36 pairs; the trace names the pair that failed.
    for (const Reader &r : readers) {
        for (const TKind &k : Kinds) {
            SCOPED_TRACE(std::string(r.what) + " on " + k.name);
            QString error;
            EXPECT_FALSE(r.read(Path(k.name), error));
            if (r.hasMessage) {
                // The message has to name the file as the caller gave it, not the target of a
                // link.
                EXPECT_TRUE(error.contains(Path(k.name))) << qPrintable(error);
                EXPECT_TRUE(error.contains(QRegularExpression(QLatin1String(k.reason)))) << qPrintable(error);
            }
        }
    }
    // No refused source may leave a copy or a backup behind. Hidden files are listed too, so a
    // leftover under a dotted name would show; a backup folder that was never created also lists
    // as empty.
    EXPECT_FALSE(QFileInfo::exists(Path("copy")));
    EXPECT_TRUE(QDir(Path("backups")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(SpecialFiles, ALinkToARegularFileIsRead)
{
    {
        // The inner scope closes the file, which flushes the text before it is read through the
        // link.
        QFile f(Path("real.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[s]\r\nk=v\r\n");
    }
    ASSERT_TRUE(QFile::link(Path("real.ini"), Path("link.ini")));
    EXPECT_EQ(ReadIniString(Path("link.ini"), QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("v"));
}

} // namespace
