// Resource strings of a unit chosen for import.
#include "test_srcscan_fixture.h"

namespace {

// Checks how ImportSourceStrings turns the resource strings of a unit into items with language
// values. A TImportState carries the settings in, namely the import column, a language file per
// column and the two tags, and brings the count of imported strings out. New items get the text in
// each column, while existing ones are filled only where the value of the import column is empty.
// The state lives as long as the test, so its count adds up over several calls.
struct TImportSourceStrings : TSrcScanFixture
{
    TImportState Import;
    TNodeHandle FileEn, FileDe, FileFr;

    void SetUp() override
    {
        // The fixture's own set-up has to run first, because the tags used below come from it.
        TSrcScanFixture::SetUp();
        Langs({"en", "de", "fr"});
        FileEn = AddFile("App", "en");
        FileDe = AddFile("App", "de");
        FileFr = AddFile("App", "fr");
        // Columns are counted from 1, so this is "en", stored in Values[0].
        Import.ImportColumn = 1;
        Import.SetImportLangFile(1, FileEn);
        Import.SetImportLangFile(2, FileDe);
        Import.SetImportLangFile(3, FileFr);
        Import.TranslateTag = Translate;
        Import.ImportedTag = Imported;
    }
    // Turns a column from 1 to 3 into an index, so column 2 gives FileDe. Nothing checks the
    // range, and another column would read outside the array.
    TNodeHandle FileOf(int column) const { return std::array{FileEn, FileDe, FileFr}[size_t(column - 1)]; }
};

} // namespace

TEST_F(TImportSourceStrings, NewItemsFillEveryColumnAndAreTagged)
{
    ImportSourceStrings(S, Import, SrcScanData("Unit1.pas"));

    ASSERT_EQ(IDs(), ExpectedIDs(Unit1Strings()));
    EXPECT_EQ(Import.ImportedCount, int(Unit1Strings().size()));
    for (const TExpectedString &e : Unit1Strings()) {
        const TLangItem *item = ItemOf(e.ID);
        EXPECT_EQ(item->Kind, likConstant);
        EXPECT_TRUE(item->SourceValue.isEmpty()) << "imports fill language values only";
        EXPECT_EQ(item->SourceFile, NoNode);
        for (int c = 1; c <= 3; ++c) {
            const TLangItemTextValue &v = item->Values[size_t(c - 1)];
            EXPECT_EQ(v.Text, e.Text) << e.ID << " column " << c;
            EXPECT_EQ(v.LangFile, FileOf(c)) << e.ID << " column " << c;
            // The import column holds the original text and needs no translation. The other two
            // received only a copy of it and are tagged: false, true, true for columns 1 to 3.
            EXPECT_EQ(Has(item, c, Translate), c != 1) << e.ID << " column " << c;
            EXPECT_TRUE(Has(item, c, Imported)) << e.ID << " column " << c;
        }
    }
    EXPECT_EQ(S.ItemCacheCount(), 0);
}

TEST_F(TImportSourceStrings, TranslateTagGoesOnTheOtherColumns)
{
    // With column 2 as the source, the tag moves to columns 1 and 3, so the rule follows the
    // import column and not the first one.
    Import.ImportColumn = 2;
    ImportSourceStrings(S, Import, SrcScanData("My.Unit.pas"));
    const TLangItem *item = ItemOf("@My.Unit.SDotted");
    ASSERT_TRUE(item);
    EXPECT_TRUE(Has(item, 1, Translate));
    EXPECT_FALSE(Has(item, 2, Translate));
    EXPECT_TRUE(Has(item, 3, Translate));
}

TEST_F(TImportSourceStrings, WithoutTagRecordsNothingIsTagged)
{
    Import.TranslateTag = NoNode;
    Import.ImportedTag = NoNode;
    // Takes back the file bound in SetUp, leaving column 3 without one.
    Import.SetImportLangFile(3, NoNode);
    ImportSourceStrings(S, Import, SrcScanData("LfOnly.pas"));
    ASSERT_EQ(IDs(), QStringList({"@LfOnly.SAfterComment", "@LfOnly.SSecond", "@LfOnly.SThird"}));
    for (TNodeHandle h = S.vstLangs.GetFirst(); h; h = S.vstLangs.GetNext(h)) {
        const TLangItem *item = S.Item(h);
        for (const TLangItemTextValue &v : item->Values)
            EXPECT_TRUE(v.Tags.IsEmpty()) << item->ID;
        EXPECT_EQ(item->Values[2].LangFile, NoNode) << "a column without an import file stays unbound";
        EXPECT_FALSE(item->Values[2].Text.isEmpty()) << "but gets the text";
    }
}

TEST_F(TImportSourceStrings, ExistingItemsFillOnlyAnEmptyImportValue)
{
    const TNodeHandle other = AddFile("Other", "en");
    // The ID is in upper case on purpose. It must match "@Unit1.SHello" from the unit without
    // regard to case, or the node count below would be one too high.
    TLangItem *filled = S.Item(S.AddItemNode(likConstant, "@UNIT1.SHELLO"));
    filled->Values[0].Text = "Hello there";
    filled->Values[0].LangFile = other;
    // Empty and unbound in the import column, so this item is filled, although its third column
    // already has a text.
    TLangItem *empty = S.Item(S.AddItemNode(likConstant, "@Unit1.SAgain"));
    empty->Values[2].Text = "Deuxieme";

    ImportSourceStrings(S, Import, SrcScanData("Unit1.pas"));

    EXPECT_EQ(S.vstLangs.RootNodeCount(), int(Unit1Strings().size()));
    EXPECT_EQ(Import.ImportedCount, int(Unit1Strings().size())) << "existing items count too";

    EXPECT_EQ(filled->Values[0].Text, "Hello there");
    EXPECT_EQ(filled->Values[0].LangFile, other) << "a bound value keeps its file";
    EXPECT_FALSE(Has(filled, 1, Imported)) << "nothing was written";
    // Column 2 was empty as well, yet only new items get their text copied into the other columns.
    EXPECT_TRUE(filled->Values[1].Text.isEmpty()) << "other columns of existing items are not touched";
    EXPECT_EQ(filled->Values[1].LangFile, NoNode);

    EXPECT_EQ(empty->Values[0].Text, "Second section");
    // The value had no file before, so it is bound to the import file of its column.
    EXPECT_EQ(empty->Values[0].LangFile, FileEn);
    EXPECT_TRUE(Has(empty, 1, Imported));
    EXPECT_FALSE(Has(empty, 2, Imported));
    EXPECT_FALSE(Has(empty, 2, Translate)) << "the translate tag of existing items is not touched";
    EXPECT_EQ(empty->Values[2].Text, "Deuxieme");
}

TEST_F(TImportSourceStrings, ImportingTwiceKeepsFilledValues)
{
    ImportSourceStrings(S, Import, SrcScanData("Unit1.pas"));
    TLangItem *hello = ItemOf("@Unit1.SHello");
    TLangItem *again = ItemOf("@Unit1.SAgain");
    // Three kinds of change between the imports: an edited source text, a translated value and an
    // emptied one. Only the last may be written again.
    hello->Values[0].Text = "Hello, edited";
    hello->Values[1].Text = "Hallo";
    again->Values[0].Text.clear();

    ImportSourceStrings(S, Import, SrcScanData("Unit1.pas"));

    EXPECT_EQ(S.vstLangs.RootNodeCount(), int(Unit1Strings().size()));
    // The same Import is used for both calls and its count is not reset. Strings whose values were
    // left alone are counted too.
    EXPECT_EQ(Import.ImportedCount, 2 * int(Unit1Strings().size()));
    EXPECT_EQ(hello->Values[0].Text, "Hello, edited");
    EXPECT_EQ(hello->Values[1].Text, "Hallo");
    EXPECT_EQ(again->Values[0].Text, "Second section") << "an emptied value is filled again";
}

TEST_F(TImportSourceStrings, MissingFileOrNoImportColumnImportsNothing)
{
    ImportSourceStrings(S, Import, SrcScanData("Missing.pas"));
    EXPECT_EQ(S.vstLangs.RootNodeCount(), 0);
    EXPECT_EQ(Import.ImportedCount, 0);

    // With three languages the valid columns are 1 to 3, so these lie just below, further below
    // and just above the range.
    for (int column : {0, -1, 4}) {
        Import.ImportColumn = column;
        ImportSourceStrings(S, Import, SrcScanData("Unit1.pas"));
        EXPECT_EQ(S.vstLangs.RootNodeCount(), 0) << column;
        EXPECT_EQ(Import.ImportedCount, 0) << column;
    }
}

TEST(ImportState, LangFilePerColumn)
{
    TImportState state;
    // A new state has no entries at all, and reading a column then gives NoNode.
    EXPECT_EQ(state.ImportLangFile(1), NoNode);
    state.SetImportLangFile(3, TNodeHandle(7));
    // Column 0 is not a language column, so this call must store nothing; the size stays at the 3
    // entries made by the line before. The handles are plain numbers, as this test never looks
    // them up in a tree.
    state.SetImportLangFile(0, TNodeHandle(9));
    EXPECT_EQ(state.LangFiles.size(), 3u);
    EXPECT_EQ(state.ImportLangFile(3), TNodeHandle(7));
    // Entry 2 was created only to reach column 3 and holds NoNode.
    EXPECT_EQ(state.ImportLangFile(2), NoNode);
    EXPECT_EQ(state.ImportLangFile(0), NoNode);
    EXPECT_EQ(state.ImportLangFile(4), NoNode);
}
