// The source files and the Import command in the editor's window, and the
// commands a running batch turns off.
#include "editor_window_fixture.h"
#include "MainWindowItems.h"
#include "MainWindowSources.h"

#include "core/BatchRun.h"
#include "editing/ui/ItemCommandActions.h"
#include "importexport/FilePrompts.h"

namespace {

// Runs the window's own menu actions and checks the items and project state they leave behind.
// StartWithScriptedDialogs comes first in each test: it opens the demo project and makes
// FileDialogs answer the file prompts. A test then finds its actions, calls UpdateActions so that
// their enabled state fits the current selection and project, and triggers them. Outcomes are read
// back by looking items up by ID in the language grid's tree, which the window and the tests
// share.
struct SourcesFixture : WindowFixture
{
    TScriptedFileDialogPrompts FileDialogs;
    TMainState &S() const { return W->State(); }
    // Looks only at the root's direct children and gives null when no ID matches, so a test can
    // also check that an item is gone.
    const TLangItem *Item(const QString &id) const
    {
        for (TVTNode *n : S().vstLangs.RootNode()->Children())
            if (TVirtualTree<TLangItem>::DataOf(n).ID == id)
                return &TVirtualTree<TLangItem>::DataOf(n);
        return nullptr;
    }
    // Searches the menu's own entries, not those of submenus, and gives null when the name is
    // missing.
    QAction *MenuAction(QMenu *menu, const char *name) const
    {
        for (QAction *a : menu->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    }
    void StartWithScriptedDialogs()
    {
        // The window has to exist before its Sources can take the scripted prompts.
        Start({Demo});
        W->Sources().SetFilePrompts(&FileDialogs);
    }
};

TEST_F(SourcesFixture, ImportOfACsvFileFromTheFileMenuAddsAndUpdatesItems)
{
    StartWithScriptedDialogs();
    QFile csv(Path("t.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // The first row names an ID the project already has, so its German text is updated; the second
    // has a new ID and is added.
    csv.write("ID;en;de\r\nSUntitled;\"Untitled note\";\"Neue Notiz\"\r\nSImported;Imported;Importiert\r\n");
    csv.close();
    FileDialogs.Files = {Path("t.csv")};
    QAction *import = MenuAction(W->miFile, "acImport");
    ASSERT_TRUE(import);
    W->UpdateActions();
    ASSERT_TRUE(import->isEnabled());
    import->trigger();
    const TLangItem *added = Item("SImported");
    ASSERT_TRUE(added);
    ASSERT_GE(added->Values.size(), 2u);
    EXPECT_EQ(added->Values[0].Text, QString("Imported"));
    EXPECT_EQ(added->Values[1].Text, QString("Importiert"));
    ASSERT_TRUE(Item("SUntitled"));
    EXPECT_EQ(Item("SUntitled")->Values[1].Text, QString("Neue Notiz"));
    EXPECT_TRUE(CurrentProject.Modified);

    // A cancelled dialog changes nothing.
    FileDialogs.Accept = false;
    // Counted after the first import, so the second trigger is measured against the grid as it now
    // stands.
    const int rows = GridRows();
    import->trigger();
    EXPECT_EQ(GridRows(), rows);
}

TEST_F(SourcesFixture, SourceUnitAddedFromTheProjectMenuFillsTheGridAndItsListMenuRemovesIt)
{
    StartWithScriptedDialogs();
    QFile unit(Path("p/Strings.pas"));
    ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
    // Unit name and resourcestring name together form the item's ID: Strings and SHello give
    // "@Strings.SHello".
    unit.write("unit Strings;\ninterface\nresourcestring\n  SHello = 'Hello';\nimplementation\nend.\n");
    unit.close();
    FileDialogs.Files = {Path("p/Strings.pas")};
    QAction *add = MenuAction(W->miProject, "acAddVCL");
    ASSERT_TRUE(add);
    W->UpdateActions();
    ASSERT_TRUE(add->isEnabled());
    add->trigger();
    ASSERT_EQ(S().vstVCL.RootNodeCount(), 1);
    const TLangItem *hello = Item("@Strings.SHello");
    ASSERT_TRUE(hello) << "the unit's strings are in the grid";
    EXPECT_EQ(hello->SourceValue, QString("Hello"));

    // The list's context menu holds the remove command.
    QMenu *menu = W->Sources().pumVCL;
    ASSERT_TRUE(menu);
    QAction *del = MenuAction(menu, "acDelVCL");
    ASSERT_TRUE(del);
    S().vstVCL.SetSelected(S().vstVCL.GetFirst(), true);
    W->UpdateActions();
    ASSERT_TRUE(del->isEnabled());
    // The answer is queued before the trigger, because the removal asks while the command runs.
    Prompts.Answer(mrYes);
    del->trigger();
    EXPECT_EQ(S().vstVCL.RootNodeCount(), 0);
    EXPECT_FALSE(Item("@Strings.SHello"));
}

TEST_F(SourcesFixture, ARunningBatchTurnsOffTheCommandsThatChangeItemsOrTheProject)
{
    StartWithScriptedDialogs();
    TItemCommandActions &ia = *W->Items().Actions;
    QAction *save = W->findChild<QAction *>("acSave");
    const QList<QAction *> changing{ia.acInsert, ia.acDelete, ia.acPaste, ia.acReplace,
                                    W->Sources().acImport, W->acAddFile, W->acNew, W->acOpen,
                                    W->acClose, W->acSaveAs, W->acPropsPRJ};
    // Save needs a modified project to be enabled; without this the check inside the batch could
    // not show that Save stays on.
    W->SetModified(true);
    W->UpdateActions();
    // Paste and Delete are in the list for the check during the batch, but their state before it
    // is left open here.
    for (QAction *a : changing)
        if (a != ia.acPaste && a != ia.acDelete)
            EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    {
        // The batch counts as running for as long as this object lives, so the closing brace ends
        // it and the next UpdateActions turns the commands on again.
        TBatchRunScope batch;
        W->UpdateActions();
        for (QAction *a : changing + QList<QAction *>{ia.acEdit, ia.acDuplicate, ia.acClear, W->acDelFile})
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_TRUE(save->isEnabled());
    }
    W->UpdateActions();
    EXPECT_TRUE(W->Sources().acImport->isEnabled());
    EXPECT_TRUE(W->acNew->isEnabled());
}

} // namespace
