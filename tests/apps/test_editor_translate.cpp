// Automatic translation in the editor's window: the Translate command of
// the Edit menu over a dictionary row, and the item dialog's button.
#include "editor_window_fixture.h"
#include "MainWindowItems.h"
#include "MainWindowTranslate.h"

#include "controls/QvTabCtrl.h"
#include "importexport/ui/AutoTranslatePanel.h"

#include <QStackedWidget>

namespace {

// Sets up translation sources by hand, runs the translate commands on chosen grid cells and checks
// the cells, the panel and the saved settings. Sources are either a small dictionary project
// written into the test's folder or a callback that stands in for a service. The data passes from
// a source row in Sources.Rows through the Translator into the item's Values, or, for the item
// dialog, into a review prompt and back as a return value. A command works on the grid's
// selection, focused node and focused column, so these are set before it is triggered.
bool WriteFile(const QString &name, const QByteArray &bytes)
{
    // The flush makes a write error that buffering would hide show up in the result; the file is
    // closed when f goes out of scope.
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

struct TranslateFixture : WindowFixture
{
    TMainState &S() const { return W->State(); }
    // Gives the node's handle rather than its data, since selection and focus are set by handle;
    // NoNode when the ID is not among the root's children.
    TNodeHandle Row(const QString &id) const
    {
        for (TVTNode *n : S().vstLangs.RootNode()->Children())
            if (TVirtualTree<TLangItem>::DataOf(n).ID == id)
                return n->Handle();
        return NoNode;
    }
    // A dictionary project beside the test's project: English to German.
    QString Dictionary()
    {
        QDir().mkpath(Path("dict"));
        // The [Files] entries are bare names, so both language files are written into the same
        // folder as the project. They share the ID SA, which pairs "Untitled note" with "Neue
        // Notiz".
        EXPECT_TRUE(WriteFile(Path("dict/dict.zpj"), "[quorvel language project]\r\nfileversion=1.0\r\n\r\n"
                                                     "[Files]\r\n0=1;dict.en.lng\r\n1=1;dict.de.lng\r\n"));
        EXPECT_TRUE(WriteFile(Path("dict/dict.en.lng"),
                              "[quorvel language file]\r\n\r\n[constants]\r\nSA=Untitled note\r\n"));
        EXPECT_TRUE(WriteFile(Path("dict/dict.de.lng"),
                              "[quorvel language file]\r\n\r\n[constants]\r\nSA=Neue Notiz\r\n"));
        return Path("dict/dict.zpj");
    }
};

TEST_F(TranslateFixture, TranslateFromTheEditMenuFillsTheFocusedCellFromADictionary)
{
    Start({Demo});
    TMainWindowTranslate &t = W->Translate();
    TranslationSource row;
    row.Caption = QStringLiteral("dict");
    row.Checked = true;
    // The first sub-item holds the path of the source's file.
    row.SubItems[0] = Dictionary();
    t.Sources.Rows.push_back(row);
    // The row was put into the list directly, so the panel has to be told to read the list again.
    t.Panel->RefreshSources();

    const TNodeHandle untitled = Row("SUntitled");
    ASSERT_TRUE(untitled);
    TLangItem *item = S().vstLangs.Data(untitled);
    ASSERT_GE(item->Values.size(), 2u);
    // Emptied so that the text found after the run can only have come from the dictionary.
    item->Values[1].Text.clear();
    S().vstLangs.ClearSelection();
    S().vstLangs.SetSelected(untitled, true);
    S().vstLangs.SetFocusedNode(untitled);
    // Column 2 is the German one and belongs to Values[1]: grid columns count from the ID column,
    // Values from the first language.
    S().vstLangs.SetFocusedColumn(2);

    QAction *translate = nullptr;
    for (QAction *a : W->miEdit->actions())
        if (a->objectName() == QLatin1String("acTranslate"))
            translate = a;
    ASSERT_TRUE(translate);
    W->UpdateActions();
    ASSERT_TRUE(translate->isEnabled());
    translate->trigger();
    EXPECT_EQ(item->Values[1].Text, QString("Neue Notiz"));
    // The panel shows its run in the strip below the grid; closing the
    // project empties it.
    EXPECT_TRUE(W->ptDetail->isVisible());
    EXPECT_TRUE(t.Panel->isVisible());
    EXPECT_FALSE(t.Translator.TranslatedInfo.isEmpty());
    // The translation changed the project, so closing it asks about saving; the answer must be
    // waiting before the trigger.
    Prompts.Answer(mrNo); // not saved
    W->findChild<QAction *>("acClose")->trigger();
    EXPECT_TRUE(CurrentProject.FileName.isEmpty());
    EXPECT_TRUE(t.Translator.TranslatedInfo.isEmpty());
}

// The source list's order and check marks, and whether the panel is shown,
// go into the settings; the next start reads them back.
TEST_F(TranslateFixture, TheSourceListAndThePanelAreKeptInTheSettings)
{
    Start({Demo});
    const QString first = Dictionary();
    const QString second = Path("dict/other.zpj");
    ASSERT_TRUE(QFile::copy(first, second));
    TMainWindowTranslate *t = &W->Translate();
    // The two sources differ in both place and check mark, so a lost order or a swapped mark would
    // show after the restart.
    ASSERT_TRUE(t->Sources.AddATSource(second, false));
    ASSERT_TRUE(t->Sources.AddATSource(first, true));
    t->Panel->RefreshSources();
    // With false as the second argument the panel is shown again at the next start; the call with
    // true further down leaves it hidden.
    t->Panel->ShowAutoTranslatePanel(false, false);
    ASSERT_TRUE(W->SaveSettingsNow());
    // The digit before the semicolon is the check mark, 0 for the unchecked source and 1 for the
    // checked one. The path is stored relative and comes back as the full path.
    EXPECT_EQ(W->Settings().Ini().ReadString("Dictionaries", "0"), QStringLiteral("0;../dict/other.zpj"));
    EXPECT_EQ(W->Settings().Ini().ReadString("Dictionaries", "1"), QStringLiteral("1;../dict/dict.zpj"));

    Start({Demo});
    // Taken again after the restart, so that the checks read the new start's state and not the old
    // object.
    t = &W->Translate();
    ASSERT_EQ(t->Sources.Rows.size(), 2u);
    EXPECT_EQ(t->Sources.Rows[0].SubItems[0], second);
    EXPECT_FALSE(t->Sources.Rows[0].Checked);
    EXPECT_EQ(t->Sources.Rows[1].SubItems[0], first);
    EXPECT_TRUE(t->Sources.Rows[1].Checked);
    EXPECT_TRUE(t->Panel->isVisible()) << "ATVisible";
    EXPECT_EQ(t->Panel->pages->currentWidget(), t->Panel->pATOptions);

    t->Panel->ShowAutoTranslatePanel(false, true);
    ASSERT_TRUE(W->SaveSettingsNow());
    Start({Demo});
    EXPECT_FALSE(W->Translate().Panel->isVisible());
}

// Closing the window while a run processes events stops the run before
// its next item; the window stays until the run has ended, then closes.
TEST_F(TranslateFixture, ClosingDuringARunWaitsForItsEnd)
{
    Start({Demo});
    TMainWindowTranslate &t = W->Translate();
    TranslationSource row;
    row.Caption = QStringLiteral("Svc");
    row.Checked = true;
    row.SubItems[0] = Path("Svc.Dictionary.js");
    t.Sources.Rows.push_back(row);
    bool openDuringRun = false;
    int asked = 0;
    // Stands in for the service. The first call closes the window from within the run, notes
    // whether it is still visible, and then returns a normal result, so the item in progress can
    // finish.
    t.Translator.SetCallback([&](const QString &, const QString &, TranslationSource *, const QString &,
                                 QString &result, const QString &text) {
        if (asked++ == 0) {
            W->close();
            openDuringRun = W->isVisible();
        }
        result = text + u'!';
        return 0;
    });
    std::vector<TNodeHandle> rows;
    for (TVTNode *n : S().vstLangs.RootNode()->Children()) {
        // Only rows with source text are taken, so that the second one would really be asked for
        // if the run did not stop.
        if (!TVirtualTree<TLangItem>::DataOf(n).Values[0].Text.isEmpty())
            rows.push_back(n->Handle());
        if (rows.size() == 2)
            break;
    }
    ASSERT_EQ(rows.size(), 2u);
    S().vstLangs.ClearSelection();
    for (TNodeHandle r : rows)
        S().vstLangs.SetSelected(r, true);
    S().vstLangs.SetFocusedNode(rows[0]);
    S().vstLangs.SetFocusedColumn(2);
    // Kept from before the run, to show that the second row was never reached.
    const QString secondBefore = S().vstLangs.Data(rows[1])->Values[1].Text;
    W->UpdateActions();
    ASSERT_TRUE(t.acTranslate->isEnabled());

    t.acTranslate->trigger();
    EXPECT_TRUE(openDuringRun);
    EXPECT_EQ(asked, 1) << "stopped before the next item";
    EXPECT_EQ(S().vstLangs.Data(rows[1])->Values[1].Text, secondBefore);
    EXPECT_FALSE(t.Translator.Running());
    EXPECT_TRUE(W->isVisible()) << "closes only after the command has returned";

    // Queued only now because the save question comes with the delayed close, which runs when the
    // events below are processed.
    Prompts.Answer(mrNo); // the run changed the project: not saved
    QApplication::processEvents();
    EXPECT_FALSE(W->isVisible());
    EXPECT_EQ(Prompts.Asked.size(), 1u);
}

// The item dialog's Translate button: the focused cell from all checked
// sources, shown for review, nothing stored.
TEST_F(TranslateFixture, TheItemDialogsButtonTranslatesWithoutStoring)
{
    Start({Demo});
    TMainWindowTranslate &t = W->Translate();
    TranslationSource row;
    row.Caption = QStringLiteral("dict");
    row.Checked = true;
    row.SubItems[0] = Dictionary();
    t.Sources.Rows.push_back(row);
    const TNodeHandle untitled = Row("SUntitled");
    ASSERT_TRUE(untitled);
    TLangItem *item = S().vstLangs.Data(untitled);
    // An old text that differs from the dictionary's, so that storing by mistake would be noticed.
    item->Values[1].Text = QStringLiteral("alt");
    S().vstLangs.SetFocusedNode(untitled);
    S().vstLangs.SetFocusedColumn(2);
    // The second value is the text the user leaves in the review. It differs from the dictionary's
    // "Neue Notiz", which shows that the edited text is what TranslateItem returns.
    Prompts.Answer(mrOk, QStringLiteral("Neue Notiz (gepr\u00fcft)"));
    EXPECT_EQ(W->Items().Commands.TranslateItem(untitled, 2), QStringLiteral("Neue Notiz (gepr\u00fcft)"));
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_EQ(Prompts.Asked[0].kind, QStringLiteral("memo")) << "the review";
    EXPECT_EQ(item->Values[1].Text, QStringLiteral("alt"));
}

} // namespace
