/*
 * Exercises the text and byte file helpers on real files in a temporary folder. The load tests
 * write raw bytes, load them as text and compare text, detected encoding and error; the save tests
 * go the other way and compare the bytes on disk. Most tests run a table of cases through one
 * loop, and the round trip test joins both directions. The failure tests check that a refused load
 * keeps the caller's string and a refused save keeps the old file.
 */
#include "util/FileUtilsEx.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Takes ints because values such as 0xEF would be a narrowing error in a braced list of signed
// char. Appending one char at a time also keeps zero bytes, which a C string literal passed to
// QByteArray would cut at.
QByteArray Bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

class TextFileTest : public ::testing::Test
{
protected:
    QString Path(const QString &name) const { return FDir.filePath(name); }
    // Opening with WriteOnly truncates, so a loop can reuse one name for all its cases. The bytes
    // are flushed when f is destroyed on return, before the caller uses the path.
    QString Write(const QString &name, const QByteArray &bytes) const
    {
        const QString p = Path(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    }
    static QByteArray Read(const QString &path)
    {
        QFile f(path);
        // The marker text keeps a file that cannot be opened apart from an empty one, which
        // matters where the expected content is an empty QByteArray.
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return f.readAll();
    }
    // Each test gets its own fixture object and so its own folder, which is removed with its files
    // when the fixture is destroyed.
    QTemporaryDir FDir;
};

TEST_F(TextFileTest, LoadTextFromFileTakesTheEncodingFromTheMark)
{
    struct Case { const char *what; QByteArray bytes; QString text; TTextEncoding found; };
    // Without a mark the bytes count as ANSI even if they are valid UTF-8: C3 A9 gives the two
    // characters U+00C3 U+00A9 instead of U+00E9. The 0x80 row expects the euro sign, so it needs
    // an ANSI code page that maps the byte that way, as Windows-1252 does.
    const Case cases[] = {
        {"utf-8 with mark", Bytes({0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xA9}), QStringLiteral("a\u00E9"),
         TTextEncoding::utf8()},
        {"utf-8 without mark is ansi", Bytes({'a', 0xC3, 0xA9}), QStringLiteral("a\u00C3\u00A9"),
         TTextEncoding::ansi()},
        {"utf-16le", Bytes({0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0}), QStringLiteral("a\r\n"),
         TTextEncoding::utf16LE()},
        {"utf-16be", Bytes({0xFE, 0xFF, 0x04, 0x16}), QStringLiteral("\u0416"), TTextEncoding::utf16BE()},
        {"mark only", Bytes({0xEF, 0xBB, 0xBF}), QString(), TTextEncoding::utf8()},
        {"empty file", QByteArray(), QString(), TTextEncoding::ansi()},
        {"ansi", Bytes({0x80, 'x'}), QStringLiteral("\u20ACx"), TTextEncoding::ansi()},
    };
    for (const Case &c : cases) {
        const QString p = Write(QStringLiteral("in.txt"), c.bytes);
        // Starts non-empty so that the rows expecting an empty text prove that a successful load
        // overwrites the string.
        QString text = QStringLiteral("old");
        TTextEncoding found;
        QString error;
        ASSERT_TRUE(LoadTextFromFile(text, p, &found, &error)) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(found, c.found) << c.what;
        EXPECT_TRUE(error.isEmpty()) << c.what;
    }
}

TEST_F(TextFileTest, FailedLoadLeavesTextUnchanged)
{
    QString text = QStringLiteral("keep");
    QString error;
    // The encoding result may be null when the caller does not need it. The error has to name the
    // file.
    EXPECT_FALSE(LoadTextFromFile(text, Path(QStringLiteral("missing.txt")), nullptr, &error));
    EXPECT_EQ(text, QStringLiteral("keep"));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.txt"))) << qPrintable(error);

    error.clear();
    EXPECT_FALSE(LoadTextFromFile(text, FDir.path(), nullptr, &error)); // a folder
    EXPECT_EQ(text, QStringLiteral("keep"));
    EXPECT_FALSE(error.isEmpty());

    EXPECT_FALSE(LoadStrFromFileEx(text, Path(QStringLiteral("missing.txt")), TTextEncoding::utf8()));
    EXPECT_EQ(text, QStringLiteral("keep"));
}

TEST_F(TextFileTest, LoadStrFromFileExSkipsOnlyItsOwnMark)
{
    struct Case { const char *what; QByteArray bytes; TTextEncoding enc; QString text; };
    // The requested encoding wins over a foreign mark, whose bytes are then decoded as text. FF FE
    // 61 00 read as UTF-8 gives two replacement characters, 'a' and U+0000; that last one is
    // appended as a QChar because fromUtf16 stops at a zero. Only a default TTextEncoding looks at
    // the mark to choose.
    const Case cases[] = {
        {"utf-8 of a utf-16 file", Bytes({0xFF, 0xFE, 'a', 0}), TTextEncoding::utf8(),
         QString::fromUtf16(u"\uFFFD\uFFFDa") + QChar(0)},
        {"utf-8 mark skipped", Bytes({0xEF, 0xBB, 0xBF, 0xC3, 0xA9}), TTextEncoding::utf8(),
         QStringLiteral("\u00E9")},
        {"utf-8 without mark", Bytes({0xC3, 0xA9}), TTextEncoding::utf8(), QStringLiteral("\u00E9")},
        {"ansi of a utf-8 file", Bytes({0xEF, 0xBB, 0xBF, 'a'}), TTextEncoding::ansi(),
         QStringLiteral("\u00EF\u00BB\u00BFa")},
        {"utf-16le mark skipped", Bytes({0xFF, 0xFE, 'a', 0}), TTextEncoding::utf16LE(), QStringLiteral("a")},
        {"utf-16be of a le file", Bytes({0xFF, 0xFE, 0, 'a'}), TTextEncoding::utf16BE(),
         QStringLiteral("\uFFFEa")},
        {"no encoding detects", Bytes({0xFE, 0xFF, 0, 'a'}), TTextEncoding(), QStringLiteral("a")},
        {"named code page", Bytes({0xC0}), TTextEncoding::named("CP1251"), QStringLiteral("\u0410")},
    };
    for (const Case &c : cases) {
        const QString p = Write(QStringLiteral("in.txt"), c.bytes);
        QString text;
        ASSERT_TRUE(LoadStrFromFileEx(text, p, c.enc)) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

TEST_F(TextFileTest, SaveTextToFileWritesPreambleAndEncoding)
{
    struct Case { const char *what; QString text; bool preamble; TTextEncoding enc; QByteArray bytes; };
    // An empty text gives an empty file even when a mark is asked for. A default TTextEncoding
    // writes ANSI, and ANSI ignores the request for a mark.
    const Case cases[] = {
        {"empty text, utf-8 mark asked", QString(), true, TTextEncoding::utf8(), QByteArray()},
        {"empty text, utf-16 mark asked", QString(), true, TTextEncoding::utf16LE(), QByteArray()},
        {"utf-8 with mark", QStringLiteral("\u00E9"), true, TTextEncoding::utf8(), Bytes({0xEF, 0xBB, 0xBF, 0xC3, 0xA9})},
        {"utf-8 without mark", QStringLiteral("\u00E9"), false, TTextEncoding::utf8(), Bytes({0xC3, 0xA9})},
        {"utf-16le with mark", QStringLiteral("a"), true, TTextEncoding::utf16LE(), Bytes({0xFF, 0xFE, 'a', 0})},
        {"utf-16be with mark", QStringLiteral("a"), true, TTextEncoding::utf16BE(), Bytes({0xFE, 0xFF, 0, 'a'})},
        {"no encoding is ansi", QStringLiteral("\u20AC\r\n"), true, TTextEncoding(), Bytes({0x80, '\r', '\n'})},
        {"ansi has no mark", QStringLiteral("\u00E9"), true, TTextEncoding::ansi(), Bytes({0xE9})},
        {"named code page", QStringLiteral("\u0410"), false, TTextEncoding::named("CP1251"), Bytes({0xC0})},
    };
    for (const Case &c : cases) {
        // Every save replaces an existing file. The old content is longer than any expected
        // result, so bytes left over from it would show up in the comparison.
        const QString p = Write(QStringLiteral("out.txt"), "previous content");
        QString error;
        ASSERT_TRUE(SaveTextToFile(c.text, p, c.preamble, c.enc, &error)) << c.what << qPrintable(error);
        EXPECT_EQ(Read(p), c.bytes) << c.what;
    }
    // Only the written file is left: the temporary file was renamed.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.txt")});
}

TEST_F(TextFileTest, SaveTextToFileReportsWhatTheCodePageCannotHold)
{
    const QString p = Path(QStringLiteral("ansi.txt"));
    QString missing;
    // Each character the code page lacks becomes one '?', so three are written, but the report
    // names a character once, in order of first appearance: U+0416 occurs twice and is listed
    // once.
    ASSERT_TRUE(SaveTextToFile(QStringLiteral("a\u0416\u65E5\u0416"), p, false, TTextEncoding::ansi(), nullptr, &missing));
    EXPECT_EQ(Read(p), QByteArray("a???"));
    EXPECT_EQ(missing, QStringLiteral("\u0416\u65E5"));

    missing.clear();
    ASSERT_TRUE(SaveTextToFile(QStringLiteral("a\u0416"), p, true, TTextEncoding::utf8(), nullptr, &missing));
    EXPECT_TRUE(missing.isEmpty());
}

TEST_F(TextFileTest, RoundTripInEveryEncoding)
{
    // Uses only characters that the ANSI code page can hold too, since one text serves all the
    // encodings. The CR LF pairs check that line ends are not translated.
    const QString text = QStringLiteral("[s]\r\nk=\u00E9\u00FC \u20AC\r\n");
    const TTextEncoding encodings[] = {TTextEncoding::utf8(), TTextEncoding::utf16LE(), TTextEncoding::utf16BE(),
                                       TTextEncoding::ansi()};
    for (const TTextEncoding &enc : encodings) {
        const QString p = Path(QStringLiteral("rt.txt"));
        // Loading recognises an encoding by its mark, so UTF-8 saved without one would come back
        // as ANSI and fail the comparison below.
        const bool mark = enc.kind != TTextEncoding::Ansi;
        ASSERT_TRUE(SaveTextToFile(text, p, mark, enc));
        QString back;
        TTextEncoding found;
        ASSERT_TRUE(LoadTextFromFile(back, p, &found));
        EXPECT_EQ(back, text) << int(enc.kind);
        EXPECT_EQ(found, enc);
    }
}

TEST_F(TextFileTest, FailedSaveLeavesTheOldFile)
{
    QString error;
    EXPECT_FALSE(SaveTextToFile(QStringLiteral("x"), Path(QStringLiteral("no/such/dir/f.txt")), false, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(SaveBytesToFile("x", FDir.path(), &error)); // a folder
    EXPECT_FALSE(SaveBytesToFile("x", QString(), &error));

    // A read-only file is not replaced.
    const QString p = Write(QStringLiteral("ro.txt"), "old");
    // On Unix a rename needs write access to the folder, not to the file it replaces, so the
    // rename alone would not refuse this save.
    QFile::setPermissions(p, QFileDevice::ReadOwner);
    EXPECT_FALSE(SaveTextToFile(QStringLiteral("new"), p, false, {}, &error));
    EXPECT_EQ(Read(p), QByteArray("old"));
    // Makes the file writable again so that the temporary folder can be removed on systems that do
    // not delete read-only files.
    QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(TextFileTest, SaveBytesToFileKeepsPermissions)
{
    const QString p = Write(QStringLiteral("perm.txt"), "old");
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile::setPermissions(p, perms);
    ASSERT_TRUE(SaveBytesToFile("new", p));
    EXPECT_EQ(Read(p), QByteArray("new"));
    // The mask keeps the owner, group and other bits and drops the user bits, which Qt reports for
    // the current user in addition. What remains must be exactly read and write for the owner.
    EXPECT_EQ(QFile::permissions(p) & QFileDevice::Permissions(0x7077), perms);
}

} // namespace
