// The items grid and its commands in the editor's window: edit on type,
// the Edit menu's keys, the item dialog, the clipboard with form text,
// the find dialog, the constants unit written on save, the project panel,
// the tags and libraries commands.
#include "editor_window_fixture.h"
#include "MainWindowItems.h"
#include "ProgramMain.h"
#include "ProjectDialogs.h"

#include "core/LangFiles.h"
#include "editing/Clipboard.h"
#include "editing/ui/FindTextDialog.h"
#include "editing/ui/ItemDialogForm.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Shared by the item tests below. Rows are looked up by ID at every call and no handles are
// cached, so the helpers still work after commands that add rows.
struct ItemsFixture : WindowFixture
{
    TMainState &S() const { return W->State(); }
    // Scans the top level only and compares IDs exactly. The first match wins, and NoNode, which
    // tests as false, comes back when no row has the ID.
    TNodeHandle Row(const QString &id) const
    {
        for (TVTNode *n : S().vstLangs.RootNode()->Children())
            if (TVirtualTree<TLangItem>::DataOf(n).ID == id)
                return n->Handle();
        return NoNode;
    }
    // Columns count as in the grid: 0 is the ID and languages start at 1, so column 2 reads
    // Values[1]. Pass 1 or more. An unknown ID or a column past the last value gives an empty
    // string, so a check for emptiness alone does not prove that the row exists.
    QString Value(const QString &id, int column) const
    {
        const TLangItem *item = S().vstLangs.Data(Row(id));
        return item && size_t(column) <= item->Values.size() ? item->Values[size_t(column - 1)].Text : QString();
    }
    // Focuses and selects the one row, at column, and the grid.
    void FocusCell(const QString &id, int column)
    {
        const TNodeHandle row = Row(id);
        // A fatal assertion in a helper leaves only the helper. The calling test is marked failed
        // but runs on with the focus where it was.
        ASSERT_TRUE(row);
        S().vstLangs.ClearSelection();
        S().vstLangs.SetFocusedNode(row);
        S().vstLangs.SetSelected(row, true);
        S().vstLangs.SetFocusedColumn(column);
        // The state tree has its own focus and selection, set above; the Qt view gets the same
        // cell as its current index, so that keys sent to the widget and commands working on the
        // tree mean the same cell.
        W->vstLangs->setCurrentIndex(W->vstLangs->TreeModel()->IndexOf(row, column));
        W->vstLangs->setFocus();
        W->activateWindow();
        // Lets the window's activation and focus events arrive before the caller sends keys.
        QApplication::processEvents();
    }
    // Looks only at the Edit menu's direct entries, not inside sub-menus. Several callers use the
    // result without a check, so a renamed action crashes them instead of failing an expectation.
    QAction *EditAction(const char *name) const
    {
        for (QAction *a : W->miEdit->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    }
};

} // namespace

TEST_F(ItemsFixture, EditOnTypeFromTheOptionsMenuAndTheItemDialogOnDoubleClick)
{
    Start({Demo});
    ASSERT_EQ(GridRows(), 28);
    // Off: typing searches the IDs.
    W->miEditOnType->setChecked(true);
    // trigger() toggles a checkable action and runs its handler. Checking it first makes the
    // result off, whatever the option was at the start.
    W->miEditOnType->trigger();
    ASSERT_FALSE(W->vstLangs->EditOnType());
    FocusCell("SUntitled", 0);
    // Column 0 is focused, so the keys are matched against IDs. The F is needed: "SNot" also
    // begins SNoteSaved, and only "SNotF" singles out SNotFound.
    QTest::keyClicks(W->vstLangs, "SNotF");
    EXPECT_EQ(S().vstLangs.FocusedNode(), Row("SNotFound"));
    EXPECT_EQ(W->vstLangs->CellEditor(), nullptr);

    // On: a typed key opens the in-place editor with the key.
    W->miEditOnType->trigger();
    ASSERT_TRUE(W->vstLangs->EditOnType());
    EXPECT_TRUE(W->Options().EditOnType);
    FocusCell("SUntitled", 2);
    QTest::keyClick(W->vstLangs, 'x');
    auto *editor = qobject_cast<QLineEdit *>(W->vstLangs->CellEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "x");
    // While the editor runs, the row commands are off: Insert adds nothing.
    EXPECT_FALSE(EditAction("acInsert")->isEnabled());
    // A safeguard: if Insert did open a modal dialog, its own event loop would run this timer and
    // close it, so the test would fail on the row count instead of hanging.
    QTimer::singleShot(0, [] {
        if (QWidget *d = QApplication::activeModalWidget())
            d->close();
    });
    QTest::keyClick(editor, Qt::Key_Insert);
    EXPECT_EQ(S().vstLangs.RootNodeCount(), 28);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor may go away only once events are processed, so this polls instead of checking
    // once.
    QTRY_VERIFY(!W->vstLangs->CellEditor());
    EXPECT_EQ(Value("SUntitled", 2), "x");
    EXPECT_EQ(W->windowTitle(), "Demo* - ZelSuite");

    // A value with line breaks goes to the item dialog, which writes back.
    FocusCell("SLines", 2);
    bool seen = false;
    // Set up before the double click, because a modal dialog keeps control until it is closed. If
    // another widget or none is active, seen stays false and the wait below fails.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TfrmLngItem *>(QApplication::activeModalWidget());
        if (!d)
            return;
        seen = true;
        d->mValue->setPlainText("Eins\nZwei");
        d->OkClick();
    });
    // visualRect gives viewport coordinates, so the click has to go to the viewport and not to the
    // view itself.
    const QRect cell = W->vstLangs->visualRect(W->vstLangs->TreeModel()->IndexOf(Row("SLines"), 2));
    QTest::mouseDClick(W->vstLangs->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_VERIFY_WITH_TIMEOUT(seen, 2000);
    // The stored text holds a backslash and an n, not a real line break: the dialog's two lines
    // are escaped on the way back.
    EXPECT_EQ(Value("SLines", 2), "Eins\\nZwei");
}

TEST_F(ItemsFixture, EditMenuKeysCopyClearPasteAndDuplicateOnTheGrid)
{
    Start({Demo});
    for (const char *name : {"acInsert", "acEdit", "acDuplicate", "acDelete", "acClear", "acCut", "acCopy",
                             "acPaste", "acPasteByIDs", "acSearch", "acReplace", "acSearchNext"})
        EXPECT_NE(EditAction(name), nullptr) << name;
    // The grid's context menu holds the row commands.
    QMenu *pum = W->findChild<QMenu *>("pumLangs");
    ASSERT_NE(pum, nullptr);
    EXPECT_TRUE(pum->actions().contains(EditAction("acDuplicate")));

    FocusCell("SNoteSaved", 2);
    EXPECT_TRUE(EditAction("acCopy")->isEnabled());
    QTest::keyClick(W->vstLangs, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(TClipboardCommands::ZelDataMarker)) << copied.toStdString();
    EXPECT_TRUE(copied.contains("SNoteSaved")) << copied.toStdString();

    // Plain Delete empties the focused value and keeps the row. The count of 29 after the
    // duplicate below confirms it: 28 rows plus one copy.
    QTest::keyClick(W->vstLangs, Qt::Key_Delete);
    EXPECT_TRUE(Value("SNoteSaved", 2).isEmpty());
    QTest::keyClick(W->vstLangs, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Value("SNoteSaved", 2), "Die Notiz wurde gespeichert.");

    QTest::keyClick(W->vstLangs, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(GridRows(), 29);
    EXPECT_TRUE(Row("SNoteSaved1") || Row("SNoteSaved2")) << "a copy under a free ID";

    // Ctrl+Delete in a side list is not the grid's delete.
    W->vstTags->setFocus();
    QTest::keyClick(W->vstTags, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(GridRows(), 29);
}

TEST_F(ItemsFixture, TemplatesInstalledAndPastedFormTextReadWholeBeforeAnyRowChanges)
{
    // The templates beside the program reach the user's folder; a file the
    // user has stays as it is.
    const QString templates = AppSettings.Folders.TemplatesFolder;
    ASSERT_TRUE(QDir().mkpath(templates));
    {
        // The inner block closes the file, which flushes it to disk before InstallTemplates looks
        // at the folder.
        QFile mine(templates + "zelLangIDs.inc");
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("mine");
    }
    QDir().mkpath(AppInfo.ExeFolder + "templates");
    // QFile::copy refuses to overwrite, so these assertions also require that the program's
    // templates folder does not hold the files yet.
    for (const char *f : {"stdclasses.zlb", "syszlb.lst", "zelLangMan.pas", "zelLangIDs.inc"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZEL_SOURCE_DIR "/templates/") + f,
                                AppInfo.ExeFolder + "templates/" + f));
    InstallTemplates();
    EXPECT_EQ(ReadBytes(templates + "zelLangIDs.inc"), "mine");
    EXPECT_EQ(ReadBytes(templates + "stdclasses.zlb"), ReadBytes(ZEL_SOURCE_DIR "/templates/stdclasses.zlb"));

    Start({Demo});
    ASSERT_EQ(W->vstLib->TreeModel()->rowCount(), 1);
    EXPECT_EQ(W->vstLib->TreeModel()->index(0, 0).data().toString(), "Standard Class Library");
    W->miSolveUnknownProps->setChecked(false);
    W->MenuToOptions();
    const QString before = Value("TfrmMain.Self.Caption", 1);
    ASSERT_FALSE(before.isEmpty());
    FocusCell("SNoteSaved", 1);

    // A form that breaks off in its middle: nothing changes, the error is shown.
    QApplication::clipboard()->setText("object miFile: TMenuItem\r\n  Caption = 'Broken\r\nend\r\n");
    // Answers are queued before the paste that uses them: first the form to paste into, then the
    // OK for the error message. The quote after Broken is never closed, which makes the text
    // unreadable.
    Prompts.Answer(mrOk, "TfrmMain");
    Prompts.Answer(mrOk);
    const TNodeHandle pasted = W->Items().Clipboard.acPasteExecute();
    EXPECT_FALSE(pasted);
    EXPECT_EQ(GridRows(), 28);
    EXPECT_EQ(W->windowTitle(), "Demo - ZelSuite");
    bool errorShown = false;
    for (const auto &a : Prompts.Asked)
        errorShown = errorShown || (a.kind == "message" && a.text.contains("line"));
    EXPECT_TRUE(errorShown);

    // A readable one goes through the form import into the chosen form.
    Prompts.Asked.clear();
    QApplication::clipboard()->setText("object miAbout: TMenuItem\r\n  Caption = '&About'\r\nend\r\n");
    Prompts.Answer(mrOk, "TfrmMain");
    const TNodeHandle row = W->Items().Clipboard.acPasteExecute();
    ASSERT_TRUE(row);
    // The new ID is made of the chosen form, the object's name and the property: TfrmMain,
    // miAbout, Caption. The value lands in column 1, the first language.
    EXPECT_EQ(S().vstLangs.Data(row)->ID, "TfrmMain.miAbout.Caption");
    EXPECT_EQ(S().vstLangs.RootNodeCount(), 29);
    EXPECT_EQ(Value("TfrmMain.miAbout.Caption", 1), "&About");
    EXPECT_EQ(W->windowTitle(), "Demo* - ZelSuite");
}

TEST_F(ItemsFixture, FindDialogFromCtrlFAndFindNextWithF3)
{
    Start({Demo});
    FocusCell("SNoteSaved", 1);
    QTest::keyClick(W->vstLangs, Qt::Key_F, Qt::ControlModifier);
    // The dialog is not modal: keyClick has returned while it is open, so it can be driven
    // directly, without a timer.
    TfrmFindText *d = TfrmFindText::Instance(W->Items().Find);
    ASSERT_TRUE(d->isVisible());
    d->cbFind->setEditText("note");
    // With IDs left out, "note" has to be found in the texts; otherwise IDs such as SNoteSaved
    // would match as well.
    d->cbSearchInIDs->setChecked(false);
    QTest::mouseClick(d->sbOK, Qt::LeftButton);
    const TNodeHandle first = S().vstLangs.FocusedNode();
    EXPECT_NE(first, Row("SNoteSaved")) << "the search starts after the focused cell";
    ASSERT_TRUE(S().vstLangs.Data(first));
    // F3 is sent to the grid, so the focus is taken back from the dialog first.
    W->vstLangs->setFocus();
    QTest::keyClick(W->vstLangs, Qt::Key_F3);
    EXPECT_NE(S().vstLangs.FocusedNode(), first);
    d->hide();
}

TEST_F(ItemsFixture, SaveWritesTheConstantsUnitAndTheSidePanelsCommandsWork)
{
    Start({Demo});
    CurrentProject.ConstsFile = QStringLiteral("units/DemoConsts.pas");
    // The project's field was written directly, so the modified flag is set by hand. The title
    // without its star shows that saving cleared it.
    S().SetModified(true);
    W->acSave->trigger();
    EXPECT_TRUE(Prompts.Asked.empty()) << "no error on save";
    EXPECT_EQ(W->windowTitle(), "Demo - ZelSuite");
    const QByteArray unit = ReadBytes(Path("p/units/DemoConsts.pas"));
    EXPECT_TRUE(unit.contains("unit DemoConsts")) << unit.toStdString();
    EXPECT_TRUE(unit.contains("SNoteSaved"));

    // The tags list's menu adds a tag.
    QMenu *pum = W->findChild<QMenu *>("pumTags");
    ASSERT_NE(pum, nullptr);
    ASSERT_TRUE(pum->actions().contains(W->acAddTag));
    Prompts.Answer(mrOk, "reviewed");
    W->acAddTag->trigger();
    EXPECT_TRUE(S().FindTagNode("reviewed"));
    EXPECT_TRUE(W->acDelTag->isEnabled());

    // The project panel's tabs switch its pages.
    ASSERT_EQ(W->ptProject->Tabs().Count(), 5);
    EXPECT_EQ(W->ptProject->Tabs().Items(3).Caption(), "Tags");
    W->ptProject->SetTabIndex(4);
    EXPECT_TRUE(W->vstLib->isVisible());
    EXPECT_FALSE(W->vstTags->isVisible());
    W->findChild<QAction *>("miShowTags")->trigger();
    EXPECT_EQ(W->ptProject->TabIndex(), 3);
    EXPECT_TRUE(W->vstTags->isVisible());

    // The tag assignment sub-menu of the grid puts the new tag on the
    // selected items of the focused column.
    FocusCell("SNotFound", 2);
    QMenu *assign = W->findChild<QMenu *>("miTagAssign");
    ASSERT_NE(assign, nullptr);
    // Emitted by hand to have the menu prepared without popping it up, which would need closing
    // again.
    emit W->pumLangs->aboutToShow();
    // Searches afresh at each call, so no action pointer is kept across a second aboutToShow,
    // which may replace the entries.
    auto entry = [assign]() -> QAction * {
        for (QAction *a : assign->actions())
            if (a->text() == "reviewed")
                return a;
        return nullptr;
    };
    ASSERT_NE(entry(), nullptr);
    EXPECT_FALSE(entry()->isChecked());
    entry()->trigger();
    EXPECT_TRUE(S().ItemHasTag(S().vstLangs.Data(Row("SNotFound")), 2, false, "reviewed"));
    emit W->pumLangs->aboutToShow();
    ASSERT_NE(entry(), nullptr);
    EXPECT_TRUE(entry()->isChecked()) << "the entry shows the tag on the focused cell";

    QMenu *libs = W->findChild<QMenu *>("pumLib");
    ASSERT_NE(libs, nullptr);
    EXPECT_TRUE(libs->actions().contains(W->acInstLib));
}

TEST_F(ItemsFixture, LanguageFileDialogNeedsACodeAndWritesTheHeader)
{
    TQtLangFilePrompts prompts;
    TLangFileInfo info;
    info.FileID = "Demo";
    info.Version = "1.0";
    bool okWasOff = false;
    // EditLangFileInfo returns only after the dialog has closed, so the input is made from its
    // event loop. The OK state is read before the code is typed; a click on a button still
    // disabled would do nothing and leave the dialog open.
    QTimer::singleShot(0, [&] {
        QWidget *d = QApplication::activeModalWidget();
        if (!d)
            return;
        auto *ok = d->findChild<QPushButton *>("btnOK");
        okWasOff = !ok->isEnabled();
        d->findChild<QComboBox *>("cbLC")->setEditText("it");
        d->findChild<QLineEdit *>("edLName")->setText("Italiano");
        d->findChild<QCheckBox *>("cbRightToLeft")->setChecked(true);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    ASSERT_TRUE(prompts.EditLangFileInfo(info, true));
    EXPECT_TRUE(okWasOff) << "no OK without a language code";
    EXPECT_EQ(info.LangCode, "it");
    EXPECT_EQ(info.LangName, "Italiano");
    // The dialog was given this value and the test did not touch it, so it must come back
    // unchanged.
    EXPECT_EQ(info.FileID, "Demo");
    EXPECT_TRUE(info.BiDiRTL);
}
