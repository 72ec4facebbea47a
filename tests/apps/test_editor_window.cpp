// The editor's main window driven offscreen: a project named on the
// command line, a language file handed over, the modified mark, the close
// question and the settings written at exit.
#include "editor_window_fixture.h"


// Starts the main window with given arguments, acts on it through its actions, events and public
// methods, and compares titles, status panels, tree models and files on disk. Answers to questions
// are queued in Prompts before the step that asks, and Prompts.Asked records what was asked, so
// its size tells whether a question came at all. CurrentProject, AppSettings and the STR_ texts
// are shared by the whole process and outlive a window. Some tests therefore reset them, and
// others call Start a second time to see what the settings file brings back.
TEST_F(WindowFixture, ProjectOnTheCommandLineOpensWithItsColumns)
{
    Start({Demo});
    EXPECT_EQ(CurrentProject.FileName, Demo);
    EXPECT_EQ(GridRows(), 28);
    // The ID column plus English and German; the French file lies in the folder but is not part of
    // the project.
    EXPECT_EQ(W->vstLangs->TreeModel()->columnCount(), 3);
    EXPECT_EQ(W->vstLangs->TreeModel()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Deutsch (de)");
    EXPECT_EQ(W->vstLangFiles->TreeModel()->rowCount(), 2);
    EXPECT_EQ(W->windowTitle(), "Demo - ZelSuite");
    EXPECT_EQ(W->StatusPanelText(2), "Items: 28 / 28");
    EXPECT_EQ(W->StatusPanelText(5), Demo);
    EXPECT_TRUE(W->StatusPanelText(4).isEmpty());
    EXPECT_FALSE(W->acSave->isEnabled());
    EXPECT_EQ(W->RecentFiles(), QStringList{Demo});
}

TEST_F(WindowFixture, UntitledCaptionAndTheMarkAfterAnEdit)
{
    Start({});
    EXPECT_EQ(W->windowTitle(), "Untitled - ZelSuite");
    // A title the window would never build itself: if it survives the next call, no refresh took
    // place.
    W->setWindowTitle("kept");
    W->SetModified(false); // the same value: no refresh
    EXPECT_EQ(W->windowTitle(), "kept");
    W->State().AddLangColumn("en", "English", false, false);
    W->State().AddItemNode(likConstant, "SHello");
    W->SetModified(true);
    EXPECT_EQ(W->windowTitle(), "Untitled* - ZelSuite");
    EXPECT_EQ(W->StatusPanelText(4), "Modified");

    W->SetModified(false);
    Start({Demo});
    ASSERT_EQ(W->windowTitle(), "Demo - ZelSuite");
    // An edit in the grid.
    TVirtualTreeModel *m = W->vstLangs->TreeModel();
    // Row 0, column 2 is the first item's German cell. Writing through the model with the edit
    // role is the way a cell editor stores its text.
    const QModelIndex cell = m->index(0, 2);
    ASSERT_TRUE(m->flags(cell) & Qt::ItemIsEditable);
    ASSERT_TRUE(m->setData(cell, "Geändert", Qt::EditRole));
    EXPECT_EQ(m->data(cell, Qt::DisplayRole).toString(), "Geändert");
    EXPECT_EQ(W->windowTitle(), "Demo* - ZelSuite");
    EXPECT_EQ(W->StatusPanelText(4), "Modified");
    EXPECT_TRUE(W->acSave->isEnabled());
    // Saving both clears the mark in the title and writes the new text to the German file, which
    // is checked on disk below.
    W->acSave->trigger();
    EXPECT_EQ(W->windowTitle(), "Demo - ZelSuite");
    EXPECT_TRUE(ReadBytes(Path("p/Demo.de.lng")).contains("Geändert"));
}

TEST_F(WindowFixture, LanguageFileHandedOverJoinsTheOpenProject)
{
    Start({Demo});
    // The list has the form of a command line, program name first. A language file is added to the
    // open project and marks it modified, where a project file would replace it.
    W->HandOver(1, {"ZelSuite", Path("p/Demo.fr.lng")});
    EXPECT_EQ(W->vstLangFiles->TreeModel()->rowCount(), 3);
    EXPECT_EQ(W->vstLangs->TreeModel()->columnCount(), 4);
    EXPECT_EQ(W->windowTitle(), "Demo* - ZelSuite");
    // A project handed over replaces the open one after the save question.
    const QString other = Path("p/Other.zpj");
    ASSERT_TRUE(QFile::copy(Demo, other));
    // The language file added above left the project modified, so replacing it raises the save
    // question.
    Prompts.Answer(mrNo);
    // The switch before the path is not taken for a file; the project after it is still found.
    W->HandOver(1, {"ZelSuite", "-x", other});
    EXPECT_EQ(CurrentProject.FileName, other);
    EXPECT_EQ(W->windowTitle(), "Other - ZelSuite");
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_EQ(Prompts.Asked[0].dialogType, TMsgDlgType::mtConfirmation);
}

TEST_F(WindowFixture, CloseWithChangesAsksToSaveAndWritesTheSettings)
{
    Start({Demo});
    W->SetModified(true);
    // Cancel has to stop the close itself: the window stays and the settings are not written yet.
    Prompts.Answer(mrCancel);
    EXPECT_FALSE(W->close());
    EXPECT_TRUE(W->isVisible());
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_TRUE(Prompts.Asked[0].text.contains("Demo"));
    // The file may exist already, as the recent list is written when a project opens. The missing
    // section is what shows that the full settings have not been saved.
    EXPECT_FALSE(QFileInfo::exists(AppSettings.Files.IniFile) &&
                 ReadBytes(AppSettings.Files.IniFile).contains("[Global settings]"));

    W->miSaveByIDs->trigger(); // off
    W->setGeometry(50, 60, 900, 650);
    Prompts.Answer(mrNo);
    EXPECT_TRUE(W->close());
    // After No the edited project is dropped, so the German file still equals the one it was
    // copied from.
    EXPECT_TRUE(ReadBytes(Path("p/Demo.de.lng")) == ReadBytes(QStringLiteral(ZEL_SOURCE_DIR "/examples/Demo/Demo.de.lng")));
    const QString ini = QString::fromUtf8(ReadBytes(AppSettings.Files.IniFile));
    EXPECT_EQ(AppSettings.Files.IniFile, Path("config/Quorvel/zelsuite/zelsuite.ini"));
    for (const char *key : {"[Global settings]", "LangCode=en", "OpenLast=1", "SaveByIDs=0", "TagStyle=2",
                            "HistoryTreshold=32", "TransDictRule3_I=0", "[Main form]", "State=0", "PrjWidth=",
                            "[Recent]", "0=../p/Demo.zpj"})
        EXPECT_TRUE(ini.contains(QString::fromUtf8(key))) << key;

    // The next start reads them back and opens the last project.
    ClearProjectInfo(&CurrentProject);
    // No project is named, and the shared project was cleared just before, so Demo can only come
    // from OpenLast=1 and the recent list.
    Start({});
    EXPECT_FALSE(W->miSaveByIDs->isChecked());
    EXPECT_EQ(CurrentProject.FileName, Demo);
    EXPECT_EQ(W->geometry(), QRect(50, 60, 900, 650)); // the placement
}

TEST_F(WindowFixture, ProjectsListCommandsAndOptions)
{
    Start({Demo});
    W->acAddPrjCurr->trigger();
    W->acAddPrjCurr->trigger();
    // Neither of the two triggers above adds a second entry for the same project, so the count
    // stays at 1.
    EXPECT_EQ(W->vstProjects->TreeModel()->rowCount(), 1); // the save put it there once
    W->acAddPrjFld->trigger();
    EXPECT_EQ(W->vstProjects->TreeModel()->rowCount(), 2);
    EXPECT_TRUE(W->acRenPrj->isEnabled());
    // The new folder stands after the project and is the current entry; moving it up makes it the
    // first row.
    W->acMovePrjUp->trigger();
    EXPECT_EQ(W->vstProjects->TreeModel()->index(0, 0).data().toString(), STR_NEW_FOLDER);
    // A project entry opens by the command.
    W->State().CloseProject(true);
    TMainState &s = W->State();
    s.vstProjects.ClearSelection();
    // The folder was moved to the front, so the last entry is the project.
    s.vstProjects.SetFocusedNode(s.vstProjects.GetLast());
    W->acOpenPrj->trigger();
    EXPECT_EQ(CurrentProject.FileName, Demo);

    // Save in UTF-8 toggled marks a project with a file modified.
    W->miSaveUtf8->trigger();
    EXPECT_TRUE(CurrentProject.Modified);
    // The option was on by default, so one trigger turns it off.
    EXPECT_FALSE(W->Options().SaveUtf8);
}

TEST_F(WindowFixture, HelpWithoutAFileSaysSo)
{
    Start({});
    W->acHelpTOC->trigger();
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_TRUE(Prompts.Asked[0].text.contains("zelsuite.en.chm"));
}

TEST_F(WindowFixture, LanguageMenuSwitchesTheWindowLive)
{
    // A German file for the window in the languages folder.
    QDir().mkpath(AppSettings.Folders.LangsFolder);
    // The name is appended without a separator, so LangsFolder has to end with one.
    QFile f(AppSettings.Folders.LangsFolder + "ZelSuite.de.lng");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text begins with the UTF-8 byte order mark. The literals are split after \x9C and \xBC
    // because a hex escape takes in all hex digits that follow, and the "be" of "bersetzen" would
    // be read as part of the number.
    f.write("\xEF\xBB\xBF[quorvel language file]\r\nlanguagename=Deutsch\r\n\r\n[constants]\r\n"
            "STR_UNTITLED=Unbenannt\r\nAPP_TITLE=Editor\r\nZEL_TAG_translate=\xC3\x9C" "bersetzen\r\n"
            "ZEL_TAGNOTE_translate=Noch zu \xC3\xBC" "bersetzen\r\n\r\n[TfrmZelSuite]\r\nmiFile.Caption=&Datei\r\n");
    f.close();
    Start({});
    // The German file has ZEL_TAG_ and ZEL_TAGNOTE_ entries for "translate" but none for "mine",
    // so the first tag should change its texts and the second keep its title.
    const TNodeHandle translate = W->State().AddTagNode("translate", clNone, {}, "To translate", true, false);
    const TNodeHandle mine = W->State().AddTagNode("mine", clNone, {}, "Mine", false, false);
    // Built again so that the menu holds an entry for the German file; the entry is then found by
    // its language code.
    W->BuildLanguageMenu();
    QAction *german = nullptr;
    for (QAction *a : W->miLanguage->actions())
        if (a->data().toString() == "de")
            german = a;
    ASSERT_TRUE(german);
    german->trigger();
    EXPECT_EQ(W->miFile->title(), "&Datei");
    EXPECT_EQ(W->windowTitle(), "Unbenannt - Editor");
    EXPECT_TRUE(german->isChecked());
    EXPECT_EQ(W->State().vstTags.Data(translate)->Title, "Übersetzen");
    EXPECT_EQ(W->State().vstTags.Data(translate)->Description, "Noch zu übersetzen");
    EXPECT_EQ(W->State().vstTags.Data(mine)->Title, "Mine");
    EXPECT_TRUE(ReadBytes(AppSettings.Files.IniFile).contains("LangCode=de"));

    // A language whose files are gone leaves the texts and the mark.
    QFile::remove(AppSettings.Folders.LangsFolder + "ZelSuite.de.lng");
    // A failed switch returns false and reports it, and the checks below show that German stays in
    // force and checked.
    EXPECT_FALSE(W->miLanguageClick("fr"));
    EXPECT_EQ(W->miFile->title(), "&Datei");
    EXPECT_TRUE(german->isChecked());
    EXPECT_FALSE(Prompts.Asked.empty());
    W->miLanguageClick("en");
    // The German file replaced this shared text, and other tests in the same process expect
    // "Untitled" in the title.
    STR_UNTITLED = "Untitled";
}

TEST_F(WindowFixture, ActivationAsksAboutSourceFilesChangedOutside)
{
    QFile src(Path("p/Unit1.dfm"));
    ASSERT_TRUE(src.open(QIODevice::WriteOnly));
    src.write("object frmMain: TfrmMain\r\nend\r\n");
    src.close();
    QByteArray zpj = ReadBytes(Demo);
    // Adds the unit as the section's first entry. If the header were not found nothing would be
    // replaced, and the count of source files after the start would reveal it.
    zpj.replace("[VCL Files]\r\n", "[VCL Files]\r\n0=1;Unit1.dfm\r\n");
    QFile out(Demo);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(zpj);
    out.close();
    Start({Demo});
    ASSERT_EQ(W->State().vstVCL.TotalCount(), 1);
    W->DoAppActivate();
    EXPECT_TRUE(Prompts.Asked.empty()); // nothing changed

    ASSERT_TRUE(src.open(QIODevice::ReadWrite));
    // The time is set an hour back, not forward: a file that became older counts as changed too.
    ASSERT_TRUE(src.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    src.close();
    // With the option off the changed file must raise no question; it is turned on again below and
    // the same change is then reported.
    W->miNotifySrcMods->trigger(); // off: not checked
    W->DoAppActivate();
    EXPECT_TRUE(Prompts.Asked.empty());

    W->miNotifySrcMods->trigger();
    Prompts.Answer(mrNo);
    W->DoAppActivate();
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_TRUE(Prompts.Asked[0].text.contains("Do you want to reload them?"));
    // Yes reopens the project, which takes the new age.
    Prompts.Answer(mrYes);
    W->DoAppActivate();
    EXPECT_EQ(CurrentProject.FileName, Demo);
    // The count after the reload is the baseline; another activation must not add to it, since the
    // reopened project knows the file's present time.
    const size_t asked = Prompts.Asked.size();
    W->DoAppActivate();
    EXPECT_EQ(Prompts.Asked.size(), asked);
}

TEST_F(WindowFixture, UnreadableSettingsAreReportedOnceAndNeverWrittenOver)
{
    // The length is given because the data holds zero bytes, where a plain C string would end.
    const QByteArray bad("[Global settings]\r\nOpenLast=0\r\n\0\0\x01", 33);
    QDir().mkpath(QFileInfo(AppSettings.Files.IniFile).absolutePath());
    {
        // The inner block closes the file, so its bytes are on disk before the window reads them.
        QFile f(AppSettings.Files.IniFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bad);
    }
    Start({Demo});
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_EQ(Prompts.Asked[0].dialogType, TMsgDlgType::mtWarning);
    EXPECT_TRUE(Prompts.Asked[0].text.contains(".bad"));
    // The file says OpenLast=0, so a checked entry shows that nothing was taken from it.
    EXPECT_TRUE(W->miOpenLast->isChecked()); // the defaults
    EXPECT_EQ(CurrentProject.FileName, Demo); // the recent list was written meanwhile: not to the file
    EXPECT_TRUE(W->close());
    // Still one: closing neither warns again nor, as the next line shows, writes to the file.
    EXPECT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_EQ(ReadBytes(AppSettings.Files.IniFile), bad);
    EXPECT_EQ(ReadBytes(AppSettings.Files.IniFile + ".bad"), bad);
}

TEST_F(WindowFixture, StatusTipsGoToTheLastPanel)
{
    Start({Demo});
    // Only the part after the bar reaches the status panel; the part before it is the short hint.
    QStatusTipEvent tip("Open|Open a project file");
    QCoreApplication::sendEvent(W.get(), &tip);
    EXPECT_EQ(W->StatusPanelText(5), "Open a project file");
    // An empty tip ends the display, and the panel goes back to the project's path.
    QStatusTipEvent none(QString{});
    QCoreApplication::sendEvent(W.get(), &none);
    EXPECT_EQ(W->StatusPanelText(5), Demo);
}

TEST_F(WindowFixture, FilesDroppedOnTheWindow)
{
    Start({Demo});
    QMimeData data;
    // One language file and one text file: a single usable file is enough for the drag to be
    // accepted, and the drop adds only that one, giving 3 rows and not 4.
    data.setUrls({QUrl::fromLocalFile(Path("p/Demo.fr.lng")), QUrl::fromLocalFile(Path("p/notes.txt"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(W.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(W.get(), &drop);
    EXPECT_EQ(W->vstLangFiles->TreeModel()->rowCount(), 3);
    EXPECT_EQ(W->windowTitle(), "Demo* - ZelSuite");

    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(Path("p/notes.txt"))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(W.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(WindowFixture, FileAssociationsAfterTheQuestion)
{
    // Set before the window starts, so that the associations are written into the test's folder
    // and not the user's own; it is removed again at the end.
    qputenv("XDG_DATA_HOME", Path("data").toUtf8());
    Start({});
    Prompts.Answer(mrNo);
    W->miAssocFiles->trigger();
    EXPECT_FALSE(QFileInfo::exists(Path("data/applications/quorvel-ZelSuite.desktop")));
    // Yes answers the question and Ok the "Done" message after it. With the earlier No this makes
    // three prompts, so the message is Asked[2].
    Prompts.Answer(mrYes);
    Prompts.Answer(mrOk);
    W->miAssocFiles->trigger();
    ASSERT_EQ(Prompts.Asked.size(), 3u);
    EXPECT_TRUE(Prompts.Asked[0].text.contains("(.zpj, .lng)"));
    EXPECT_EQ(Prompts.Asked[2].text, "Done");
    QStringList desktop = QDir(Path("data/applications")).entryList({"*.desktop"});
    EXPECT_EQ(desktop.size(), 2) << desktop.join(' ').toStdString();
    Prompts.Answer(mrYes);
    Prompts.Answer(mrOk);
    W->miRemoveAssoc->trigger();
    EXPECT_TRUE(QDir(Path("data/applications")).entryList({"*.desktop"}).isEmpty());
    qunsetenv("XDG_DATA_HOME");
}

TEST_F(WindowFixture, ProjectsListDropPositionsAndARefusedMove)
{
    Start({Demo});
    // The list has to be on the visible tab, or its rows would have no usable rectangle.
    W->ptProject->SetTabIndex(2);
    TMainState &s = W->State();
    W->acAddPrjCurr->trigger();
    W->acAddPrjFld->trigger(); // a folder after the project entry
    ASSERT_EQ(s.vstProjects.RootNodeCount(), 2);
    // Lets pending layout and model updates take effect before the row is measured.
    QCoreApplication::processEvents();
    const QRect r = W->vstProjects->visualRect(W->vstProjects->TreeModel()->index(0, 0));
    ASSERT_TRUE(r.isValid());
    TNodeHandle target;
    // The height within the row decides: the top edge means above, the middle onto, the bottom
    // edge below. A point 200 pixels further down lies past both rows and gives Nowhere.
    EXPECT_EQ(W->vstProjects->DropPosition(QPoint(r.center().x(), r.top()), target), TProjectDrop::Above);
    EXPECT_EQ(target, s.vstProjects.GetFirst());
    EXPECT_EQ(W->vstProjects->DropPosition(r.center(), target), TProjectDrop::Onto);
    EXPECT_EQ(W->vstProjects->DropPosition(QPoint(r.center().x(), r.bottom()), target), TProjectDrop::Below);
    EXPECT_EQ(W->vstProjects->DropPosition(QPoint(r.center().x(), r.bottom() + 200), target), TProjectDrop::Nowhere);
    // The folder (selected) dropped onto the project entry: refused, with the reason.
    W->vstProjects->OnDropEntry(s.vstProjects.GetFirst(), TProjectDrop::Onto);
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_TRUE(Prompts.Asked[0].text.startsWith("This move operation is not allowed!\n\n("));
    // The same folder and the same target, but a place beside the entry is allowed. The folder is
    // recognised by its empty FileName.
    W->vstProjects->OnDropEntry(s.vstProjects.GetFirst(), TProjectDrop::Above);
    EXPECT_TRUE(s.vstProjects.Data(s.vstProjects.GetFirst())->FileName.isEmpty()); // the folder first now
}

TEST_F(WindowFixture, TypingInTheProjectsListSearchesTitles)
{
    Start({Demo});
    W->acAddPrjCurr->trigger();
    TMainState &s = W->State();
    s.vstProjects.SetFocusedNode(NoNode);
    W->acAddPrjFld->trigger();
    W->ptProject->SetTabIndex(2);
    W->vstProjects->setFocus();
    // Typing "de" finds "Demo", so the search starts at the title's beginning and ignores case.
    QTest::keyClicks(W->vstProjects, "de");
    EXPECT_EQ(W->StatusPanelText(0), "Searching for: de");
    EXPECT_EQ(s.vstProjects.Data(s.vstProjects.FocusedNode())->Title, "Demo");
    // No key ends the search: its text leaves the panel by itself, which the wait gives up to 5
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return W->StatusPanelText(0).isEmpty(); }, 5000));
}

TEST_F(WindowFixture, HandOverWaitsWhileADialogIsOpen)
{
    Start({Demo});
    // Shown rather than executed, so the dialog is modal but the test goes on running and can hand
    // over a file meanwhile.
    QDialog dialog(W.get());
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QApplication::activeModalWidget());
    W->HandOver(1, {"ZelSuite", Path("p/Demo.fr.lng")});
    // Still the two files of the project: the request is held back, not dropped, as the wait after
    // closing the dialog shows.
    EXPECT_EQ(W->vstLangFiles->TreeModel()->rowCount(), 2);
    dialog.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return W->vstLangFiles->TreeModel()->rowCount() == 3; }, 5000));
}
