// Backup copies before saving: the single ".bak" copy and the numbered
// copies in "__history".
#include "util/FileBckUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Backup : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FFile = FDir.filePath(QStringLiteral("App.de.lng"));
        Write(FFile, "current");
    }

    // Creates the folder if needed and replaces an older file. ASSERT_TRUE needs a void function
    // and leaves just this one, so a calling test goes on after a failure here.
    static void Write(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The marker text sets a missing file apart from an empty one in a comparison.
    static QByteArray Read(const QString &name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QString History() const { return FDir.filePath(QStringLiteral("__history")); }

    // The names are sorted as text, so ~10~ comes before ~9~, and folders are left out.
    QStringList HistoryFiles() const
    {
        QStringList l = QDir(History()).entryList(QDir::Files, QDir::Name);
        return l;
    }

    // Each copy's content names its number, which tells a kept copy from a newly written one,
    // whose content is "current".
    void MakeCopies(std::initializer_list<int> numbers)
    {
        for (int n : numbers)
            Write(History() + QStringLiteral("/App.de.lng.~%1~").arg(n), "copy " + QByteArray::number(n));
    }

    QTemporaryDir FDir;
    QString FFile;
};

TEST_F(Backup, BakBesideTheFileReplacesAnOldOne)
{
    Write(FFile + QStringLiteral(".bak"), "older");
    ASSERT_TRUE(BackupFileBak(FFile));
    EXPECT_EQ(Read(FFile + QStringLiteral(".bak")), QByteArray("current"));
    // The copy has to carry the file's modification time, not the time of copying.
    EXPECT_EQ(QFileInfo(FFile + QStringLiteral(".bak")).lastModified(), QFileInfo(FFile).lastModified());
}

TEST_F(Backup, BakInAGivenFolderCreatesIt)
{
    const QString folder = FDir.filePath(QStringLiteral("a/b"));
    ASSERT_TRUE(BackupFileBak(FFile, folder));
    EXPECT_EQ(Read(folder + QStringLiteral("/App.de.lng.bak")), QByteArray("current"));
}

TEST_F(Backup, MissingFileMakesNoCopy)
{
    const QString missing = FDir.filePath(QStringLiteral("none.lng"));
    QString error;
    EXPECT_FALSE(BackupFileBak(missing, {}, &error));
    EXPECT_TRUE(error.contains(missing));
    EXPECT_FALSE(BackupFileNumbered(missing, 3));
    EXPECT_FALSE(QFileInfo::exists(missing + QStringLiteral(".bak")));
    // A refused backup must not leave an empty history folder behind.
    EXPECT_FALSE(QFileInfo::exists(History()));
}

// The new number is the highest present plus one, not the first gap: 4 and 9 are followed by 10.
// Once the limit is reached, a call removes one copy, the lowest, so a lowered limit does not
// shrink the folder: five copies with limit 2 lose ~1~, gain ~6~ and are still five.
TEST_F(Backup, NumberedCountsAsTheRuleSays)
{
    struct TCase
    {
        const char *name;
        std::vector<int> present;
        int maxCount;
        QStringList expected;
    };
    const TCase cases[] = {
        {"first copy", {}, 3, {"App.de.lng.~1~"}},
        {"below the limit", {1, 2}, 3, {"App.de.lng.~1~", "App.de.lng.~2~", "App.de.lng.~3~"}},
        {"at the limit", {1, 2, 3}, 3, {"App.de.lng.~2~", "App.de.lng.~3~", "App.de.lng.~4~"}},
        {"limit lowered", {1, 2, 3, 4, 5}, 2,
         {"App.de.lng.~2~", "App.de.lng.~3~", "App.de.lng.~4~", "App.de.lng.~5~", "App.de.lng.~6~"}},
        {"gaps", {4, 9}, 2, {"App.de.lng.~10~", "App.de.lng.~9~"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from an empty history, or the numbers of the row before would count too.
        QDir(History()).removeRecursively();
        for (int n : c.present)
            MakeCopies({n});
        ASSERT_TRUE(BackupFileNumbered(FFile, c.maxCount));
        EXPECT_EQ(HistoryFiles(), c.expected);
    }
    // The folder still holds the result of the last row, so this check depends on the row with
    // gaps staying last.
    EXPECT_EQ(Read(History() + QStringLiteral("/App.de.lng.~10~")), QByteArray("current"));
}

TEST_F(Backup, StrayFileCountsAsNumberZero)
{
    MakeCopies({1});
    Write(History() + QStringLiteral("/App.de.lng.bak"), "stray");
    Write(History() + QStringLiteral("/Other.lng.~7~"), "not ours");
    // Two copies meet the limit of 2, so the stray one, being the lowest, goes and ~2~ is added.
    // If Other.lng counted, the new number would be 8.
    ASSERT_TRUE(BackupFileNumbered(FFile, 2));
    EXPECT_EQ(HistoryFiles(), (QStringList{"App.de.lng.~1~", "App.de.lng.~2~", "Other.lng.~7~"}));
}

TEST_F(Backup, NumberTooLargeToReadCountsAsZero)
{
    // A number beyond 32 bits is no number: the copy after the others is
    // still one above the highest readable one, and the unreadable copy
    // is the lowest.
    MakeCopies({5});
    Write(History() + QStringLiteral("/App.de.lng.~9223372036854775807~"), "huge");
    ASSERT_TRUE(BackupFileNumbered(FFile, 2));
    EXPECT_EQ(HistoryFiles(), (QStringList{"App.de.lng.~5~", "App.de.lng.~6~"}));
    EXPECT_EQ(Read(History() + QStringLiteral("/App.de.lng.~6~")), QByteArray("current"));
}

TEST_F(Backup, NumberedWithoutCountIsTheBakCopy)
{
    ASSERT_TRUE(BackupFileNumbered(FFile, 0));
    EXPECT_EQ(Read(FFile + QStringLiteral(".bak")), QByteArray("current"));
    EXPECT_FALSE(QFileInfo::exists(History()));
}

TEST_F(Backup, NumberedInAGivenFolder)
{
    const QString folder = FDir.filePath(QStringLiteral("old"));
    ASSERT_TRUE(BackupFileNumbered(FFile, 5, folder));
    EXPECT_EQ(Read(folder + QStringLiteral("/App.de.lng.~1~")), QByteArray("current"));
}

TEST_F(Backup, FailedCopyKeepsTheOldestCopy)
{
    // The next copy's name is taken by a folder, so the copy cannot be
    // written; the oldest copy must stay since nothing replaced it.
    MakeCopies({1, 2});
    ASSERT_TRUE(QDir().mkpath(History() + QStringLiteral("/App.de.lng.~3~")));
    QString error;
    EXPECT_FALSE(BackupFileNumbered(FFile, 2, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    // The folder named ~3~ is not listed here, since HistoryFiles takes files alone.
    EXPECT_EQ(HistoryFiles(), (QStringList{"App.de.lng.~1~", "App.de.lng.~2~"}));
    EXPECT_EQ(Read(History() + QStringLiteral("/App.de.lng.~1~")), QByteArray("copy 1"));
}

} // namespace
