// System utilities: the Windows version answers, special folders, version
// information, starting programs and the registry store.
#include "util/FileVerInfo.h"
#include "util/RegUtils.h"
#include "util/SHFolderUtilsEx.h"
#include "util/SysInfoUtils.h"
#include "util/WinExc32.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file reads like an empty one.
QByteArray ReadFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// --- system information and folders

TEST(SysInfo, NoWindowsVersionHere)
{
    // Without Windows the version ID is 0 and the family test is false, yet HasGetLocaleInfoEx
    // answers true: it does not follow the version.
    EXPECT_EQ(GetWindowsVersionID(), 0);
    EXPECT_FALSE(IsWinXPFamily());
    EXPECT_TRUE(HasGetLocaleInfoEx());
}

TEST(SpecialFolders, UserFoldersWithTrailingSlash)
{
    // Qt returns these paths without a slash at the end. The folder functions add one, so a caller
    // can append a file name directly.
    const QString appData = GetAppDataFolder();
    EXPECT_EQ(appData, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/'));
    EXPECT_EQ(GetDocumentsFolder(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/'));
    // The create flag is combined with the folder number in one value and must not disturb the
    // lookup.
    EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA | CSIDL_FLAG_CREATE), appData);
    EXPECT_TRUE(QFileInfo(appData).isDir());
    EXPECT_EQ(GetSpecialFolder(0x0024), QString()); // the Windows folder has no counterpart
}

// --- version information

class VersionInfo : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCompiledVersionInfo({QStringLiteral("ZelSuite"), QStringLiteral("ZelSuiteInt"), QStringLiteral("1.2.3.4"),
                                QStringLiteral("Copyright (C) the team"), {}, {}, {}});
    }
};

TEST_F(VersionInfo, RunningProgramHasTheCompiledValues)
{
    // The link under /proc leads to the running binary, and the canonical path gives its real
    // name.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // An empty name and the program's own path both mean the running program.
    for (const QString &name : {QString(), self}) {
        SCOPED_TRACE(name.toStdString());
        const TVersionInfo v(name);
        EXPECT_TRUE(v.Valid());
        EXPECT_EQ(v.GetFileName(), name);
        EXPECT_EQ(v.GetProductName(), QStringLiteral("ZelSuite"));
        EXPECT_EQ(v.GetInternalName(), QStringLiteral("ZelSuiteInt"));
        EXPECT_EQ(v.GetFileVersion(), QStringLiteral("1.2.3.4"));
        // Only one version text was given, so the product version answers with the same one.
        EXPECT_EQ(v.GetProductVersion(), QStringLiteral("1.2.3.4"));
        // Value names are found without regard to case.
        EXPECT_EQ(v.GetVersionString(QStringLiteral("legalcopyright")), QStringLiteral("Copyright (C) the team"));
        // No original file name was set, so the name of the running binary takes its place.
        EXPECT_EQ(v.GetVersionString(QStringLiteral("OriginalFilename")), QFileInfo(self).fileName());
        EXPECT_EQ(v.GetVersionString(QStringLiteral("NoSuchValue")), QString());
        EXPECT_EQ(v.GetTranslation(), QStringLiteral("040904B0"));
        // Four parts of 16 bits are packed into two numbers: 1.2 gives 1 * 0x10000 + 2 in ms, and
        // 3.4 gives 3 * 0x10000 + 4 in ls.
        EXPECT_EQ(v.GetFixedFileVersion().ms, 0x00010002u);
        EXPECT_EQ(v.GetFixedFileVersion().ls, 0x00030004u);
        EXPECT_TRUE(v.GetFileDate().isValid());
    }
}

TEST_F(VersionInfo, OtherFilesHaveNone)
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.exe"));
    QFile f(other);
    // An empty file is enough: it exists, so it has a date, but it carries no version information,
    // and texts and numbers come back empty or zero.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const TVersionInfo v(other);
    EXPECT_FALSE(v.Valid());
    EXPECT_EQ(v.GetFileVersion(), QString());
    EXPECT_EQ(v.GetProductVersion(), QString());
    EXPECT_EQ(v.GetProductName(), QString());
    EXPECT_EQ(v.GetTranslation(), QString());
    EXPECT_EQ(v.GetFixedFileVersion().ms, 0u);
    EXPECT_TRUE(v.GetFileDate().isValid());
    // A file that does not exist has no date either.
    EXPECT_FALSE(TVersionInfo(dir.filePath(QStringLiteral("missing"))).GetFileDate().isValid());
}

TEST_F(VersionInfo, FixedVersionText)
{
    SetCompiledVersionInfo({QStringLiteral("P"), QStringLiteral("I"), {}, {}, {}, {}, {}});
    // The running program counts as having version information even without a version text, so the
    // result is four zeros and not empty text.
    EXPECT_EQ(TVersionInfo({}).GetFileVersion(), QStringLiteral("0.0.0.0"));
    // A part holds at most 65535. The "x" is no number and counts as 0, and so does the absent
    // fourth part.
    EXPECT_EQ(TVersionInfo::FormatFixedVersion(TVersionInfo::ParseFixedVersion(QStringLiteral("7.65535.x"))),
              QStringLiteral("7.65535.0.0"));
}

// --- starting programs

class Shell : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FScript = FDir.filePath(QStringLiteral("args.sh"));
        QFile f(FScript);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script leaves a record of its start: its working folder, then one line for each
        // argument, and 7 as the exit code. The name out.txt is relative, so the record lands in
        // the folder the script was started in.
        f.write("#!/bin/sh\npwd > out.txt\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> out.txt; done\nexit 7\n");
        // Closing writes out the buffered text and ends the write access; both must have happened
        // before the script is run.
        f.close();
        // The owner's execute permission lets the script be started as a program of its own.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Reads the script's record line by line; the piece after the final line break is empty and is
    // skipped.
    QStringList Output() const
    {
        return QString::fromUtf8(ReadFile(FDir.filePath(QStringLiteral("out.txt")))).split(
            QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir FDir;
    QString FScript;
};

TEST_F(Shell, ArgumentsFolderAndExitCode)
{
    // Starts at a value the script never returns, so the 7 must come from the call.
    std::uint32_t code = 99;
    // Quoted parts keep their blanks; an empty pair of quotes is no
    // argument; shell characters are passed on as they are.
    ASSERT_TRUE(ShellExecAndWaitWithExitCode(FScript, code, QStringLiteral("\"a b\" c \"\" d;$HOME|x"), {},
                                             SW_SHOWNORMAL, FDir.path()));
    EXPECT_EQ(code, 7u);
    // The script reports the real path of its folder, so the expected one is made canonical in
    // case the temporary folder is reached through a link. $HOME arrives unexpanded and the bar
    // starts no pipe, as no shell reads the arguments.
    EXPECT_EQ(Output(), (QStringList{QDir(FDir.path()).canonicalPath(), "a b", "c", "d;$HOME|x"}));
}

TEST_F(Shell, ProgramFoundByNameInFolderOrPath)
{
    std::uint32_t code = 0;
    // The bare name is found in the working folder passed along with it, and "open" is accepted as
    // the action for a program.
    ASSERT_TRUE(ShellExecAndWaitWithExitCode(QStringLiteral("args.sh"), code, {}, QStringLiteral("open"),
                                             SW_SHOWNORMAL, FDir.path()));
    EXPECT_EQ(code, 7u);
    // No folder is given here, so sh has to come from the search path. The quoted part reaches it
    // as one argument, otherwise the 3 would be lost.
    ASSERT_TRUE(ShellExecAndWaitWithExitCode(QStringLiteral("sh"), code, QStringLiteral("-c \"exit 3\"")));
    EXPECT_EQ(code, 3u);
    EXPECT_TRUE(ShellExecAndWait(QStringLiteral("true")));
    EXPECT_TRUE(ShellExec(QStringLiteral("true")));
}

TEST_F(Shell, EnvironmentReferencesInTheName)
{
    qputenv("ZEL_TEST_SCRIPT_DIR", QFile::encodeName(FDir.path()));
    // A reference to a set variable is replaced. An unknown one keeps its percent signs, and a
    // single percent sign is plain text.
    EXPECT_EQ(ExpandEnvironmentRefs(QStringLiteral("%ZEL_TEST_SCRIPT_DIR%/x %NOT_SET_ANYWHERE% 100%")),
              FDir.path() + QStringLiteral("/x %NOT_SET_ANYWHERE% 100%"));
    std::uint32_t code = 0;
    EXPECT_TRUE(ShellExecAndWaitWithExitCode(QStringLiteral("%ZEL_TEST_SCRIPT_DIR%/args.sh"), code, {}, {},
                                             SW_SHOWNORMAL, FDir.path()));
    EXPECT_EQ(code, 7u);
    // The environment belongs to the whole test process, so the variable is taken out again for
    // the tests that follow.
    qunsetenv("ZEL_TEST_SCRIPT_DIR");
}

TEST_F(Shell, WhatCannotStartGivesFalse)
{
    // Not zero at the start, to show that a failed start resets the code to 0.
    std::uint32_t code = 5;
    EXPECT_FALSE(ShellExecAndWaitWithExitCode(FDir.filePath(QStringLiteral("missing")), code));
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(ShellExec(FDir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(ShellExec(QString()));
    // The script itself can be started, so it is the action that is refused here.
    EXPECT_FALSE(ShellExec(FScript, {}, QStringLiteral("print")));
    EXPECT_FALSE(ShellExec(FScript, {}, QStringLiteral("edit"))); // a program has no edit action
    // A working folder that does not exist prevents the start, although the script is there.
    EXPECT_FALSE(ShellExec(FScript, {}, {}, SW_SHOWNORMAL, FDir.filePath(QStringLiteral("no-folder"))));
    // With an opener installed these calls could bring up a real viewer or browser, so they are
    // made only where none is found.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
        // A document needs the desktop's opener.
        EXPECT_FALSE(ShellExec(FDir.filePath(QStringLiteral("out.txt"))));
        EXPECT_FALSE(ShellExec(QStringLiteral("https://example.org/")));
    }
}

TEST_F(Shell, EventsAreProcessedWhileWaiting)
{
    // QCoreApplication keeps referring to argc and argv for as long as it lives, so they are
    // declared before it and outlive it.
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    bool fired = false;
    // A timer fires only while events are processed, and no event loop is run here. The flag can
    // therefore become true only if the wait itself handles events during the 0.3 seconds.
    QTimer::singleShot(0, &app, [&] { fired = true; });
    ASSERT_TRUE(ShellExecAndWait(QStringLiteral("sh"), QStringLiteral("-c \"sleep 0.3\"")));
    EXPECT_TRUE(fired);
}

// --- the registry store

class Registry : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // Each test works on a store file of its own. The folder "sub" does not exist yet, so the
        // first write has to create it.
        SetRegistryStoreFile(FDir.filePath(QStringLiteral("sub/registry.ini")));
    }
    // Drops the path before the temporary folder is removed, so that later tests do not use a
    // store that is gone.
    void TearDown() override { SetRegistryStoreFile({}); }

    QTemporaryDir FDir;
};

TEST_F(Registry, TypedValuesRoundTrip)
{
    const QString key = QStringLiteral("Software\\Quorvel\\Test");
    ASSERT_TRUE(CreateRegistryValueStr(HKEY_CURRENT_USER, key, QStringLiteral("Text"), QStringLiteral("a=b; c")));
    ASSERT_TRUE(CreateRegistryValueInt(HKEY_CURRENT_USER, key, QStringLiteral("Count"), -42));
    ASSERT_TRUE(CreateRegistryValueBool(HKEY_CURRENT_USER, key, QStringLiteral("Flag"), true));
    // The explicit length is needed because the first byte is zero and would otherwise end the
    // data.
    ASSERT_TRUE(CreateRegistryValueBinary(HKEY_CURRENT_USER, key, QStringLiteral("Blob"), QByteArray("\0\x01\xff", 3)));
    // An empty name means the default value of the key, which the file shows as "@".
    ASSERT_TRUE(CreateRegistryValueStr(HKEY_CURRENT_USER, key, {}, QStringLiteral("default")));

    // The value was written as "Text": names are found without regard to case.
    EXPECT_EQ(GetRegistryValueStr(HKEY_CURRENT_USER, key, QStringLiteral("text"), {}), QStringLiteral("a=b; c"));
    EXPECT_EQ(GetRegistryValueInt(HKEY_CURRENT_USER, key, QStringLiteral("Count"), 0), -42);
    EXPECT_TRUE(GetRegistryValueBool(HKEY_CURRENT_USER, key, QStringLiteral("Flag"), false));
    QByteArray blob;
    ASSERT_TRUE(GetRegistryValueBinary(HKEY_CURRENT_USER, key, QStringLiteral("Blob"), blob));
    EXPECT_EQ(blob, QByteArray("\0\x01\xff", 3));
    // The same key in another spelling: case, the kind of slash and a slash at the end make no
    // difference.
    EXPECT_EQ(GetRegistryValueStr(HKEY_CURRENT_USER, QStringLiteral("software/QUORVEL/test/"), {}, {}),
              QStringLiteral("default"));

    // Another type, a missing value, another root: the default.
    EXPECT_EQ(GetRegistryValueStr(HKEY_CURRENT_USER, key, QStringLiteral("Count"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(GetRegistryValueInt(HKEY_CURRENT_USER, key, QStringLiteral("Text"), 5), 5);
    EXPECT_FALSE(GetRegistryValueBool(HKEY_CURRENT_USER, key, QStringLiteral("Missing"), false));
    EXPECT_FALSE(GetRegistryValueBinary(HKEY_CURRENT_USER, key, QStringLiteral("Text"), blob));
    EXPECT_EQ(GetRegistryValueStr(HKEY_LOCAL_MACHINE, key, QStringLiteral("Text"), QStringLiteral("d")), QStringLiteral("d"));
    // 5 is not one of the roots, so nothing can be created under it.
    EXPECT_FALSE(CreateRegistryValueStr(THKey(5), key, QStringLiteral("x"), QStringLiteral("y")));

    // The raw bytes fix the format on disk: one section for each key with the root's name in
    // front, values as name=type:data, and CR LF at the line ends.
    const QByteArray file = ReadFile(FDir.filePath(QStringLiteral("sub/registry.ini")));
    EXPECT_TRUE(file.contains("[HKEY_CURRENT_USER\\Software\\Quorvel\\Test]\r\n"));
    EXPECT_TRUE(file.contains("Count=dword:-42\r\n"));
    EXPECT_TRUE(file.contains("@=sz:default\r\n"));
}

TEST_F(Registry, UnreadableStoreIsNeverWrittenOver)
{
    // A store that is there but cannot be read (here a FIFO or a folder in
    // its place) is neither read nor replaced: writing it would drop every
    // value it holds.
    const QString store = FDir.filePath(QStringLiteral("sub/registry.ini"));
    ASSERT_TRUE(QDir().mkpath(FDir.filePath(QStringLiteral("sub"))));
    struct Case { const char *what; std::function<bool()> make; mode_t type; };
    // Each make call puts something other than a regular file in the store's place; type is what
    // must still be found there afterwards.
    const Case cases[] = {
        {"fifo", [&] { return ::mkfifo(QFile::encodeName(store).constData(), 0600) == 0; }, S_IFIFO},
        {"folder", [&] { return QDir().mkdir(store); }, S_IFDIR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous round left. One of the two calls fits the entry and the other
        // has no effect; mkfifo and mkdir both need the name to be free.
        QFile::remove(store);
        QDir().rmdir(store);
        ASSERT_TRUE(c.make());
        EXPECT_FALSE(CreateRegistryValueStr(HKEY_CURRENT_USER, QStringLiteral("Software\\B"), QStringLiteral("New"),
                                            QStringLiteral("value")));
        EXPECT_FALSE(DeleteRegistryKey(HKEY_CURRENT_USER, QStringLiteral("Software\\A")));
        // Reading falls back to the default. With the FIFO the call must also return at all, as no
        // writer will ever come.
        EXPECT_EQ(GetRegistryValueStr(HKEY_CURRENT_USER, QStringLiteral("Software\\B"), QStringLiteral("New"),
                                      QStringLiteral("d")),
                  QStringLiteral("d"));
        struct stat st;
        // lstat looks at the entry itself and follows no link, so any replacement by another kind
        // of entry would show.
        ASSERT_EQ(::lstat(QFile::encodeName(store).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
    }
}

TEST_F(Registry, AwkwardNamesAndTexts)
{
    // Brackets, equals signs, semicolons, percent signs, outer blanks, line breaks and byte order
    // marks could all be misread in a store made of text lines, so keys, names and texts have to
    // survive them. The final "%" is a key of its own below the odd one.
    const QString key = QStringLiteral("Software\\[odd]=key\\%");
    const QStringList names = {QStringLiteral("a=b"), QStringLiteral(";comment"), QStringLiteral("[x]"),
                               QStringLiteral(" padded "), QStringLiteral("@"), QStringLiteral("100%"),
                               QStringLiteral("Grüße"), QStringLiteral("\uFEFFmarked")};
    const QStringList texts = {QStringLiteral("line1\r\nline2"), QStringLiteral(" lead and trail "),
                               QStringLiteral("sz:looks typed"), QString(), QStringLiteral("tab\there"),
                               QStringLiteral("%41"), QStringLiteral("äöü €"),
                               QStringLiteral("\uFEFFline\r\n")};
    // Everything is written before anything is read back, so an entry that spoils another one is
    // noticed.
    for (int i = 0; i < names.size(); ++i)
        ASSERT_TRUE(CreateRegistryValueStr(HKEY_CURRENT_USER, key, names[i], texts[i]));
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        // The empty text among them must come back as empty and not as the default, since the
        // value does exist.
        EXPECT_EQ(GetRegistryValueStr(HKEY_CURRENT_USER, key, names[i], QStringLiteral("default")), texts[i]);
    }
    QStringList listed;
    ASSERT_TRUE(GetRegistryValueNames(HKEY_CURRENT_USER, key, listed));
    // Names are listed as they were spelled and in the order in which they were created.
    EXPECT_EQ(listed, names);
    QStringList sub;
    ASSERT_TRUE(GetRegistrySubKeys(HKEY_CURRENT_USER, QStringLiteral("Software\\[odd]=key"), sub));
    EXPECT_EQ(sub, QStringList{QStringLiteral("%")});
    // The default value is not the value named "@".
    EXPECT_FALSE(RegistryAttributeExists(HKEY_CURRENT_USER, key, {}));
}

TEST_F(Registry, KeysExistListAndDelete)
{
    // The marker shows that a failed call leaves the caller's list as it was.
    QStringList list{QStringLiteral("untouched")};
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, QStringLiteral("Software")));
    EXPECT_FALSE(GetRegistrySubKeys(HKEY_CURRENT_USER, QStringLiteral("Software"), list));
    EXPECT_EQ(list, QStringList{QStringLiteral("untouched")});

    // The keys above come into being as well: Software and Software\A exist afterwards without
    // values of their own. The key AB below begins like A, to show that whole parts of a path are
    // compared.
    ASSERT_TRUE(CreateRegistryValueStr(HKEY_CURRENT_USER, QStringLiteral("Software\\A\\One"), QStringLiteral("v"), QStringLiteral("1")));
    ASSERT_TRUE(CreateRegistryValueStr(HKEY_CURRENT_USER, QStringLiteral("Software\\A\\One\\Deep"), QStringLiteral("v"), QStringLiteral("2")));
    ASSERT_TRUE(CreateRegistryValueStr(HKEY_CURRENT_USER, QStringLiteral("Software\\A\\Two"), QStringLiteral("v"), QStringLiteral("3")));
    ASSERT_TRUE(CreateRegistryValueStr(HKEY_CURRENT_USER, QStringLiteral("Software\\AB"), QStringLiteral("v"), QStringLiteral("4")));

    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, QStringLiteral("\\Software\\a")));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, QStringLiteral("Software")));
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, QStringLiteral("Software")));
    EXPECT_TRUE(RegistryAttributeExists(HKEY_CURRENT_USER, QStringLiteral("Software\\A\\One"), QStringLiteral("V")));
    // The value belongs to One and is not found through the key above it.
    EXPECT_FALSE(RegistryAttributeExists(HKEY_CURRENT_USER, QStringLiteral("Software\\A"), QStringLiteral("v")));

    ASSERT_TRUE(GetRegistrySubKeys(HKEY_CURRENT_USER, QStringLiteral("Software\\A"), list));
    // Direct children only: Deep is missing because it lies under One. The list is replaced, so
    // the marker is gone.
    EXPECT_EQ(list, (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    ASSERT_TRUE(GetRegistrySubKeys(HKEY_CURRENT_USER, QStringLiteral("Software"), list));
    EXPECT_EQ(list, (QStringList{QStringLiteral("A"), QStringLiteral("AB")}));
    // A key without values succeeds with an empty list, while a missing key fails.
    ASSERT_TRUE(GetRegistryValueNames(HKEY_CURRENT_USER, QStringLiteral("Software\\A"), list));
    EXPECT_TRUE(list.isEmpty());

    EXPECT_FALSE(DeleteRegistryValue(HKEY_CURRENT_USER, QStringLiteral("Software\\A\\Two"), QStringLiteral("missing")));
    EXPECT_TRUE(DeleteRegistryValue(HKEY_CURRENT_USER, QStringLiteral("Software\\A\\Two"), QStringLiteral("v")));
    EXPECT_FALSE(RegistryAttributeExists(HKEY_CURRENT_USER, QStringLiteral("Software\\A\\Two"), QStringLiteral("v")));
    // A key stays when its last value is deleted.
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, QStringLiteral("Software\\A\\Two")));

    // Takes the whole branch with it, down to Deep, but not AB, which only shares the first
    // letters.
    EXPECT_TRUE(DeleteRegistryKey(HKEY_CURRENT_USER, QStringLiteral("Software\\A")));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, QStringLiteral("Software\\A\\One\\Deep")));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, QStringLiteral("Software\\AB")));
    // The key is gone by now, so a second deletion reports false.
    EXPECT_FALSE(DeleteRegistryKey(HKEY_CURRENT_USER, QStringLiteral("Software\\A")));
    EXPECT_FALSE(DeleteRegistryKey(HKEY_CURRENT_USER, QString())); // never a root key
}

TEST(RegistryRoots, Names)
{
    EXPECT_EQ(RegistryRootName(HKEY_CLASSES_ROOT), QStringLiteral("HKEY_CLASSES_ROOT"));
    EXPECT_EQ(RegistryRootName(HKEY_CURRENT_USER), QStringLiteral("HKEY_CURRENT_USER"));
    EXPECT_EQ(RegistryRootName(HKEY_LOCAL_MACHINE), QStringLiteral("HKEY_LOCAL_MACHINE"));
    // A number that is no root gives an empty name.
    EXPECT_EQ(RegistryRootName(THKey(0)), QString());
}

} // namespace
