// The class library dialog, driven through its widgets: both modes, the
// editing commands, search and keys, saving and its failures.
#include "importexport/ui/ClassLibMan.h"
#include "importexport/ui/ExportDialogs.h"

#include "core/MainState.h"
#include "core/UserPrompts.h"
#include "importexport/zelDFM.h"
#include "tests/common/MainStateTestUtil.h"
#include "tests/core_ui/test_app.h"
#include "util/ErrorList.h"
#include "util/IniFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>

namespace {

// Clicks and types its way through the class library dialog, then checks the rows shown in the
// trees, the library files on disk and the rules held in memory. Each fixture test works on its
// own copy of the input libraries: the setup copies them to a temporary folder, points the
// application's templates folder there and loads them before a dialog is built. A test then opens
// the dialog, focuses a row by its text and clicks a command, since the commands act on the
// focused row. The settings and class libraries are globals, so the fixture restores or clears
// them after each test.
const QString kData = QStringLiteral(ZEL_TEST_DATA "/importexport_ui/classlibman");

// Returns an empty array for a file that cannot be opened, so a missing file and an empty one look
// alike to callers.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ClassLibManDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application object comes first, because no widget can be created without it.
        TestApp();
        ASSERT_TRUE(Templates.isValid());
        Saved = AppSettings.Folders.TemplatesFolder;
        // QTemporaryDir::path() has no trailing slash, so one is appended for the setting.
        AppSettings.Folders.TemplatesFolder = Templates.path() + u'/';
        // QFile::copy refuses to overwrite, but the folder is fresh, so a failure here is a real
        // one and ends the setup.
        for (const QString &name : QDir(kData + "/input").entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(kData + "/input/" + name, Templates.filePath(name)));
        // Must follow the copying and the change of folder, or the libraries of the test would not
        // be the ones loaded.
        Reload();
        CurrentProject.APlatform = 0;
    }
    void TearDown() override
    {
        AppSettings.Folders.TemplatesFolder = Saved;
        ClassLibraryVCL.Clear();
        ClassLibraryFMX.Clear();
    }
    // Also called in the middle of a test that has saved, so that what the next dialog sees comes
    // from the files and not from memory.
    void Reload()
    {
        S.LoadExcludedLibraries({});
        S.LoadLibraries(false, nullptr);
    }
    // The shown rows of a tree: classes, and their rules indented.
    static QStringList Shown(TfrmClassLibMan &d, int category)
    {
        QStringList rows;
        TVirtualTreeBase *tree = d.TreeOf(category)->Tree();
        TVirtualTreeModel *model = d.TreeOf(category)->TreeModel();
        tree->ForEachNode([&](TVTNode *n) {
            // Rows that a search hides are skipped here, which is why the search tests can compare
            // this list directly.
            if (!tree->IsFullyVisible(n->Handle()))
                return;
            const QString text = model->OnGetText(n, 0);
            // The library is the last column, and its index depends on the tree: 2 in the
            // three-column tree of category 0, 1 in the two-column tree of category 1.
            const QString library = model->OnGetText(n, tree->Header().Count() - 1);
            // A top-level row reads "TEdit@mine", or just "TButton" when its library is empty; a
            // rule below it reads "  Caption".
            rows << (n->Parent() == tree->RootNode() ? text + (library.isEmpty() ? "" : "@" + library) : "  " + text);
        });
        return rows;
    }
    // Focuses the nth row with this text, counted from 0 in tree order. Names repeat: "Caption"
    // stands under both TButton and TLabel, and the default takes the one under TButton.
    static void Focus(TfrmClassLibMan &d, int category, const QString &text, int nth = 0)
    {
        TVirtualTreeBase *tree = d.TreeOf(category)->Tree();
        TNodeHandle hit;
        tree->ForEachNode([&](TVTNode *n) {
            // The counter drops only on rows whose text matches, because && stops earlier for the
            // others. With nth = 1 the first match compares 1 and leaves 0, so the second one is
            // taken.
            if (!hit && d.TreeOf(category)->TreeModel()->OnGetText(n, 0) == text && nth-- == 0)
                hit = n->Handle();
        });
        // A fatal assertion returns from this helper only; the calling test goes on with the old
        // focus.
        ASSERT_TRUE(hit) << text.toStdString();
        tree->SetFocusedNode(hit);
    }
    static void Open(QDialog &d)
    {
        d.show();
        d.activateWindow();
        // Focus and key events need an active window, and QApplication::focusWidget() is null
        // without one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }
    // Replaces the in-place editor's text and ends the edit with Enter
    // (the delegate commits a moment later).
    static void Type(QWidget *editor, const QString &text)
    {
        // The editor opens with the old name in it, so the typed text has to replace a full
        // selection.
        qobject_cast<QLineEdit *>(editor)->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void ExpectFile(const QString &name)
    {
        EXPECT_EQ(ReadAll(Templates.filePath(name)).toStdString(), ReadAll(kData + "/expected/" + name).toStdString())
            << name.toStdString();
    }

    QTemporaryDir Templates;
    QString Saved;
    TMainState S;
    TScriptedUserPrompts Prompts;
    // Declared after Prompts, whose address it takes, so it is also destroyed before it.
    TUserPromptsScope PromptsScope{&Prompts};
};

} // namespace

TEST_F(ClassLibManDialog, ManagerModeShowsTheFourTrees)
{
    TClassLibManager m;
    // The last argument selects the mode: false manages the libraries, true shows the unknown
    // properties of a form.
    TfrmClassLibMan d(S, m, false);
    d.LoadLibraries(0);
    Open(d);
    EXPECT_FALSE(d.pnlUnknown->isVisible());
    EXPECT_FALSE(d.btnIgnoreAll->isVisible());
    EXPECT_TRUE(d.btnSave->isVisible());
    EXPECT_TRUE(d.cbPlatform->isEnabled());
    EXPECT_EQ(d.cbPlatform->count(), 3);
    ASSERT_EQ(d.pcLibs->count(), 4);
    // Tab numbers are not category numbers: tabs 0, 1, 2 and 3 show categories 1, 2, 0 and 3.
    // TreeOf() takes a category, pcLibs a tab.
    EXPECT_EQ(d.pcLibs->tabText(2), "Ignored classes");
    EXPECT_EQ(d.TreeOf(0)->Tree()->Header().Count(), 3) << "Identifier, Value, Library";
    EXPECT_EQ(d.TreeOf(1)->Tree()->Header().Count(), 2);
    EXPECT_EQ(Shown(d, 1), (QStringList{"TButton", "  Caption", "*", "  Hint", "TEdit@mine", "  Text", "  TextHint",
                                        "TLabel@sys", "  Caption", "  Hint"}));
    EXPECT_EQ(Shown(d, 3), (QStringList{"TfrmBase@mine", "  TfrmDlg*"}));
    // System nodes cannot be edited; a class's library can, a property's not.
    TVirtualTreeModel *model = d.TreeOf(1)->TreeModel();
    Focus(d, 1, "TLabel");
    const TNodeHandle label = d.TreeOf(1)->Tree()->FocusedNode();
    EXPECT_FALSE(model->flags(model->IndexOf(label, 0)) & Qt::ItemIsEditable);
    Focus(d, 1, "TEdit");
    const TNodeHandle edit = d.TreeOf(1)->Tree()->FocusedNode();
    EXPECT_TRUE(model->flags(model->IndexOf(edit, 1)) & Qt::ItemIsEditable);
    Focus(d, 1, "Text");
    EXPECT_FALSE(model->flags(model->IndexOf(d.TreeOf(1)->Tree()->FocusedNode(), 1)) & Qt::ItemIsEditable);
}

// A run of commands, saved with Ctrl+S, gives the expected library files;
// the system library is never written.
TEST_F(ClassLibManDialog, CommandsWriteTheExpectedLibraries)
{
    // Taken before the first command, to compare byte for byte after the save.
    const QByteArray sys = ReadAll(Templates.filePath("sys.zlb"));
    TClassLibManager m;
    TfrmClassLibMan d(S, m, false);
    d.LoadLibraries(0);
    Open(d);

    // Known: TextHint of TEdit into the ignored properties.
    Focus(d, 1, "TextHint");
    QTest::mouseClick(d.btnMoveIgnored, Qt::LeftButton);
    EXPECT_EQ(Shown(d, 2), (QStringList{"TLabel@sys", "  Font.Name", "TEdit@mine", "  TextHint"}));
    EXPECT_EQ(Shown(d, 1).filter("TextHint").size(), 0);
    // A name that a sibling has is refused with a message.
    Focus(d, 1, "TButton");
    QTest::mouseClick(d.btnAddProperty, Qt::LeftButton);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, d.edSearch) << " current " << d.pcLibs->currentIndex();
    // An item view puts its editor on the viewport, so the view itself is the editor's
    // grandparent.
    ASSERT_EQ(editor->parentWidget()->parentWidget(), d.TreeOf(1)) << editor->metaObject()->className();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(editor));
    // Differs from the existing Caption only in case, so the check must ignore case to refuse it.
    Type(editor, "caption");

    ASSERT_EQ(Prompts.Asked.size(), 1u) << Shown(d, 1).join("|").toStdString() << " " << d.LastMessage.toStdString();
    EXPECT_EQ(Prompts.Asked[0].text, "Identifier \"caption\" already exists.");
    // The refused edit leaves the row under its default name; it is removed here so that it does
    // not reach the saved file.
    Focus(d, 1, "NewProperty");
    QTest::mouseClick(d.btnRemove, Qt::LeftButton);
    // A property of a system class goes into a user node, edited in place.
    Focus(d, 1, "TLabel");
    QTest::mouseClick(d.btnAddProperty, Qt::LeftButton);
    editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(editor));
    Type(editor, "AccessibleName");
    QTest::qWait(100); // the siblings are sorted 50 ms later
    // Ignored classes: TTimer removed; a mask rule for TButton's Caption.
    Focus(d, 1, "Caption");
    QTest::mouseClick(d.btnIgnoreClass, Qt::LeftButton);
    // Ignoring the class also switches to the tab of the ignored classes.
    EXPECT_EQ(d.CurrentCategory(), 0);
    Focus(d, 0, "TTimer");
    QTest::mouseClick(d.btnRemove, Qt::LeftButton);
    EXPECT_EQ(Shown(d, 0), (QStringList{"TButton", "  Caption"}));
    // Form classes: a second mask.
    d.pcLibs->setCurrentIndex(3);
    Focus(d, 3, "TfrmBase");
    QTest::mouseClick(d.btnAddProperty, Qt::LeftButton);
    editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(editor));
    Type(editor, "TfrmWiz*");

    QTest::keyClick(d.TreeOf(3), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(m.Modified);
    EXPECT_TRUE(d.isVisible()) << "Save keeps the dialog open";
    // With this variable set, the run overwrites the expected files with its own output and the
    // two comparisons below then pass by construction, so the changed files must be read before
    // they are kept.
    if (qEnvironmentVariableIsSet("ZEL_UPDATE_GOLDEN")) {
        for (const char *name : {"cprops.zlb", "mine.zlb"}) {
            // QFile::copy fails when the target exists, so the old file has to go first.
            QFile::remove(kData + "/expected/" + name);
            QDir().mkpath(kData + "/expected");
            QFile::copy(Templates.filePath(name), kData + "/expected/" + name);
        }
    }
    ExpectFile("cprops.zlb");
    ExpectFile("mine.zlb");
    EXPECT_EQ(ReadAll(Templates.filePath("sys.zlb")), sys);
    // Saving also refreshes the rules in memory: the added name follows the two of the system
    // library under a single TLabel entry.
    EXPECT_EQ(ClassLibraryVCL.List(1).Values("TLabel"), "Caption,Hint,AccessibleName");
}

// A disk that refuses writes: the message names the file, the dialog
// stays open and modified, and the rules in memory stay as they were.
TEST_F(ClassLibManDialog, FailedSaveKeepsTheDialogOpen)
{
    // Memory gets a content that differs from the files on purpose. The trees hold TEdit with
    // Text, so its absence from memory after the failed save proves that the rules were not
    // replaced.
    ClassLibraryVCL.Clear();
    ClassLibraryVCL.AddEntries(nullptr, 1, "Caption", "TButton");
    TClassLibManager m;
    TfrmClassLibMan d(S, m, false);
    d.LoadLibraries(0);
    Open(d);
    Focus(d, 1, "TButton");
    QTest::mouseClick(d.btnAddClass, Qt::LeftButton);
    ASSERT_TRUE(QApplication::focusWidget());
    // Escape ends only the name edit; the new class stays under its default name and counts as a
    // change.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an ordinary error that the dialog can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit none = old;
    // Only the soft limit drops to 0; the hard limit stays, so the process may raise the soft one
    // again.
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
    // The limit holds for the whole process, so it is lifted right after the click, before any
    // check can fail and write output.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(m.Modified);
    EXPECT_TRUE(d.LastMessage.contains(Templates.filePath("cprops.zlb"))) << d.LastMessage.toStdString();
    EXPECT_EQ(ClassLibraryVCL.List(1).Values("TButton"), "Caption");
    EXPECT_FALSE(ClassLibraryVCL.List(1).Values("TEdit").contains("Text"));
    EXPECT_EQ(Shown(d, 1).filter("TNewClass").size(), 1);
}

// Every rule of a library deleted: after OK and a new dialog, they are gone.
TEST_F(ClassLibManDialog, DeletedRulesStayGone)
{
    // Round 0 deletes the rules and accepts; round 1 opens a second dialog on the reloaded files
    // and only looks.
    for (int round = 0; round < 2; ++round) {
        TClassLibManager m;
        TfrmClassLibMan d(S, m, false);
        d.LoadLibraries(0);
        Open(d);
        if (round == 1) {
            EXPECT_TRUE(Shown(d, 1).filter("TEdit").isEmpty());
            EXPECT_TRUE(Shown(d, 3).isEmpty());
            break;
        }
        // Removing the class row takes its rules with it.
        Focus(d, 1, "TEdit");
        QTest::mouseClick(d.btnRemove, Qt::LeftButton);
        d.pcLibs->setCurrentIndex(3);
        Focus(d, 3, "TfrmBase");
        QTest::mouseClick(d.btnRemove, Qt::LeftButton);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        Reload();
    }
    TMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(Templates.filePath("mine.zlb")));
    // Only platform 0 was edited, so the FMX section of the same file must keep its TEdit entry.
    EXPECT_EQ(ini.ReadString("FMX.class.properties", "TEdit"), "Text");
}

TEST_F(ClassLibManDialog, SearchKeysAndPlatform)
{
    TClassLibManager m;
    TfrmClassLibMan d(S, m, false);
    d.LoadLibraries(0);
    Open(d);
    QTest::keyClick(d.TreeOf(1), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), d.edSearch);
    QTest::keyClicks(d.edSearch, "edit");
    // All ten rows are still there, as typing only starts a delay before the search is applied.
    EXPECT_EQ(Shown(d, 1).size(), 10) << "not before 300 ms";
    QTest::qWait(400);
    // The search ignores case and keeps the rules below a matching class, though "Text" itself
    // does not contain "edit".
    EXPECT_EQ(Shown(d, 1), (QStringList{"TEdit@mine", "  Text", "  TextHint"}));
    d.edSearch->setText("nothing here");
    QTest::qWait(400);
    // Without a match, the "*" class and its rule are what remains; the search above, which had
    // one, hides them.
    EXPECT_EQ(Shown(d, 1), (QStringList{"*", "  Hint"}));
    // Escape clears the search at once, then moves to the tree.
    QTest::keyClick(d.edSearch, Qt::Key_Escape);
    EXPECT_TRUE(d.edSearch->text().isEmpty());
    EXPECT_EQ(Shown(d, 1).size(), 10);
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(d.edSearch, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), d.TreeOf(1));
    // Ctrl+Tab and Ctrl+Shift+Tab walk the tabs round.
    QTest::keyClick(d.TreeOf(1), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d.pcLibs->currentIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    // Two steps back from tab 1 go to 0 and then round to 3.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(d.pcLibs->currentIndex(), 3);
    // An incremental search in a tree shows its text.
    d.pcLibs->setCurrentIndex(2); // ignored classes
    d.TreeOf(0)->setFocus();
    QTest::keyClicks(d.TreeOf(0), "tt");
    EXPECT_EQ(d.lbStatus->text(), "Searching for: tt");

    // A new platform saves the pending changes of the old one first.
    QTest::mouseClick(d.btnAddClass, Qt::LeftButton);
    ASSERT_TRUE(QApplication::focusWidget());
    // Leaves TNewClass as an unsaved change for the switch of platform to write.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    d.cbPlatform->setCurrentIndex(1);
    TMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(Templates.filePath("cprops.zlb")));
    EXPECT_TRUE(ini.ValueExists("VCL.skip.classes", "TNewClass"));
    // The second platform has its own rules: here TEdit has Text but no TextHint.
    EXPECT_EQ(Shown(d, 1), (QStringList{"TEdit@mine", "  Text"}));
}

// The unknown-properties mode, fed the lines of a Lazarus form.
TEST_F(ClassLibManDialog, UnknownPropertiesResults)
{
    TFormLines all;
    QString formClass, error;
    ASSERT_TRUE(FormTextToLines(ReadAll(ZEL_TEST_DATA "/importexport/formimport/ordinary.lfm"), all, formClass,
                                error))
        << error.toStdString();
    TClassLibManPrompt prompt(S);
    // The prompt is global, so the previous one is put back at the end of the test, before this
    // local object goes away.
    IUnknownPropsPrompt *previous = SetUnknownPropsPrompt(&prompt);
    struct TCase
    {
        const char *Name;
        int Expected;
    };
    for (const TCase &c : {TCase{"save", kUnknownPropsSaved}, TCase{"ignore all", kUnknownPropsIgnoreAll},
                           TCase{"ignore", kUnknownPropsCancel}}) {
        SCOPED_TRACE(c.Name);
        QString shownForm, okText;
        bool panel = false, platformEnabled = true;
        // Must be queued before the call below, which blocks in the modal dialog. The timer fires
        // inside that dialog's event loop, reads the widgets and presses the button that ends it.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<TfrmClassLibMan *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            // Copied into locals, because the checks run after the call has returned and the
            // dialog is closed.
            shownForm = d->lbForm->text();
            panel = d->pnlUnknown->isVisible();
            platformEnabled = d->cbPlatform->isEnabled();
            okText = d->btnCancel->text();
            if (c.Expected == kUnknownPropsSaved) {
                d->pcLibs->setCurrentIndex(1); // ignored properties
                QTest::mouseClick(d->btnAddAll, Qt::LeftButton);
                QTest::mouseClick(d->btnOK, Qt::LeftButton);
            } else if (c.Expected == kUnknownPropsIgnoreAll) {
                QTest::mouseClick(d->btnIgnoreAll, Qt::LeftButton);
            } else {
                QTest::mouseClick(d->btnCancel, Qt::LeftButton);
            }
        });
        // Each case gets a fresh copy, so that whatever the call does to its lines cannot reach
        // the next case.
        TFormLines lines = all;
        TErrorList errors;
        EXPECT_EQ(ShowUnknownProperties(lines, formClass, "TForm", "/src/ordinary.lfm", S, 2, errors), c.Expected);
        EXPECT_TRUE(errors.IsEmpty()) << errors.Text().toStdString();
        EXPECT_EQ(shownForm, formClass + " (/src/ordinary.lfm)");
        EXPECT_TRUE(panel);
        EXPECT_FALSE(platformEnabled);
        EXPECT_EQ(okText, MsgDlgButtonText(TMsgDlgBtn::mbIgnore));
        if (c.Expected == kUnknownPropsSaved) {
            TMemIniFile ini;
            ASSERT_TRUE(ini.LoadFromFile(Templates.filePath("cprops.zlb")));
            // The form's own properties are filed under its base class TForm, not under the form's
            // class name.
            EXPECT_TRUE(ini.ValueExists("VCL.skip.properties", "TForm"));
            EXPECT_TRUE(ini.ReadString("VCL.skip.properties", "TEdit").contains("TextHint"));
            // The next case starts from the libraries just written.
            Reload();
        }
    }
    SetUnknownPropsPrompt(previous);
}

TEST(ExportNameFilters, PairsBecomeQtFilters)
{
    // Labels and patterns alternate between the bars. "All files (*.*)" loses its bracketed
    // pattern and "*.*" becomes "*"; "*.txt;*.text" turns into a list separated by a space.
    EXPECT_EQ(ExportNameFilters("CSV files|*.csv|All files (*.*)|*.*|Text|*.txt;*.text"),
              (QStringList{"CSV files (*.csv)", "All files (*)", "Text (*.txt *.text)"}));
}

// The Library column's combo editor, Cancel with a search text, and the
// unknown tree's focus carried to the rule trees.
TEST_F(ClassLibManDialog, LibraryComboCancelAndLinkedFocus)
{
    TClassLibManager m;
    m.LoadLibraries(S, 0);
    TFormLines lines{{"TLabel|L.Layout=x", dpkString}, {"TEdit|E.Alignment=y", dpkString}};
    // Needs the libraries loaded above. Each line reads class, bar, property path, equals sign,
    // value.
    m.FillUnknownProperties(lines, "TForm1", "TForm");
    TfrmClassLibMan d(S, m, true);
    d.LoadTreesOnly();
    Open(d);

    // The unknown TEdit focuses TEdit in the known tree.
    TVirtualTreeBase *unknown = d.vstUnknown->Tree();
    // Puts the focus elsewhere first, so that finding it on TEdit below can only come from the
    // link between the trees.
    Focus(d, 1, "TButton");
    // Index 1 is the second top-level node, TEdit; the nodes keep the order of the lines.
    unknown->SetFocusedNode(unknown->ChildAt(NoNode, 1));
    EXPECT_EQ(d.TreeOf(1)->TreeModel()->OnGetText(d.TreeOf(1)->Tree()->Node(d.TreeOf(1)->Tree()->FocusedNode()), 0),
              "TEdit");

    // The library of TEdit through the combo: a system name is refused, a
    // new one offered from then on.
    for (const auto &[typed, expected] : std::vector<std::pair<QString, QString>>{{"SYS", "mine"}, {"other", "other"}}) {
        Focus(d, 1, "TEdit");
        TClassLibTreeView *view = d.TreeOf(1);
        view->setFocus();
        view->edit(view->TreeModel()->IndexOf(view->Tree()->FocusedNode(), 1));
        auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
        // An editable combo box hands the focus to its inner line edit, so the parent is tried as
        // well.
        if (!combo && QApplication::focusWidget())
            combo = qobject_cast<QComboBox *>(QApplication::focusWidget()->parentWidget());
        ASSERT_TRUE(combo);
        EXPECT_TRUE(combo->findText("mine") >= 0);
        combo->setCurrentText(typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(Shown(d, 1).filter("TEdit@").value(0), "TEdit@" + expected) << typed.toStdString();
    }
    EXPECT_TRUE(m.OfferedNames.contains("other"));

    // Cancel with a search text clears the search; the next one closes.
    d.edSearch->setText("edit");
    // Applies the search at once instead of waiting for the typing delay.
    d.ApplySearch();
    QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.edSearch->text().isEmpty());
    QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), kUnknownPropsCancel);
}
