/*
 * Tests how language files change the texts of live widgets, and how a default file brings the
 * first texts back. A test sets a language code on the global LanguageManager, calls TranslateForm
 * and then reads the widgets. That order matters, because the form is filled from the language
 * chosen before. The manager is shared by all tests, so the fixture points it to the test data and
 * resets it afterwards.
 */
#include "core/LangConsts.h"
#include "core/UserPrompts.h"
#include "core/ui/LangQtAdapter.h"
#include "core/zelLangMan.h"
#include "test_app.h"
#include "test_langman_form.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LangForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Widgets can't be created without a QApplication, so this has to run before a test builds
        // its form.
        TestApp();
        FOldFolder = LanguageManager.Folder();
        LanguageManager.SetFolder(QStringLiteral(ZEL_TEST_DATA "/langman/form"));
    }
    void TearDown() override
    {
        // Without this, the German texts loaded by one test would still be there for the next.
        LanguageManager.ClearTables(true, true, true, true);
        LanguageManager.SetFolder(FOldFolder);
    }
    QString FOldFolder;
};

QStringList ListItems(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

} // namespace

TEST_F(LangForm, LanguageFileChangesTheLiveForm)
{
    TfrmLangTest form;
    form.show();
    LanguageManager.SetLanguageCode(QStringLiteral("de"));
    ASSERT_TRUE(LanguageManager.LastError().isEmpty()) << LanguageManager.LastError().toStdString();
    ASSERT_TRUE(TranslateForm(&form)) << LanguageManager.LastError().toStdString();

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Testformular"));
    EXPECT_EQ(form.lblName->text(), QStringLiteral("Name (&N):"));
    EXPECT_EQ(form.btnOK->text(), QStringLiteral("Übernehmen"));
    // The tooltip keeps CR LF, while the text edit below reports its lines with LF alone.
    EXPECT_EQ(form.btnOK->toolTip(), QStringLiteral("Annehmen\r\nund schließen"));
    // The list is replaced as a whole and may change its length: two entries become three.
    EXPECT_EQ(ListItems(form.lbItems), QStringList({"Eins", "Zwei", "Drei"}));
    ASSERT_EQ(form.cbKind->count(), 2);
    EXPECT_EQ(form.cbKind->itemText(1), QStringLiteral("Ganz rechts"));
    EXPECT_EQ(form.mmNotes->toPlainText(), QStringLiteral("Zeile 1\nZeile 2"));
    // Header columns are translated one by one. The first keeps its start text while the second
    // changes.
    EXPECT_EQ(form.tvFiles->headerItem()->text(0), QStringLiteral("File"));
    EXPECT_EQ(form.tvFiles->headerItem()->text(1), QStringLiteral("Größe"));
    EXPECT_EQ(form.pcPages->tabText(0), QStringLiteral("Allgemein"));
    EXPECT_EQ(form.acSave->text(), QStringLiteral("&Speichern"));
    EXPECT_EQ(form.acSave->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
}

TEST_F(LangForm, TargetAndFailureMessage)
{
    TfrmLangTest form;
    LanguageManager.SetLanguageCode(QStringLiteral("de"));
    // The third argument limits the run to one object. The caption and lblName stay as built,
    // although the language file has German texts for both, as the test above shows.
    ASSERT_TRUE(TranslateForm(&form, {}, form.btnOK));
    EXPECT_EQ(form.btnOK->text(), QStringLiteral("Übernehmen"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Test form"));
    EXPECT_EQ(form.lblName->text(), QStringLiteral("Name:"));

    // A section with a bad key: the other keys apply, one warning names
    // the language and the form.
    TScriptedUserPrompts script;
    // While this scope lives, prompts are recorded in script instead of being shown. It is
    // declared after script, so it ends first.
    TUserPromptsScope scope(&script);
    EXPECT_TRUE(TranslateFormWithMessage(&form));
    EXPECT_TRUE(script.Asked.empty());

    TfrmBroken broken;
    // The result is false although the button got its new text: an error in one key is reported
    // but doesn't undo or block the others.
    EXPECT_FALSE(TranslateFormWithMessage(&broken));
    EXPECT_EQ(broken.btnOK->text(), QStringLiteral("Trotzdem"));
    const QString log = QStringLiteral(
        "\r\n\r\nTLanguageManager (TFRMBROKEN.BTNOK.NOTHING):\r\n      Property NOTHING does not exist");
    EXPECT_EQ(LanguageManager.LastError(), log);
    // The count must be right before Asked[0] is read.
    ASSERT_EQ(script.Asked.size(), 1u);
    EXPECT_EQ(script.Asked[0].dialogType, TMsgDlgType::mtWarning);
    EXPECT_TRUE(script.Asked[0].caption.isEmpty());
    EXPECT_EQ(script.Asked[0].text, QStringLiteral("Deutsch (de): [frmBroken (TfrmBroken)]") + log);
}

TEST_F(LangForm, FirstObjectOfANameIsTranslated)
{
    // Two objects named lblName: the first one, as the default file
    // collects it, takes the text.
    QWidget form;
    auto *first = new QLabel(QStringLiteral("first"), &form);
    first->setObjectName(QStringLiteral("lblName"));
    // The second label sits one level deeper and differs in the case of its name. Names are
    // compared without regard to case, so the two count as one and only one text is collected.
    auto *box = new QWidget(&form);
    auto *second = new QLabel(QStringLiteral("second"), box);
    second->setObjectName(QStringLiteral("LBLNAME"));
    const auto texts = CollectFormTexts(&form);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].second, QStringLiteral("first"));

    LanguageManager.SetLanguageCode(QStringLiteral("de"));
    // A plain QWidget has no section of its own, so the class name is passed to use the one of
    // TfrmLangTest.
    ASSERT_TRUE(TranslateForm(&form, QStringLiteral("TfrmLangTest"))) << LanguageManager.LastError().toStdString();
    EXPECT_EQ(first->text(), QStringLiteral("Name (&N):"));
    EXPECT_EQ(second->text(), QStringLiteral("second"));
}

TEST_F(LangForm, DefaultFileRestoresTheCompiledTexts)
{
    QTemporaryDir dir;
    {
        // The texts must come from a form that was never translated, as they become the English
        // file that is loaded further down.
        TfrmLangTest fresh;
        std::vector<TFormTexts> forms{{QStringLiteral("TfrmLangTest"), {}}};
        for (const auto &t : CollectFormTexts(&fresh))
            forms[0].texts.emplace_back(t.first, t.second);
        ASSERT_TRUE(WriteDefaultLanguageFile(dir.filePath(QStringLiteral("Test.en.lng")), forms));
        // Writing the same text again leaves the file alone.
        ASSERT_TRUE(WriteDefaultLanguageFile(dir.filePath(QStringLiteral("Test.en.lng")), forms));
    }
    // The German file is put next to the new one, so the folder offers two languages to switch
    // between.
    QFile::copy(QStringLiteral(ZEL_TEST_DATA "/langman/form/Test.de.lng"),
                dir.filePath(QStringLiteral("Test.de.lng")));
    LanguageManager.SetFolder(dir.path());

    QStringList languages;
    ASSERT_TRUE(LanguageManager.GetLanguages(languages));
    // Sorting keeps the comparison independent of the order in which the files are found.
    languages.sort();
    EXPECT_EQ(languages, QStringList({"de=Deutsch", "en=English"}));

    TfrmLangTest form;
    LanguageManager.SetLanguageCode(QStringLiteral("de"));
    ASSERT_TRUE(TranslateForm(&form));
    // These checks show that the form really was German. Otherwise the English checks below would
    // also pass on a form that had never changed.
    ASSERT_EQ(form.btnOK->text(), QStringLiteral("Übernehmen"));
    ASSERT_EQ(form.windowTitle(), QStringLiteral("Testformular"));
    ASSERT_EQ(form.tvFiles->headerItem()->text(1), QStringLiteral("Größe"));
    LanguageManager.SetLanguageCode(QStringLiteral("en"));
    ASSERT_TRUE(LanguageManager.LastError().isEmpty());
    ASSERT_TRUE(TranslateForm(&form)) << LanguageManager.LastError().toStdString();
    EXPECT_EQ(form.btnOK->text(), QStringLiteral("OK"));
    EXPECT_EQ(form.btnOK->toolTip(), QStringLiteral("Accept"));
    EXPECT_EQ(form.lblName->text(), QStringLiteral("Name:"));
    // Going back also has to drop the third entry that German had added.
    EXPECT_EQ(ListItems(form.lbItems), QStringList({"One", "Two"}));
    EXPECT_EQ(form.pcPages->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(form.acSave->text(), QStringLiteral("&Save"));
    EXPECT_EQ(form.acSave->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    // The form's caption and the column captions come back too.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Test form"));
    EXPECT_EQ(form.tvFiles->headerItem()->text(1), QStringLiteral("Size"));
    // These two texts belong to no form, so they are asked for by key. The line break in the first
    // must come out as a real CR LF.
    EXPECT_EQ(LanguageManager.LangText(QStringLiteral("msg_srcfiles_changed1"), {}),
              QStringLiteral("Some of the source files have been modified.\r\nDo you want to reload them?"));
    EXPECT_EQ(LanguageManager.LangText(QStringLiteral("lng_MsgBtnNoToAll"), {}), QStringLiteral("N&o to All"));
}
