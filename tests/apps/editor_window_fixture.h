#pragma once
// The editor's main window as the program creates it, over a copy of the
// example project without its French file, with scripted prompts.
#include "Main.h"
#include "ProjectsTreeView.h"

#include "controls/QvTabCollection.h"
#include "core/GlobalDefs.h"
#include "core/LangConsts.h"
#include "core/MainState.h"
#include "core/ProjectPrompts.h"
#include "core/UserPrompts.h"
#include "editing/ui/ItemsGrid.h"
#include "platform/vtree/ui/VirtualTreeView.h"
#include "tests/core_ui/test_app.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QDragEnterEvent>
#include <QTemporaryDir>
#include <QStatusTipEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include "tests/common/FileTestUtil.h"

struct WindowFixture : ::testing::Test
{
    QTemporaryDir Dir;
    TScriptedUserPrompts Prompts;
    TUserPromptsScope PromptsScope{&Prompts};
    TScriptedProjectPrompts ProjectDialogs;
    TProjectPromptsScope ProjectDialogsScope{&ProjectDialogs};
    std::unique_ptr<TfrmZelSuite> W;
    QString Demo;

    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(Dir.isValid());
        qputenv("HOME", Dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
        ClearProjectInfo(&CurrentProject);
        InitGlobals({Path("bin/ZelSuite"), "ZelSuite", "ZelSuite", "1.0.0.0", {}});
        // The example project without its French file.
        QDir().mkpath(Path("p"));
        for (const char *f : {"Demo.en.lng", "Demo.de.lng", "Demo.fr.lng", "Demo.zpj"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZEL_SOURCE_DIR "/examples/Demo/") + f, Path("p/") + f));
        Demo = Path("p/Demo.zpj");
        QByteArray zpj = ReadBytes(Demo);
        zpj.replace("2=1;Demo.fr.lng\r\n", "");
        QFile out(Demo);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(zpj);
    }
    void TearDown() override
    {
        W.reset();
        ClearProjectInfo(&CurrentProject);
    }
    QString Path(const QString &name) const { return Dir.path() + u'/' + name; }

    // The window as the program creates it, with the command line args.
    void Start(const QStringList &args)
    {
        W.reset();
        auto settings = std::make_unique<TSettingsFile>();
        settings->Load(AppSettings.Files.IniFile);
        InitUILanguage(*settings);
        W = std::make_unique<TfrmZelSuite>(std::move(settings));
        W->CommandLine().ParseCommandLine(QStringList{"ZelSuite"} + args);
        W->show();
        W->TimerStartTimer();
    }
    int GridRows() const { return W->vstLangs->TreeModel()->rowCount(); }
};

