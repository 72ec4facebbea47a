/*
 * Checks what the grid shows for an item and how its rows are ordered. A cell takes its value or,
 * failing that, the source text, depending on which files are checked; from there the text gets
 * its marks, shortened ID, hint or place in the sort order. Most tests add rows to the shared
 * state S and ask Display for the result, without painting anything. The sync tests must call
 * BeforePaint first, since it looks up the tag they depend on. The last tests cover the message of
 * an empty grid and the languages menu.
 */
#include "test_grid_fixture.h"

#include "core/LangConsts.h"

namespace {

// The two directions are not exact inverses: showing turns a stored escape into a mark plus a
// space, while reading back gives real control characters and accepts the mark with or without
// that space.
TEST(GridMarks, EscapesBecomeMarksAndMarksBecomeCharacters)
{
    struct TCase
    {
        QString Stored, Shown;
    } const shown[] = {
        {"Line1\\nLine2", "Line1\u00B6 Line2"},
        {"a\\tb", "a\u00AC b"},
        {"plain", "plain"},
        {"C:\\new\\x", "C:\u00B6 ew\\x"}, // a stored \n is a line break, whatever it looked like
    };
    for (const TCase &c : shown)
        EXPECT_EQ(LangTextToMarks(c.Stored), c.Shown) << c.Stored;

    // A single space after a mark belongs to the mark and goes with it; in the third case the b
    // and c come out the same although only b had one.
    struct TBack
    {
        QString Edited, Plain;
    } const back[] = {
        {"Line1\u00B6 Line2", "Line1\r\nLine2"},
        {"Line1\u00B6Line2", "Line1\r\nLine2"},
        {"a\u00AC b\u00ACc", "a\tb\tc"},
        {"none", "none"},
    };
    for (const TBack &c : back)
        EXPECT_EQ(MarksToPlainText(c.Edited), c.Plain) << c.Edited;
}

using GridDisplay = TDisplayFixture;

// The order of choice is the bound value of a checked file, then the source text of a checked
// source file, then nothing. Column 0 is outside this rule and shows the ID even with both files
// unchecked.
TEST_F(GridDisplay, ACellShowsItsValueOnlyWhenItsFileIsChecked)
{
    const TNodeHandle row = Row("Item1", "Hello");
    TLangItem *item = S.Item(row);
    item->SourceValue = "Source text";
    item->SourceFile = Source;
    EXPECT_EQ(Display.CellSource(*item, 1), TCellSource::csValue);
    EXPECT_EQ(Display.RawText(*item, 1), "Hello");
    // The unbound (empty) de value shows the source text.
    EXPECT_EQ(Display.CellSource(*item, 2), TCellSource::csSource);
    EXPECT_EQ(Display.RawText(*item, 2), "Source text");

    S.vstLangFiles.SetCheckState(FileEN, TCheckState::csUncheckedNormal);
    EXPECT_EQ(Display.RawText(*item, 1), "Source text");
    S.vstVCL.SetCheckState(Source, TCheckState::csUncheckedNormal);
    EXPECT_EQ(Display.CellSource(*item, 1), TCellSource::csNothing);
    EXPECT_EQ(Display.RawText(*item, 1), "");
    EXPECT_EQ(Display.RawText(*item, 0), "Item1");
}

TEST_F(GridDisplay, MarksAreShownOutsideAnUpdateOnly)
{
    const TNodeHandle row = Row("Item1", "Line1\\nLine2");
    EXPECT_EQ(Display.CellText(*S.Item(row), 1), "Line1\u00B6 Line2");
    // Inside an update the cell gives the stored text with its escapes. The guard lasts to the end
    // of the test, so the check with marks has to come before it.
    TVTUpdateGuard update(S.vstLangs);
    EXPECT_EQ(Display.CellText(*S.Item(row), 1), "Line1\\nLine2");
}

TEST_F(GridDisplay, TheNavigatorFilterShortensPropertyIDs)
{
    // The nodes must be nested as properties, form, component: the component node holds just
    // "Button1", and the prefix "TForm1.Button1." also needs the form above it.
    TNodeHandle props, form, comp;
    S.vstNavig.AddChild(NoNode, &props)->Kind = nikProps;
    TNavigItem *f = S.vstNavig.AddChild(props, &form);
    f->Kind = nikForm;
    f->FormID = "TForm1";
    TNavigItem *c = S.vstNavig.AddChild(form, &comp);
    c->Kind = nikComponent;
    c->CompID = "Button1";
    const TNodeHandle prop = Row("TForm1.Button1.Caption", "OK", {}, likProperty);
    // Begins with the same form name but is no property, so its ID must stay whole under the
    // filter.
    const TNodeHandle constant = Row("TForm1.Const", "x");

    Display.NavigFilterOn = true;
    S.vstNavig.SetFocusedNode(form);
    EXPECT_EQ(Display.CellText(*S.Item(prop), 0), "Button1.Caption");
    EXPECT_EQ(Display.IDPrefix(*S.Item(prop)), "TForm1.");
    EXPECT_EQ(Display.CellText(*S.Item(constant), 0), "TForm1.Const");
    S.vstNavig.SetFocusedNode(comp);
    EXPECT_EQ(Display.CellText(*S.Item(prop), 0), "Caption");
    EXPECT_EQ(Display.IDPrefix(*S.Item(prop)), "TForm1.Button1.");
    // The component node is still focused, so the full ID shows that the flag decides and not the
    // focus alone.
    Display.NavigFilterOn = false;
    EXPECT_EQ(Display.CellText(*S.Item(prop), 0), "TForm1.Button1.Caption");
    EXPECT_EQ(Display.IDPrefix(*S.Item(prop)), "");
}

TEST_F(GridDisplay, HintsJoinTextTagsAndComment)
{
    // The & is the mark of a shortcut key and is dropped from the hint, and the stored \n becomes
    // a real line break.
    const TNodeHandle row = Row("Item1", "Save &as\\nfile");
    TLangItem *item = S.Item(row);
    // The tags sit on column 1, so the hints of column 0 further down show the comment without
    // them.
    S.SetItemTag(item, Translate, false, 1);
    S.SetItemTag(item, Imported, false, 1);
    S.SetItemComment(item, "Check this");
    const QString hint = Display.CellHint(*item, 1, false);
    EXPECT_EQ(hint, "Save as\r\nfile\r\n\r\n@ To translate, Imported\r\n\r\n# Check this");
    // The ID shows in the hint only when it does not fit its column.
    EXPECT_EQ(Display.CellHint(*item, 0, false), "# Check this");
    EXPECT_EQ(Display.CellHint(*item, 0, true), "Item1\r\n\r\n# Check this");

    item->Values[1] = {QString(600, u'x'), FileDE, {}};
    const QString longHint = Display.CellHint(*item, 2, false);
    // A long text is cut to 511 characters plus three dots, 514 in all. Only that part is
    // compared, because the comment follows it.
    EXPECT_EQ(longHint.left(514), QString(511, u'x') + "...");
}

TEST_F(GridDisplay, SourceSyncStates)
{
    CurrentProject.ShowSrcSyncInfos = true;
    // A source without a value is new, and a value without a source is removed. The removed state
    // applies to properties and to the constant with a leading @; a plain constant or a message
    // with neither stays at sssNone. The donotsave tag keeps a row from being new.
    struct TCase
    {
        const char *ID;
        TLangItemKind Kind;
        bool HasSource, Bound, DoNotSave;
        TSrcSyncState Expected;
    } const cases[] = {
        {"TForm1.B.Caption", likProperty, true, false, false, sssNew},
        {"TForm1.B.Hint", likProperty, true, true, false, sssNone},
        {"TForm1.B.Tag", likProperty, false, true, false, sssRemoved},
        {"TForm1.B.Text", likProperty, true, false, true, sssNone},
        {"@Unit1.SHello", likConstant, false, true, false, sssRemoved},
        {"MyConst", likConstant, false, false, false, sssNone},
        {"", likConstant, true, false, false, sssNew},
        {"Msg1", likMessage, false, false, false, sssNone},
    };
    const TNodeHandle doNotSave = S.AddTagNode("donotsave", 0x808080, {}, "Do not save", false, true);
    // Looks up the donotsave tag and keeps its handle in DoNotSaveTag. It must run after the tag
    // is added and before the states are computed, or the tagged case would come out as new.
    Display.BeforePaint();
    EXPECT_EQ(DoNotSaveTag, doNotSave);
    for (const TCase &c : cases) {
        const TNodeHandle row = Row(c.ID, c.Bound ? "v" : "", {}, c.Kind);
        TLangItem *item = S.Item(row);
        item->SourceFile = c.HasSource ? Source : NoNode;
        if (c.DoNotSave)
            item->RowTags.Add(doNotSave);
        EXPECT_EQ(Display.ComputeSrcSyncState(*item), c.Expected) << c.ID;
    }
    // Off with the project option, and without source files.
    const TNodeHandle row = Row("TForm1.X.Caption", "", {}, likProperty);
    S.Item(row)->SourceFile = Source;
    CurrentProject.ShowSrcSyncInfos = false;
    EXPECT_EQ(Display.ComputeSrcSyncState(*S.Item(row)), sssNone);
    Display.BeforePaint();
    // With the option off the handle is cleared as well, so a later BeforePaint has to find it
    // again.
    EXPECT_EQ(DoNotSaveTag, NoNode);
    CurrentProject.ShowSrcSyncInfos = true;
    S.vstVCL.Clear();
    EXPECT_EQ(Display.ComputeSrcSyncState(*S.Item(row)), sssNone);
}

// Kinds come in the order property, constant, message. Within a kind, digit runs compare as
// numbers and case is ignored, so item2 comes before Item10, and the empty ID comes first.
TEST_F(GridDisplay, SortingPutsKindsFirstThenNaturalIDs)
{
    Row("Item10", "b");
    Row("item2", "B");
    Row("Msg", "a", {}, likMessage);
    Row("Form.X.Caption", "z", {}, likProperty);
    Row("Item1", "c");
    Row("", "c");
    Display.Sort(0, TSortDirection::sdAscending);
    EXPECT_EQ(IDs(), QStringList({"Form.X.Caption", "", "Item1", "item2", "Item10", "Msg"}));
    EXPECT_EQ(S.vstLangs.Header().SortColumn, 0);
    // The direction applies to the whole order, kinds included.
    Display.Sort(0, TSortDirection::sdDescending);
    EXPECT_EQ(IDs(), QStringList({"Msg", "Item10", "item2", "Item1", "", "Form.X.Caption"}));
    EXPECT_EQ(S.vstLangs.Header().SortDirection, TSortDirection::sdDescending);
    // By a language column: texts ignoring case, equal texts keep their order.
    Display.Sort(1, TSortDirection::sdAscending);
    // The kinds still come first, so "z" of the property stands before "b". Among equal texts the
    // order of the descending sort before this one is kept: Item10 before item2, Item1 before the
    // empty ID.
    EXPECT_EQ(IDs(), QStringList({"Form.X.Caption", "Item10", "item2", "Item1", "", "Msg"}));
    EXPECT_LT(Display.CompareRows(*S.Item(S.FindItemByID("Item2")), *S.Item(S.FindItemByID("Item10")), 0), 0);
}

// Guards against the sort and CompareRows drifting apart: after each sort every neighbouring pair
// must be in order by CompareRows.
TEST_F(GridDisplay, TheSortAgreesWithTheRowComparison)
{
    // IDs and texts where digit runs, leading zeros, case and letters
    // outside ASCII meet.
    const char *const ids[] = {"Item007", "Item7", "item7a", "Item70", "Item 7", "Ärger", "arg", "Zebra",
                               "zebra2", "zebra10", "A1b2", "A01b3", "a1B10", "", "_x", "9", "10", "Item"};
    // Paired with the IDs by index, so this list must not be shorter than the one above.
    const char *const texts[] = {"Straße", "STRASSE", "émile", "Emile", "zoo", "Zoo", "10 apples", "9 apples",
                                 "", "ǅ", "ǆ", "Ω", "ω", "b", "B", "a", "c", "Ä"};
    for (size_t i = 0; i < std::size(ids); ++i)
        Row(QString::fromUtf8(ids[i]), QString::fromUtf8(texts[i]));
    for (int column : {0, 1})
        for (TSortDirection direction : {TSortDirection::sdAscending, TSortDirection::sdDescending}) {
            Display.Sort(column, direction);
            // Turns the comparison round for a descending sort, so one check serves both
            // directions. Zero is allowed, as two rows may compare equal.
            const int sign = direction == TSortDirection::sdAscending ? 1 : -1;
            const TLangItem *previous = nullptr;
            S.vstLangs.ForEachTop([&](TVTNode *, const TLangItem &item) {
                if (previous) {
                    EXPECT_LE(sign * Display.CompareRows(*previous, item, column), 0)
                        << previous->ID << " / " << item.ID << " column " << column;
                }
                previous = &item;
            });
        }
}

TEST_F(GridDisplay, SortingByALanguageUsesTheShownText)
{
    const TNodeHandle a = Row("A", "zebra");
    // Sorted by its stored value, B would have an empty key; it comes first here because "apple"
    // is before "Mango".
    const TNodeHandle b = Row("B", "");
    S.Item(b)->SourceValue = "apple"; // shown in grey: the value is empty
    S.Item(b)->SourceFile = Source;
    Row("C", "Mango");
    (void)a;
    Display.Sort(1, TSortDirection::sdAscending);
    EXPECT_EQ(IDs(), QStringList({"B", "C", "A"}));
}

// The texts have a rank: without a project file the tip for a new project comes first, then
// without language columns the tip to add one. Otherwise a 0 as last argument gives the progress
// text or, if that is empty, ls_empty.
TEST_F(GridDisplay, EmptyGridMessages)
{
    TEmptyGridTexts texts;
    texts.TipsHeading = "Tips";
    texts.NewActionHint = "New project";
    texts.AddLangCaption = "Add language";
    Row("Item1", "x");
    EXPECT_EQ(EmptyGridMessage(S, texts, 1), "");
    EXPECT_EQ(EmptyGridMessage(S, texts, 0), ls_empty);
    texts.ProgressText = "Loading items ...";
    EXPECT_EQ(EmptyGridMessage(S, texts, 0), "Loading items ...");
    texts.ProgressText.clear();
    CurrentProject.FileName.clear();
    EXPECT_EQ(EmptyGridMessage(S, texts, 1), "Tips: New project ...");
    CurrentProject.FileName = "/p/x.zpj";
    // The higher column goes first, so that removing it cannot shift the number of the other.
    S.RemoveLangColumn(2);
    S.RemoveLangColumn(1);
    EXPECT_EQ(EmptyGridMessage(S, texts, 1), "Tips: Add language ...");
}

TEST_F(GridDisplay, LanguagesMenuFollowsTheDisplayOrder)
{
    S.AddLangColumn("fr", "French", false, false);
    // The first argument is the column number, which stays 3, and the second its place on screen.
    // The menu follows the place, so fr comes before en and de.
    S.vstLangs.Header().SetPosition(3, 1); // fr moved first after the ID
    S.vstLangs.Header().Modify(2, [](TVTColumn &c) { c.Visible = false; });
    // Upper case on purpose: the default language is matched to "en" without regard to case.
    CurrentProject.DefaultLangCode = "EN";
    bool all = true;
    const std::vector<TLangMenuEntry> menu = BuildLanguagesMenu(S, &all);
    ASSERT_EQ(menu.size(), 3u);
    // The flag is true only if all languages are visible; the hidden de column, which still gets
    // its entry, makes it false.
    EXPECT_FALSE(all);
    EXPECT_EQ(menu[0].Code, "fr");
    EXPECT_EQ(menu[1].Code, "en");
    EXPECT_TRUE(menu[1].IsDefault);
    EXPECT_FALSE(menu[0].IsDefault);
    EXPECT_EQ(menu[2].Code, "de");
    EXPECT_FALSE(menu[2].Visible);
    EXPECT_EQ(menu[2].Caption, "Lang de (de)");
}

} // namespace
