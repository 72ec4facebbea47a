#include "core/LangConsts.h"
#include "core/UserPrompts.h"
#include "core/zelLangMan.h"
#include "test_langman_util.h"

#include <gtest/gtest.h>

namespace {

// Points the process-wide manager at a folder of its own and puts every
// text back to its compiled default afterwards.
class LangConsts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FOldFolder = LanguageManager.Folder();
        LanguageManager.SetFolder(F.Path());
        LanguageManager.ClearTables(true, true, true, true);
        ResetDefaults();
    }
    void TearDown() override
    {
        LanguageManager.ClearTables(true, true, true, true);
        LanguageManager.SetFolder(FOldFolder);
        ResetDefaults();
        TranslateDialogTexts();
    }
    static void ResetDefaults()
    {
        for (const TLangConstInfo &c : LangConstsTable())
            *c.variable = QString::fromUtf16(c.defaultText);
    }
    void Switch(const QString &code)
    {
        LanguageManager.SetLanguageCode(code);
        ASSERT_TRUE(LanguageManager.LastError().isEmpty()) << LanguageManager.LastError().toStdString();
        RefreshLangConsts();
    }

    TLangFolder F;
    QString FOldFolder;
};

} // namespace

TEST_F(LangConsts, TableMatchesVariables)
{
    const auto &table = LangConstsTable();
    ASSERT_EQ(table.size(), 70u);
    EXPECT_STREQ(table.front().key, "APP_TITLE");
    EXPECT_STREQ(table.back().key, "msg_srcfiles_changed2");
    EXPECT_EQ(table[14].variable, &STR_NEW_FOLDER);
    EXPECT_EQ(FF_ALL_FILES, QStringLiteral("All files (*.*)|*.*"));
    EXPECT_EQ(MSG_CLOSECONFIRM,
              QStringLiteral("Project \"%s\" has been modified. Do you want to save changes?"));
}

TEST_F(LangConsts, DefaultsAreUnescapedByTheFirstRefresh)
{
    EXPECT_TRUE(msg_srcfiles_changed1.contains(QStringLiteral("\\n")));
    RefreshLangConsts();
    EXPECT_EQ(msg_srcfiles_changed1,
              QStringLiteral("Some of the source files have been modified.\r\n"
                             "Do you want to reload them?"));
    EXPECT_EQ(msg_transwarn.count(QStringLiteral("\r\n")), 7);
    EXPECT_EQ(str_notfound, QStringLiteral("Not found"));
    EXPECT_TRUE(APP_TITLE.isEmpty());
}

TEST_F(LangConsts, MissingKeyKeepsThePreviousLanguage)
{
    F.Lang(QStringLiteral("Z.de.lng"), QStringLiteral("Deutsch"),
           QStringLiteral("[constants]\r\nstr_notfound=Nicht gefunden\r\nAPP_TITLE=Titel\r\n"
                          "STR_UNTITLED=Unbenannt\r\n"));
    F.Lang(QStringLiteral("Z.fr.lng"), QStringLiteral("Français"),
           QStringLiteral("[constants]\r\nSTR_UNTITLED=Sans titre\r\n"));
    Switch(QStringLiteral("de"));
    EXPECT_EQ(str_notfound, QStringLiteral("Nicht gefunden"));
    EXPECT_EQ(APP_TITLE, QStringLiteral("Titel"));
    Switch(QStringLiteral("fr"));
    EXPECT_EQ(str_notfound, QStringLiteral("Nicht gefunden"));
    EXPECT_EQ(STR_UNTITLED, QStringLiteral("Sans titre"));
    EXPECT_EQ(STR_MODIFIED, QStringLiteral("Modified"));
}

TEST_F(LangConsts, DialogTextsFallBackToEnglishNeverBlank)
{
    EXPECT_EQ(MsgDlgButtonText(TMsgDlgBtn::mbYes), QStringLiteral("&Yes"));
    EXPECT_EQ(MsgDlgCaption(TMsgDlgType::mtCustom), QString());
    F.Lang(QStringLiteral("Z.de.lng"), QStringLiteral("Deutsch"),
           QStringLiteral("[constants]\r\nlng_MsgBtnYes=&Ja\r\nlng_MsgBtnNo=\r\n"
                          "lng_MsgDlgWarning=Warnung\r\n"));
    F.Lang(QStringLiteral("Z.fr.lng"), QStringLiteral("Français"),
           QStringLiteral("[constants]\r\nlng_MsgBtnCancel=Annuler\r\n"));
    Switch(QStringLiteral("de"));
    TranslateDialogTexts();
    EXPECT_EQ(MsgDlgButtonText(TMsgDlgBtn::mbYes), QStringLiteral("&Ja"));
    EXPECT_EQ(MsgDlgButtonText(TMsgDlgBtn::mbNo), QStringLiteral("&No"));
    EXPECT_EQ(MsgDlgButtonText(TMsgDlgBtn::mbNoToAll), QStringLiteral("N&o to All"));
    EXPECT_EQ(MsgDlgCaption(TMsgDlgType::mtWarning), QStringLiteral("Warnung"));
    // Unlike the constants, a missing key goes back to the English text.
    Switch(QStringLiteral("fr"));
    TranslateDialogTexts();
    EXPECT_EQ(MsgDlgButtonText(TMsgDlgBtn::mbYes), QStringLiteral("&Yes"));
    EXPECT_EQ(MsgDlgButtonText(TMsgDlgBtn::mbCancel), QStringLiteral("Annuler"));
    EXPECT_EQ(MsgDlgCaption(TMsgDlgType::mtWarning), QStringLiteral("Warning"));
}

TEST(UserPrompts, ScriptedAnswersAndResults)
{
    TScriptedUserPrompts script;
    EXPECT_EQ(MessageDlgEx(QStringLiteral("c"), QStringLiteral("t"), TMsgDlgType::mtWarning), mrNone);
    {
        TUserPromptsScope scope(&script);
        script.Answer(mrNo);
        script.Answer(mrOk, QStringLiteral("typed"));
        script.Answer(mrCancel, QStringLiteral("ignored"));
        const TMessageOptions o = MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
        EXPECT_EQ(MessageDlgEx({}, QStringLiteral("Save?"), TMsgDlgType::mtConfirmation, o), mrNo);
        QString v = QStringLiteral("old");
        EXPECT_TRUE(InputQueryEx(QStringLiteral("Name"), QStringLiteral("Enter:"), v));
        EXPECT_EQ(v, QStringLiteral("typed"));
        EXPECT_FALSE(InputQueryMemo(QStringLiteral("Memo"), QStringLiteral("Text:"), v));
        EXPECT_EQ(v, QStringLiteral("typed"));
        EXPECT_FALSE(InputQueryEx(QStringLiteral("Again"), {}, v)); // queue empty
        ASSERT_EQ(script.Asked.size(), 4u);
        EXPECT_EQ(script.Asked[0].text, QStringLiteral("Save?"));
        EXPECT_TRUE(script.Asked[0].options.Buttons.Contains(TMsgDlgBtn::mbNo));
        EXPECT_EQ(script.Asked[2].kind, QStringLiteral("memo"));
    }
    EXPECT_EQ(UserPrompts(), nullptr);

    const int expected[] = {6, 7, 1, 2, 3, 4, 5, 8, 9, 10, -1, 11};
    for (int b = 0; b < kMsgDlgBtnCount; ++b)
        EXPECT_EQ(ModalResultOf(TMsgDlgBtn(b)), expected[b]) << b;
}
