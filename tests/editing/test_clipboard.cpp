// Copy, cut and paste of values through the clipboard.
#include "editing_fixture.h"

#include "util/ErrorList.h"

namespace {

// Takes "Name.Prop = 'text'" lines of a wrapped form as items of the form
// and reports "<message> on line N" for a line holding "!", before it
// changes anything.
class TFakeImporter : public IFormTextImporter
{
public:
    QString FormClass;
    QStringList Lines;
    bool MarkImported = false;
    // Starts as true, so a test that expects false can only pass if a call has recorded it.
    bool BatchFlag = true;
    int Calls = 0;
    TNodeHandle ImportFormText(TMainState &s, const QString &formClass, const QStringList &lines, bool markImported,
                               TErrorList &errors) override
    {
        ++Calls;
        FormClass = formClass;
        Lines = lines;
        MarkImported = markImported;
        // Read during the call, because the command may set the flag back before the test can look
        // at it.
        BatchFlag = FormParserBatchFlag;
        // All lines are checked before the first item is added, so a bad line leaves no half-done
        // import. Lines are counted from 1.
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(u'!')) {
                errors.AddError(QString("Identifier expected on line %1").arg(i + 1));
                return NoNode;
            }
        TNodeHandle first;
        for (const QString &line : lines) {
            // For "  Caption = 'Hello'" and class TForm1 the ID is "TForm1.Caption" and the source
            // value is 'Hello' with its quotes. Lines without " = ", such as "end", are passed
            // over.
            const qsizetype eq = line.indexOf(" = ");
            if (eq < 0)
                continue;
            // The item goes through the state's item cache; the tests check that the cache is
            // empty again after the paste.
            const TNodeHandle row = s.CacheAddItem(likProperty, formClass + u'.' + line.left(eq).trimmed());
            s.Item(row)->SourceValue = line.mid(eq + 3);
            if (!first)
                first = row;
        }
        // Stays an unset handle when no line held a value.
        return first;
    }
};

struct TClipboardTest : TEditingFixture
{
    TStringClipboard Clip;
    TFakeImporter Importer;
    // Declared after Clip, whose address it keeps.
    TClipboardCommands Clipboard{Commands, &Clip};
    TNodeHandle En, De;

    void SetUp() override
    {
        TEditingFixture::SetUp();
        Clipboard.SetFormTextImporter(&Importer);
        // Makes "en" column 1 and "de" column 2 in the tests below.
        Langs({"en", "de"});
        En = AddFile("Main", "en");
        De = AddFile("Main", "de");
        S.vstLangFiles.SetFocusedNode(En);
    }
    QStringList Column(int column) const
    {
        QStringList texts;
        // Columns count from 1, since column 0 holds the ID, while Values counts from 0.
        S.vstLangs.ForEachTop([&](TVTNode *, const TLangItem &item) { texts << item.Values[size_t(column - 1)].Text; });
        return texts;
    }
};

TEST_F(TClipboardTest, CopyWritesZelDataWithCrLfAfterEveryLine)
{
    const auto rows = Rows({"ID1", "ID2", "ID3"});
    S.Item(rows[0])->Values[0].Text = "A";
    S.Item(rows[1])->Values[0].Text = "B=C";
    S.Item(rows[2])->Values[0].Text = "a\\nb";
    // Selected out of order; the copy must follow the order of the grid.
    Select({rows[2], rows[0], rows[1]});
    S.vstLangs.SetFocusedColumn(1);
    ASSERT_TRUE(Clipboard.acCopyExecute());
    // The "=" within "B=C" is not escaped, so the first "=" of a line is the one that ends the ID.
    EXPECT_EQ(Clip.Content, "zel_data\r\nID1=A\r\nID2=B=C\r\nID3=a\\nb\r\n");
    EXPECT_EQ(Recorder.Fired, QStringList({"OnBeforeCopyToClipboard:", "OnAfterCopyToClipboard:"}));

    Recorder.Fired.clear();
    ASSERT_TRUE(Clipboard.acCopyAsTextExecute());
    EXPECT_EQ(Clip.Content, "A\r\nB=C\r\na\\nb\r\n");
    EXPECT_EQ(Recorder.Fired, QStringList({"OnBeforeCopyToClipboard:AsText", "OnAfterCopyToClipboard:AsText"}));

    // A refused event must stop both kinds of copy before the clipboard is touched.
    Recorder.Refuse << "OnBeforeCopyToClipboard";
    Clip.Content = "kept";
    EXPECT_FALSE(Clipboard.acCopyExecute());
    EXPECT_FALSE(Clipboard.acCopyAsTextExecute());
    EXPECT_EQ(Clip.Content, "kept");

    S.vstLangs.SetFocusedColumn(0);
    EXPECT_FALSE(Clipboard.acCopyEnabled()) << "the ID column has no values to copy";
}

TEST_F(TClipboardTest, RoundTripByIDsKeepsEveryValue)
{
    // Values that a careless split or trim would damage: extra "=" signs, outer blanks, an empty
    // text and backslashes that must not be escaped again.
    const QStringList values = {"A", "B=C", "=", "line\\nbreak", "tab\\there", "Grüße ✓ 日本語", " spaced ", "",
                                "back\\\\slash"};
    std::vector<TNodeHandle> rows;
    for (int i = 0; i < values.size(); ++i) {
        const TNodeHandle h = S.AddItemNode(likConstant, QString("zel_%1").arg(i));
        S.Item(h)->Values[0].Text = values[i];
        S.Item(h)->Values[1].Text = "old";
        S.Item(h)->Values[1].LangFile = De;
        rows.push_back(h);
    }
    Select(rows);
    S.vstLangs.SetFocusedColumn(1);
    ASSERT_TRUE(Clipboard.acCopyExecute());
    S.vstLangs.SetFocusedColumn(2);
    // With no row selected, the paste has only the IDs to find its rows by.
    S.vstLangs.ClearSelection();
    Recorder.Fired.clear();
    ASSERT_TRUE(Clipboard.acPasteEnabled());
    EXPECT_EQ(Clipboard.acPasteExecute(), rows[0]);
    EXPECT_EQ(Column(2), values);
    // Row 7 holds the empty text; it was bound to De before and loses its file together with its
    // value.
    EXPECT_EQ(S.Item(rows[7])->Values[1].LangFile, NoNode) << "an empty value is unbound";
    EXPECT_EQ(S.Item(rows[0])->Values[1].LangFile, De);
    EXPECT_TRUE(Recorder.Fired.isEmpty()) << "paste fires no event";
    EXPECT_EQ(S.vstLangs.FocusedNode(), rows[0]);
    EXPECT_TRUE(CurrentProject.Modified);
}

TEST_F(TClipboardTest, ALoneLineBreakInAValueStaysInItsRow)
{
    const auto rows = Rows({"A", "B", "C"});
    S.Item(rows[0])->Values[0].Text = "one\ntwo";
    S.Item(rows[1])->Values[0].Text = "three\rfour";
    Select({rows[0], rows[1]});
    S.vstLangs.SetFocusedColumn(1);
    ASSERT_TRUE(Clipboard.acCopyAsTextExecute());
    // A real line break within a value becomes a backslash and "n", so each row stays one line and
    // the paste below cannot slip down a row.
    EXPECT_EQ(Clip.Content, "one\\ntwo\r\nthree\\nfour\r\n");
    S.vstLangs.SetFocusedColumn(2);
    // Plain text carries no IDs, so it fills rows downwards from the focused one: two lines for A
    // and B.
    S.vstLangs.SetFocusedNode(rows[0]);
    Clipboard.acPasteExecute();
    EXPECT_EQ(Column(2), QStringList({"one\\ntwo", "three\\nfour", "C-de"})) << "C keeps its value";
}

TEST_F(TClipboardTest, PasteByIDsIgnoresCaseAndSkipsUnknownAndHiddenRows)
{
    const auto rows = Rows({"Alpha", "Beta", "Gamma"});
    S.vstLangs.SetVisible(rows[2], false);
    S.Item(rows[0])->Values[1].LangFile = NoNode;
    S.vstLangs.SetFocusedColumn(2);
    S.SetItemTag(S.Item(rows[1]), Translate, false, 2);
    // The header is found after a blank line, with blanks around it and in capitals. IDs are
    // trimmed and compared without case, so " beta " finds Beta; the unknown ID, the empty ID and
    // the hidden row are skipped.
    Clip.Content = "  \r\n ZEL_DATA \r\nALPHA=eins\r\nnone=x\r\n=empty id\r\ngamma=hidden\r\n beta =zwei\r\n";
    EXPECT_EQ(Clipboard.acPasteExecute(), rows[0]);
    EXPECT_EQ(Column(2), QStringList({"eins", "zwei", "Gamma-de"}));
    EXPECT_EQ(S.Item(rows[0])->Values[1].LangFile, De) << "bound to the proposed file";
    EXPECT_TRUE(Has(S.Item(rows[1]), 2, Translate)) << "tags stay";
    EXPECT_EQ(S.vstLangs.TotalCount(), 3) << "nothing added";
}

TEST_F(TClipboardTest, PasteByRowsStopsAtTheEnd)
{
    const auto rows = Rows({"A", "B", "C", "D", "E"});
    S.vstLangs.SetVisible(rows[3], false);
    S.vstLangs.SetFocusedColumn(1);
    S.vstLangs.SetFocusedNode(rows[2]);
    // Four lines with three kinds of line end, starting at C: "one" goes to C, D is hidden, "two"
    // goes to E, and the last two find no row and are dropped.
    Clip.Content = "one\r\ntwo\nthree\rfour";
    EXPECT_EQ(Clipboard.acPasteExecute(), rows[2]);
    EXPECT_EQ(Column(1), QStringList({"A-en", "B-en", "one", "D-en", "two"}));

    // zel_data with Ctrl+Shift+V: the IDs are ignored, rows filled in order.
    S.vstLangs.SetFocusedNode(rows[3]); // hidden: the first visible row
    Clip.Content = "zel_data\r\nE=x\r\nA=y\r\n";
    // The focus is on hidden D, so filling starts at A: "x" goes to A and "y" to B, although the
    // lines name E and A.
    EXPECT_EQ(Clipboard.acPasteByRowsExecute(), rows[0]);
    EXPECT_EQ(Column(1), QStringList({"x", "y", "one", "D-en", "two"}));
    EXPECT_EQ(Clipboard.PasteMode, 0) << "back to by IDs after every paste";

    S.vstLangs.SetFocusedColumn(0);
    const QString before = Snapshot();
    EXPECT_EQ(Clipboard.acPasteExecute(), NoNode) << "no language column focused";
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(TClipboardTest, CutEmptiesWithOnlyTheCutEvents)
{
    const auto rows = Rows({"A", "B", "C"});
    for (TNodeHandle h : rows)
        S.Item(h)->Values[1].LangFile = De;
    // Marks the third row before the cut; its emptied value must then not get the Translate tag
    // that the first row's does.
    S.SetItemTag(S.Item(rows[2]), DoNotLocalize, false, 0);
    Select(rows);
    S.vstLangs.SetFocusedColumn(2);
    ASSERT_TRUE(Clipboard.acCutExecute());
    EXPECT_EQ(Clip.Content, "zel_data\r\nA=A-de\r\nB=B-de\r\nC=C-de\r\n");
    EXPECT_EQ(Column(2), QStringList({"", "", ""}));
    EXPECT_EQ(S.Item(rows[0])->Values[1].LangFile, NoNode);
    EXPECT_TRUE(Has(S.Item(rows[0]), 2, Translate));
    EXPECT_FALSE(Has(S.Item(rows[2]), 2, Translate));
    // The parameter is the number of rows cut, and no copy events appear although the clipboard is
    // filled.
    EXPECT_EQ(Recorder.Fired, QStringList({"OnBeforeCutToClipboard:3", "OnAfterCutToClipboard:3"}));

    // Refused: nothing copied, nothing cleared.
    const auto more = Rows({"D"});
    Select(more);
    Recorder.Refuse << "OnBeforeCutToClipboard";
    const QString before = Snapshot();
    EXPECT_FALSE(Clipboard.acCutExecute());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Clip.Content, "zel_data\r\nA=A-de\r\nB=B-de\r\nC=C-de\r\n");
}

TEST_F(TClipboardTest, FormTextAsksForTheClassAndImportsTheWrappedText)
{
    S.AddItemNode(likProperty, "TMain.Label1.Caption");
    S.AddItemNode(likProperty, "TForm1.Label1.Caption");
    S.vstLangs.SetFocusedColumn(1);
    Clip.Content = "  inherited Form1: TForm1\r\n  Caption = 'Hello'\r\nend\r\n";
    // Cancelling the question for the class must leave the grid alone and not reach the importer.
    Prompts.Answer(mrCancel);
    const QString before = Snapshot();
    EXPECT_EQ(Clipboard.acPasteExecute(), NoNode);
    EXPECT_EQ(Importer.Calls, 0);
    EXPECT_EQ(Snapshot(), before);
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_EQ(Prompts.Asked[0].kind, "input");
    EXPECT_EQ(Prompts.Asked[0].text, "Select the VCL Form class to add:");

    Prompts.Answer(mrOk, "TForm1");
    Clipboard.SetImportedTag = true;
    // Set to true on purpose, to show that the paste turns it off for the importer and then
    // restores it.
    FormParserBatchFlag = true;
    const TNodeHandle row = Clipboard.acPasteExecute();
    ASSERT_TRUE(row);
    EXPECT_FALSE(Importer.BatchFlag) << "the importer runs outside a batch";
    EXPECT_TRUE(FormParserBatchFlag) << "and the flag comes back";
    // The flag is global, so it is cleared here for the tests that follow.
    FormParserBatchFlag = false;
    EXPECT_EQ(Importer.FormClass, "TForm1");
    EXPECT_TRUE(Importer.MarkImported);
    // The text is wrapped in an "object" line and a closing "end", so its own first line becomes a
    // nested object. The blanks before "inherited" are gone, while the indent of the property line
    // is kept.
    EXPECT_EQ(Importer.Lines, QStringList({"object Form1: TForm1", "inherited Form1: TForm1", "  Caption = 'Hello'",
                                           "end", "end"}));
    EXPECT_EQ(S.Item(row)->ID, "TForm1.Caption");
    EXPECT_EQ(S.vstLangs.FocusedNode(), row);
    EXPECT_EQ(S.ItemCacheCount(), 0) << "the cache is emptied";
}

TEST_F(TClipboardTest, MalformedFormTextReportsTheImportersMessageAndPastesNothing)
{
    S.AddItemNode(likProperty, "TForm1.Label1.Caption");
    S.vstLangs.SetFocusedColumn(1);
    Clip.Content = "object Form1: TForm1\r\n  Caption = !\r\nend";
    Prompts.Answer(mrOk, "TForm1");
    const QString before = Snapshot();
    CurrentProject.Modified = false;
    EXPECT_EQ(Clipboard.acPasteExecute(), NoNode);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(CurrentProject.Modified);
    // The first prompt asked for the class, the second is the error.
    ASSERT_EQ(Prompts.Asked.size(), 2u);
    EXPECT_EQ(Prompts.Asked[1].text, "Identifier expected on line 3");
    EXPECT_EQ(Prompts.Asked[1].dialogType, TMsgDlgType::mtError);
    EXPECT_EQ(S.ItemCacheCount(), 0);
}

TEST_F(TClipboardTest, SplitLinesTakesEveryLineEnd)
{
    EXPECT_EQ(TClipboardCommands::SplitLines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
    // "\r\n" counts as one line end, not two. An empty line in the middle is kept, but the final
    // line end does not add an empty line.
    EXPECT_EQ(TClipboardCommands::SplitLines("a\r\n\r\nb\r\n"), QStringList({"a", "", "b"}));
    EXPECT_TRUE(TClipboardCommands::SplitLines("").isEmpty());
}

} // namespace
