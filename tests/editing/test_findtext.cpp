// Search and replace over the visible cells.
#include "editing_fixture.h"

#include "editing/FindText.h"

namespace {

// Drives TFindText directly on a grid with two language columns, en in column 1 and de in column
// 2. Questions and messages go to Prompts, which gives the answers queued by the test and keeps
// what was asked.
struct TFindTest : TEditingFixture
{
    TFindText Find{Commands};
    TNodeHandle En, De;

    void SetUp() override
    {
        TEditingFixture::SetUp();
        Langs({"en", "de"});
        En = AddFile("Main", "en");
        De = AddFile("Main", "de");
        // The settings are in place before ShowFindDialog. ReplaceWithoutAskingReportsTheCells
        // does not set Ask itself and expects to run without a question.
        AppSettings.SrchAsk = false;
        AppSettings.SrchIDs = true;
        Find.ShowFindDialog();
    }
    // Rows with both values bound.
    std::vector<TNodeHandle> Grid(std::initializer_list<std::array<const char *, 3>> rows)
    {
        std::vector<TNodeHandle> handles;
        for (const auto &r : rows) {
            TNodeHandle h;
            TLangItem *item = NewItem(r[0], likConstant, &h);
            item->Values[0] = {r[1], En, {}};
            item->Values[1] = {r[2], De, {}};
            handles.push_back(h);
        }
        return handles;
    }
    // The focused cell as "row/column", both from 0. Hidden rows count in the index: with row 1
    // hidden, the fourth row is still 3.
    QString Cell() const
    {
        return QString("%1/%2").arg(S.vstLangs.IndexOf(S.vstLangs.FocusedNode())).arg(S.vstLangs.FocusedColumn());
    }
    void Focus(TNodeHandle row, int column)
    {
        S.vstLangs.SetFocusedNode(row);
        S.vstLangs.SetFocusedColumn(column);
    }
    // Stored texts of all rows, hidden ones included, as "ID|en|de". Escapes appear as stored,
    // which lets the replace tests check that hidden rows stayed as they were.
    QStringList Texts() const
    {
        QStringList t;
        S.vstLangs.ForEachTop([&](TVTNode *, const TLangItem &item) {
            t << item.ID + u'|' + item.Values[0].Text + u'|' + item.Values[1].Text;
        });
        return t;
    }
};

TEST_F(TFindTest, FindWalksCellsAndWrapsOnRequest)
{
    const auto rows = Grid({{"ok_id", "none", "nichts"}, {"b", "Book", "x"}, {"c", "y", "OKAY"}});
    Find.FindText = "ok";
    Find.SearchInIDs = false;
    // False searches from the top, true goes on after the focused cell.
    Find.FindNextItem(false);
    // Row 0 matches through its ID alone; the first hit is the end of "Book".
    EXPECT_EQ(Cell(), "1/1") << "IDs are not searched";
    Find.FindNextItem(true);
    EXPECT_EQ(Cell(), "2/2");
    EXPECT_EQ(S.vstLangs.SelectedCount(), 1);

    // From the last match: the wrap question; Yes starts from the top.
    Prompts.Answer(mrYes);
    Find.SearchInIDs = true;
    Find.FindNextItem(true);
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_EQ(Prompts.Asked[0].text,
              "Next occurrence of \"ok\" was not found.\r\nDo you want to start the search from the beginning of the list?");
    EXPECT_EQ(Cell(), "0/0") << "an ID match focuses column 0";

    // From the top nothing: no wrap question, the not-found message.
    Find.FindText = "zzz";
    Find.FindNextItem(false);
    // A search that began at the top has seen every visible cell, so starting over could find
    // nothing new and is not offered.
    ASSERT_EQ(Prompts.Asked.size(), 2u);
    EXPECT_EQ(Prompts.Asked[1].text, "Text \"zzz\" was not found.");
    EXPECT_EQ(Prompts.Asked[1].dialogType, TMsgDlgType::mtInformation);
    (void)rows;
}

TEST_F(TFindTest, FindSkipsHiddenRowsAndColumnsAndSeesSourceValues)
{
    const auto rows = Grid({{"a", "x", "x"}, {"b", "hit", "x"}, {"c", "x", "hit"}, {"d", "x", "x"}});
    S.vstLangs.SetVisible(rows[1], false);
    S.vstLangs.Header().Modify(2, [](TVTColumn &c) { c.Visible = false; });
    TLangItem *d = S.Item(rows[3]);
    // Unbinds the en cell, so it shows the source value, and the search must look at the shown
    // text instead of the stored one.
    d->Values[0] = {"", NoNode, {}};
    d->SourceValue = "Hit in the source";
    Find.FindText = "HIT";
    Find.FindNextItem(false);
    // The hits in the hidden row 1 and in the hidden column 2 of row 2 are passed over. The index
    // 3 still counts the hidden row.
    EXPECT_EQ(Cell(), "3/1") << "the source value of an unbound cell";
}

TEST_F(TFindTest, ReplaceWithoutAskingReportsTheCells)
{
    const auto rows = Grid({{"a", "Ok ok", "x"}, {"b", "OK", "oK"}, {"c", "ok", "ok"}, {"d", "ok", "ok"}});
    S.vstLangs.SetVisible(rows[3], false);
    TLangItem *c = S.Item(rows[2]);
    c->Values[1].LangFile = NoNode; // shows nothing to replace
    // The cell now shows a matching text that belongs to the source. There is no bound value to
    // write to, so the stored "ok" must survive.
    c->SourceValue = "ok";
    Find.ReplaceMode = true;
    Find.SearchInIDs = false;
    Find.FindText = "Ok";
    Find.ReplaceText = "OK";
    // Ok includes the focused cell, unlike FindNextItem(true). If it began one cell later, "Ok ok"
    // in row 0 would be left as it was.
    Focus(rows[0], 1);
    Find.Ok(); // starts with the focused cell
    EXPECT_EQ(Texts(), QStringList({"a|OK OK|x", "b|OK|OK", "c|OK|ok", "d|ok|ok"}));
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_EQ(Prompts.Asked[0].text, "Number of replaced occurrences: 4");
    EXPECT_TRUE(CurrentProject.Modified);
    EXPECT_EQ(Find.FindHistory, QStringList({"Ok"}));
    EXPECT_EQ(Find.ReplaceHistory, QStringList({"OK"}));
    EXPECT_FALSE(Find.StartFlag);
    // SetUp put SrchIDs to true and this test switched it off in Find, so the false here can only
    // come from Ok.
    EXPECT_FALSE(AppSettings.SrchIDs) << "stored on OK";
}

TEST_F(TFindTest, ReplaceQuestionsYesNoCancelAndYesToAll)
{
    struct TCase
    {
        const char *name;
        // Used up in cell order, row by row: a/en, a/de, b/en. With yes, no, cancel the first
        // becomes B, the second stays and the third ends the run.
        std::vector<int> answers;
        QStringList expected;
        // If nothing was replaced there is no closing message, so the last prompt is still a
        // question.
        const char *report; // nullptr: no report
    } cases[] = {
        {"yes, no, cancel", {mrYes, mrNo, mrCancel}, {"a|B|a", "b|a|x"}, "Number of replaced occurrences: 1"},
        {"yes to all at once", {mrYesToAll}, {"a|B|B", "b|B|x"}, "Number of replaced occurrences: 3"},
        {"no to everything", {mrNo, mrNo, mrNo}, {"a|a|a", "b|a|x"}, nullptr},
    };
    for (const TCase &c : cases) {
        // All cases share one fixture, so the rows and the prompts of the case before must go
        // first.
        S.vstLangs.Clear();
        const auto rows = Grid({{"a", "a", "a"}, {"b", "a", "x"}});
        Prompts.Asked.clear();
        Prompts.Answers.clear();
        for (int a : c.answers)
            Prompts.Answer(a);
        // Set again for each case, so that none depends on what an earlier answer left in Find.
        Find.ReplaceMode = true;
        Find.Ask = true;
        Find.SearchInIDs = false;
        Find.FindText = "A";
        Find.ReplaceText = "B";
        Find.FindNextItem(false);
        EXPECT_EQ(Texts(), c.expected) << c.name;
        EXPECT_EQ(Prompts.Asked[0].text, "Replace the found occurrence of text?\r\n\"A\" -> \"B\"") << c.name;
        EXPECT_TRUE(Prompts.Asked[0].options.Buttons.Contains(TMsgDlgBtn::mbYesToAll));
        const QString last = Prompts.Asked.back().text;
        if (c.report)
            EXPECT_EQ(last, QString(c.report)) << c.name;
        else
            EXPECT_TRUE(last.startsWith("Replace the found")) << c.name << ": " << last;
        (void)rows;
    }
}

TEST_F(TFindTest, ReplaceWorksOnTheUnescapedText)
{
    // The doubled backslashes are C++ escapes: the stored text has a backslash followed by n, two
    // characters that stand for one line break.
    Grid({{"a", "ein\\nzwei", "tab\\there"}});
    Find.ReplaceMode = true;
    Find.SearchInIDs = false;
    Find.FindText = "n";
    Find.ReplaceText = "m";
    Find.FindNextItem(false);
    EXPECT_EQ(Texts(), QStringList({"a|eim\\nzwei|tab\\there"})) << "the escape \\n is no letter n";

    // The find and replacement texts are unescaped the same way.
    Find.FindText = "\\n";
    Find.ReplaceText = "\\t";
    Find.FindNextItem(false);
    // Only the line break turns into a tab; the tab already in the de text does not match and
    // stays.
    EXPECT_EQ(Texts(), QStringList({"a|eim\\tzwei|tab\\there"}));
    // Matches across the tab in "tab\there". The tab in "eim\tzwei" stands between m and z and is
    // no hit.
    Find.FindText = "b\\th";
    Find.ReplaceText = "b h";
    Find.FindNextItem(false);
    EXPECT_EQ(Texts(), QStringList({"a|eim\\tzwei|tab here"}));
}

TEST_F(TFindTest, ReplaceInIDsSkipsIDsThatWouldBreak)
{
    Grid({{"old", "v", "v"}, {"old_a", "v", "v"}, {"xold", "v", "v"}, {"x", "v", "v"}});
    // Grid makes constants only, so the two properties are added by hand.
    for (const char *id : {"F.old.Caption", "F.Cold"}) {
        TNodeHandle h;
        NewItem(id, likProperty, &h);
        S.Item(h)->Values[0] = {"v", En, {}};
    }
    // Taken as a base value, since the set-up may already have updated the navigator.
    const int updated = Navigator.Updated;
    Find.ReplaceMode = true;
    Find.SearchInIDs = true;
    Find.FindText = "OLD";
    // An empty replacement makes the awkward IDs: "old" would become empty and "xold" would become
    // "x", which a later row already has. Both keep their ID, while "old_a" can become "_a".
    Find.ReplaceText = "";
    Find.FindNextItem(false);
    EXPECT_EQ(IDs(), QStringList({"old", "_a", "xold", "x", "F..Caption", "F.Cold"}));
    // Two IDs change, but the constant "_a" does not count here; the one step comes from
    // F..Caption.
    EXPECT_EQ(Navigator.Updated, updated + 1) << "a renamed property renews its links";
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    // The message has the count in its first line and the skipped IDs after it, so it is split at
    // the first line break.
    EXPECT_EQ(Prompts.Asked[0].text.section("\r\n", 0, 0), "Number of replaced occurrences: 2");
    EXPECT_TRUE(Prompts.Asked[0].text.section("\r\n", 1).startsWith("Identifiers left unchanged: 3 (the first: \"old\")"))
        << Prompts.Asked[0].text;
}

TEST_F(TFindTest, FindNextAsksInReplaceModeAndFindWithoutTextOpensTheDialog)
{
    Grid({{"a", "hit", "hit"}});
    int shown = 0;
    Find.OnShowDialog = [&](bool replace) {
        ++shown;
        // With no text to look for, the dialog opens for a plain search.
        EXPECT_FALSE(replace);
    };
    Find.FindText.clear();
    Find.acSearchNextExecute();
    EXPECT_EQ(shown, 1);

    Find.ReplaceMode = true;
    Find.Ask = false;
    Find.SearchInIDs = false;
    Find.FindText = "hit";
    Find.ReplaceText = "x";
    // Answers the question that is expected although Ask was set to false; the cancel leaves both
    // cells alone.
    Prompts.Answer(mrCancel);
    Find.acSearchNextExecute();
    EXPECT_TRUE(Find.Ask) << "F3 never replaces without asking";
    EXPECT_EQ(Texts(), QStringList({"a|hit|hit"}));
}

TEST_F(TFindTest, TheFilterTextIsFoundByFindNext)
{
    Grid({{"a", "x", "x"}, {"b", "filtered", "x"}});
    Find.ReplaceMode = true;
    Find.PrepareFind("FILTER");
    // PrepareFind also leaves replace mode. Otherwise the next F3 would offer to replace the
    // filter text instead of just finding it.
    EXPECT_FALSE(Find.ReplaceMode);
    Find.acSearchNextExecute();
    EXPECT_EQ(Cell(), "1/1");
    EXPECT_EQ(Texts(), QStringList({"a|x|x", "b|filtered|x"}));
}

TEST_F(TFindTest, HistoryPutsATextOnTopUnlessItIsTheTopAlready)
{
    QStringList h;
    for (const char *t : {"a", "a", "b", "a", "A"})
        TFindText::AddToHistory(h, t);
    // Step by step: a; the second a is already on top and is skipped; b gives b, a; a gives a, b,
    // a, as older copies are not removed; A differs in case and goes on top.
    EXPECT_EQ(h, QStringList({"A", "a", "b", "a"}));
}

TEST_F(TFindTest, NothingVisibleFindsNothing)
{
    const auto rows = Grid({{"a", "hit", "hit"}});
    S.vstLangs.SetVisible(rows[0], false);
    Find.FindText = "hit";
    Find.FindNextItem(true);
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    // With no visible cell there is nothing to start over in, so the message comes at once even
    // though the search was to continue.
    EXPECT_EQ(Prompts.Asked[0].text, "Text \"hit\" was not found.");
}

} // namespace
