// The property dialogs and the about box as the window's commands open
// them: the open project's properties read-only, the focused language
// file's properties, Help > About, and New through the properties dialog.
#include "editor_window_fixture.h"
#include "ProjectDialogs.h"

#include "core/LangFilePrompts.h"
#include "editing/ui/About.h"
#include "editing/ui/PRJFile.h"
#include "editing/ui/ZELFile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

struct DialogsFixture : WindowFixture
{
    TQtLangFilePrompts LangDialogs;
    TLangFilePromptsScope LangDialogsScope{&LangDialogs};
};

// Runs body on the modal dialog of class TForm once it shows (looked for
// every 10 ms: a dialog may process events before it runs); shown tells
// whether it came. Any other dialog is closed.
template <class TForm> void OnModal(bool &shown, std::function<void(TForm &)> body)
{
    shown = false;
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, &shown, body] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll->stop();
        poll->deleteLater();
        auto *form = qobject_cast<TForm *>(modal);
        shown = form != nullptr;
        if (form)
            body(*form);
        else
            modal->close();
    });
    poll->start();
}

} // namespace

TEST_F(DialogsFixture, MenuCommandsOpenTheirDialogs)
{
    Start({Demo});
    bool shown = false;
    OnModal<TfrmPRJFile>(shown, [](TfrmPRJFile &f) {
        EXPECT_TRUE(f.edFile->isReadOnly());
        EXPECT_EQ(f.lbLangs->count(), 2);
        f.edVersion->setText("9.9");
        f.btnOK->click();
    });
    ASSERT_TRUE(W->acPropsPRJ->isEnabled());
    W->acPropsPRJ->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(CurrentProject.Version, "9.9");
    EXPECT_TRUE(CurrentProject.Modified);

    TMainState &s = W->State();
    s.vstLangFiles.SetFocusedNode(s.vstLangFiles.GetFirst());
    W->UpdateActions();
    ASSERT_TRUE(W->acPropsLF->isEnabled());
    OnModal<TfrmZELFile>(shown, [](TfrmZELFile &f) {
        EXPECT_FALSE(f.cbLC->isEnabled());
        f.edLName->setText("Anglais");
        f.btnOK->click();
    });
    W->acPropsLF->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(s.vstLangFiles.Data(s.vstLangFiles.GetFirst())->LangName, "Anglais");

    OnModal<TfrmRAAbout>(shown, [](TfrmRAAbout &f) {
        EXPECT_FALSE(f.SplashMode());
        f.sbOK->click();
    });
    W->acAbout->trigger();
    EXPECT_TRUE(shown);
}

TEST_F(DialogsFixture, FirstStartRunsNewWithTheShippedLanguageNames)
{
    // The language names come from the library that ships with the suite.
    ASSERT_TRUE(QDir().mkpath(AppSettings.Folders.TemplatesFolder));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZEL_SOURCE_DIR "/templates/langnames.zlb"),
                            AppSettings.Folders.TemplatesFolder + "langnames.zlb"));
    const QString file = Path("fresh/Fresh.zpj");
    bool shown = false;
    OnModal<TfrmPRJFile>(shown, [file](TfrmPRJFile &f) {
        EXPECT_FALSE(f.edFile->isReadOnly());
        f.edName->setText("Fresh");
        f.edFile->setText(file);
        for (const char *entry : {"German (de)", "French (fr)"}) {
            const QList<QListWidgetItem *> found = f.lbLangsAvail->findItems(entry, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << entry;
            found.front()->setSelected(true);
        }
        f.sbLAdd->click();
        f.btnOK->click();
    });
    // A first start without any project runs the New command.
    Start({});
    EXPECT_TRUE(shown);
    EXPECT_EQ(CurrentProject.FileName, file);
    EXPECT_TRUE(QFileInfo(Path("fresh/Fresh.de.lng")).isFile());
    EXPECT_TRUE(QFileInfo(Path("fresh/Fresh.fr.lng")).isFile());
    EXPECT_EQ(W->State().vstLangs.Header().Count(), 3) << "one column per language";
}
