// The project and language-file properties dialogs, the about box and the
// report viewer driven through their widgets.
#include "editing/ui/About.h"
#include "editing/ui/PRJFile.h"
#include "editing/ui/Reports.h"
#include "editing/ui/ZELFile.h"
#include "tests/core_ui/test_app.h"

#include "core/GlobalDefs.h"
#include "core/LangConsts.h"
#include "platform/dialogs/FileDialogs.h"

#include <QDir>
#include <QFileInfo>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// These tests type, click and press keys in the dialogs, then check both the widgets and the
// records the caller gets back. A call that runs a modal dialog blocks, so a test first queues its
// steps with OnModal and only then makes the call; the steps finish by clicking OK or Cancel,
// which lets the call return. Other tests build a form on the stack and work on it directly. The
// language list LCNames is global, so the fixture swaps in four known languages and puts the old
// list back afterwards.
struct PropertyFormsTest : ::testing::Test
{
    // Taken before SetUp clears the global list and written back in TearDown, so tests that run
    // later in the same process find the list unchanged.
    TStringList SavedNames;
    // googletest makes a new fixture object for each test, so every test starts with its own empty
    // folder, removed when the fixture goes.
    QTemporaryDir Dir;
    void SetUp() override
    {
        TestApp();
        SavedNames.Assign(LCNames);
        LCNames.Clear();
        // Each line is code=name. The project dialog lists an entry as "Hebrew (he)", and the
        // language file dialog finds the name "Hebrew" from the code "he".
        LCNames.SetText("de=German\r\nen=English\r\nhe=Hebrew\r\nfr=French");
    }
    void TearDown() override { LCNames.Assign(SavedNames); }
    // Only joins strings, so a test can name files and folders that do not exist yet.
    QString Path(const QString &name) const { return Dir.path() + u'/' + name; }
};

// Runs body on the modal dialog as soon as it shows.
template <class TForm> void OnModal(std::function<void(TForm &)> body)
{
    // A zero timer fires once an event loop runs, and here that is the loop of the modal dialog,
    // so OnModal has to come before the call that opens it. The body is copied into the lambda
    // because OnModal has returned by then; locals it captures by reference are still alive, as
    // the test is waiting inside the dialog call.
    QTimer::singleShot(0, [body] {
        auto *form = qobject_cast<TForm *>(QApplication::activeModalWidget());
        // ASSERT_NE leaves only this lambda, so the body is skipped and never gets a null form.
        ASSERT_NE(form, nullptr);
        body(*form);
    });
}

// Selecting everything makes the typed text replace the old one. The keys arrive one at a time, so
// filters and enabling rules run after each character, which a single setText would not exercise.
void Type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QList<QString> Entries(const QListWidget *list)
{
    QList<QString> r;
    for (int i = 0; i < list->count(); ++i)
        r << list->item(i)->text();
    return r;
}

} // namespace

TEST_F(PropertyFormsTest, NewProjectChoosesNameFileAndLanguages)
{
    TProjectInfo project;
    project.Version = "1.0";
    TStringList langs;
    // Both start as the opposite of what is expected, so the checks after the dialog fail if the
    // body never ran.
    bool okAtStart = true, okAfterName = true;
    OnModal<TfrmPRJFile>([&](TfrmPRJFile &f) {
        okAtStart = f.btnOK->isEnabled();
        EXPECT_EQ(f.lbTitle->text(), STR_UNTITLED);
        // The colon and the question mark are dropped while typing, so "My:App?" leaves "MyApp",
        // and the title label follows the cleaned text.
        Type(f.edName, "My:App?");
        EXPECT_EQ(f.edName->text(), "MyApp") << "forbidden characters go at once";
        EXPECT_EQ(f.lbTitle->text(), "MyApp");
        okAfterName = f.btnOK->isEnabled();
        // The folder "sub" does not exist at this point. Naming a file in it is enough to enable
        // OK, and the last check of the test finds the folder made.
        Type(f.edFile, Path("sub/MyApp.zpj"));
        EXPECT_TRUE(f.btnOK->isEnabled());
        f.ptMain->setCurrentIndex(1);
        // The row is looked up by its text, so the test does not depend on the order of the list.
        // The cast is there because indexOf returns a qsizetype in Qt 6 while item() takes an int.
        f.lbLangsAvail->item(int(Entries(f.lbLangsAvail).indexOf("Hebrew (he)")))->setSelected(true);
        // Adding moves the entry from the available list to the chosen one, so the same language
        // cannot be added twice.
        QTest::mouseClick(f.sbLAdd, Qt::LeftButton);
        EXPECT_EQ(Entries(f.lbLangs), QList<QString>({"Hebrew (he)"}));
        EXPECT_FALSE(Entries(f.lbLangsAvail).contains("Hebrew (he)"));
        // The line break is turned into a space on the way to the record: "one\ntwo" is stored as
        // "one two".
        f.mDescr->setPlainText("one\ntwo");
        QTest::mouseClick(f.btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(EditProjectInfo(project, langs));
    EXPECT_FALSE(okAtStart);
    EXPECT_FALSE(okAfterName) << "OK needs the file too";
    EXPECT_EQ(project.Title, "MyApp");
    EXPECT_EQ(project.FileName, Path("sub/MyApp.zpj"));
    EXPECT_EQ(project.Description, "one two");
    // The caller gets code=name lines, not the text on screen: "Hebrew (he)" comes back as
    // "he=Hebrew".
    EXPECT_EQ(langs.Text(), "he=Hebrew\r\n");
    EXPECT_TRUE(QFileInfo(Path("sub")).isDir()) << "closing made the project's folder";
}

TEST_F(PropertyFormsTest, OpenProjectShowsFileAndLanguagesReadOnlyAndCancelKeepsTheRecord)
{
    TProjectInfo project;
    project.Title = "Demo";
    project.FileName = Path("Demo.zpj");
    project.Author = "Me";
    project.DefaultLangCode = "de";
    TStringList langs;
    langs.SetText("de=German\r\nen=English");
    // Cancel has to go first. It leaves "Me" and "de" in the record for the OK round, whereas an
    // OK round in front would already have changed them to "Someone" and "en".
    for (const bool ok : {false, true}) {
        OnModal<TfrmPRJFile>([ok](TfrmPRJFile &f) {
            EXPECT_TRUE(f.edName->isReadOnly());
            EXPECT_TRUE(f.edFile->isReadOnly());
            EXPECT_TRUE(f.sbFile->isHidden());
            EXPECT_TRUE(f.lbLangsAvail->isHidden());
            EXPECT_TRUE(f.sbLAdd->isHidden());
            EXPECT_TRUE(f.btnOK->isEnabled());
            EXPECT_EQ(f.lbTitle->text(), "Demo");
            EXPECT_EQ(f.cbLC->currentText(), "German (de)");
            // Ctrl+Tab walks the pages and wraps around.
            for (int page : {1, 2, 3, 0}) {
                // From page 0 the steps lead to 1, 2 and 3, and the fourth goes back to 0.
                QTest::keyClick(f.edVersion, Qt::Key_Tab, Qt::ControlModifier);
                EXPECT_EQ(f.ptMain->currentIndex(), page);
            }
            // Qt reports Shift+Tab as Key_Backtab. Stepping back from page 0 wraps to the last
            // page, 3.
            QTest::keyClick(f.btnOK, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(f.ptMain->currentIndex(), 3);
            f.ptMain->setCurrentIndex(0);
            f.mDescr->setFocus();
            QTest::keyClick(f.mDescr, Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(f.ptMain->currentIndex(), 0) << "not while the description has the focus";
            Type(f.edAuthor, "Someone");
            // Row 1 is English, the second line of langs, so accepting turns the default code from
            // "de" into "en".
            f.cbLC->setCurrentIndex(1);
            QTest::mouseClick(ok ? f.btnOK : f.btnCancel, Qt::LeftButton);
        });
        EXPECT_EQ(EditProjectInfo(project, langs), ok);
        EXPECT_EQ(project.Author, ok ? "Someone" : "Me");
        EXPECT_EQ(project.DefaultLangCode, ok ? "en" : "de");
        EXPECT_EQ(project.FileName, Path("Demo.zpj"));
        EXPECT_EQ(langs.Text(), "de=German\r\nen=English\r\n");
    }
}

TEST_F(PropertyFormsTest, TranslatorEditionHidesTheSourceSideOptionsAndKeepsTheirValues)
{
    TProjectInfo project;
    // These three belong to options the translator edition hides. They must come through Apply
    // unchanged, or accepting the dialog would wipe settings the user never saw.
    project.ConstsFile = "/src/Consts.pas";
    project.ZipFiles = true;
    project.ExecAfterSave = "make";
    for (const bool isNew : {false, true}) {
        project.FileName = isNew ? QString() : Path("p.zpj");
        // Using the model directly, without EditProjectInfo, lets the test show the form without a
        // nested event loop and call Apply without closing it.
        TProjectInfoModel model(project, {}, LCNames);
        TfrmPRJFile f(model, true);
        f.show();
        // isHidden() is true only for a widget that was hidden itself. A widget that merely sits
        // on a tab page not in front is not visible but not hidden either, so isVisible() would
        // prove nothing here.
        for (QWidget *w : std::initializer_list<QWidget *>{f.edConstFile, f.sbConstFile, f.cbLCode, f.cbCUtf8,
                                                           f.mLocations, f.sbAddLoc, f.cbZipOnSave})
            EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
        EXPECT_FALSE(f.ptMain->isTabVisible(3));
        EXPECT_EQ(f.cbPlatform->isHidden(), !isNew) << "a new project still chooses its platform";
        // With page 3 hidden, page 2 is the last one left, so the next step has to land on 0.
        f.ptMain->setCurrentIndex(2);
        QTest::keyClick(f.btnOK, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(f.ptMain->currentIndex(), 0) << "the hidden page is skipped";
        // Apply fills a fresh record, so the values checked below can only have come through the
        // model.
        TProjectInfo out;
        TStringList langs;
        model.Apply(out, langs);
        EXPECT_EQ(out.ConstsFile, "/src/Consts.pas");
        EXPECT_TRUE(out.ZipFiles);
        EXPECT_EQ(out.ExecAfterSave, "make");
    }
}

TEST_F(PropertyFormsTest, BrowsingForTheProjectFileAddsTheExtensionAndTheName)
{
    TScriptedFileDialogs dialogs;
    // Declared after dialogs and so destroyed before it, which keeps the scope from outliving the
    // object it points to.
    TFileDialogsScope scope(&dialogs);
    // The answer is queued before the click. The path has no extension, so the form has to add
    // ".zpj", and the empty name field is filled with "demo".
    dialogs.Answer(true, {Path("demo")});
    TProjectInfo project;
    TProjectInfoModel model(project, {}, LCNames);
    TfrmPRJFile f(model);
    f.sbFileClick();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Title, f.windowTitle() + " - File:");
    EXPECT_TRUE(dialogs.Shown[0].Save);
    EXPECT_EQ(f.edFile->text(), Path("demo.zpj"));
    EXPECT_EQ(f.edName->text(), "demo");
    EXPECT_TRUE(f.btnOK->isEnabled());
}

TEST_F(PropertyFormsTest, LanguageFileDialogFillsNameAndReadingOrderFromTheCode)
{
    TLangFileInfo info;
    info.FileID = "Main";
    OnModal<TfrmZELFile>([](TfrmZELFile &f) {
        EXPECT_TRUE(f.cbLC->isEnabled());
        EXPECT_TRUE(f.cbIsUser->isEnabled());
        EXPECT_FALSE(f.btnOK->isEnabled());
        Type(f.edName, "Ma/in");
        EXPECT_EQ(f.edName->text(), "Main");
        f.cbLC->setCurrentIndex(f.cbLC->findText("he"));
        // setCurrentIndex does not emit activated(), which Qt sends only when the user picks an
        // entry, so the test calls the handler itself.
        f.cbLCSelect(f.cbLC->currentIndex());
        EXPECT_EQ(f.edLName->text(), "Hebrew");
        EXPECT_TRUE(f.cbRightToLeft->isChecked());
        // Going from Hebrew to German shows that a new code replaces the name filled in before and
        // clears the right-to-left box again.
        f.cbLC->setCurrentIndex(f.cbLC->findText("de"));
        f.cbLCSelect(f.cbLC->currentIndex());
        EXPECT_EQ(f.edLName->text(), "German");
        EXPECT_FALSE(f.cbRightToLeft->isChecked());
        EXPECT_TRUE(f.btnOK->isEnabled());
        QTest::mouseClick(f.btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(EditLangFileInfo(info, true));
    EXPECT_EQ(info.LangCode, "de");
    EXPECT_EQ(info.LangName, "German");
    EXPECT_FALSE(info.BiDiRTL);

    info.FileName = Path("Main.de.lng");
    info.FileRelativePath = "Main.de.lng";
    OnModal<TfrmZELFile>([](TfrmZELFile &f) {
        EXPECT_FALSE(f.cbLC->isEnabled()) << "an existing file keeps its code";
        EXPECT_FALSE(f.cbIsUser->isEnabled());
        EXPECT_EQ(f.lbTitle->text(), "Main");
        EXPECT_EQ(f.lbTitleHint->text(), "Main.de.lng");
        Type(f.edLName, "Deutsch");
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(EditLangFileInfo(info, false));
    EXPECT_EQ(info.LangName, "German") << "Cancel writes nothing back";
}

TEST_F(PropertyFormsTest, AboutBoxClosesOnAClickTheSplashDoesNot)
{
    for (const bool splash : {true, false}) {
        TfrmRAAbout f(splash);
        f.ShowBuildInfo();
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        EXPECT_EQ(f.lbNotice->isVisible(), !splash);
        EXPECT_EQ(f.sbOK->isVisible(), !splash);
        f.ShowProgressMessage("Loading");
        EXPECT_TRUE(f.lbMessage->isVisible());
        f.ShowProgressMessage("");
        EXPECT_FALSE(f.lbMessage->isVisible());
        // The click lands on a label, not on the button: the plain about box closes even so, and
        // the splash stays.
        QTest::mouseClick(f.lbBuild, Qt::LeftButton);
        EXPECT_EQ(f.isVisible(), splash) << "splash " << splash;
        if (splash) {
            QTest::keyClick(&f, Qt::Key_Escape);
            EXPECT_TRUE(f.isVisible());
        }
    }
}

TEST_F(PropertyFormsTest, ReportViewerPrintsAndSavesOnlyHtml)
{
    const QByteArray html = "<!DOCTYPE html><html><head><title>Counts</title></head><body><p>3 left</p></body></html>";
    // The contents decide, not the extension: "report.dat" counts as HTML despite its leading
    // blanks, while "plain.txt" holds a tag but is no HTML document and gets the caption "Report".
    const struct { const char *name; QByteArray bytes; bool isHtml; const char *caption; } cases[] = {
        {"r.html", html, true, "Counts"},
        {"report.dat", "  <html><head><title>T2</title></head></html>", true, "T2"},
        {"plain.txt", "just <b>text</b>", false, "Report"}};
    for (const auto &c : cases) {
        QFile f(Path(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        TScriptedFileDialogs dialogs;
        TFileDialogsScope scope(&dialogs);
        // The answer is queued for the text file too, where it must stay unused: no dialog is
        // shown and no file appears.
        dialogs.Answer(true, {Path(QStringLiteral("saved-") + c.name)});
        TfrmReports viewer;
        viewer.Address = QUrl::fromLocalFile(Path(c.name)).toString();
        viewer.Navigate();
        EXPECT_EQ(viewer.IsHtmlDocument(), c.isHtml) << c.name;
        EXPECT_EQ(viewer.windowTitle(), c.caption);
        viewer.acSave->trigger();
        EXPECT_EQ(dialogs.Shown.size(), c.isHtml ? 1u : 0u) << c.name;
        QFile saved(Path(QStringLiteral("saved-") + c.name));
        EXPECT_EQ(saved.exists(), c.isHtml);
        if (c.isHtml) {
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_EQ(saved.readAll(), c.bytes) << "the report is saved as it was written";
        } else {
            EXPECT_TRUE(viewer.wbReport->toPlainText().contains("<b>")) << "a text file is shown as text";
        }
    }
    // A folder is not read.
    QDir().mkpath(Path("dir.html"));
    // A name ending in ".html" is not enough. The viewer reports no document and puts a message in
    // the status label. The address is a plain path here, not a file URL as above.
    TfrmReports viewer;
    viewer.Address = Path("dir.html");
    viewer.Navigate();
    EXPECT_FALSE(viewer.IsHtmlDocument());
    EXPECT_FALSE(viewer.lbStatus->text().trimmed().isEmpty());
}
