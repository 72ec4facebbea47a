// The scan of resource strings and its use for a project's source files.
#include "test_srcscan_fixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Identifier=literal lines of every resource string the scan takes.
QStringList Scan(const QString &text)
{
    QStringList lines;
    // The callback may capture the local list by reference because it is used only during the
    // scan.
    ScanSourceStrings(text, [&](const QString &ident, const QString &literal) { lines << ident + u'=' + literal; });
    return lines;
}

} // namespace

TEST(SourceStringNames, UnitNameCutsFolderAndLastExtension)
{
    struct Case { const char *file, *unit; };
    // Only the last dot after the last slash counts. "My.Unit.pas" therefore keeps its first dot,
    // and the dot in the folder "/a.b" does not cut anything off.
    for (const Case &c : {Case{"/src/Unit1.pas", "Unit1"}, Case{"My.Unit.pas", "My.Unit"},
                          Case{"/a.b/c/Main.PAS", "Main"}, Case{"/src/NoExtension", "NoExtension"},
                          Case{"/src/Vcl.Consts.inc", "Vcl.Consts"}})
        EXPECT_EQ(SourceUnitName(c.file), c.unit) << c.file;
    EXPECT_EQ(SourceStringID("My.Unit", "SHello"), "@My.Unit.SHello");
}

// Each row covers one rule on where strings are taken. A const or var ends the section until the
// next resourcestring, while the type in the table does not, so U after it is still found. The
// word implementation ends the whole scan, even if another section follows. Keywords match in any
// case, and a missing last semicolon does no harm.
TEST(SourceStringScan, Texts)
{
    struct Case { const char *text; QStringList expected; };
    // Texts of one character or none are dropped, so 'x', #65 and '' give nothing. A doubled quote
    // stands for one: the six quotes of T are the outer pair and two doubled ones, giving two
    // characters. #13#10 becomes a backslash and an n, #9 a backslash and a t. Parts joined by +
    // are put together across lines and comments, but a constant in between ends the text, so 'ab'
    // + C + 'cd' gives only "ab".
    const Case cases[] = {
        {"resourcestring S = 'ab';", {"S=ab"}},
        {"resourcestring S = 'x'; T = #65; U = '';", {}},
        {"resourcestring S = #$20AC#65'b';", {u"S=\u20ACAb"_qs}},
        // U+FEFF and U+FFFE inside a text are characters, not marks.
        {"resourcestring S = #$FEFF'a'; T = #$FFFE'ab'; U = #$FEFF;", {u"S=\uFEFFa"_qs, u"T=\uFFFEab"_qs}},
        {"resourcestring S = 'a''b'; T = ''''''; ", {"S=a'b", "T=''"}},
        {"resourcestring S = 'one'#13#10'two'#9'three';", {"S=one\\ntwo\\tthree"}},
        {"resourcestring S = 'one' +\r\n  { part two } 'two';", {"S=onetwo"}},
        {"S = 'not in a section';", {}},
        {"resourcestring S = 'ab'; const C = 'cd'; resourcestring T = 'ef';", {"S=ab", "T=ef"}},
        {"resourcestring S = 'ab'; var V: string = 'cd'; resourcestring T = 'ef';", {"S=ab", "T=ef"}},
        {"resourcestring S = 'ab'; type T = (a, b); U = 'cd';", {"S=ab", "U=cd"}},
        {"RESOURCESTRING S = 'ab'; CONST C = 'cd';", {"S=ab"}},
        {"resourcestring S = 'ab'; implementation resourcestring T = 'cd';", {"S=ab"}},
        {"implementation resourcestring S = 'ab';", {}},
        {"resourcestring S = 'ab'", {"S=ab"}},
        {"resourcestring S = 'ab' + C + 'cd'; T = 'ef';", {"S=ab", "T=ef"}},
        {"resourcestring { S = 'ab' } // T = 'cd'\r\n (* U = 'ef' *) V = 'gh';", {"V=gh"}},
        {"resourcestring {\r\n S = 'ab'\r\n } T = 'cd';", {"T=cd"}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Scan(c.text), c.expected) << c.text;
}

TEST(SourceStringScan, CommentLinesEndAtEveryKindOfLineBreak)
{
    // If a comment did not end at a lone carriage return, the first one would swallow the rest of
    // the text and both strings with it.
    for (const char *eol : {"\r\n", "\n", "\r"}) {
        // One arg() call replaces each %1, so the whole text uses a single kind of line break. The
        // quoted word in the second comment must not be taken for a literal.
        const QString text = QString("resourcestring%1  // a comment%1  SAfter = 'after';%1  // 'quoted'%1"
                                     "  SLast = 'last';%1implementation%1")
                                 .arg(eol);
        // Shown in hex because line breaks would be invisible in the message.
        EXPECT_EQ(Scan(text), QStringList({"SAfter=after", "SLast=last"})) << QByteArray(eol).toHex().data();
    }
}

// ------------------------------------------------------- project source files

using TExtractSourceStrings = TSrcScanFixture;

TEST_F(TExtractSourceStrings, TakesTheResourceStringsOfTheInterface)
{
    Langs({"en", "de"});
    // An empty row is enough here, since only its handle is stored in the items; the file name is
    // passed separately.
    const TNodeHandle source = S.vstVCL.AddChildNode();
    const TNodeHandle first = LoadSourceStrings(S, SrcScanData("Unit1.pas"), source);

    ASSERT_EQ(IDs(), ExpectedIDs(Unit1Strings()));
    // The return value is the first item taken from the file, which in an empty tree is also the
    // first node.
    EXPECT_EQ(first, S.vstLangs.GetFirst());
    for (const TExpectedString &e : Unit1Strings()) {
        const TLangItem *item = ItemOf(e.ID);
        ASSERT_TRUE(item) << e.ID;
        EXPECT_EQ(item->Kind, likConstant) << e.ID;
        EXPECT_EQ(item->SourceValue, e.Text) << e.ID;
        EXPECT_EQ(item->SourceFile, source) << e.ID;
        ASSERT_EQ(item->Values.size(), 2u);
        for (int c = 1; c <= 2; ++c) {
            EXPECT_TRUE(item->Values[size_t(c - 1)].Text.isEmpty()) << e.ID;
            // A project load leaves the language values empty and tags each column for
            // translation. An import does the opposite: it fills the values and leaves SourceValue
            // empty.
            EXPECT_TRUE(Has(item, c, Translate)) << e.ID << " column " << c;
            EXPECT_FALSE(Has(item, c, Imported)) << e.ID;
        }
    }
    EXPECT_EQ(S.ItemCacheCount(), 0) << "the ID cache is emptied after the scan";
}

TEST_F(TExtractSourceStrings, ExistingItemsAreUpdatedNotDuplicated)
{
    Langs({"en"});
    // Written in lower case to show that the lookup ignores case. The item later keeps this
    // spelling and does not take over the one in the unit.
    TNodeHandle existing = S.AddItemNode(likConstant, "@unit1.shello");
    S.Item(existing)->Values[0].Text = "Hallo";
    const TNodeHandle oldSource = S.vstVCL.AddChildNode();
    const TNodeHandle source = S.vstVCL.AddChildNode();
    // The item belongs to another file at first; the scan must move it to the new one, while its
    // translated text stays.
    S.Item(existing)->SourceFile = oldSource;

    const TNodeHandle first = ExtractSourceStrings(S, SrcScanData("Unit1.pas"), source);
    EXPECT_EQ(first, existing) << "the first item taken, though it was there already";
    EXPECT_EQ(S.vstLangs.RootNodeCount(), int(Unit1Strings().size()));
    const TLangItem *item = S.Item(existing);
    EXPECT_EQ(item->ID, "@unit1.shello");
    EXPECT_EQ(item->SourceValue, "Hello");
    EXPECT_EQ(item->SourceFile, source);
    EXPECT_EQ(item->Values[0].Text, "Hallo");
    EXPECT_FALSE(Has(item, 1, Translate)) << "only new items get the translate tag";

    // A second load changes nothing.
    EXPECT_EQ(LoadSourceStrings(S, SrcScanData("Unit1.pas"), source), existing);
    EXPECT_EQ(S.vstLangs.RootNodeCount(), int(Unit1Strings().size()));
}

TEST_F(TExtractSourceStrings, SharesTheCacheOfTheEnclosingBulkOperation)
{
    // An outer scope is already open, so the loads below must use its cache and must not empty it
    // when they finish.
    TItemCacheScope cache(S);
    // This item is not in the unit, which explains the + 1 in both counts.
    S.CacheAddItem(likConstant, "Other");
    LoadSourceStrings(S, SrcScanData("Unit1.pas"), NoNode);
    EXPECT_EQ(S.ItemCacheCount(), int(Unit1Strings().size()) + 1) << "the outer fill stays";
    // The second load has to find the items of the first through the shared cache; otherwise the
    // node count would grow.
    LoadSourceStrings(S, SrcScanData("Unit1.pas"), NoNode);
    EXPECT_EQ(S.vstLangs.RootNodeCount(), int(Unit1Strings().size()) + 1);
}

TEST_F(TExtractSourceStrings, WithoutTranslateTagNewItemsStayUntagged)
{
    Langs({"en"});
    // Deleted after the fixture has created it, so the load finds no tag to set. It must still
    // create the item and its source value.
    S.DeleteTag(Translate);
    LoadSourceStrings(S, SrcScanData("My.Unit.pas"), NoNode);
    ASSERT_EQ(IDs(), QStringList({"@My.Unit.SDotted"}));
    EXPECT_EQ(S.Item(S.vstLangs.GetFirst())->SourceValue, "Dotted unit name");
    EXPECT_TRUE(S.Item(S.vstLangs.GetFirst())->Values[0].Tags.IsEmpty());
}

TEST_F(TExtractSourceStrings, MissingOrUnreadableFileGivesNothing)
{
    // A failed load is reported by NoNode and leaves the tree unchanged, which the count at the
    // end confirms for all three calls.
    EXPECT_EQ(LoadSourceStrings(S, SrcScanData("Missing.pas"), NoNode), NoNode);
    EXPECT_EQ(LoadSourceStrings(S, SrcScanData(""), NoNode), NoNode) << "a folder";
    EXPECT_EQ(ExtractSourceStrings(S, SrcScanData("Missing.pas"), NoNode), NoNode);
    EXPECT_EQ(S.vstLangs.RootNodeCount(), 0);
}

TEST_F(TExtractSourceStrings, LineFeedOnlyFileKeepsStringsAfterComments)
{
    // With line feeds as the only breaks, a comment must end at the line feed, or the string on
    // the following line would be lost.
    LoadSourceStrings(S, SrcScanData("LfOnly.pas"), NoNode);
    EXPECT_EQ(IDs(), QStringList({"@LfOnly.SAfterComment", "@LfOnly.SSecond", "@LfOnly.SThird"}));
}

TEST_F(TExtractSourceStrings, EncodingFromByteOrderMarkElseAnsi)
{
    // Both files go into one tree, so the IDs come out in the order of the two loads.
    LoadSourceStrings(S, SrcScanData("Utf8Bom.pas"), NoNode);
    LoadSourceStrings(S, SrcScanData("Ansi.pas"), NoNode);
    ASSERT_EQ(IDs(), QStringList({"@Utf8Bom.SGreeting", "@Utf8Bom.SPrice", "@Ansi.SCafe"}));
    // The expected texts are written as escapes, so they do not depend on the encoding of this
    // source.
    EXPECT_EQ(ItemOf("@Utf8Bom.SGreeting")->SourceValue, u"Gr\u00FC\u00DFe"_qs);
    EXPECT_EQ(ItemOf("@Utf8Bom.SPrice")->SourceValue, u"10 \u20AC"_qs);
    EXPECT_EQ(ItemOf("@Ansi.SCafe")->SourceValue, u"Caf\u00E9"_qs);
}

TEST_F(TExtractSourceStrings, EveryLineEndStyleGivesTheSameItems)
{
    QFile in(SrcScanData("Unit1.pas"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray crlf = in.readAll();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *eol : {"\n", "\r"}) {
        QByteArray bytes = crlf;
        // Each pair becomes one character, so no carriage return or line feed of the old break is
        // left over.
        bytes.replace("\r\n", eol);
        // The name has to stay Unit1.pas because it becomes part of each ID. The second round
        // overwrites the file of the first.
        QFile out(dir.filePath("Unit1.pas"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closed before the load so that buffered bytes are on disk when the file is read.
        out.close();
        // A fresh state for each kind of line break. Items left from the round before would hide
        // strings that this round fails to find.
        TMainState state;
        LoadSourceStrings(state, out.fileName(), NoNode);
        QStringList got;
        for (TNodeHandle h = state.vstLangs.GetFirst(); h; h = state.vstLangs.GetNext(h))
            got << state.Item(h)->ID + u'=' + state.Item(h)->SourceValue;
        QStringList expected;
        for (const TExpectedString &e : Unit1Strings())
            expected << QString(e.ID) + u'=' + e.Text;
        EXPECT_EQ(got, expected) << QByteArray(eol).toHex().data();
    }
}
