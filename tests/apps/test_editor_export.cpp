// The export side of the editor's window: Export from the File menu writes
// the CSV through the save dialog, the class library manager opens from
// the Project menu, and the library commands follow their rules.
#include "editor_window_fixture.h"

#include <QFileDialog>
#include <QTimer>

namespace {

QAction *MenuAction(QMenu *menu, const char *name)
{
    for (QAction *a : menu->actions())
        if (a->objectName() == QLatin1String(name))
            return a;
    return nullptr;
}

TEST_F(WindowFixture, ExportFromTheFileMenuWritesTheCsv)
{
    Start({Demo});
    ASSERT_GT(GridRows(), 0);
    QMetaObject::invokeMethod(W->miFile, "aboutToShow");
    QAction *acExport = MenuAction(W->miFile, "acExport");
    ASSERT_TRUE(acExport);
    ASSERT_TRUE(acExport->isEnabled());
    const QString csv = Path("out.csv");
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->selectFile(csv);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    acExport->trigger();
    const QByteArray bytes = ReadBytes(csv);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"ID\";"));
    EXPECT_TRUE(bytes.contains("\"TfrmMain.miFile.Caption\";\"&File\";\"&Datei\""));
}

TEST_F(WindowFixture, ClassLibraryManagerAndLibraryCommandsFromTheProjectMenu)
{
    Start({Demo});
    QMetaObject::invokeMethod(W->miProject, "aboutToShow");
    QAction *manager = MenuAction(W->miProject, "miClassLibMan");
    ASSERT_TRUE(manager);
    ASSERT_TRUE(manager->isEnabled());
    QString shown;
    QTimer::singleShot(0, [&] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            shown = dialog->metaObject()->className();
            dialog->close();
        }
    });
    manager->trigger();
    EXPECT_EQ(shown, "TfrmClassLibMan");
    // The example's libraries hold no constants or messages to take over.
    ASSERT_TRUE(MenuAction(W->miProject, "acLibAddConst"));
    EXPECT_FALSE(MenuAction(W->miProject, "acLibAddConst")->isEnabled());
    EXPECT_FALSE(MenuAction(W->miProject, "acLibAddMess")->isEnabled());
}

} // namespace
