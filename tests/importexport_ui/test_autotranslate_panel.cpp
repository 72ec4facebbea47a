// The automatic-translation panel driven through its widgets on the
// offscreen platform.
#include "tests/common/TestApplication.h"
#include "importexport/ui/AutoTranslatePanel.h"
#include "tests/importexport/autotranslate_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

QApplication &PanelTestApp()
{
    return TestApplication("test_importexport_ui");
}

struct TPanel : TAutoTranslateFixture
{
    std::unique_ptr<TAutoTranslatePanel> Panel;
    int GridFocused = 0;
    void SetUp() override
    {
        PanelTestApp();
        TAutoTranslateFixture::SetUp();
        Panel = std::make_unique<TAutoTranslatePanel>(S, Sources, Translator);
        Translator.SetView(Panel.get());
        Panel->FocusGrid = [this] { ++GridFocused; };
        Panel->resize(500, 300);
        Panel->show();
    }
    void TearDown() override
    {
        Panel.reset();
        TAutoTranslateFixture::TearDown();
    }
};

} // namespace

// A run with a missing text: the information page lists it; Enter on the
// row focuses and selects its grid row.
TEST_F(TPanel, ErrorListFocusesTheGridRow)
{
    TwoLanguages();
    AddDictRow(DictProject);
    Panel->RefreshSources();
    const TNodeHandle found = AddItem("SFile", "File");
    const TNodeHandle missing = AddItem("SNone", "Nowhere");
    S.vstLangs.SetFocusedNode(found);

    Translator.acTranslateExecute();
    EXPECT_EQ(Panel->pages->currentWidget(), Panel->pATInfo);
    EXPECT_EQ(Panel->lbATStatus->text(), QStringLiteral("Done"));
    EXPECT_EQ(Panel->lbATTranslated->text(), QStringLiteral("Translated items: 1 / 2"));
    EXPECT_EQ(Panel->sbStopAutoTrans->text(), QStringLiteral("Close"));
    ASSERT_EQ(Panel->lvATErrors->topLevelItemCount(), 1);
    EXPECT_EQ(Panel->lvATErrors->topLevelItem(0)->text(0), QStringLiteral("SNone"));
    EXPECT_EQ(Panel->lvATErrors->topLevelItem(0)->text(1), QStringLiteral("Not found"));

    Panel->lvATErrors->setFocus();
    Panel->lvATErrors->setCurrentItem(Panel->lvATErrors->topLevelItem(0));
    QTest::keyClick(Panel->lvATErrors, Qt::Key_Return);
    EXPECT_EQ(S.vstLangs.FocusedNode(), missing);
    EXPECT_EQ(S.vstLangs.GetSelectedNodes(), std::vector<TNodeHandle>{missing});
    EXPECT_EQ(GridFocused, 1);

    // The stop button after the run hides the panel.
    QTest::mouseClick(Panel->sbStopAutoTrans, Qt::LeftButton);
    EXPECT_FALSE(Panel->isVisible());
}

// Abort against a slow web service: the click, made while the first
// request waits for its answer, is seen before the next item. The run ends
// there: the status keeps that item instead of "Done", the later rows stay
// untouched, and the idle state is back.
TEST_F(TPanel, AbortEndsTheRunBeforeTheNextItem)
{
    TwoLanguages();
    QToolButton *stop = Panel->sbStopAutoTrans;
    QString captionAtClick;
    bool runningAtClick = false;
    std::atomic<int> served{0};
    TLoopbackHttpServer server([&](const TRecordedRequest &request) {
        if (served++ == 0)
            QMetaObject::invokeMethod(
                stop,
                [&, stop] {
                    captionAtClick = stop->text();
                    runningAtClick = Translator.Running();
                    QTest::mouseClick(stop, Qt::LeftButton);
                },
                Qt::QueuedConnection);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return EchoTranslation(request);
    });
    ASSERT_TRUE(server.Ok());
    AddWebRow(server.Url("/get?q=$TEXT$"));
    Panel->RefreshSources();
    const TNodeHandle a = AddItem("Sa", "a"), b = AddItem("Sb", "b"), c = AddItem("Sc", "c");

    Translator.acTranslateExecute();

    EXPECT_TRUE(runningAtClick);
    EXPECT_EQ(captionAtClick, QStringLiteral("Abort"));
    EXPECT_EQ(Value(a), QStringLiteral("a!"));
    EXPECT_EQ(Value(b), QString());
    EXPECT_EQ(Value(c), QString());
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(Panel->lbATStatus->text(), QStringLiteral("Sb ..."));
    EXPECT_NE(Panel->lbATStatus->text(), QStringLiteral("Done"));
    EXPECT_EQ(Panel->lbATTranslated->text(), QStringLiteral("Translated items: 1 / 3"));
    EXPECT_EQ(stop->text(), QStringLiteral("Close"));
    EXPECT_FALSE(Translator.Running());
    EXPECT_FALSE(IsBatchRunning());
    EXPECT_TRUE(Panel->isVisible()) << "during a run the button only asks to stop";
    EXPECT_EQ(Panel->pages->currentWidget(), Panel->pATInfo);
}

// The source list is a view over the rows: checks write through, the
// rules submenu reads and sets the slots, Escape hides the panel.
TEST_F(TPanel, SourceListAndRules)
{
    AddDictRow(DictProject, false);
    AddScriptRow(QStringLiteral("Svc"), nullptr);
    Sources.Rows[1].Checked = false;
    Sources.Rows[0].ImageIndex = 0;
    Sources.Rows[1].ImageIndex = 1;
    Sources.Selected = 0;
    Panel->RefreshSources();
    Panel->ShowAutoTranslatePanel(true, false);
    EXPECT_EQ(Panel->pages->currentWidget(), Panel->pATOptions) << "nothing checked: the options page";
    ASSERT_EQ(Panel->lvATSrc->count(), 2);
    // The two fixed icons: dictionaries, the other sources.
    const QIcon dictIcon = Panel->lvATSrc->item(0)->icon(), otherIcon = Panel->lvATSrc->item(1)->icon();
    EXPECT_FALSE(dictIcon.isNull());
    EXPECT_FALSE(otherIcon.isNull());
    EXPECT_NE(dictIcon.pixmap(16).toImage(), otherIcon.pixmap(16).toImage());
    Panel->lvATSrc->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(Sources.Rows[0].Checked);

    AppSettings.TransDictRules = {5, 1, 0, 0};
    emit Panel->pumATOpt->aboutToShow();
    EXPECT_TRUE(Panel->miRemoveDict->isVisible());
    QAction *text2 = nullptr, *id0 = nullptr;
    for (QAction *a : Panel->RuleActions) {
        if (a->objectName() == u"miDRuleText2")
            text2 = a;
        if (a->objectName() == u"miDRuleID")
            id0 = a;
    }
    ASSERT_TRUE(text2 && id0);
    EXPECT_TRUE(id0->isChecked());
    EXPECT_FALSE(text2->isChecked());
    text2->trigger();
    EXPECT_TRUE(text2->isChecked());
    EXPECT_EQ(AppSettings.TransDictRules[2], 1);

    Panel->lvATSrc->setCurrentRow(1);
    EXPECT_EQ(Sources.Selected, 1);
    emit Panel->pumATOpt->aboutToShow();
    EXPECT_FALSE(Panel->miRemoveDict->isVisible()) << "only dictionaries are removed";
    QTest::mouseClick(Panel->sbATUp, Qt::LeftButton);
    EXPECT_EQ(Sources.Rows[0].Caption, QStringLiteral("Svc"));
    EXPECT_EQ(Panel->lvATSrc->item(0)->text(), QStringLiteral("Svc"));

    // While a batch runs the list stays: F5 neither saves nor rebuilds,
    // and the menu's changing entries are off.
    Panel->lvATSrc->setFocus();
    {
        TBatchRunScope batch;
        int saved = 0;
        Panel->SaveSettings = [&] { ++saved; };
        QTest::keyClick(Panel->lvATSrc, Qt::Key_F5);
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(Panel->lvATSrc->count(), 2);
        EXPECT_EQ(Sources.Rows.size(), 2u);
        Panel->lvATSrc->setCurrentRow(1);
        emit Panel->pumATOpt->aboutToShow();
        for (QAction *a : {Panel->miATUp, Panel->miATDn, Panel->miRemoveDict, Panel->miATAPIKey, Panel->miTranslateOne})
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_FALSE(Panel->sbATUp->isEnabled());
    }

    QTest::keyClick(Panel->lvATSrc, Qt::Key_Escape);
    EXPECT_FALSE(Panel->isVisible());
}
