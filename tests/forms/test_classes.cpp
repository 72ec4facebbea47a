// Each class loads from a small piece of form text and reads back through
// ReadPropertyStr.
#include "forms_test_app.h"

#include "platform/forms/Menus.h"
#include "platform/forms/PropertyPath.h"

#include <gtest/gtest.h>

namespace {

// Forms are built from short pieces of text and their properties read back as strings by path. A
// table pairs object blocks with the values expected from them, and one test wraps each block in a
// form, builds it with BuildText and compares. The other tests write through paths, check that a
// data component loads but refuses to open, and put every class of a second list on one form. When
// no form comes out, the build errors are printed with the failure.
struct TClassCase {
    const char *Name;
    const char *Body; // object blocks inside the form
    // Pairs of path and expected text. A path starts at a component's name however deep it is
    // nested: the check box inside GroupBox1 is read as "CheckBox2.Checked".
    std::vector<std::pair<const char *, const char *>> Reads;
};

// Many rows check more than an echo of their text. FocusControl and ActivePage name objects that
// come later, so such a reference can be resolved only once the later object exists. Where the
// text is silent, defaults show: a button is 75 wide and a list box has ItemIndex -1. Some values
// follow from others: ItemIndex = 1 gives the combo box the text "b", and Kind = bkCancel sets
// caption, ModalResult and Cancel. Panels[7] of two panels reads as empty. Font.Height = -16 reads
// as Size 12, since 16 * 72 / 96 = 12.
const TClassCase ClassCases[] = {
    {"label", "object Label1: TLabel\n Left = 8\n Top = 9\n Caption = '&Name:'\n FocusControl = Edit1\n end\n"
              "object Edit1: TEdit\n Left = 60\n Text = 'abc'\n end\n",
     {{"Label1.Caption", "&Name:"}, {"Label1.Left", "8"}, {"Label1.FocusControl", "Edit1"}, {"Edit1.Text", "abc"}}},
    {"button", "object Button1: TButton\n Caption = 'OK'\n Default = True\n ModalResult = 1\n end\n",
     {{"Button1.Caption", "OK"}, {"Button1.Default", "True"}, {"Button1.ModalResult", "mrOk"},
      {"Button1.Width", "75"}}},
    {"memo", "object Memo1: TMemo\n Lines.Strings = (\n 'one'\n 'two')\n ReadOnly = True\n end\n",
     {{"Memo1.Lines.Text", "one\ntwo\n"}, {"Memo1.Lines.CommaText", "one,two"}, {"Memo1.ReadOnly", "True"}}},
    {"rich edit", "object RichEdit1: TRichEdit\n Lines.Strings = (\n 'x')\n end\n", {{"RichEdit1.Lines.Text", "x\n"}}},
    {"check box", "object CheckBox1: TCheckBox\n Caption = 'C'\n Checked = True\n end\n",
     {{"CheckBox1.Checked", "True"}, {"CheckBox1.State", "cbChecked"}}},
    {"radio button", "object RadioButton1: TRadioButton\n Checked = True\n end\n", {{"RadioButton1.Checked", "True"}}},
    {"group box", "object GroupBox1: TGroupBox\n Caption = 'G'\n object CheckBox2: TCheckBox\n end\n end\n",
     {{"GroupBox1.Caption", "G"}, {"CheckBox2.Checked", "False"}}},
    {"radio group", "object RadioGroup1: TRadioGroup\n Width = 100\n Height = 80\n Items.Strings = (\n 'a'\n 'b')\n ItemIndex = 1\n end\n",
     {{"RadioGroup1.ItemIndex", "1"}, {"RadioGroup1.Items.Count", "2"}}},
    {"panel", "object Panel1: TPanel\n Caption = 'P'\n BevelOuter = bvNone\n Color = clRed\n end\n",
     {{"Panel1.BevelOuter", "bvNone"}, {"Panel1.Color", "clRed"}}},
    {"bevel", "object Bevel1: TBevel\n Shape = bsTopLine\n end\n", {{"Bevel1.Shape", "bsTopLine"}}},
    {"list box", "object ListBox1: TListBox\n Items.Strings = (\n 'a'\n 'b'\n 'c')\n end\n",
     {{"ListBox1.Items.CommaText", "a,b,c"}, {"ListBox1.ItemIndex", "-1"}}},
    {"check list box", "object CheckListBox1: TCheckListBox\n Items.Strings = (\n 'x')\n end\n",
     {{"CheckListBox1.Items.Text", "x\n"}}},
    {"combo box", "object ComboBox1: TComboBox\n Style = csDropDownList\n Items.Strings = (\n 'a'\n 'b')\n ItemIndex = 1\n end\n",
     {{"ComboBox1.Style", "csDropDownList"}, {"ComboBox1.ItemIndex", "1"}, {"ComboBox1.Text", "b"}}},
    {"page control", "object PageControl1: TPageControl\n Width = 200\n Height = 100\n ActivePage = TabSheet2\n"
                     " object TabSheet1: TTabSheet\n Caption = 'One'\n end\n"
                     " object TabSheet2: TTabSheet\n Caption = 'Two'\n end\n end\n",
     {{"PageControl1.ActivePage", "TabSheet2"}, {"PageControl1.ActivePageIndex", "1"}, {"TabSheet2.PageIndex", "1"},
      {"TabSheet1.Caption", "One"}}},
    {"menus", "object MainMenu1: TMainMenu\n Left = 8\n object File1: TMenuItem\n Caption = '&File'\n"
              " object Save1: TMenuItem\n Caption = '&Save'\n ShortCut = 16467\n end\n end\n end\n"
              "object PopupMenu1: TPopupMenu\n object Copy1: TMenuItem\n Caption = 'Copy'\n end\n end\n",
     {{"Save1.ShortCut", "16467"}, {"File1.Count", "1"}, {"Save1.Caption", "&Save"}, {"MainMenu1.Left", "8"}}},
    {"image", "object Image1: TImage\n Stretch = True\n end\n", {{"Image1.Stretch", "True"}, {"Image1.Picture.Width", "0"}}},
    {"speed button", "object SpeedButton1: TSpeedButton\n GroupIndex = 1\n Down = True\n Flat = True\n end\n",
     {{"SpeedButton1.Down", "True"}, {"SpeedButton1.Flat", "True"}}},
    {"bit button", "object BitBtn1: TBitBtn\n Kind = bkCancel\n end\n",
     {{"BitBtn1.Caption", "Cancel"}, {"BitBtn1.ModalResult", "mrCancel"}, {"BitBtn1.Cancel", "True"}}},
    {"status bar", "object StatusBar1: TStatusBar\n Panels = <\n item\n Text = 'Ready'\n Width = 50\n end\n"
                   " item\n Text = 'Two'\n end>\n end\n",
     {{"StatusBar1.Panels[0].Text", "Ready"}, {"StatusBar1.Panels[1].Text", "Two"}, {"StatusBar1.Panels[0].Width", "50"},
      {"StatusBar1.Align", "alBottom"}, {"StatusBar1.Panels[7].Text", ""}}},
    {"tree view", "object TreeView1: TTreeView\n Indent = 19\n end\n", {{"TreeView1.Name", "TreeView1"}}},
    {"list view", "object ListView1: TListView\n Columns = <\n item\n Caption = 'Name'\n Width = 120\n end>\n"
                  " ViewStyle = vsReport\n end\n",
     {{"ListView1.Columns[0].Caption", "Name"}, {"ListView1.Columns.Count", "1"}}},
    {"progress bar", "object ProgressBar1: TProgressBar\n Max = 50\n Position = 20\n end\n",
     {{"ProgressBar1.Max", "50"}, {"ProgressBar1.Position", "20"}}},
    {"track bar", "object TrackBar1: TTrackBar\n Max = 20\n Position = 5\n end\n", {{"TrackBar1.Position", "5"}}},
    {"timer", "object Timer1: TTimer\n Enabled = False\n Interval = 250\n end\n",
     {{"Timer1.Interval", "250"}, {"Timer1.Enabled", "False"}}},
    {"dialogs", "object OpenDialog1: TOpenDialog\n Filter = 'Text|*.txt'\n end\n"
                "object SaveDialog1: TSaveDialog\n DefaultExt = 'txt'\n end\n",
     {{"OpenDialog1.Filter", "Text|*.txt"}, {"SaveDialog1.DefaultExt", "txt"}}},
    {"actions", "object ActionList1: TActionList\n object Action1: TAction\n Caption = 'Run'\n ShortCut = 120\n end\n end\n",
     {{"Action1.Caption", "Run"}, {"Action1.ShortCut", "120"}}},
    {"data access", "object ADOQuery1: TADOQuery\n SQL.Strings = (\n 'select 1')\n Active = False\n end\n"
                    "object DataSource1: TDataSource\n DataSet = ADOQuery1\n end\n",
     {{"ADOQuery1.Active", "False"}, {"DataSource1.Name", "DataSource1"}}},
    {"generic controls", "object DateTimePicker1: TDateTimePicker\n Kind = dtkTime\n end\n"
                         "object Splitter1: TSplitter\n Align = alLeft\n end\n"
                         "object ScrollBox1: TScrollBox\n object Shape1: TShape\n Shape = stCircle\n end\n end\n",
     {{"Splitter1.Align", "alLeft"}, {"Shape1.Name", "Shape1"}}},
    {"font and colour", "object Label2: TLabel\n Font.Charset = DEFAULT_CHARSET\n Font.Color = clWindowText\n"
                        " Font.Height = -16\n Font.Name = 'Arial'\n Font.Style = [fsBold, fsItalic]\n"
                        " ParentFont = False\n Color = $00FF8000\n end\n",
     {{"Label2.Font.Name", "Arial"}, {"Label2.Font.Size", "12"}, {"Label2.Font.Style", "[fsBold,fsItalic]"},
      {"Label2.ParentFont", "False"}, {"Label2.Color", "$00FF8000"}, {"Label2.Font.Color", "clWindowText"}}},
};

TEST(FormClasses, EachClassLoadsAndReadsBack)
{
    for (const TClassCase &c : ClassCases) {
        // Adds the row's name to any failure below, as all rows share the same assertions.
        SCOPED_TRACE(c.Name);
        // The wrapper adds the form's own "end", so a Body has to close each object it opens and
        // no more. The root's class is TForm1, a name of the script's own, and it still builds as
        // a form.
        const std::string text = std::string("object Form1: TForm1\n Caption = 'F'\n ClientWidth = 400\n ClientHeight = 300\n")
                                 + c.Body + "end\n";
        TBuiltForm b = BuildText(text.c_str());
        // Ends the whole test at the first row without a form, because the reads below need one. A
        // wrong value fails only its own check and the loop goes on.
        ASSERT_TRUE(b.Form) << b.Result.Errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(b.Result.Errors.isEmpty());
        // The value read is a std::string, so comparing it with the char pointer goes by contents,
        // not by address.
        for (const auto &[path, expected] : c.Reads)
            EXPECT_EQ(forms::ReadPropertyStr(b.Form.get(), QString::fromUtf8(path)).toStdString(), expected) << path;
    }
}

TEST(FormClasses, PathsWriteThroughTheSameTables)
{
    TBuiltForm b = BuildText("object Form1: TForm\n object Edit1: TEdit\n end\n object Memo1: TMemo\n end\n"
                             " object StatusBar1: TStatusBar\n Panels = <\n item\n end>\n end\nend\n");
    ASSERT_TRUE(b.Form);
    // Only borrowed; b.Form keeps ownership, so f is valid as long as b is.
    forms::TComponent *f = b.Form.get();
    // A write returns true when the path was found and the value accepted. The refused cases at
    // the end of the test return false.
    EXPECT_TRUE(forms::WritePropertyStr(f, QStringLiteral("Edit1.Text"), QStringLiteral("typed")));
    EXPECT_EQ(forms::ReadPropertyStr(f, QStringLiteral("Edit1.Text")), QStringLiteral("typed"));
    // The quotes keep the blank inside one item, so a,"b c" makes two lines, "a" and "b c". Text
    // puts a line feed after each line, the last one included.
    EXPECT_TRUE(forms::WriteProperty(f, QStringLiteral("Memo1.Lines.CommaText"), QStringLiteral("a,\"b c\"")));
    EXPECT_EQ(forms::ReadPropertyStr(f, QStringLiteral("Memo1.Lines.Text")), QStringLiteral("a\nb c\n"));
    EXPECT_TRUE(forms::WriteProperty(f, QStringLiteral("Edit1.Color"), QStringLiteral("clYellow")));
    // Colours keep red in the lowest byte, then green, then blue. Yellow is red 0x0000FF plus
    // green 0x00FF00, which gives 0x00FFFF, not the 0xFFFF00 of the usual RGB order.
    EXPECT_EQ(forms::ReadProperty(f, QStringLiteral("Edit1.Color")).toUInt(), 0x00FFFFu);
    // Index 0 works because the form text above created one panel.
    EXPECT_TRUE(forms::WriteProperty(f, QStringLiteral("StatusBar1.Panels[0].Text"), QStringLiteral("x")));
    EXPECT_EQ(forms::ReadPropertyStr(f, QStringLiteral("StatusBar1.Panels[0].Text")), QStringLiteral("x"));
    // A path without a dot means a property of the form itself, and the new caption reaches the
    // title of the Qt window.
    EXPECT_TRUE(forms::WriteProperty(f, QStringLiteral("Caption"), QStringLiteral("Title")));
    EXPECT_EQ(b.Form->Widget()->windowTitle(), QStringLiteral("Title"));
    // Unresolved paths: nothing written, empty or invalid reads.
    EXPECT_FALSE(forms::WritePropertyStr(f, QStringLiteral("Missing1.Text"), QStringLiteral("x")));
    EXPECT_EQ(forms::ReadPropertyStr(f, QStringLiteral("Missing1.Text")), QString());
    // ReadProperty tells a missing property from an empty one by returning an invalid QVariant,
    // whereas ReadPropertyStr gives an empty string.
    EXPECT_FALSE(forms::ReadProperty(f, QStringLiteral("Edit1.Nothing")).isValid());
    // Here the path is fine, but the value is no known alignment name, so the write is refused.
    EXPECT_FALSE(forms::WriteProperty(f, QStringLiteral("Edit1.Align"), QStringLiteral("alNowhere")));
}

TEST(FormClasses, DataAccessRefusesToOpen)
{
    // Conn names no component of this form, yet the form is still built.
    TBuiltForm b = BuildText("object Form1: TForm\n object SQLQuery1: TSQLQuery\n Database = Conn\n end\nend\n");
    ASSERT_TRUE(b.Form);
    // The C++ object is a TDataAccessComponent, while ClassName keeps the name used in the form
    // text, so scripts still see "TSQLQuery".
    auto *q = dynamic_cast<forms::TDataAccessComponent *>(b.Form->FindComponent(QStringLiteral("SQLQuery1")));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->ClassName(), QStringLiteral("TSQLQuery"));
    // Written out as try and catch because the message is checked too. FAIL is reached only when
    // Open returns normally.
    try {
        q->Open();
        FAIL();
    } catch (const forms::EDatabaseError &e) {
        EXPECT_STREQ(e.what(), "Data access is not available on this platform");
    }
    // Setting Active to True counts as opening, so it throws as Open does instead of returning
    // false like other refused writes. Active = False in the table above loads without trouble.
    EXPECT_THROW(forms::WritePropertyStr(b.Form.get(), QStringLiteral("SQLQuery1.Active"), QStringLiteral("True")),
                 forms::EDatabaseError);
}

} // namespace

namespace {

// Every class that form text of scripts may name.
const char *const ScriptFormClasses[] = {
    "TPanel", "TBevel", "TGroupBox", "TScrollBox", "TScrollBar", "TPageControl", "TTabSheet", "TLabel", "TButton",
    "TEdit", "TMemo", "TRichEdit", "TComboBox", "TListBox", "TCheckBox", "TRadioButton", "TRadioGroup",
    "TDateTimePicker", "TMonthCalendar", "TImage", "TSplitter", "TProgressBar", "TShape", "TPaintBox", "TTimer",
    "TListView", "TTreeView", "TBitBtn", "TSpeedButton", "TStringGrid", "TTrackBar", "TDataSet", "TDataSource",
    "TSQLQuery", "TSQLDataSet", "TSQLStoredProc", "TSQLTable", "TSQLConnection", "TSqlServerMethod",
    "TADOConnection", "TRDSConnection", "TADOCommand", "TADODataSet", "TADOTable", "TADOQuery", "TADOStoredProc",
    "TMainMenu", "TPopupMenu", "TMenuItem", "TImageList", "TActionList", "TAction", "TBasicAction", "TToolBar",
    "TToolButton", "THotKey", "TUpDown", "THeaderControl", "TStatusBar", "TTabControl", "THeader", "TNotebook",
    "TCheckListBox"};

TEST(FormClasses, EveryScriptFormClassBuildsFromText)
{
    // All classes go on a single form, so this also shows that they can live side by side.
    // BuildText stops at an error by default.
    std::string text = "object Form1: TForm\n";
    int n = 0;
    for (const char *cls : ScriptFormClasses) {
        // The components are named C1, C2 and so on, with the same number as Tag: TPanel is C1
        // with Tag 1. Counting from 1 keeps every tag different from 0, the VCL's default, so a
        // Tag that was not loaded is noticed.
        const std::string number = std::to_string(++n);
        text += "  object C" + number + ": " + cls + "\n    Tag = " + number + "\n  end\n";
    }
    text += "end\n";
    TBuiltForm b = BuildText(text.c_str());
    ASSERT_TRUE(b.Form) << b.Result.Errors.join(QLatin1Char('\n')).toStdString();
    // The count restarts and the list is walked in the same order, so each number leads back to
    // the class it was written for.
    n = 0;
    for (const char *cls : ScriptFormClasses) {
        ++n;
        forms::TComponent *c = b.Form->FindComponent(QStringLiteral("C%1").arg(n));
        ASSERT_TRUE(c) << cls;
        // The class name must survive even where several names of the list share one C++ class.
        EXPECT_EQ(c->ClassName(), QLatin1String(cls));
        EXPECT_EQ(c->Tag(), n) << cls;
    }
    // Showing the form and handling the pending events lets the controls be laid out and painted,
    // which building alone does not do.
    b.Form->Show();
    QApplication::processEvents();
}

} // namespace
