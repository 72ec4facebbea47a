// The form text import under the class rules.
#include "test_formimport_fixture.h"

namespace {

// Ends inside the VCL property section, right after its header, so a test can append lines such as
// "TLabel=Caption\n" directly and then open further sections.
const char *const BaseRules = "[quorvel language library]\n"
                              "title=Rules\n"
                              "[VCL.class.properties]\n";

// Wraps the body in a root object. Item IDs start with its class, TForm1, not with its name,
// Form1. A body must end in a line break, or the closing "end" would join its last line.
QByteArray Form(const char *body)
{
    return QByteArray("object Form1: TForm1\n") + body + "end\n";
}

} // namespace

// The suite's own library turns an ordinary form into one item per text,
// without a question.
TEST_F(TFormImportFixture, ShippedLibraryTakesTheTextsOfAnOrdinaryForm)
{
    ShippedLibrary();
    // The handle returned is that of the form's first item, which is checked below against the row
    // of the form's own caption.
    const TNodeHandle first = Import(ReadFixture("ordinary.lfm"), "ordinary.lfm");
    EXPECT_TRUE(Errors.IsEmpty()) << Errors.Text().toStdString();
    EXPECT_EQ(Prompt.Asked, 0) << Prompt.Unknown.join(", ").toStdString();
    // Properties of the form itself stand under "Self", collection entries carry an index counted
    // from 0, line breaks show as \n, and shortcuts appear as key names. The order is part of the
    // check.
    const QStringList expected = {
        "TfrmMain.Self.Caption=Main window",
        "TfrmMain.Self.Hint=The main window",
        "TfrmMain.Label1.Caption=Name:",
        "TfrmMain.Button1.Caption=&OK",
        "TfrmMain.Button1.Hint=Close the window",
        "TfrmMain.Edit1.Text=Edit1",
        "TfrmMain.Edit1.TextHint=Your name",
        "TfrmMain.Memo1.Lines.Text=First line\\nSecond line",
        "TfrmMain.GroupBox1.Caption=Options",
        "TfrmMain.CheckBox1.Caption=Remember me",
        "TfrmMain.RadioButton1.Caption=Always",
        "TfrmMain.Panel1.Caption=Panel",
        "TfrmMain.ListBox1.Items.Text=Red\\nGreen",
        "TfrmMain.ComboBox1.Text=Small",
        "TfrmMain.ComboBox1.Items.Text=Small\\nLarge",
        "TfrmMain.TabSheet1.Caption=General",
        "TfrmMain.ListView1.Columns[0].Caption=File",
        "TfrmMain.ListView1.Columns[1].Caption=Size",
        "TfrmMain.StatusBar1.Panels[0].Text=Ready",
        "TfrmMain.StatusBar1.SimpleText=Idle",
        "TfrmMain.ToolBar1.Caption=Tools",
        "TfrmMain.ToolButton1.Caption=Open",
        "TfrmMain.ToolButton1.Hint=Open a file",
        "TfrmMain.miFile.Caption=&File",
        "TfrmMain.miSave.Caption=&Save",
        "TfrmMain.miSave.ShortCut=Ctrl+S",
        "TfrmMain.actSave.Caption=Save",
        "TfrmMain.actSave.Hint=Save the file",
        "TfrmMain.actSave.ShortCut=Ctrl+S",
        "TfrmMain.OpenDialog1.Title=Open a file",
        "TfrmMain.OpenDialog1.Filter=Text files|*.txt",
    };
    EXPECT_EQ(Items(), expected);
    EXPECT_EQ(first, S.FindItemByID("TfrmMain.Self.Caption"));

    // A second import of the same form adds nothing and changes no text.
    Import(ReadFixture("ordinary.lfm"), "ordinary.lfm");
    EXPECT_EQ(Items(), expected);
}

// Rules, form, and the items they give ("ID=source value" in grid order).
struct TRuleCase
{
    // Also the name of the test, so it may hold only letters, digits and underscores. A name that
    // starts with "missing" turns on AddMissingProps for its row.
    const char *Name;
    const char *Rules; // sections after the header
    const char *Body;  // the root object's inside
    // Compared as a whole list, so an item too many or in another place fails as surely as one
    // that's absent.
    QStringList Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TRuleCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TRuleCase &c, std::ostream *os)
{
    *os << c.Name;
}

// The fixture is a test class already, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class TFormImportRules : public TFormImportFixture, public ::testing::WithParamInterface<TRuleCase>
{
};

TEST_P(TFormImportRules, Case)
{
    const TRuleCase &c = GetParam();
    // Needed by the tree_like_columns row alone. There the form's "Columns" entry with "WideText"
    // becomes the ID "Header.Columns[0].Text", although the rule names the class and property as
    // the form writes them.
    VirtualTreeLikeClasses.Add("TVirtualStringTree");
    VirtualTreeLikeClasses.Add("TVirtualStringTree.Columns[]");
    // The header is spelled out instead of using BaseRules, because each row's rules open their
    // own section.
    Library("rules.zlb", QString("[quorvel language library]\ntitle=Rules\n") + c.Rules);
    TFormImportOptions options;
    options.SolveUnknownProps = false;
    options.AddMissingProps = QString(c.Name).startsWith("missing");
    // Both imports below share this batch, so the second one also checks that rows added earlier
    // in the same batch are found again and not doubled.
    TFormImportBatch batch(S, options);
    Import(Form(c.Body), "Unit1.dfm", &batch);
    EXPECT_TRUE(Errors.IsEmpty()) << Errors.Text().toStdString();
    EXPECT_EQ(Items(), c.Expected);
    // Again: nothing new.
    Import(Form(c.Body), "Unit1.dfm", &batch);
    EXPECT_EQ(Items(), c.Expected);
}

// In class_mask "TPanel=Tag=99" skips only the panel whose Tag is 99, so P2 with 98 stays. In the
// exception row "*=Visible=False" skips each hidden object, and "*^Visible=TButton=" exempts
// buttons, so B1 stays while L1 goes. The ShortCut 16467 is 16384 for Ctrl plus 83 for "S". In
// lines_text a "Lines.Text" rule takes the form's "Lines.Strings", whereas a rule written as
// "Items.Strings" gives nothing; for the same reason missing_properties adds an empty Hint but no
// row for Items.Strings.
INSTANTIATE_TEST_SUITE_P(
    Rules, TFormImportRules,
    ::testing::Values(
        TRuleCase{"known_property", "[VCL.class.properties]\nTLabel=Caption\n",
                  "  object Label1: TLabel\n    Caption = 'Hello'\n    Width = 40\n    OnClick = L1Click\n  end\n",
                  {"TForm1.Label1.Caption=Hello"}},
        TRuleCase{"form_through_ancestor", "[VCL.class.properties]\nTForm=Caption\n",
                  "  Caption = 'Main'\n  Hint = 'not listed'\n", {"TForm1.Self.Caption=Main"}},
        TRuleCase{"all_classes", "[VCL.class.properties]\n*=Caption\n",
                  "  Caption = 'Main'\n  object B: TButton\n    Caption = 'Go'\n  end\n",
                  {"TForm1.Self.Caption=Main", "TForm1.B.Caption=Go"}},
        TRuleCase{"skipped_class", "[VCL.class.properties]\n*=Caption\n[VCL.skip.classes]\nTLabel=\n",
                  "  object L1: TLabel\n    Caption = 'a'\n  end\n  object B: TButton\n    Caption = 'b'\n  end\n"
                  "  object L2: TLabel\n    Caption = 'c'\n  end\n",
                  {"TForm1.B.Caption=b"}},
        TRuleCase{"class_mask", "[VCL.class.properties]\n*=Caption\n[VCL.skip.classes]\nTPanel=Tag=99\n",
                  "  object P1: TPanel\n    Caption = 'gone'\n    Tag = 99\n  end\n"
                  "  object P2: TPanel\n    Caption = 'kept'\n    Tag = 98\n  end\n",
                  {"TForm1.P2.Caption=kept"}},
        TRuleCase{"all_class_mask_and_exception",
                  "[VCL.class.properties]\n*=Caption\n[VCL.skip.classes]\n*=Visible=False\n*^Visible=TButton=\n",
                  "  object L1: TLabel\n    Caption = 'hidden'\n    Visible = False\n  end\n"
                  "  object B1: TButton\n    Caption = 'hidden button'\n    Visible = False\n  end\n"
                  "  object L2: TLabel\n    Caption = 'shown'\n  end\n",
                  {"TForm1.B1.Caption=hidden button", "TForm1.L2.Caption=shown"}},
        TRuleCase{"integers_and_shortcut", "[VCL.class.properties]\nTMenuItem=Caption,ShortCut\n",
                  "  object M: TMenuItem\n    Caption = '&Save'\n    ShortCut = 16467\n    Width = 3\n  end\n",
                  {"TForm1.M.Caption=&Save", "TForm1.M.ShortCut=Ctrl+S"}},
        TRuleCase{"listed_integer", "[VCL.class.properties]\nTPanel=Tag\n",
                  "  object P: TPanel\n    Tag = 7\n    Width = 3\n  end\n", {"TForm1.P.Tag=7"}},
        TRuleCase{"lines_text", "[VCL.class.properties]\nTMemo=Lines.Text\nTListBox=Items.Strings\n",
                  "  object M: TMemo\n    Lines.Strings = (\n      'a'\n      'b')\n  end\n"
                  "  object L: TListBox\n    Items.Strings = (\n      'x')\n  end\n",
                  {"TForm1.M.Lines.Text=a\\nb"}},
        TRuleCase{"collection", "[VCL.class.properties]\nTListView.Columns[]=Caption\n",
                  "  object LV: TListView\n    Columns = <\n      item\n        Caption = 'File'\n        Width = 9\n"
                  "      end\n      item\n        Caption = 'Size'\n      end>\n  end\n",
                  {"TForm1.LV.Columns[0].Caption=File", "TForm1.LV.Columns[1].Caption=Size"}},
        TRuleCase{"tree_like_columns", "[VCL.class.properties]\nTVirtualStringTree.Columns[]=WideText\n",
                  "  object VST: TVirtualStringTree\n    Columns = <\n      item\n        WideText = 'Name'\n"
                  "      end>\n  end\n",
                  {"TForm1.VST.Header.Columns[0].Text=Name"}},
        TRuleCase{"missing_properties", "[VCL.class.properties]\nTButton=Caption,Hint,Items.Strings\n",
                  "  object B: TButton\n    Caption = 'Go'\n  end\n",
                  {"TForm1.B.Caption=Go", "TForm1.B.Hint="}},
        TRuleCase{"ignored_is_no_item", "[VCL.class.properties]\nTLabel=Caption\n[VCL.skip.properties]\n*=Hint\n",
                  "  object L: TLabel\n    Caption = 'a'\n    Hint = 'b'\n  end\n", {"TForm1.L.Caption=a"}}),
    [](const ::testing::TestParamInfo<TRuleCase> &info) { return std::string(info.param.Name); });

// The same bytes are imported under two names; the extension alone picks the rule set, ".fmx" the
// FMX sections and ".lfm" the VCL ones.
TEST_F(TFormImportFixture, FmxFormsUseTheFmxRules)
{
    Library("rules.zlb", QString(BaseRules) + "TLabel=Caption\n[FMX.class.properties]\nTLabel=Text\n");
    const QByteArray form = Form("  object L: TLabel\n    Caption = 'vcl'\n    Text = 'fmx'\n  end\n");
    // The two options are, in order, solving unknown properties and adding missing ones.
    TFormImportBatch batch(S, {false, false});
    Import(form, "Unit1.fmx", &batch);
    EXPECT_EQ(Items(), QStringList{"TForm1.L.Text=fmx"});
    Import(form, "Unit1.lfm", &batch);
    // The second import adds its row and leaves the first alone, since the IDs differ in the
    // property name.
    EXPECT_EQ(Items(), (QStringList{"TForm1.L.Text=fmx", "TForm1.L.Caption=vcl"}));
}

TEST_F(TFormImportFixture, ImportModeFillsEveryColumnAndTags)
{
    Library("rules.zlb", QString(BaseRules) + "TLabel=Caption\n");
    // An item that exists already with one value filled and bound.
    bool added = false;
    // Column 1 of this row stays empty and unbound, and column 2 gets a text and a file. The
    // import below thus meets both states in one existing item.
    TLangItem *old = S.Item(S.CacheAddItemEx(likProperty, "TForm1.L2.Caption", added));
    old->Values[1].Text = "Vorher";
    old->Values[1].LangFile = FileDe;
    TFormImportBatch batch(S, {false, false});
    // L1 is new and L2 exists already, so one import covers both paths.
    Import(Form("  object L1: TLabel\n    Caption = 'New'\n  end\n"
                "  object L2: TLabel\n    Caption = 'Old'\n  end\n"),
           "Unit1.lfm", &batch);

    const TLangItem *item = ItemOf("TForm1.L1.Caption");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Kind, likProperty);
    EXPECT_EQ(item->SourceValue, "New");
    // The form holds one text, yet both columns take it, each bound to the file of its own
    // language.
    for (int c = 1; c <= 2; ++c) {
        EXPECT_EQ(item->Values[size_t(c - 1)].Text, "New") << c;
        EXPECT_EQ(item->Values[size_t(c - 1)].LangFile, c == 1 ? FileEn : FileDe) << c;
        EXPECT_TRUE(Has(item, c, Imported)) << c;
        EXPECT_TRUE(Has(item, c, Translate)) << c;
    }
    // The source value is refreshed although the item is old, whatever its column values hold.
    EXPECT_EQ(old->SourceValue, "Old");
    EXPECT_EQ(old->Values[0].Text, "Old");
    EXPECT_EQ(old->Values[0].LangFile, FileEn);
    EXPECT_TRUE(Has(old, 1, Imported));
    EXPECT_EQ(old->Values[1].Text, "Vorher") << "a bound value stays as it is";
    EXPECT_FALSE(Has(old, 2, Imported));
    EXPECT_FALSE(Has(old, 1, Translate)) << "only new items get the translate tag";
}

TEST_F(TFormImportFixture, SourceModeSetsTheSourceFileOnly)
{
    Library("rules.zlb", QString(BaseRules) + "TLabel=Caption,Hint\n");
    TNodeHandle source;
    // AddChild returns the row's data and passes the handle out through its second argument; the
    // handle is what the items refer to later.
    S.vstVCL.AddChild(NoNode, &source)->FileName = "Unit1.lfm";
    TFormImportBatch batch(S, {false, true});
    // A source row is passed here and NoNode in the place of the imported tag, and this selects
    // the behaviour checked below.
    const TNodeHandle first =
        ImportFormText(S, Form("  object L1: TLabel\n    Caption = 'Text'\n  end\n"), source, "Unit1.lfm",
                       NoNode, std::nullopt, Errors, &batch);
    // The form has no Hint. Its row comes from the second option, which adds listed properties
    // that are absent, with an empty source value.
    ASSERT_EQ(Items(), (QStringList{"TForm1.L1.Caption=Text", "TForm1.L1.Hint="}));
    EXPECT_EQ(first, S.FindItemByID("TForm1.L1.Caption"));
    for (const char *id : {"TForm1.L1.Caption", "TForm1.L1.Hint"}) {
        const TLangItem *item = ItemOf(id);
        EXPECT_EQ(item->SourceFile, source) << id;
        for (int c = 1; c <= 2; ++c) {
            // Only the source value is filled in this mode. The columns stay empty and unbound,
            // but they still get the translate tag, as the rows are new.
            EXPECT_TRUE(item->Values[size_t(c - 1)].Text.isEmpty()) << id;
            EXPECT_FALSE(item->Values[size_t(c - 1)].LangFile) << id;
            EXPECT_FALSE(Has(item, c, Imported)) << id;
            EXPECT_TRUE(Has(item, c, Translate)) << id;
        }
    }
}

TEST_F(TFormImportFixture, ChosenFormClassNamesTheItems)
{
    Library("rules.zlb", QString(BaseRules) + "TForm=Caption\n");
    // The given class name replaces TForm1 in the ID, while the rule for TForm still applies to
    // the root object. The call also shows that a batch may be left out.
    ImportFormText(S, Form("  Caption = 'Main'\n"), NoNode, QString(), NoNode, QStringLiteral("TfrmOther"), Errors);
    EXPECT_EQ(Items(), QStringList{"TfrmOther.Self.Caption=Main"});
}

TEST_F(TFormImportFixture, MalformedFormReportsAndChangesNothing)
{
    // The "*" rule also covers the root object, so the good import leaves a form caption to
    // compare after the failed one.
    Library("rules.zlb", QString(BaseRules) + "TLabel=Caption\n*=Caption\n");
    Import(Form("  Caption = 'Before'\n  object Label1: TLabel\n    Caption = 'x'\n  end\n"), "Unit1.lfm");
    const QStringList before = Items();
    const QString fileName = FormImportData("malformed.lfm");
    // A failed import returns an empty handle.
    EXPECT_FALSE(Import(ReadFixture("malformed.lfm"), fileName));
    EXPECT_EQ(Items(), before);
    EXPECT_EQ(ItemOf("TForm1.Self.Caption")->Values[0].Text, "Before");
    ASSERT_EQ(Errors.Errors().size(), 1);
    const QString error = Errors.Errors().at(0);
    EXPECT_TRUE(error.startsWith(fileName + ": ")) << error.toStdString();
    EXPECT_TRUE(error.endsWith(" on line 5")) << error.toStdString();
}

// ------------------------------------------------ unknown properties

struct TUnknownProps : TFormImportFixture
{
    // No rule covers TFoo, so its text property Note is the one thing to ask about. The integer
    // Width raises no question, as the expected list of unknown names shows.
    const QByteArray Form1 = Form("  object L: TLabel\n    Caption = 'Hi'\n  end\n"
                                  "  object F: TFoo\n    Note = 'remember'\n    Width = 3\n  end\n");
    // The base set-up runs first, because Library relies on what the fixture prepares.
    void SetUp() override
    {
        TFormImportFixture::SetUp();
        Library("rules.zlb", QString(BaseRules) + "TLabel=Caption\n");
    }
};

// With the question off, a text without a rule is left out silently: no row and no prompt.
TEST_F(TUnknownProps, OffMeansNoQuestion)
{
    TFormImportBatch batch(S, {false, false});
    Import(Form1, "Unit1.lfm", &batch);
    EXPECT_EQ(Prompt.Asked, 0);
    EXPECT_EQ(Items(), QStringList{"TForm1.L.Caption=Hi"});
}

TEST_F(TUnknownProps, SavedRulesImportAgain)
{
    // The callback plays the user in the dialog. The last argument, 1, picks the category that
    // ClassLibraryVCL.List(1) reads back below, the properties to translate. The "saved" reply
    // makes the importer go over the form again under the new rule.
    Prompt.Answer = [](TClassLibManager &m) {
        EXPECT_TRUE(m.AddFromUnknown(0, 0, 1));
        return kUnknownPropsSaved;
    };
    {
        // Stands in its own block so that the batch has ended before the files and lists are
        // checked.
        TFormImportBatch batch(S, {true, false});
        Import(Form1, "Unit1.lfm", &batch);
    }
    // The form is gone over twice but asked about once, since after the new rule nothing in it is
    // unknown.
    EXPECT_EQ(Prompt.Asked, 1);
    EXPECT_EQ(Prompt.Unknown, QStringList{"TFoo.Note"});
    EXPECT_EQ(Items(), (QStringList{"TForm1.L.Caption=Hi", "TForm1.F.Note=remember"}));
    EXPECT_TRUE(Errors.IsEmpty()) << Errors.Text().toStdString();

    // The rule went into the user library, which joined the libraries list.
    TMemIniFile user;
    // Reads the library back from disk, so this checks what was written and not only what is held
    // in memory.
    ASSERT_TRUE(user.LoadFromFile(Templates.filePath("cprops.zlb")));
    EXPECT_EQ(user.ReadString("VCL.class.properties", "TFoo"), "Note");
    EXPECT_EQ(user.ReadString(libraryfile::kHeader, libraryfile::kTitle), "Custom Class Library");
    bool listed = false;
    for (TVTNode *n : S.vstLib.RootNode()->Children())
        listed = listed || QFileInfo(TVirtualTree<TLibraryInfo>::DataOf(n).FileName).fileName() == "cprops.zlb";
    EXPECT_TRUE(listed);
    // The rule is in force at once, without a reload of the libraries.
    EXPECT_EQ(ClassLibraryVCL.List(1).Values("TFoo"), "Note");
    EXPECT_EQ(ClassLibraryVCL.List(1).Values("TLabel"), "Caption") << "the other rules stay";
    // The rules file of the other library is untouched.
    TMemIniFile rules;
    ASSERT_TRUE(rules.LoadFromFile(Templates.filePath("rules.zlb")));
    EXPECT_EQ(rules.ReadString("VCL.class.properties", "TLabel"), "Caption");
    EXPECT_FALSE(rules.ValueExists("VCL.class.properties", "TFoo"));

    // A reload of the libraries keeps the new rule.
    LoadLibraries();
    EXPECT_EQ(ClassLibraryVCL.List(1).Values("TFoo"), "Note");
}

TEST_F(TUnknownProps, IgnoredPropertyIsNotAskedAgain)
{
    Prompt.Answer = [](TClassLibManager &m) {
        // Category 2 is the list of skipped properties. The property then counts as known, so it
        // yields no item and no further question.
        m.AddFromUnknown(0, 0, 2);
        return kUnknownPropsSaved;
    };
    TFormImportBatch batch(S, {true, false});
    Import(Form1, "Unit1.lfm", &batch);
    // The same form under another name: the stored rule, not the file, keeps the question away.
    Import(Form1, "Unit2.lfm", &batch);
    EXPECT_EQ(Prompt.Asked, 1);
    EXPECT_EQ(Items(), QStringList{"TForm1.L.Caption=Hi"});
    EXPECT_EQ(ClassLibraryVCL.List(2).Values("TFoo"), "Note");
}

TEST_F(TUnknownProps, IgnoreAllStopsAskingForTheBatch)
{
    Prompt.Answer = [](TClassLibManager &) { return kUnknownPropsIgnoreAll; };
    {
        TFormImportBatch batch(S, {true, false});
        Import(Form1, "Unit1.lfm", &batch);
        // The reply sets this global flag. While it stands, the next form in the batch is imported
        // without a question, and its unlisted texts are left out.
        EXPECT_TRUE(FormParserBatchFlag);
        Import(Form1, "Unit2.lfm", &batch);
        EXPECT_EQ(Prompt.Asked, 1);
    }
    EXPECT_FALSE(FormParserBatchFlag) << "the batch clears the flag at its end";
    EXPECT_EQ(Items(), QStringList{"TForm1.L.Caption=Hi"});
    // Asked counts over the whole test, so 2 below means the first form of the new batch brought
    // up the question again.
    TFormImportBatch next(S, {true, false});
    Import(Form1, "Unit3.lfm", &next);
    EXPECT_EQ(Prompt.Asked, 2);
}

TEST_F(TUnknownProps, CancelAsksAgainForTheNextForm)
{
    // No Answer is set here, so the fixture's own default reply stands. It neither stores a rule
    // nor sets the flag, and each form asks anew.
    TFormImportBatch batch(S, {true, false});
    Import(Form1, "Unit1.lfm", &batch);
    Import(Form1, "Unit2.lfm", &batch);
    EXPECT_EQ(Prompt.Asked, 2);
    EXPECT_FALSE(FormParserBatchFlag);
    EXPECT_EQ(Items(), QStringList{"TForm1.L.Caption=Hi"});
    // The user library is created only when a rule is saved.
    EXPECT_FALSE(QFileInfo::exists(Templates.filePath("cprops.zlb")));
}

// ------------------------------------------------ the language-file proposal

TEST_F(TFormImportFixture, PrefixIndexProposesWhatTheScanProposes)
{
    // A second English file gives column 1 two candidates, so a wrong choice between them shows
    // up.
    const TNodeHandle fileEn2 = AddTestLangFile(S, "Other", "en");
    struct TRow
    {
        const char *ID;
        TNodeHandle En, De;
    };
    // The rows cover unbound values, values bound in one column only, two rows of one form bound
    // to different files, an ID in other letter case and an ID without a dot.
    const std::vector<TRow> rows = {
        {"TForm1.A.Caption", NoNode, NoNode}, {"TForm1.B.Caption", fileEn2, NoNode},
        {"TForm2.A.Caption", FileEn, FileDe}, {"TForm1.C.Caption", FileEn, FileDe},
        {"tform3.A.Caption", NoNode, FileDe}, {"TForm3", FileEn, NoNode},
    };
    std::vector<TNodeHandle> handles;
    for (const TRow &r : rows) {
        bool added = false;
        handles.push_back(S.CacheAddItemEx(likProperty, r.ID, added));
        S.Item(handles.back())->Values[0].LangFile = r.En;
        S.Item(handles.back())->Values[1].LangFile = r.De;
    }
    // Created after the rows are bound, so the batch has to learn of bindings that it never noted
    // itself.
    TFormImportBatch batch(S, {});
    // Takes the plain search, FindValueLangFile, as the truth and compares the batch's answer for
    // each row, column and prefix: 6 x 2 x 6 = 72 checks at first, 84 once the late row is added.
    // The prefixes include other letter case, an empty one and one that reaches past the first
    // dot.
    auto same = [&](const char *when) {
        for (TNodeHandle row : handles)
            for (int c = 1; c <= 2; ++c)
                for (const char *prefix : {"TForm1", "TFORM3", "TForm2", "?", "", "TForm1.A"})
                    EXPECT_EQ(batch.ProposeLangFile(row, c, prefix), S.FindValueLangFile(row, c, prefix))
                        << when << ": " << S.Item(row)->ID << " column " << c << " prefix " << prefix;
    };
    same("at the start");
    // Values bound during the batch, one before the indexed rows.
    S.Item(handles[0])->Values[1].LangFile = FileDe;
    // The value was written straight into the item, so the batch has to be told. Without this call
    // its proposals could differ from those of the search. The row stands before the ones already
    // bound for TForm1, so the index can't simply append it.
    batch.NoteBound(handles[0], 2);
    bool added = false;
    // A row added after the batch began, with a form name not seen before.
    const TNodeHandle late = S.CacheAddItemEx(likProperty, "TForm4.X.Caption", added);
    S.Item(late)->Values[0].LangFile = fileEn2;
    batch.NoteBound(late, 1);
    handles.push_back(late);
    same("after binding");
}

// A binary form and its text give the same items.
TEST_F(TFormImportFixture, BinaryAndTextFormsGiveTheSameItems)
{
    // Needed so that the forms give items at all; without rules both lists would be empty and the
    // comparison would prove nothing.
    ShippedLibrary();
    const QDir root(QStringLiteral(ZEL_TEST_DATA "/forms"));
    // Both counters guard against a hollow pass: pairs against an empty data folder, withItems
    // against pairs that are equal only because neither gives an item.
    int pairs = 0, withItems = 0;
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir dir(root.filePath(name));
        if (!dir.exists("form.bin") || !dir.exists("form.dfm"))
            continue;
        ++pairs;
        QStringList items[2];
        int index = 0;
        for (const char *file : {"form.dfm", "form.bin"}) {
            // Each file starts with an empty grid, so the second import can't find rows left by
            // the first.
            S.vstLangs.Clear();
            QFile f(dir.filePath(file));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            TFormImportBatch batch(S, {false, true});
            // Both files are imported under the name "form.dfm", so the content alone tells the
            // binary form from the text.
            ImportFormText(S, f.readAll(), NoNode, "form.dfm", Imported, QStringLiteral("?"), Errors, &batch);
            items[index++] = Items();
        }
        EXPECT_TRUE(Errors.IsEmpty()) << name.toStdString() << ": " << Errors.Text().toStdString();
        EXPECT_EQ(items[0], items[1]) << name.toStdString();
        withItems += items[0].isEmpty() ? 0 : 1;
    }
    EXPECT_GT(pairs, 0);
    EXPECT_GT(withItems, 0) << "the pairs hold texts";
}

TEST_F(TFormImportFixture, UncheckedLibraryTakesItsRulesAlong)
{
    Library("rules.zlb", QString(BaseRules) + "TLabel=Caption\n");
    // Shows that the rule was loaded, so the empty list further down is the work of the
    // unchecking.
    ASSERT_EQ(ClassLibraryVCL.List(1).Values("TLabel"), "Caption");
    S.vstLib.SetCheckState(S.vstLib.GetFirst(), TCheckState::csUncheckedNormal);
    // The check mark takes effect through this reload, which builds the rule lists from the
    // checked libraries.
    S.LoadLibraries(false, &Errors);
    EXPECT_EQ(ClassLibraryVCL.List(1).Count(), 0);
    TFormImportBatch batch(S, {false, false});
    Import(Form("  object L: TLabel\n    Caption = 'a'\n  end\n"), "Unit1.lfm", &batch);
    // Without a rule the caption is no item, and with the question switched off nobody is asked
    // about it.
    EXPECT_TRUE(Items().isEmpty());
}
