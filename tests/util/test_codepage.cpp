/*
 * Checks the table of code pages and the conversion between bytes and text that goes with it. A
 * code page number leads to a name for iconv and to a TTextEncoding, which DecodeText and
 * EncodeText then take; numbers without a converter end at the ANSI setting. Some results are
 * compared with iconv called directly. The ANSI and OEM code pages are settings of the whole
 * process, so the test that changes them uses a fixture that puts them back, while several others
 * count on ANSI being windows-1252.
 */
#include "util/CodePageUtils.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <vector>

namespace {

// Restores the ANSI and OEM settings a test changes.
class CodePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FAnsi = AnsiCodePage();
        FOem = OemCodePage();
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT, so a test that stops halfway leaves the
        // settings as it found them.
        SetAnsiCodePage(FAnsi);
        SetOemCodePage(FOem);
    }
    QByteArray FAnsi, FOem;
};

// Takes int values because 0x80 and above would not fit a list of char without a cast where char
// is signed.
QByteArray Bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

// Asks iconv itself, so the names of the table are checked against something other than the code
// under test. A failed open is reported as -1 cast to iconv_t, not as null.
bool IconvOpens(const QByteArray &name)
{
    iconv_t cd = iconv_open("UTF-16LE", name.constData());
    if (cd == iconv_t(-1))
        return false;
    iconv_close(cd);
    return true;
}

TEST(CodePageTable, RowsInTableOrder)
{
    // The order is part of the check, so a row that is added or moved must be entered here at the
    // same place. 1143 stands here twice in a row.
    const std::vector<int> expected = {
        0, 1, 2, 708, 720, 28596, 10004, 1256, 775, 28594, 1257, 852, 28592, 10029, 1250, 51936,
        936, 52936, 10008, 950, 20000, 20002, 10002, 866, 28595, 20866, 21866, 10007, 1251, 29001,
        20106, 737, 28597, 10006, 1253, 869, 862, 38598, 28598, 10005, 1255, 20420, 20880, 21025,
        20277, 1142, 20278, 1143, 1143, 1147, 20273, 1141, 875, 20423, 20424, 20871, 1149, 1148,
        20280, 1144, 50930, 50939, 50931, 20290, 50933, 20833, 870, 50935, 20284, 1145, 20838,
        50937, 1026, 20905, 20285, 1146, 37, 1140, 861, 10079, 57006, 57003, 57002, 57010, 57008,
        57009, 57007, 57011, 57004, 57005, 51932, 50220, 50222, 50221, 10001, 932, 949, 51949,
        50225, 1361, 10003, 28593, 28605, 20108, 437, 20107, 874, 857, 28599, 10081, 1254, 1200,
        1201, 65000, 65001, 20127, 1258, 850, 20105, 28591, 10000, 1252};
    int count = 0;
    const TCodePageRow *rows = CodePageTable(count);
    // These two stop the test on a wrong count, since the loop reads both lists up to count.
    ASSERT_EQ(count, 122);
    ASSERT_EQ(expected.size(), 122u);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(rows[i].codePage, expected[size_t(i)]) << "row " << i;
        EXPECT_TRUE(*rows[i].display) << "row " << i;
        // Only the first three rows have no charset name.
        EXPECT_EQ(*rows[i].charset == 0, i < 3) << "row " << i;
    }
    // Rows are ordered by display name (ignoring case), after the first three.
    for (int i = 4; i < count; ++i) {
        // The comparison starts with rows 3 and 4, behind the special ones, and lets equal names
        // stand side by side.
        EXPECT_LE(QString::fromLatin1(rows[i - 1].display)
                      .compare(QString::fromLatin1(rows[i].display), Qt::CaseInsensitive),
                  0)
            << rows[i - 1].display << " / " << rows[i].display;
    }
}

TEST(CodePageTable, TellingRows)
{
    struct Case { int cp; const char *charset; const char *display; };
    const Case cases[] = {
        {1252, "Windows-1252", "Western European (Windows)"},
        {65001, "utf-8", "Unicode (UTF-8)"},
        {1200, "unicode", "Unicode"},
        {1201, "unicodeFFFE", "Unicode (Big-Endian)"},
        {932, "shift_jis", "Japanese (Shift-JIS)"},
        {50220, "iso-2022-jp", "Japanese (JIS)"},
        {0, "", "ascii ANSI"},
        {1, "", "OEM"},
        {2, "", "MAC"},
    };
    int count = 0;
    const TCodePageRow *rows = CodePageTable(count);
    for (const Case &c : cases) {
        bool found = false;
        // The rows are sorted by display name, so a number has to be searched for from the start.
        for (int i = 0; i < count && !found; ++i) {
            if (rows[i].codePage != c.cp)
                continue;
            found = true;
            EXPECT_STREQ(rows[i].charset, c.charset) << c.cp;
            EXPECT_STREQ(rows[i].display, c.display) << c.cp;
        }
        EXPECT_TRUE(found) << c.cp;
    }
}

TEST(CodePageTable, CodePageName)
{
    // 0 and 1 have no charset name and give their display name instead; a number that is not in
    // the table gives an empty text.
    struct Case { int cp; const char *name; };
    const Case cases[] = {
        {1252, "Windows-1252"}, {1, "OEM"},         {0, "ascii ANSI"},  {12345, ""},
        {65001, "utf-8"},        {50220, "iso-2022-jp"}, {50222, "iso-2022-jp"}, {1143, "IBM01143"},
        {37, "IBM037"},          {-1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CodePageName(c.cp), QString::fromLatin1(c.name)) << c.cp;
}

TEST(CodePageTable, EveryIconvNameOpensOrFallsBackToAnsi)
{
    int count = 0;
    const TCodePageRow *rows = CodePageTable(count);
    int withName = 0;
    for (int i = 0; i < count; ++i) {
        const int cp = rows[i].codePage;
        const QByteArray name = CodePageIconvName(cp);
        const TTextEncoding enc = EncodingFromCodePage(cp);
        if (cp == 0) {
            EXPECT_EQ(enc, TTextEncoding::ansi());
        } else if (cp == 1200 || cp == 1201 || cp == 65001 || cp == 1) {
            // These have an encoding of their own, and 1 stands for the OEM setting; none of them
            // may turn into ANSI.
            EXPECT_NE(enc.kind, TTextEncoding::Ansi) << cp;
        } else if (name.isEmpty()) {
            EXPECT_EQ(enc, TTextEncoding::ansi()) << cp;
        } else {
            ++withName;
            EXPECT_TRUE(IconvOpens(name)) << cp << " " << name.constData();
            EXPECT_EQ(enc, TTextEncoding::named(name)) << cp;
        }
    }
    // A floor for the converters found: without it the loop would also pass if the names were all
    // empty.
    EXPECT_GT(withName, 80);
}

TEST(CodePageTable, EncodingFromCodePage)
{
    struct Case { int cp; TTextEncoding enc; };
    const Case cases[] = {
        {0, TTextEncoding::ansi()},
        {1200, TTextEncoding::utf16LE()},
        {1201, TTextEncoding::utf16BE()},
        {65001, TTextEncoding::utf8()},
        {65000, TTextEncoding::named("UTF-7")},
        {20127, TTextEncoding::named("ASCII")},
        {1252, TTextEncoding::named("WINDOWS-1252")},
        {1251, TTextEncoding::named("WINDOWS-1251")},
        {37, TTextEncoding::named("IBM037")},
        {932, TTextEncoding::named("CP932")},
        {720, TTextEncoding::ansi()},       // listed, but iconv has no converter
        {858, TTextEncoding::named("CP858")}, // not listed, iconv knows it
        {99999, TTextEncoding::ansi()},
        {-5, TTextEncoding::ansi()},
    };
    for (const Case &c : cases) {
        const TTextEncoding got = EncodingFromCodePage(c.cp);
        EXPECT_EQ(got.kind, c.enc.kind) << c.cp;
        EXPECT_EQ(got.iconvName, c.enc.iconvName) << c.cp;
    }
}

TEST_F(CodePageTest, AnsiAndOemSettings)
{
    // The start values are expected here, so this test also needs the others to leave the settings
    // alone.
    EXPECT_EQ(AnsiCodePage(), QByteArray("WINDOWS-1252"));
    EXPECT_EQ(OemCodePage(), QByteArray("CP850"));
    EXPECT_FALSE(SetAnsiCodePage("NO-SUCH-CODEPAGE"));
    EXPECT_EQ(AnsiCodePage(), QByteArray("WINDOWS-1252"));
    EXPECT_FALSE(SetOemCodePage(""));
    EXPECT_EQ(OemCodePage(), QByteArray("CP850"));

    ASSERT_TRUE(SetAnsiCodePage("windows-1251"));
    // The name comes back in upper case although it was given in lower case. A refused name, as
    // above, changes nothing.
    EXPECT_EQ(AnsiCodePage(), QByteArray("WINDOWS-1251"));
    EXPECT_EQ(DecodeText(Bytes({0xC0, 0xE1}), TTextEncoding::ansi()), QStringLiteral("\u0410\u0431"));
    // The empty braces are a default encoding, which writes with the ANSI setting; 0xC0 and 0xE1
    // are the two Cyrillic letters in windows-1251.
    EXPECT_EQ(EncodeText(QStringLiteral("\u0410\u0431"), {}), Bytes({0xC0, 0xE1}));

    ASSERT_TRUE(SetOemCodePage("CP437"));
    EXPECT_EQ(EncodingFromCodePage(1), TTextEncoding::named("CP437"));
    EXPECT_EQ(DecodeText(Bytes({0x81}), EncodingFromCodePage(1)), QStringLiteral("\u00FC"));
}

TEST(CodePagePreamble, MarksOfEachEncoding)
{
    EXPECT_EQ(TTextEncoding::utf8().Preamble(), Bytes({0xEF, 0xBB, 0xBF}));
    EXPECT_EQ(TTextEncoding::utf16LE().Preamble(), Bytes({0xFF, 0xFE}));
    EXPECT_EQ(TTextEncoding::utf16BE().Preamble(), Bytes({0xFE, 0xFF}));
    EXPECT_TRUE(TTextEncoding::ansi().Preamble().isEmpty());
    EXPECT_TRUE(TTextEncoding().Preamble().isEmpty());
    EXPECT_TRUE(TTextEncoding::named("CP1251").Preamble().isEmpty());
    // UTF-8 asked for by its iconv name has the same mark as the built-in kind.
    EXPECT_EQ(TTextEncoding::named("utf-8").Preamble(), Bytes({0xEF, 0xBB, 0xBF}));
}

TEST(CodePageDecode, MarksAndExplicitEncodings)
{
    struct Case { const char *what; QByteArray bytes; TTextEncoding enc; QString text; };
    // Without an encoding a mark at the start decides, and no mark means ANSI. With UTF-8 given,
    // just its own mark is skipped: FF FE is then two invalid bytes and gives two replacement
    // characters. In the row with the invalid lead, 0x85 alone is replaced and 0x40 is read again
    // as @. The surrogate row joins D83D and DE00: 0x10000 + 0xF400 + 0x200 is U+1F600.
    const Case cases[] = {
        {"utf-8 mark found", Bytes({0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xA9}), {}, QStringLiteral("a\u00E9")},
        {"utf-16le mark found", Bytes({0xFF, 0xFE, 'a', 0, 0xE9, 0}), {}, QStringLiteral("a\u00E9")},
        {"utf-16be mark found", Bytes({0xFE, 0xFF, 0, 'a', 0, 0xE9}), {}, QStringLiteral("a\u00E9")},
        {"no mark is ansi", Bytes({'a', 0xC3, 0xA9}), {}, QStringLiteral("a\u00C3\u00A9")},
        {"utf-8 mark skipped", Bytes({0xEF, 0xBB, 0xBF, 'x'}), TTextEncoding::utf8(), QStringLiteral("x")},
        {"other mark kept", Bytes({0xFF, 0xFE, 'x'}), TTextEncoding::utf8(),
         QStringLiteral("\uFFFD\uFFFDx")},
        {"ansi keeps mark bytes", Bytes({0xEF, 0xBB, 0xBF}), TTextEncoding::ansi(),
         QStringLiteral("\u00EF\u00BB\u00BF")},
        {"invalid utf-8", Bytes({'a', 0xFF, 'b'}), TTextEncoding::utf8(), QStringLiteral("a\uFFFDb")},
        {"odd utf-16 byte", Bytes({'a', 0, 'b'}), TTextEncoding::utf16LE(), QStringLiteral("a\uFFFD")},
        {"surrogate pair be", Bytes({0xD8, 0x3D, 0xDE, 0x00}), TTextEncoding::utf16BE(),
         QString::fromUcs4(U"\U0001F600")},
        {"cp1252 euro and hole", Bytes({0x80, 0x81, 0x9F}), TTextEncoding::ansi(),
         QStringLiteral("\u20AC\u0081\u0178")},
        {"cp932 backslash and kanji", Bytes({0x5C, 0x93, 0xFA, 0x96, 0x7B}), TTextEncoding::named("CP932"),
         QStringLiteral("\\\u65E5\u672C")},
        {"cp932 invalid lead", Bytes({'a', 0x85, 0x40, 'b'}), TTextEncoding::named("CP932"),
         QStringLiteral("a\uFFFD@b")},
        {"cp932 cut at end", Bytes({'a', 0x93}), TTextEncoding::named("CP932"), QStringLiteral("a\uFFFD")},
        {"ebcdic", Bytes({0xC1, 0x81, 0x6F}), TTextEncoding::named("IBM037"), QStringLiteral("Aa?")},
        {"utf-7", QByteArray("Hi +AOk-"), TTextEncoding::named("UTF-7"), QStringLiteral("Hi \u00E9")},
        {"iso-2022-jp", QByteArray("\x1B$BF|\x1B(B!"), TTextEncoding::named("ISO-2022-JP"),
         QStringLiteral("\u65E5!")},
        {"unknown name is ansi", Bytes({0xE9}), TTextEncoding::named("NO-SUCH"), QStringLiteral("\u00E9")},
        {"empty", QByteArray(), {}, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecodeText(c.bytes, c.enc), c.text) << c.what;
}

TEST(CodePageDecode, InvalidSequenceAtTheEndStopsThere)
{
    // iconv may report an invalid sequence after taking the input's last
    // byte (a shift byte of a stateful encoding): decoding must stop at the
    // end of the bytes, not step past it.
    struct Case { const char *what; QByteArray bytes; const char *encoding; QString text; };
    const Case cases[] = {
        {"lone shift out", QByteArray("\x0E"), "ISO-2022-CN-EXT", QStringLiteral("\uFFFD")},
        {"text then shift out", QByteArray("ab\x0E"), "ISO-2022-CN-EXT", QStringLiteral("ab\uFFFD")},
        {"cut escape", QByteArray("a\x1B$"), "ISO-2022-JP", QStringLiteral("a\uFFFD")},
    };
    for (const Case &c : cases) {
        // Which encodings exist depends on the installed iconv, so a row is skipped where its
        // encoding is absent.
        if (!IsEncodingAvailable(c.encoding))
            continue;
        // A copy of exactly the bytes, so that reading past them shows
        // under the address sanitizer.
        const std::vector<char> exact(c.bytes.begin(), c.bytes.end());
        // fromRawData does not copy, so exact must outlive the call. A normal QByteArray has a NUL
        // behind its data, and reading one byte too far would go unnoticed.
        const QString text = DecodeText(QByteArray::fromRawData(exact.data(), qsizetype(exact.size())),
                                        TTextEncoding::named(c.encoding));
        EXPECT_EQ(text, c.text) << c.what;
    }
}

TEST(CodePageDecode, TableDecodingMatchesIconv)
{
    // Single-byte code pages decode through a table; it must give what
    // iconv gives for every byte.
    const QByteArray names[] = {"WINDOWS-1252", "WINDOWS-1251", "CP437", "KOI8-R", "IBM037", "ISO-8859-7"};
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    for (const QByteArray &name : names) {
        const QString text = DecodeText(all, TTextEncoding::named(name));
        // One character for each byte, or the index in the loop below would not match the byte.
        ASSERT_EQ(text.size(), 256) << name.constData();
        // UTF-16LE is named with its byte order, so iconv writes no mark in front of the
        // character.
        iconv_t cd = iconv_open("UTF-16LE", name.constData());
        ASSERT_NE(cd, iconv_t(-1));
        for (int b = 0; b < 256; ++b) {
            char in = char(b);
            char *inp = &in;
            size_t inLeft = 1;
            // Starts as the replacement character, so a byte for which iconv writes nothing counts
            // as undefined.
            char16_t out[2] = {0xFFFD, 0};
            char *outp = reinterpret_cast<char *>(out);
            size_t outLeft = sizeof out;
            // Puts the converter back into its initial state, so that an invalid byte has no
            // effect on the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1))
                out[0] = 0xFFFD;
            // Undefined bytes 0x80..0x9F are their control characters.
            if (out[0] == 0xFFFD && b >= 0x80 && b <= 0x9F)
                out[0] = char16_t(b);
            EXPECT_EQ(text[b].unicode(), out[0]) << name.constData() << " byte " << b;
        }
        iconv_close(cd);
    }
}

TEST(CodePageDecode, UndefinedAnsiBytesSurviveARoundTrip)
{
    // windows-1252 leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D undefined; read
    // and written again they are the same bytes.
    const QByteArray bytes("a\x81\x8D\x8F\x90\x9D\x80z", 8);
    const TTextEncoding enc = TTextEncoding::named("WINDOWS-1252");
    const QString text = DecodeText(bytes, enc);
    EXPECT_EQ(text, QString::fromUtf16(u"a\u0081\u008D\u008F\u0090\u009D\u20ACz"));
    QString missing;
    // The five bytes become control characters with the same codes on reading. Writing takes them
    // back without counting them as missing, while 0x80 is the euro sign both ways.
    EXPECT_EQ(EncodeText(text, enc, &missing), bytes);
    EXPECT_TRUE(missing.isEmpty());
    // A code page whose undefined bytes lie elsewhere keeps them undefined,
    // and a 7-bit one has no byte above 0x7F at all.
    EXPECT_EQ(DecodeText(QByteArray("\xAA", 1), TTextEncoding::named("WINDOWS-1253")), QString(QChar(0xFFFD)));
    const TTextEncoding ascii = TTextEncoding::named("ASCII");
    EXPECT_EQ(DecodeText(QByteArray("\x81", 1), ascii), QString(QChar(0xFFFD)));
    // ASCII has no place for U+0081, so here it is replaced and not passed through as a byte.
    EXPECT_EQ(EncodeText(QString(QChar(0x81)), ascii), QByteArray("?"));
}

TEST(CodePageEncode, UnencodableCharactersAreReported)
{
    struct Case
    {
        const char *what;
        QString text;
        TTextEncoding enc;
        QByteArray bytes;
        QString missing;
    };
    const QString smile = QString::fromUcs4(U"\U0001F600");
    // Each character that cannot be written becomes one question mark, also when it is a surrogate
    // pair, and is named once in the report: in the first row U+0416 occurs twice and is reported
    // once. The mark is written in the target encoding, 0x6F in IBM037. In ISO-2022-JP the escape
    // back to ASCII comes before it, and the Japanese text after it needs a new escape. A real
    // question mark, as at the end of the row with many missing, is not reported.
    const Case cases[] = {
        {"ansi", QStringLiteral("a\u0416b\u20AC\u0416"), {}, Bytes({'a', '?', 'b', 0x80, '?'}),
         QStringLiteral("\u0416")},
        {"ansi pair", QStringLiteral("x") + smile, TTextEncoding::ansi(), QByteArray("x?"), smile},
        {"ansi lone surrogate", QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"), TTextEncoding::ansi(), QByteArray("x?y"),
         QString(QChar(0xD800))},
        {"utf-8 all", QStringLiteral("\u00E9") + smile, TTextEncoding::utf8(),
         Bytes({0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80}), QString()},
        {"utf-8 lone surrogate", QStringLiteral("a") + QChar(0xDC00), TTextEncoding::utf8(), QByteArray("a?"),
         QString(QChar(0xDC00))},
        {"utf-16le", QStringLiteral("a\u00E9"), TTextEncoding::utf16LE(), Bytes({'a', 0, 0xE9, 0}), QString()},
        {"utf-16be", QStringLiteral("a\u00E9"), TTextEncoding::utf16BE(), Bytes({0, 'a', 0, 0xE9}), QString()},
        {"ebcdic question mark", QStringLiteral("A\u0416"), TTextEncoding::named("IBM037"),
         Bytes({0xC1, 0x6F}), QStringLiteral("\u0416")},
        {"cp932", QStringLiteral("\\\u65E5\u20AC"), TTextEncoding::named("CP932"),
         Bytes({0x5C, 0x93, 0xFA, '?'}), QStringLiteral("\u20AC")},
        {"stateful iso-2022-jp", QStringLiteral("\u65E5\u20AC\u65E5"), TTextEncoding::named("ISO-2022-JP"),
         QByteArray("\x1B$BF|\x1B(B?\x1B$BF|\x1B(B"), QStringLiteral("\u20AC")},
        {"ascii", QStringLiteral("a\u00E9\u00E9"), TTextEncoding::named("ASCII"), QByteArray("a??"),
         QStringLiteral("\u00E9")},
        {"cp932 many missing", QStringLiteral("\u0627a\u0627\u65E5") + smile + QStringLiteral("?"),
         TTextEncoding::named("CP932"), Bytes({'?', 'a', '?', 0x93, 0xFA, '?', '?'}), QStringLiteral("\u0627") + smile},
        {"iso-2022-jp missing between shifts", QStringLiteral("\u65E5\u0627\u0627\u65E5x"),
         TTextEncoding::named("ISO-2022-JP"), QByteArray("\x1B$BF|\x1B(B??\x1B$BF|\x1B(Bx"), QStringLiteral("\u0627")},
    };
    for (const Case &c : cases) {
        QString missing;
        EXPECT_EQ(EncodeText(c.text, c.enc, &missing), c.bytes) << c.what;
        EXPECT_EQ(missing, c.missing) << c.what;
        // The report is optional and must not change the bytes.
        EXPECT_EQ(EncodeText(c.text, c.enc), c.bytes) << c.what << " without a report";
    }
}

TEST(CodePageEncode, ReportKeepsEarlierCharactersOnce)
{
    QString missing = QStringLiteral("\u0416");
    // U+0416 is in the report already and is not added again; U+0417 occurs twice and is added
    // once. One string can thus gather the characters of several calls.
    EncodeText(QStringLiteral("\u0416\u0417\u0417"), TTextEncoding::ansi(), &missing);
    EXPECT_EQ(missing, QStringLiteral("\u0416\u0417"));
}

TEST(CodePageEncode, RoundTripsThroughEveryAvailableTableEntry)
{
    int count = 0;
    const TCodePageRow *rows = CodePageTable(count);
    const QString sample = QStringLiteral("Hello, world 123");
    for (int i = 0; i < count; ++i) {
        const TTextEncoding enc = EncodingFromCodePage(rows[i].codePage);
        QString missing;
        const QByteArray bytes = EncodeText(sample, enc, &missing);
        // Every code page of the table holds these characters, except the
        // 7-bit national ones and a few EBCDIC pages without lower case.
        if (!missing.isEmpty())
            continue;
        // A page that cannot hold the sample has been passed over, because its question marks
        // would not read back as the text.
        EXPECT_EQ(DecodeText(bytes, enc), sample) << rows[i].codePage;
    }
}

} // namespace
