// File associations as desktop files: registering and removing a type in a
// temporary XDG_DATA_HOME / XDG_CONFIG_HOME.
#include "util/RegUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets its own temporary folder and both XDG variables point into it, so the
// registration code writes there and not in the user's real folders. The "data" and "config"
// folders don't exist at first: a test that seeds mimeapps.list has to create "config" itself.
class FileAssoc : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // The old values must be read before the qputenv calls below overwrite them. For a
        // variable that is not set, qgetenv gives a null array, which Restore relies on.
        FOldData = qgetenv("XDG_DATA_HOME");
        FOldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(Data()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config()));
    }
    // GoogleTest calls this even after a failed ASSERT in the test body, so later tests in the
    // same process see the old environment again.
    void TearDown() override
    {
        Restore("XDG_DATA_HOME", FOldData);
        Restore("XDG_CONFIG_HOME", FOldConfig);
    }
    static void Restore(const char *name, const QByteArray &old)
    {
        // isNull rather than isEmpty: a variable that was set to an empty value is put back as
        // empty, and one that was not set is removed.
        if (old.isNull())
            qunsetenv(name);
        else
            qputenv(name, old);
    }

    QString Data() const { return FDir.filePath(QStringLiteral("data")); }
    QString Config() const { return FDir.filePath(QStringLiteral("config")); }
    QString Package() const { return Data() + QStringLiteral("/mime/packages/quorvel-zelsuite.xml"); }
    // Without a verb this gives quorvel-zelsuite.desktop, with "edit"
    // quorvel-zelsuite.edit.desktop. The verb has to be passed in lower case, as the name on disk
    // has it even when "Edit" was registered.
    QString Desktop(const char *verb = nullptr) const
    {
        return Data() + QStringLiteral("/applications/quorvel-zelsuite")
            + (verb ? QLatin1Char('.') + QLatin1String(verb) : QString()) + QStringLiteral(".desktop");
    }
    QString MimeApps() const { return Config() + QStringLiteral("/mimeapps.list"); }

    // A file that cannot be opened reads as a null string. A check that some text is absent would
    // then pass too, so pair it with one for text that must be there.
    static QString Read(const QString &name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Registers with an empty verb, which counts as "open". The command path holds a space, a '$'
    // and a backslash on purpose, to exercise the quoting of the Exec line.
    void RegisterOpen()
    {
        RegisterFileType(QStringLiteral("/opt/zel/ZelSuite,2"), QStringLiteral("ZelSuite"),
                         QStringLiteral("/opt/my apps/$Zel\\Suite"), true, {},
                         QStringLiteral("Quorvel Language Suite Project"), QStringLiteral("zpj"));
    }

    QTemporaryDir FDir;
    QByteArray FOldData, FOldConfig;
};

TEST_F(FileAssoc, OpenWritesTypeDesktopFileAndDefault)
{
    // QFile::open does not create missing parent folders, so the folder has to come first.
    QDir().mkpath(Config());
    QFile list(MimeApps());
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("# mine\n[Default Applications]\ntext/plain=editor.desktop;\n");
    // Closing flushes the seeded text; otherwise the registration could read a list that is still
    // empty.
    list.close();

    ASSERT_NO_THROW(RegisterOpen());

    const QString xml = Read(Package());
    EXPECT_TRUE(xml.contains(QStringLiteral("<mime-type type=\"application/x-zelsuite\">")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<comment>Quorvel Language Suite Project</comment>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<glob pattern=\"*.zpj\"/>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<icon"))); // the program is no icon image

    // In the file itself '$' becomes \$ and then \\$, while a single backslash becomes two and
    // then four. The C++ literal below doubles each of these again.
    const QString desktop = Read(Desktop());
    EXPECT_TRUE(desktop.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // Inside the quotes '$' and '\' are escaped, then the backslashes once more.
    EXPECT_TRUE(desktop.contains(QStringLiteral("Exec=\"/opt/my apps/\\\\$Zel\\\\\\\\Suite\" %f\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("MimeType=application/x-zelsuite;\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("Name=Quorvel Language Suite Project\n")));

    const QString apps = Read(MimeApps());
    // The seeded text must still stand at the very top, comment line included, so new entries may
    // only follow it.
    EXPECT_TRUE(apps.startsWith(QStringLiteral("# mine\n[Default Applications]\ntext/plain=editor.desktop;\n")));
    EXPECT_TRUE(apps.contains(QStringLiteral("application/x-zelsuite=quorvel-zelsuite.desktop;\n")));
    EXPECT_TRUE(apps.contains(QStringLiteral("[Added Associations]\napplication/x-zelsuite=quorvel-zelsuite.desktop;")));

    // Registering again changes nothing.
    ASSERT_NO_THROW(RegisterOpen());
    // Comparing the whole text also catches a repeated line or a desktop file listed twice for the
    // type.
    EXPECT_EQ(Read(MimeApps()), apps);
}

// A verb other than open adds a desktop file and an added association, but no type package and no
// default. The config folder is not created here, so the registration has to make it.
TEST_F(FileAssoc, OtherVerbWritesOnlyItsCommand)
{
    RegisterFileType(QStringLiteral("zel-icon"), QStringLiteral("ZelSuite"), QStringLiteral("/usr/bin/zel"), true,
                     QStringLiteral("Edit"), {}, QStringLiteral(".zpj"));
    EXPECT_FALSE(QFileInfo::exists(Package()));
    EXPECT_FALSE(QFileInfo::exists(Desktop()));
    const QString desktop = Read(Desktop("edit"));
    // With an empty description the name is built from the type name and the lower-cased verb.
    EXPECT_TRUE(desktop.contains(QStringLiteral("Name=ZelSuite (edit)\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("Icon=zel-icon\n")));
    const QString apps = Read(MimeApps());
    EXPECT_FALSE(apps.contains(QStringLiteral("[Default Applications]")));
    EXPECT_TRUE(apps.contains(QStringLiteral("application/x-zelsuite=quorvel-zelsuite.edit.desktop;")));
}

TEST_F(FileAssoc, UnregisterRemovesWhatRegisterWrote)
{
    QDir().mkpath(Config());
    QFile list(MimeApps());
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[Default Applications]\ntext/plain=editor.desktop;\n");
    list.close();
    RegisterOpen();
    RegisterFileType({}, QStringLiteral("ZelSuite"), QStringLiteral("/usr/bin/zel"), true, QStringLiteral("edit"),
                     {}, QStringLiteral("zpj"));

    // Another description: the type is not ours, only the package goes.
    UnregisterFileType({}, QStringLiteral("ZelSuite"), true, {}, QStringLiteral("Something else"), QStringLiteral("zpj"));
    EXPECT_FALSE(QFileInfo::exists(Package()));
    EXPECT_TRUE(QFileInfo::exists(Desktop()));

    // The call above took the package away, so it is registered again to give the next removal the
    // full set of files.
    RegisterOpen();
    // "open" must match the empty verb used to register, and ".zpj" the extension given without a
    // dot.
    UnregisterFileType({}, QStringLiteral("ZelSuite"), true, QStringLiteral("open"),
                       QStringLiteral("Quorvel Language Suite Project"), QStringLiteral(".zpj"));
    EXPECT_FALSE(QFileInfo::exists(Package()));
    EXPECT_FALSE(QFileInfo::exists(Desktop()));
    // Removing the open verb takes the desktop files of the other verbs along.
    EXPECT_FALSE(QFileInfo::exists(Desktop("edit")));
    // An exact match means that the section header added by the registration has to go as well,
    // not just the entries below it.
    EXPECT_EQ(Read(MimeApps()).toStdString(), "[Default Applications]\ntext/plain=editor.desktop;\n");
}

TEST_F(FileAssoc, PackageOfAnotherExtensionStays)
{
    RegisterOpen();
    // Name and description match the registration; only the extension differs, and that alone must
    // keep the package.
    UnregisterFileType({}, QStringLiteral("ZelSuite"), true, {}, QStringLiteral("Quorvel Language Suite Project"),
                       QStringLiteral("lng"));
    EXPECT_TRUE(QFileInfo::exists(Package()));
}

TEST_F(FileAssoc, UnreadableDefaultsListIsNeverWrittenOver)
{
    // A defaults list that is there but cannot be read (a FIFO, a folder)
    // is not replaced: that would drop the other programs' entries.
    QDir().mkpath(Config());
    struct Case { const char *what; std::function<bool()> make; mode_t type; };
    const Case cases[] = {
        {"fifo", [&] { return ::mkfifo(QFile::encodeName(MimeApps()).constData(), 0600) == 0; }, S_IFIFO},
        {"folder", [&] { return QDir().mkdir(MimeApps()); }, S_IFDIR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Either obstacle may be left from the previous round: remove takes the FIFO, rmdir the
        // folder. The call that does not fit simply fails, so neither result is checked.
        QFile::remove(MimeApps());
        QDir().rmdir(MimeApps());
        ASSERT_TRUE(c.make());
        // A plain blocking open of a FIFO without a writer would hang the test, so the kind of
        // file has to be noticed before reading.
        EXPECT_THROW(RegisterOpen(), EFileAssociationError);
        struct stat st;
        // lstat looks at the path itself, so even a symlink put in its place would show. S_IFMT
        // masks out the permission bits, leaving just the file type.
        ASSERT_EQ(::lstat(QFile::encodeName(MimeApps()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
    }
}

TEST_F(FileAssoc, FailureRaisesTheAssociationError)
{
    // The data folder is a file: nothing can be created below it.
    QFile blocker(Data());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        RegisterOpen();
        // FAIL records the failure and returns without throwing, so the handler below cannot
        // swallow it.
        FAIL() << "no error raised";
    } catch (const EFileAssociationError &e) {
        const QString text = QString::fromStdString(e.what());
        EXPECT_TRUE(text.startsWith(QStringLiteral("Error creating file association:\r\n%1 - ").arg(e.Code())));
        EXPECT_NE(e.Code(), 0);
        EXPECT_FALSE(text.endsWith(QLatin1Char('.')));
    }
    EXPECT_THROW(RegisterFileType({}, QStringLiteral("ZelSuite"), QStringLiteral("/bin/zel\nx"), true, {}, {},
                                  QStringLiteral("zpj")),
                 EFileAssociationError);
}

} // namespace
