/*
 * Tests an INI document held in memory: text enters through SetText or a file, is split into
 * sections and lines, is read or changed by name, and leaves through Text, SaveToFile or
 * UpdateFile. Tests of the reading and writing rules mostly build their document from a literal
 * with FromText. The fixture tests load one document in four encodings from KData and check it
 * with ExpectFixtureContent, also after a round trip through saved files. Tests that write files
 * use a temporary folder of their own. The ANSI code page is shared by the process, so the test
 * that changes it must set it back.
 */
#include "util/ErrorList.h"
#include "util/FileUtilsEx.h"
#include "util/IniFiles.h"

#include <gtest/gtest.h>

#include <climits>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Ends in a slash, so a bare file name can be appended.
const QString KData = QStringLiteral(ZEL_TEST_DATA "/util/ini/");

// The marker text keeps a file that cannot be opened apart from an empty one, which is a valid
// result when an empty document is saved.
QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

TMemIniFile FromText(const QString &text)
{
    TMemIniFile ini;
    ini.SetText(text);
    return ini;
}

// The document every source fixture holds, whatever its encoding.
void ExpectFixtureContent(const TMemIniFile &ini, const char *what)
{
    SCOPED_TRACE(what);
    // Sections come in order of first appearance and keep the spelling found there; the later
    // "[tform1]" adds no entry.
    EXPECT_EQ(ini.Sections(), (QStringList{"quorvel language file", "TForm1", "messages", "constants"}));
    // The later of two equal keys wins; names ignore case.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Quorvel Language File"), QStringLiteral("LANGUAGENAME")),
              QStringLiteral("Deutsch (\u00D6sterreich)"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("quorvel language file"), QStringLiteral("description")),
              QStringLiteral("T\u00EBst  with blanks"));
    // The default 7 differs from the stored 0, so a result of 0 can only come from the file.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("quorvel language file"), QStringLiteral("rtl"), 7), 0);
    // Both spellings of the repeated key are listed: the list has one entry for each line with a
    // key, though a lookup finds just the later one.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("quorvel language file")),
              (QStringList{"languagename", "rtl", "description", "LanguageName"}));
    // Lines before the first section are not read.
    EXPECT_FALSE(ini.ValueExists(QString(), QStringLiteral("orphan")));
    // "[ TForm1 ]" and a later "[tform1]" are one section.
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("tform1")),
              (QStringList{"Button1.Caption=\u00D6ffnen", "Label1.Caption=a = b", "Edit1.Text=tab trimmed",
                           "=no key", "Button2.Caption=Zweiter Abschnitt"}));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("messages")),
              (QStringList{"SMsg1", "Nachricht \u20ACuro", "line=with equals"}));
    const auto *lines = ini.SectionLines(QStringLiteral("MESSAGES"));
    // These ASSERTs guard the accesses below, but they leave only this helper and not the calling
    // test.
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->size(), 3u);
    // A line without "=" is raw: its key is empty and its whole text is in value. "line=with
    // equals" splits into a key and a value and is not raw.
    EXPECT_TRUE((*lines)[0].raw);
    EXPECT_TRUE((*lines)[0].key.isEmpty());
    EXPECT_EQ((*lines)[1].value, QStringLiteral("Nachricht \u20ACuro"));
    EXPECT_FALSE((*lines)[2].raw);
    EXPECT_EQ((*lines)[2].key, QStringLiteral("line"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("constants"), QStringLiteral("@unit1.sconst")), QStringLiteral("Wert"));
}

TEST(IniFixture, EveryEncodingReadsTheSameDocument)
{
    struct Case { const char *file; TTextEncoding enc; };
    const Case cases[] = {
        {"source.utf8bom.ini", TTextEncoding::utf8()},
        {"source.utf16le.ini", TTextEncoding::utf16LE()},
        {"source.utf16be.ini", TTextEncoding::utf16BE()},
        {"source.ansi.ini", TTextEncoding::ansi()},
    };
    for (const Case &c : cases) {
        TMemIniFile ini;
        QString error;
        ASSERT_TRUE(ini.LoadFromFile(KData + QLatin1String(c.file), &error)) << c.file << qPrintable(error);
        // Nothing tells the loader which encoding to expect; it has to find it from the bytes of
        // the file.
        EXPECT_EQ(ini.Encoding(), c.enc) << c.file;
        EXPECT_EQ(ini.FileName(), KData + QLatin1String(c.file));
        ExpectFixtureContent(ini, c.file);
    }
}

// The expected bytes are the same for all four sources, because the encoding a document was read
// from must not influence a save that names its own.
TEST(IniFixture, WritesTheExpectedBytesAndReadsThemBack)
{
    QTemporaryDir dir;
    const char *sources[] = {"source.utf8bom.ini", "source.utf16le.ini", "source.utf16be.ini", "source.ansi.ini"};
    for (const char *source : sources) {
        const TMemIniFile ini(KData + QLatin1String(source));
        const QString utf8 = dir.filePath(QStringLiteral("out.utf8.ini"));
        const QString ansi = dir.filePath(QStringLiteral("out.ansi.ini"));
        ASSERT_TRUE(ini.SaveToFile(utf8, TTextEncoding::utf8(), true)) << source;
        QString missing;
        ASSERT_TRUE(ini.SaveToFile(ansi, TTextEncoding::ansi(), false, nullptr, &missing)) << source;
        // An empty list of missing characters means that the ANSI copy lost nothing, which the
        // comparison of backAnsi with the source relies on.
        EXPECT_TRUE(missing.isEmpty()) << source;
        EXPECT_EQ(ReadBytes(utf8), ReadBytes(KData + QStringLiteral("expected.utf8bom.ini"))) << source;
        EXPECT_EQ(ReadBytes(ansi), ReadBytes(KData + QStringLiteral("expected.ansi.ini"))) << source;

        const TMemIniFile back(utf8);
        ExpectFixtureContent(back, source);
        EXPECT_EQ(back.Text(), ini.Text()) << source;
        const TMemIniFile backAnsi(ansi);
        EXPECT_EQ(backAnsi.Text(), ini.Text()) << source;
    }
}

TEST(IniRead, ReadingRules)
{
    // One text with a case for each rule. Control characters around a line are trimmed like
    // blanks, so "\x01k5=control\x02" reads as k5 with the value "control". The last header has no
    // line end and must still open a section.
    const TMemIniFile ini = FromText(QStringLiteral(
        "key=before any section\n"
        "[ a ]\n"
        "  k1  =  v1  \n"
        "k2=\n"
        "k3=x=y\n"
        ";k4=commented\n"
        "\x01k5=control\x02\n"
        "raw line\n"
        "[b]\r"
        "x=1\r"
        "[b2]"));
    EXPECT_EQ(ini.Sections(), (QStringList{"a", "b", "b2"}));
    EXPECT_EQ(ini.ReadString("A", "K1"), QStringLiteral("v1"));
    EXPECT_TRUE(ini.ValueExists("a", "k2"));
    // The default stands in for a missing key only. k2 exists with an empty value, so "def" is not
    // used.
    EXPECT_EQ(ini.ReadString("a", "k2", "def"), QString());
    EXPECT_EQ(ini.ReadString("a", "k3"), QStringLiteral("x=y"));
    EXPECT_FALSE(ini.ValueExists("a", "k4"));
    EXPECT_FALSE(ini.ValueExists("a", ";k4"));
    EXPECT_EQ(ini.ReadString("a", "k5"), QStringLiteral("control"));
    // ReadSection leaves out the raw line, since it has no key, while ReadSectionValues returns it
    // in its place among the lines.
    EXPECT_EQ(ini.ReadSection("a"), (QStringList{"k1", "k2", "k3", "k5"}));
    EXPECT_EQ(ini.ReadSectionValues("a").last(), QStringLiteral("raw line"));
    EXPECT_EQ(ini.ReadInteger("b", "x", 0), 1) << "CR-only line ends";
    EXPECT_TRUE(ini.SectionExists("B2"));
    EXPECT_TRUE(ini.ReadSectionValues("b2").isEmpty());
    EXPECT_FALSE(ini.SectionExists("c"));
    EXPECT_EQ(ini.SectionLines("c"), nullptr);
    EXPECT_EQ(ini.ReadString("c", "x", "def"), QStringLiteral("def"));
    EXPECT_TRUE(ini.ReadSection("c").isEmpty());
}

TEST(IniRead, LineEndsAreAllTheSame)
{
    const QString lf = QStringLiteral("[s]\nk=v\n\nm=n\n");
    const QString crlf = QStringLiteral("[s]\r\nk=v\r\n\r\nm=n\r\n");
    const QString cr = QStringLiteral("[s]\rk=v\r\rm=n");
    EXPECT_EQ(FromText(lf).Text(), FromText(crlf).Text());
    EXPECT_EQ(FromText(cr).Text(), FromText(crlf).Text());
    // Text writes its own layout whatever was read: CRLF line ends, no blank lines inside a
    // section, and one blank line after it. The blank line between k=v and m=n therefore moves
    // behind m=n.
    EXPECT_EQ(FromText(crlf).Text(), QStringLiteral("[s]\r\nk=v\r\nm=n\r\n\r\n"));
}

TEST(IniRead, NonAsciiNamesIgnoreCase)
{
    const TMemIniFile ini = FromText(QStringLiteral("[\u00C4bschnitt]\n\u00E4pfel=1\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("\u00E4BSCHNITT"), QStringLiteral("\u00C4PFEL")), QStringLiteral("1"));
}

TEST(IniRead, NamesCompareAsEveryNameOfTheSuite)
{
    // Sections and keys compare through CompareNames: case folded one
    // character at a time, never by upper-casing whole texts.
    struct Case { const char16_t *written; const char16_t *asked; bool same; };
    // Upper-casing whole texts would turn the sharp s into "SS" and the dotless i into "I", and
    // both rows marked false would match. The Deseret letters take two UTF-16 units each, so
    // folding single units would miss them.
    const Case cases[] = {
        {u"Stra\u00DFe", u"STRASSE", false},
        {u"Stra\u00DFe", u"STRA\u00DFE", true},
        {u"\u0131", u"I", false},
        {u"i", u"I", true},
        {u"\u00C4pfel", u"\u00E4PFEL", true},
        {u"\U00010400", u"\U00010428", true}, // Deseret, outside the BMP
    };
    for (const Case &c : cases) {
        const QString written = QString::fromUtf16(c.written);
        const QString asked = QString::fromUtf16(c.asked);
        SCOPED_TRACE(written.toStdString() + " / " + asked.toStdString());
        const TMemIniFile ini = FromText(QStringLiteral("[%1]\n%1=v\n").arg(written));
        EXPECT_EQ(ini.SectionExists(asked), c.same);
        EXPECT_EQ(ini.ValueExists(written, asked), c.same);
        TMemIniFile w = FromText(QStringLiteral("[s]\n%1=old\n").arg(written));
        w.WriteString(QStringLiteral("S"), asked, QStringLiteral("new"));
        // Equal names replace the one line; different names add a second. Writing must therefore
        // compare names just as reading does.
        EXPECT_EQ(w.ReadSection(QStringLiteral("s")).size(), c.same ? 1 : 2);
    }
}

TEST(IniRead, LeadingByteOrderMarkCharactersAreText)
{
    // Only the first bytes of a file can be a byte-order mark: a U+FEFF or
    // U+FFFE that begins a name or a value is kept, also right after the
    // mark.
    const QString text = QStringLiteral("\uFEFF[s]\r\n\uFEFFkey=\uFEFFvalue\r\nk2=\uFFFEx\r\n");
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("bom.ini"));
    const TTextEncoding encodings[] = {TTextEncoding::utf8(), TTextEncoding::utf16LE(), TTextEncoding::utf16BE()};
    for (const TTextEncoding &enc : encodings) {
        SCOPED_TRACE(int(enc.kind));
        // The save puts one mark in front of "[s]". The loader has to remove that one and leave
        // the U+FEFF before "key" and "value" alone.
        ASSERT_TRUE(SaveTextToFile(QStringLiteral("[s]\r\n\uFEFFkey=\uFEFFvalue\r\nk2=\uFFFEx\r\n"), p, true, enc));
        const TMemIniFile ini(p);
        EXPECT_EQ(ini.ReadSection(QStringLiteral("s")), (QStringList{QStringLiteral("\uFEFFkey"), "k2"}));
        EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("\uFEFFkey")), QStringLiteral("\uFEFFvalue"));
        EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("k2")), QStringLiteral("\uFFFEx"));
    }
    // Two marks at the start of a UTF-8 file: the second is text, and
    // here it keeps "[s]" from being a section.
    ASSERT_TRUE(SaveTextToFile(text, p, true, TTextEncoding::utf8()));
    const TMemIniFile two(p);
    // With no section opened, the remaining lines count as lines before the first section and are
    // dropped.
    EXPECT_TRUE(two.Sections().isEmpty());
    QString read;
    ASSERT_TRUE(LoadTextFromFile(read, p));
    EXPECT_EQ(read, text);
}

TEST(IniWrite, LineBreaksAreRefused)
{
    // A line break in a key or value would read back as other lines, even
    // as a section of its own.
    TMemIniFile ini = FromText(QStringLiteral("[s]\nk=old\n"));
    // The first text would open a section "other" with x=y if it were stored as it is. The other
    // two show that a lone LF or CR is refused as well.
    const QString broken[] = {QStringLiteral("a\r\n[other]\r\nx=y"), QStringLiteral("a\nb"), QStringLiteral("a\rb")};
    for (const QString &b : broken) {
        EXPECT_FALSE(ini.WriteString("s", "k", b));
        EXPECT_FALSE(ini.WriteString("s", b, "v"));
        EXPECT_FALSE(ini.AppendValue("s", "k2", b));
        EXPECT_FALSE(ini.AppendRawLine("s", b));
    }
    // All twelve refused calls must leave the document untouched, without even an empty line for
    // k2.
    EXPECT_EQ(ini.Text(), QStringLiteral("[s]\r\nk=old\r\n\r\n"));
    EXPECT_TRUE(ini.WriteString("s", "k", "new"));
    EXPECT_EQ(ini.ReadString("s", "k"), QStringLiteral("new"));
}

TEST(IniRead, TypedValues)
{
    const TMemIniFile ini = FromText(QStringLiteral(
        "[t]\nint=-42\nhex=$1F\nhex2=0x10\nbad=12abc\nbig=99999999999\n"
        "yes=1\nno=0\nword=true\nnum=2\nf=1.5\nfc=2,25\nempty=\n"
        "hexall=$FFFFFFFF\nneghexmin=-$80000000\nneghexbig=-$FFFFFFFF\nhexbig=$100000000\n"
        "twosigns=--5\nsignhex=$-5\n"));
    // Each expected value differs from its default unless the default itself is expected, so a row
    // cannot pass by accident.
    struct IntCase { const char *key; int def; int expected; };
    const IntCase ints[] = {
        {"int", 0, -42}, {"hex", 0, 31}, {"hex2", 0, 16}, {"bad", 7, 7}, {"big", 7, 7}, {"missing", 5, 5}, {"empty", 3, 3},
        // Hexadecimal holds the 32 bits; beyond them, or with a second
        // sign, the text is no integer.
        {"hexall", 0, -1}, {"neghexmin", 0, INT_MIN}, {"neghexbig", 7, 7}, {"hexbig", 7, 7},
        {"twosigns", 7, 7}, {"signhex", 7, 7},
    };
    for (const IntCase &c : ints)
        EXPECT_EQ(ini.ReadInteger("t", c.key, c.def), c.expected) << c.key;
    EXPECT_TRUE(ini.ReadBool("t", "yes", false));
    EXPECT_FALSE(ini.ReadBool("t", "no", true));
    EXPECT_TRUE(ini.ReadBool("t", "word", false));
    // A number other than zero counts as true, not just 1.
    EXPECT_TRUE(ini.ReadBool("t", "num", false));
    EXPECT_TRUE(ini.ReadBool("t", "missing", true));
    EXPECT_FALSE(ini.ReadBool("t", "bad", false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("t", "f", 0), 1.5);
    // A comma is accepted as decimal separator as well as a point: "2,25" gives 2.25.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("t", "fc", 0), 2.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("t", "bad", 9.5), 9.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("t", "missing", 0.5), 0.5);
}

TEST(IniWrite, WritingAndErasing)
{
    TMemIniFile ini = FromText(QStringLiteral("[s]\nA=1\nb=2\na=3\nraw\n"));
    EXPECT_EQ(ini.ReadString("s", "a"), QStringLiteral("3"));

    // Replaces the value of the last line with the key.
    ini.WriteString("S", "A", "4");
    // Only the line that a lookup would find changes, here a=3. It keeps its place and its own
    // spelling "a", although the call said "A"; the earlier A=1 stays.
    EXPECT_EQ(ini.ReadSectionValues("s"), (QStringList{"A=1", "b=2", "a=4", "raw"}));
    // A key not yet present goes to the end of the section, behind the raw line.
    ini.WriteInteger("s", "c", 5);
    // Writing to an unknown section creates it at the end of the document.
    ini.WriteBool("new", "flag", true);
    ini.WriteBool("new", "off", false);
    EXPECT_EQ(ini.ReadSectionValues("s").last(), QStringLiteral("c=5"));
    EXPECT_EQ(ini.ReadSectionValues("new"), (QStringList{"flag=1", "off=0"}));

    // Appending never looks for an equal key; the appended line wins.
    ini.AppendValue("s", "b", "6");
    ini.AppendRawLine("s", "another raw");
    EXPECT_EQ(ini.ReadString("s", "b"), QStringLiteral("6"));
    EXPECT_EQ(ini.ReadSectionValues("s"), (QStringList{"A=1", "b=2", "a=4", "raw", "c=5", "b=6", "another raw"}));

    // Every line of a deleted key goes.
    ini.DeleteKey("s", "A");
    // If only the last line had been removed, A=1 would now answer for the key.
    EXPECT_FALSE(ini.ValueExists("s", "a"));
    EXPECT_EQ(ini.ReadSectionValues("s"), (QStringList{"b=2", "raw", "c=5", "b=6", "another raw"}));
    // Lines behind a deleted one move up, so lookups of the remaining keys must still reach their
    // lines.
    EXPECT_EQ(ini.ReadString("s", "c"), QStringLiteral("5"));
    ini.DeleteKey("s", "missing");
    // Deleting from an unknown section must not create it; the list of sections checked after
    // EraseSection would show it.
    ini.DeleteKey("missing", "b");

    ini.EraseSection("S");
    EXPECT_EQ(ini.Sections(), QStringList{"new"});
    EXPECT_EQ(ini.ReadString("new", "flag"), QStringLiteral("1"));
    ini.WriteString("s", "z", "again");
    // An erased section that is written again comes back as a new one at the end, without its old
    // lines.
    EXPECT_EQ(ini.Sections(), (QStringList{"new", "s"}));
    EXPECT_EQ(ini.Text(), QStringLiteral("[new]\r\nflag=1\r\noff=0\r\n\r\n[s]\r\nz=again\r\n\r\n"));

    ini.Clear();
    EXPECT_TRUE(ini.Sections().isEmpty());
    EXPECT_TRUE(ini.Text().isEmpty());
}

TEST(IniFile, LoadFailureKeepsTheContent)
{
    TMemIniFile ini = FromText(QStringLiteral("[s]\nk=v\n"));
    QString error;
    EXPECT_FALSE(ini.LoadFromFile(KData + QStringLiteral("missing.ini"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ini.ReadString("s", "k"), QStringLiteral("v"));

    // The constructor has no way to return a failure: the document is empty, keeps the name for a
    // later save, and has the encoding None.
    const TMemIniFile none(KData + QStringLiteral("missing.ini"));
    EXPECT_TRUE(none.Sections().isEmpty());
    EXPECT_EQ(none.FileName(), KData + QStringLiteral("missing.ini"));
    EXPECT_EQ(none.Encoding().kind, TTextEncoding::None);
}

TEST(IniFile, UpdateFileKeepsTheEncodingFound)
{
    QTemporaryDir dir;
    struct Case { TTextEncoding enc; QByteArray mark; };
    const Case cases[] = {
        {TTextEncoding::utf8(), "\xEF\xBB\xBF"},
        {TTextEncoding::utf16LE(), "\xFF\xFE"},
        {TTextEncoding::utf16BE(), "\xFE\xFF"},
        {TTextEncoding::ansi(), ""},
    };
    for (const Case &c : cases) {
        const QString p = dir.filePath(QStringLiteral("u.ini"));
        ASSERT_TRUE(SaveTextToFile(QStringLiteral("[s]\r\nk=\u00E9\r\n"), p, true, c.enc));
        TMemIniFile ini(p);
        EXPECT_EQ(ini.Encoding(), c.enc);
        ini.WriteString("s", "k2", QStringLiteral("\u00FC"));
        // Takes both the name and the encoding from the load, so a file stays in the form in which
        // its user keeps it.
        ASSERT_TRUE(ini.UpdateFile());
        const QByteArray bytes = ReadBytes(p);
        // The mark for ANSI is empty, and every text starts with that. For this case the encoding
        // found by back is the real check.
        EXPECT_TRUE(bytes.startsWith(c.mark)) << int(c.enc.kind);
        const TMemIniFile back(p);
        EXPECT_EQ(back.ReadString("s", "k2"), QStringLiteral("\u00FC")) << int(c.enc.kind);
        EXPECT_EQ(back.Encoding(), c.enc);
    }
    // Without a load or a name there is no file to write to, so the update fails with a reason.
    TMemIniFile unnamed;
    QString error;
    EXPECT_FALSE(unnamed.UpdateFile(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(IniFile, SaveReportsIntoTheErrorList)
{
    QTemporaryDir dir;
    TMemIniFile ini;
    ini.WriteString("s", "k", QStringLiteral("\u0416"));
    const QString p = dir.filePath(QStringLiteral("e.ini"));
    TErrorList errors;
    // Characters the code page lacks do not stop the save: it returns true and leaves one warning,
    // no error, that names the file and the character.
    ASSERT_TRUE(ini.SaveToFile(p, TTextEncoding::ansi(), false, errors));
    EXPECT_FALSE(errors.HasErrors());
    ASSERT_EQ(errors.Warnings().size(), 1);
    EXPECT_EQ(errors.Entries()[0].File, p);
    EXPECT_TRUE(errors.Entries()[0].Text.contains(QStringLiteral("\u0416")));

    // A save that cannot be written: an error naming the file.
    errors.Clear();
    // e.ini is a plain file by now, so nothing can be created below it. This fails for root too,
    // unlike a folder without write permission.
    const QString blocked = dir.filePath(QStringLiteral("e.ini/below.ini"));
    EXPECT_FALSE(ini.SaveToFile(blocked, TTextEncoding::utf8(), true, errors));
    ASSERT_TRUE(errors.HasErrors());
    EXPECT_TRUE(errors.FirstError().contains(blocked)) << qPrintable(errors.FirstError());

    errors.Clear();
    EXPECT_FALSE(TMemIniFile().UpdateFile(errors));
    EXPECT_TRUE(errors.HasErrors());
}

TEST(IniFile, AnsiSaveReportsLostCharacters)
{
    QTemporaryDir dir;
    TMemIniFile ini;
    ini.WriteString("s", "k", QStringLiteral("\u0416\u65E5"));
    QString missing;
    const QString p = dir.filePath(QStringLiteral("a.ini"));
    ASSERT_TRUE(ini.SaveToFile(p, TTextEncoding::ansi(), false, nullptr, &missing));
    EXPECT_EQ(missing, QStringLiteral("\u0416\u65E5"));
    EXPECT_EQ(ReadBytes(p), QByteArray("[s]\r\nk=??\r\n\r\n"));

    // An empty document writes an empty file, also in UTF-8 with mark.
    TMemIniFile empty;
    // Replaces the file just written: its old content must go, and no mark is written for a
    // document without text.
    ASSERT_TRUE(empty.SaveToFile(p, TTextEncoding::utf8(), true));
    EXPECT_TRUE(ReadBytes(p).isEmpty());
}

TEST(IniFile, FileReaderFollowsTheSameRulesAsSetText)
{
    // Files in UTF-8 or a single-byte code page are split into lines before
    // decoding; the document must be the one the text gives.
    const QString text = QStringLiteral(
        "k=before\n[ a ]\r\n  k1  =  v\u00E91  \n\x01k5=control\x02\r;c\r"
        "raw \u00FC line\n\n[b]\rx=1\r[A]\r\nmore=\u20AC");
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("same.ini"));
    const TTextEncoding encodings[] = {TTextEncoding::utf8(), TTextEncoding::ansi(), TTextEncoding::utf16LE()};
    for (const TTextEncoding &enc : encodings) {
        // The mark is left out for ANSI. UTF-16 is included to compare a form in which line ends
        // are not single bytes.
        ASSERT_TRUE(SaveTextToFile(text, p, enc.kind != TTextEncoding::Ansi, enc));
        const TMemIniFile fromFile(p);
        EXPECT_EQ(fromFile.Text(), FromText(text).Text()) << int(enc.kind);
        EXPECT_EQ(fromFile.ReadString("a", "more"), QStringLiteral("\u20AC"));
    }
}

TEST(IniFile, MultiByteAnsiCodePageIsDecodedBeforeSplitting)
{
    // In CP932 the second byte of a character may be "]" (0x5D): the line
    // "[abc" + U+2010 is not a section header.
    const QByteArray old = AnsiCodePage();
    ASSERT_TRUE(SetAnsiCodePage("CP932"));
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("sjis.ini"));
    const QString text = QStringLiteral("[s]\r\n[abc\u2010\r\nk=\u65E5\u672C\r\n");
    ASSERT_TRUE(SaveTextToFile(text, p, false, TTextEncoding::ansi()));
    const TMemIniFile ini(p);
    // The document was decoded when it was constructed, so the old code page can return before the
    // checks, and a failing one cannot leave CP932 behind.
    SetAnsiCodePage(old);
    EXPECT_EQ(ini.Sections(), QStringList{"s"});
    // Splitting the bytes first would take "[abc" and its last character for a header and move k
    // into that section. Here both lines belong to "s", the first one raw.
    EXPECT_EQ(ini.ReadSectionValues("s"), (QStringList{QStringLiteral("[abc\u2010"), QStringLiteral("k=\u65E5\u672C")}));
}

TEST(IniFile, ReadIniString)
{
    const QString f = KData + QStringLiteral("source.utf16be.ini");
    EXPECT_EQ(ReadIniString(f, QStringLiteral("TFORM1"), QStringLiteral("button1.caption")), QStringLiteral("\u00D6ffnen"));
    EXPECT_EQ(ReadIniString(f, QStringLiteral("TForm1"), QStringLiteral("nope"), QStringLiteral("d")), QStringLiteral("d"));
    // A file that cannot be read gives the default just as a missing key does; the caller cannot
    // tell the two apart.
    EXPECT_EQ(ReadIniString(KData + QStringLiteral("missing.ini"), "s", "k", "d"), QStringLiteral("d"));
}

TEST(IniRead, LargeSectionIsLinear)
{
    // Many lines in one section, with a repeated key: the last one wins,
    // and every lookup after reading sees the whole section.
    QString text = QStringLiteral("[big]\r\n");
    const int n = 50000;
    text.reserve(n * 20);
    for (int i = 0; i < n; ++i)
        text += QStringLiteral("Key%1=Value%1\r\n").arg(i);
    // Equal to Key7 apart from case, and 49992 lines behind it.
    text += QStringLiteral("key7=last\r\n");
    const TMemIniFile ini = FromText(text);
    // The repeated key keeps a line of its own: 50000 numbered lines and key7 make 50001.
    ASSERT_EQ(ini.SectionLines("big")->size(), size_t(n + 1));
    EXPECT_EQ(ini.ReadString("big", "KEY7"), QStringLiteral("last"));
    EXPECT_EQ(ini.ReadString("big", "key49999"), QStringLiteral("Value49999"));
}

} // namespace
