/*
 * Runs file helpers on real files, folders and links and checks both what they return and what is
 * left on disk. The fixture tests build a small tree with Touch and MakeDir in a temporary folder
 * of their own, call a helper, then look at the tree again. Lists of names go through Rel, so that
 * expected values do not depend on where the temporary folder lies. The path expansion tests need
 * no files and compare strings only, with the current folder as the one outside input.
 */
#include "util/FileUtilsEx.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileUtilsTest : public ::testing::Test
{
protected:
    QString Path(const QString &rel) const { return FDir.filePath(rel); }
    // Creates missing parent folders, replaces the content of an existing file and returns the
    // full path. It uses EXPECT because ASSERT returns without a value and so does not compile in
    // a function that returns one.
    QString Touch(const QString &rel, const QByteArray &content = "x") const
    {
        const QString p = Path(rel);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(p);
        f.write(content);
        return p;
    }
    QString MakeDir(const QString &rel) const
    {
        const QString p = Path(rel);
        QDir().mkpath(p);
        return p;
    }
    // Names relative to the temporary folder.
    QStringList Rel(const QStringList &full) const
    {
        QStringList r;
        // The added slash keeps a sibling such as /tmp/ab/f from matching the base /tmp/a. Names
        // outside the folder stay whole, so they show up in a failed comparison.
        const QString base = FDir.path() + u'/';
        for (const QString &f : full)
            r.append(f.startsWith(base) ? f.mid(base.size()) : f);
        return r;
    }
    // GoogleTest builds a new fixture object for each test, and the folder is deleted with it.
    QTemporaryDir FDir;
};

TEST_F(FileUtilsTest, IsDirEmpty)
{
    // A missing folder counts as empty, so a true result does not prove that the folder exists.
    EXPECT_TRUE(IsDirEmpty(Path(QStringLiteral("missing"))));
    const QString d = MakeDir(QStringLiteral("d"));
    EXPECT_TRUE(IsDirEmpty(d));
    Touch(QStringLiteral("d/.hidden"));
    EXPECT_TRUE(IsDirEmpty(d)) << "hidden files are not listed";
    Touch(QStringLiteral("d/file"));
    EXPECT_FALSE(IsDirEmpty(d));
    const QString e = MakeDir(QStringLiteral("e/sub"));
    // A sub folder is enough to make a folder non-empty, even if it is empty itself.
    EXPECT_FALSE(IsDirEmpty(Path(QStringLiteral("e"))));
    EXPECT_TRUE(IsDirEmpty(e));
}

TEST_F(FileUtilsTest, DeleteDirRemovesTheWholeTree)
{
    Touch(QStringLiteral("t/a.txt"));
    Touch(QStringLiteral("t/.hidden"));
    Touch(QStringLiteral("t/sub/b.txt"));
    Touch(QStringLiteral("t/sub/deeper/c.txt"));
    MakeDir(QStringLiteral("t/empty"));
    EXPECT_TRUE(ClearDir(Path(QStringLiteral("t"))));
    EXPECT_TRUE(QDir(Path(QStringLiteral("t"))).exists());
    // Without the Hidden flag a left-over .hidden would go unnoticed; without NoDotAndDotDot the
    // list would hold "." and ".." and not be empty.
    EXPECT_TRUE(QDir(Path(QStringLiteral("t"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // Filled again so that DeleteDir has a tree of its own to remove, not just the empty folder
    // ClearDir left.
    Touch(QStringLiteral("t/again/x"));
    EXPECT_TRUE(DeleteDir(Path(QStringLiteral("t"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("t"))));
    EXPECT_FALSE(DeleteDir(Path(QStringLiteral("t")))) << "a missing folder cannot be removed";
}

TEST_F(FileUtilsTest, DeleteDirNeverFollowsSymlinks)
{
    const QString outside = Touch(QStringLiteral("outside/keep.txt"));
    const QString outsideFile = Touch(QStringLiteral("outside-file.txt"));
    Touch(QStringLiteral("t/a.txt"));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("outside")), Path(QStringLiteral("t/linkdir"))));
    ASSERT_TRUE(QFile::link(outsideFile, Path(QStringLiteral("t/linkfile"))));
    // QFileInfo::exists follows links and is false for a broken one. A deletion that asked it
    // first would skip this entry, and the folder could then not be removed.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("nowhere")), Path(QStringLiteral("t/broken"))));
    EXPECT_TRUE(DeleteDir(Path(QStringLiteral("t"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("t"))));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(outsideFile));

    // A link given as the folder itself: the link goes, the target stays;
    // clearing through it is refused.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("outside")), Path(QStringLiteral("toplink"))));
    EXPECT_FALSE(ClearDir(Path(QStringLiteral("toplink"))));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(DeleteDir(Path(QStringLiteral("toplink"))));
    // isSymLink asks about the link itself, not about its target.
    EXPECT_FALSE(QFileInfo(Path(QStringLiteral("toplink"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside));
}

// On Linux, removing a file depends on the rights of its folder, not on those of the file. A plain
// unlink would therefore succeed here, and the refusal has to come from the helper looking at the
// file's mode.
TEST_F(FileUtilsTest, ReadOnlyFileStopsDeleteDir)
{
    const QString ro = Touch(QStringLiteral("t/ro.txt"));
    ASSERT_EQ(::chmod(QFile::encodeName(ro).constData(), 0444), 0);
    EXPECT_FALSE(ClearDir(Path(QStringLiteral("t"))));
    EXPECT_FALSE(DeleteDir(Path(QStringLiteral("t"))));
    EXPECT_TRUE(QFileInfo::exists(ro));
    EXPECT_TRUE(QDir(Path(QStringLiteral("t"))).exists());
    ::chmod(QFile::encodeName(ro).constData(), 0644);
    // The same call now succeeds, which shows that the read-only mode was the only obstacle.
    EXPECT_TRUE(DeleteDir(Path(QStringLiteral("t"))));
}

TEST_F(FileUtilsTest, FolderThatCannotBeListedIsNotCleared)
{
    // A folder whose entries cannot be listed keeps them: nothing was
    // deleted, so that is no success. Listing fails here because the
    // "folder" is a regular file, or lies below one.
    const QString file = Touch(QStringLiteral("plain.txt"), "keep");
    for (const QString &folder : {file, file + QStringLiteral("/t")}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_FALSE(ClearDir(folder)) << "nothing could be listed";
        EXPECT_FALSE(DeleteDir(folder));
    }
    // The content is read back because a file that was emptied or created anew would still exist.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep"));
    EXPECT_TRUE(ClearDir(Path(QStringLiteral("missing")))) << "a missing folder holds nothing to clear";
}

TEST_F(FileUtilsTest, GetFilesByMask)
{
    Touch(QStringLiteral("m/Unit1.PAS"));
    Touch(QStringLiteral("m/unit2.pas"));
    Touch(QStringLiteral("m/noext"));
    Touch(QStringLiteral("m/.hidden.pas"));
    Touch(QStringLiteral("m/a.pass"));
    // A folder whose name fits the mask must not be listed, since only files are wanted.
    MakeDir(QStringLiteral("m/dir.pas"));
    struct Case { const char *mask; QStringList expected; };
    // Case is ignored, so "*.pas" finds Unit1.PAS but not a.pass. "*.*" and "noext.*" also match a
    // name without a dot, as on Windows. The order counts in the comparison: names sort without
    // regard to case, otherwise Unit1.PAS would come before a.pass.
    const Case cases[] = {
        {"*.*", {"m/.hidden.pas", "m/a.pass", "m/noext", "m/Unit1.PAS", "m/unit2.pas"}},
        {"*", {"m/.hidden.pas", "m/a.pass", "m/noext", "m/Unit1.PAS", "m/unit2.pas"}},
        {"*.pas", {"m/.hidden.pas", "m/Unit1.PAS", "m/unit2.pas"}},
        {"unit?.pas", {"m/Unit1.PAS", "m/unit2.pas"}},
        {"*.inc", {}},
        {"noext.*", {"m/noext"}},
    };
    for (const Case &c : cases) {
        QStringList list;
        const bool found = GetFilesByMask(Path(QStringLiteral("m")), list, QString::fromLatin1(c.mask));
        EXPECT_EQ(Rel(list), c.expected) << c.mask;
        EXPECT_EQ(found, !c.expected.isEmpty()) << c.mask;
    }
    // The list is not cleared first; the result tells whether it holds names.
    QStringList list{QStringLiteral("before")};
    EXPECT_TRUE(GetFilesByMask(Path(QStringLiteral("m")), list, QStringLiteral("*.inc")));
    EXPECT_EQ(list.size(), 1);
    // A trailing delimiter on the folder makes no difference.
    list.clear();
    GetFilesByMask(Path(QStringLiteral("m/")), list, QStringLiteral("noext"));
    // The joined name must not contain a double slash, as "m//noext" would not compare equal.
    EXPECT_EQ(Rel(list), QStringList{QStringLiteral("m/noext")});
}

TEST_F(FileUtilsTest, GetFilesByMaskTreeListsSubFoldersFirst)
{
    Touch(QStringLiteral("p/main.pas"));
    Touch(QStringLiteral("p/defs.inc"));
    Touch(QStringLiteral("p/readme.txt"));
    Touch(QStringLiteral("p/b/two.pas"));
    Touch(QStringLiteral("p/a/one.pas"));
    Touch(QStringLiteral("p/a/deep/three.inc"));
    QStringList list;
    // Masks are separated by semicolons, and the blank after one is not part of the next mask.
    EXPECT_TRUE(GetFilesByMaskTree(Path(QStringLiteral("p")), list, QStringLiteral("*.pas; *.inc")));
    // Sub folders come in name order, each with its own sub folders first: a/deep, a, b, then p
    // itself. Within a folder the masks are worked off in turn, so main.pas precedes defs.inc
    // although it sorts after it.
    const QStringList expected = {"p/a/deep/three.inc", "p/a/one.pas", "p/b/two.pas", "p/main.pas", "p/defs.inc"};
    EXPECT_EQ(Rel(list), expected);

    // A file matching two masks is listed twice.
    list.clear();
    GetFilesByMaskTree(Path(QStringLiteral("p")), list, QStringLiteral("main.*;*.pas"));
    EXPECT_EQ(list.count(Path(QStringLiteral("p/main.pas"))), 2);

    list.clear();
    EXPECT_FALSE(GetFilesByMaskTree(Path(QStringLiteral("p")), list, QStringLiteral("*.dfm")));
    EXPECT_FALSE(GetFilesByMaskTree(Path(QStringLiteral("missing")), list));
}

TEST_F(FileUtilsTest, GetFilesByMaskTreeSurvivesSymlinkCycles)
{
    Touch(QStringLiteral("c/a/f.txt"));
    // "up" leads back to c and "self" to c/a. Following them would find the same file again as
    // c/a/up/a/f.txt and so on, so exactly one result shows that the walk does not go round.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("c")), Path(QStringLiteral("c/a/up"))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("c/a")), Path(QStringLiteral("c/a/self"))));
    QStringList list;
    EXPECT_TRUE(GetFilesByMaskTree(Path(QStringLiteral("c")), list, QStringLiteral("*.txt")));
    EXPECT_EQ(Rel(list), QStringList{QStringLiteral("c/a/f.txt")});
}

TEST_F(FileUtilsTest, CopyFileAs)
{
    const QString src = Touch(QStringLiteral("src.txt"), "source");
    const QString dst = Touch(QStringLiteral("dst.txt"), "target");
    // A fixed time in the past cannot be confused with the moment of copying, so the later check
    // proves that the source's time was carried over.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1500000000);
    ASSERT_TRUE(SetFileDateTime(src, 1, when));

    // With false as the last argument an existing target is refused and keeps its content.
    EXPECT_FALSE(CopyFileAs(src, dst, false));
    QFile f(dst);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("target"));
    f.close();

    EXPECT_TRUE(CopyFileAs(src, dst, true));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("source"));
    f.close();
    // Compared in whole seconds, so a finer part lost in copying does not matter.
    EXPECT_EQ(QFileInfo(dst).lastModified().toSecsSinceEpoch(), when.toSecsSinceEpoch());

    EXPECT_TRUE(CopyFileAs(src, Path(QStringLiteral("new.txt")), false));
    EXPECT_FALSE(CopyFileAs(Path(QStringLiteral("missing")), Path(QStringLiteral("x")), true));
    // The missing target folder is not created, so the copy fails even though overwriting is
    // allowed.
    EXPECT_FALSE(CopyFileAs(src, Path(QStringLiteral("no/dir/x")), true));
}

TEST_F(FileUtilsTest, SetFileDateTime)
{
    const QString p = Touch(QStringLiteral("t.txt"));
    const QDateTime write = QDateTime(QDate(2020, 5, 17), QTime(13, 45, 10));
    // Two different times, so that mixing up kind 0 (last access) and kind 1 (last write) would
    // show.
    const QDateTime access = QDateTime(QDate(2021, 1, 2), QTime(3, 4, 5));
    EXPECT_TRUE(SetFileDateTime(p, 1, write));
    EXPECT_TRUE(SetFileDateTime(p, 0, access));
    // Built only after both calls, because QFileInfo caches what it has read. Checking both times
    // at the end also shows that setting one leaves the other alone.
    const QFileInfo fi(p);
    EXPECT_EQ(fi.lastModified(), write);
    EXPECT_EQ(fi.lastRead(), access);
    EXPECT_FALSE(SetFileDateTime(p, 2, write)) << "no creation time to set";
    EXPECT_FALSE(SetFileDateTime(p, 3, write));
    EXPECT_FALSE(SetFileDateTime(Path(QStringLiteral("missing")), 1, write));
}

TEST(ExpandFileNameEx, Cases)
{
    struct Case { const char *base; const char *name; const char *expected; };
    // The base decides the form of the result: "C:/p/a.zpj" gives backslashes throughout. Its file
    // name is dropped and the rest joined, so /p/q/a.zpj with ./sub/../b.lng becomes /p/q/b.lng.
    // Surplus ".." stop at the root, which for a network path is \\srv\share. A single leading
    // backslash still counts as relative, while names with a drive or a server come back
    // unchanged, even on a Linux base.
    const Case cases[] = {
        // Linux form
        {"/p/a.zpj", "../x/b.lng", "/x/b.lng"},
        {"/p/a.zpj", "b.lng", "/p/b.lng"},
        {"/p/a.zpj", "..\\x\\b.lng", "/x/b.lng"},
        {"/p/q/a.zpj", "./sub/../b.lng", "/p/q/b.lng"},
        {"/p/a.zpj", "../../../b.lng", "/b.lng"},
        {"/p/a.zpj", "/y/b.lng", "/y/b.lng"},
        {"/p/a.zpj", "\\y.lng", "/p/y.lng"},
        {"/p/a.zpj", "D:\\y.lng", "D:\\y.lng"},
        {"/p/a.zpj", "\\\\server\\share\\y.lng", "\\\\server\\share\\y.lng"},
        {"/p/a.zpj", "", ""},
        // Windows form
        {"C:\\p\\a.zpj", "..\\x\\b.lng", "C:\\x\\b.lng"},
        {"C:\\p\\a.zpj", "D:\\y.lng", "D:\\y.lng"},
        {"C:\\p\\a.zpj", "b.lng", "C:\\p\\b.lng"},
        {"C:\\p\\a.zpj", "\\b.lng", "C:\\p\\b.lng"},
        {"C:\\p\\a.zpj", "..\\..\\b.lng", "C:\\b.lng"},
        {"C:/p/a.zpj", "x/b.lng", "C:\\p\\x\\b.lng"},
        {"\\\\srv\\share\\p\\a.zpj", "..\\..\\b.lng", "\\\\srv\\share\\b.lng"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ExpandFileNameEx(QString::fromLatin1(c.base), QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.expected))
            << c.base << " + " << c.name;
    }
}

// A base without a root is placed below the current folder first. In the second case ".." cancels
// "sub", so both give the same result, and "sub" need not exist because cleanPath works on the
// text alone.
TEST(ExpandFileNameEx, RelativeBaseIsTakenFromTheCurrentFolder)
{
    EXPECT_EQ(ExpandFileNameEx(QStringLiteral("a.zpj"), QStringLiteral("b.lng")),
              QDir::cleanPath(QDir::currentPath() + QStringLiteral("/b.lng")));
    EXPECT_EQ(ExpandFileNameEx(QStringLiteral("sub/a.zpj"), QStringLiteral("../b.lng")),
              QDir::cleanPath(QDir::currentPath() + QStringLiteral("/b.lng")));
}

} // namespace
