/*
 * Checks the program's own interface texts: the table of constants with their compiled defaults,
 * reloading them from language files, the dialog texts, and writing the default language file; a
 * last test covers scripted answers to user prompts. The manager and the text variables are shared
 * by the whole process, so the fixture puts them back around each test. A typical test writes
 * language files into the fixture's folder and calls Switch, which loads a language and refreshes
 * the constants. Dialog texts are filled separately by TranslateDialogTexts, and they treat a
 * missing key differently from the constants.
 */
#include "core/LangConsts.h"
#include "core/UserPrompts.h"
#include "core/zelLangMan.h"
#include "test_langman_util.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Points the process-wide manager at a folder of its own and puts every
// text back to its compiled default afterwards.
class LangConsts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to be read before SetFolder replaces it, as TearDown restores it from here.
        FOldFolder = LanguageManager.Folder();
        LanguageManager.SetFolder(F.Path());
        // Entries loaded by an earlier test would otherwise be picked up by the next
        // RefreshLangConsts.
        LanguageManager.ClearTables(true, true, true, true);
        ResetDefaults();
    }
    void TearDown() override
    {
        LanguageManager.ClearTables(true, true, true, true);
        LanguageManager.SetFolder(FOldFolder);
        ResetDefaults();
        // The dialog texts are not in the table that ResetDefaults goes through. Running this
        // after the tables were cleared finds no keys, which brings the English texts back.
        TranslateDialogTexts();
    }
    static void ResetDefaults()
    {
        // Writes through the pointer in each table row, so it also undoes a refresh: the variables
        // again hold the escaped form, with a backslash and an n as two characters.
        for (const TLangConstInfo &c : LangConstsTable())
            *c.variable = QString::fromUtf16(c.defaultText);
    }
    void Switch(const QString &code)
    {
        LanguageManager.SetLanguageCode(code);
        // A failed assertion here leaves only this helper: the refresh is skipped, but the calling
        // test goes on with the old texts.
        ASSERT_TRUE(LanguageManager.LastError().isEmpty()) << LanguageManager.LastError().toStdString();
        RefreshLangConsts();
    }

    TLangFolder F;
    QString FOldFolder;
};

} // namespace

TEST_F(LangConsts, EveryTextWithItsEnglishDefault)
{
    // Key and default (escaped: a backslash and n for a line break) of every text,
    // in the order the refresh reads them.
    const struct
    {
        const char *key, *def;
    } expected[] = {
        {"APP_TITLE", ""},
        {"VER_BUILD", "Build:"},
        {"VER_ABOUT", "About"},
        {"PG_LOADING_SETTINGS", "Loading application settings ..."},
        {"PG_SAVING_SETTINGS", "Saving application settings ..."},
        {"MI_BREAK_ITEM", "More ..."},
        {"PG_SEARCHING", "Searching for:"},
        {"PG_PROGRESS_DONE", "Done"},
        {"pg_loading_project", "Loading project ..."},
        {"pg_saving_project", "Saving project ..."},
        {"pg_compiling_project", "Compiling project ..."},
        {"STR_MODIFIED", "Modified"},
        {"STR_READONLY", "Read-only"},
        {"STR_UNTITLED", "Untitled"},
        {"STR_NEW_FOLDER", "New folder"},
        {"MSG_CLOSECONFIRM", "Project \"%s\" has been modified. Do you want to save changes?"},
        {"FF_ALL_FILES", "All files (*.*)|*.*"},
        {"ff_dfm_files", "Delphi forms (*.dfm, *.fmx)|*.dfm;*.fmx|FreePascal/Lazarus forms (*.lfm)|*.lfm"},
        {"ff_pas_files", "Delphi units (*.pas, *.inc)|*.pas;*.inc|FreePascal/Lazarus units (*.pas, *.pp, *.inc)|*.pas;*.pp;*.inc"},
        {"ff_vcl_files", "Supported files (*.dfm, *.fmx, *.pas, *.inc, *.dpr, *.lfm, *.pp, *.lpr)|*.dfm;*.fmx;*.pas;*.inc;*.dpr;*.lfm;*.pp;*.lpr"},
        {"ff_zlb_files", "Quorvel Language Suite libraries (*.zlb)|*.zlb"},
        {"MSG_FILENOTEXISTS", "File \"%s\" does not exist."},
        {"msg_CannotCreateFolder", "Cannot create folder \"%s\"."},
        {"MSG_UNKNOWNFORMAT", "Unknown file format (\"%s\")."},
        {"MSG_WRONG_TREE_MOVE", "This move operation is not allowed!"},
        {"BTN_BROWSE", "Browse ..."},
        {"btn_Open", "Open"},
        {"btn_Save", "Save"},
        {"btn_SaveAs", "Save as ..."},
        {"ls_empty", "No items found for this view"},
        {"pg_loadingitems", "Loading items ..."},
        {"msg_removedict", "Do you really want remove the selected dictionary?"},
        {"msg_removeitems", "Do you really want to remove selected items?"},
        {"msg_dellangfile", "Do you want to move the selected files into the recycle bin too?"},
        {"str_navigitem_all", "All items"},
        {"str_navigitem_vcl", "%s Components"},
        {"str_navigitem_const", "Constants"},
        {"str_navigitem_mess", "Messages"},
        {"str_navigitem_files", "Other files"},
        {"str_items_count", "Items: %d / %d"},
        {"str_filtered", "Filtered ..."},
        {"str_addtofile", "New into: %s"},
        {"str_notfilled", "Items to localize: %d (languages: %d)"},
        {"str_files_of_type", "Files of type:"},
        {"nav_localized", "Localized"},
        {"nav_notlocalized", "Not localized"},
        {"nav_empty", "Empty"},
        {"nav_srcchanges", "Changes in source files"},
        {"nav_bookmarks", "Bookmarks"},
        {"str_idexists", "Identifier \"%s\" already exists."},
        {"str_newitem", "New item"},
        {"msg_badform", "VCL property must have an identifier in form \"TFormClass.ComponentName.PropertyName\""},
        {"dlg_pastevclform", "Select the VCL Form class to add:"},
        {"msg_asksearch", "Next occurrence of \"%s\" was not found.\\nDo you want to start the search from the beginning of the list?"},
        {"msg_srchnotfound", "Text \"%s\" was not found."},
        {"msg_askreplace", "Replace the found occurrence of text?\\n\"%s\" -> \"%s\""},
        {"msg_replstat", "Number of replaced occurrences: %d"},
        {"pg_translating", "Translating ..."},
        {"msg_transwarn", "An unexpected translation result.\\n\\n%s\\n\\nID: %s\\nText: %s\\n\\nDo you want to translate the rest of selected items?"},
        {"msg_assocfileext", "This action will associate file extensions (.zpj, .lng) to open with this application.\\n\\nDo you want to continue?"},
        {"msg_unassocfileext", "This action will remove association of (.zpj, .lng) extensions to this application.\\n\\nDo you want to continue?"},
        {"msg_deletetag", "Do you really want to delete the selected tag?"},
        {"msg_translate_api_req", "An API Key is required for this translation service: \"%s\" !\\n\\nYou can enter the key by using an appropriate option from the context menu."},
        {"str_autotranslate", "Translating %s -> %s"},
        {"str_translate_info", "Translated items: %d / %d"},
        {"str_ATBtnAbort", "Abort"},
        {"str_ATBtnClose", "Close"},
        {"str_notfound", "Not found"},
        {"msg_srcfiles_changed1", "Some of the source files have been modified.\\nDo you want to reload them?"},
        {"msg_srcfiles_changed2", "Some of the source files have been modified.\\nReload your project, so the changes can take effect."},
        {"msg_badaddedid", "The identifier \"%s\" given by an extension was not taken: it is empty or belongs to another item. The item keeps the identifier \"%s\"."},
        {"msg_replskipped", "Identifiers left unchanged: %d (the first: \"%s\"). A new identifier must not be empty, must not belong to another item, and a property needs the form \"TFormClass.ComponentName.PropertyName\"."},
        {"msg_badfilterlabel", "A filter label must not contain \"=\" nor begin with \";\" or \"[\"."},
        {"msg_badfiltertext", "A search text saved as a filter must not contain \",\"."},
        {"msg_badformname", "A form or component name must not contain \".\"."},
        {"msg_dictfolderkept", "The folder \"%s\" was kept: it is not a dictionary folder of its own below the dictionaries folder."},
        {"msg_cannotdeletefolder", "The folder \"%s\" could not be deleted completely."},
    };
    const auto &table = LangConstsTable();
    // Has to stop the test on a mismatch, because the loop reads expected with an index that runs
    // over the table.
    ASSERT_EQ(table.size(), std::size(expected));
    for (size_t i = 0; i < table.size(); ++i) {
        // Compares with case, so the mixed spelling of the keys, such as APP_TITLE beside
        // pg_loading_project, is fixed as well, and so is their order.
        EXPECT_STREQ(table[i].key, expected[i].key) << i;
        const QString def = QString::fromUtf8(expected[i].def);
        EXPECT_EQ(QString::fromUtf16(table[i].defaultText), def) << expected[i].key;
        // No refresh has run since SetUp, so the variable still equals the escaped default.
        EXPECT_EQ(*table[i].variable, def) << expected[i].key;
        // Compares each row with the ones before it. If two keys shared a variable, the later one
        // would overwrite the text of the earlier one at each refresh.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(table[i].variable, table[j].variable) << expected[i].key;
    }
}

TEST_F(LangConsts, DefaultsAreUnescapedByTheFirstRefresh)
{
    // Checks for the two characters backslash and n, the form in which the default is compiled.
    EXPECT_TRUE(msg_srcfiles_changed1.contains(QStringLiteral("\\n")));
    // No language is loaded, so there is nothing to read from a file; the refresh still turns the
    // escapes of the current text into CR LF.
    RefreshLangConsts();
    EXPECT_EQ(msg_srcfiles_changed1,
              QStringLiteral("Some of the source files have been modified.\r\n"
                             "Do you want to reload them?"));
    // The default has two breaks before the first placeholder, two after it, one after the ID and
    // two after the text: 2 + 2 + 1 + 2 = 7.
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
    // The French file has no such key, and the refresh leaves a variable alone when its key is
    // missing. The German text therefore stays, not the English default.
    EXPECT_EQ(str_notfound, QStringLiteral("Nicht gefunden"));
    EXPECT_EQ(STR_UNTITLED, QStringLiteral("Sans titre"));
    // Neither file has this key, so the compiled default has survived both switches.
    EXPECT_EQ(STR_MODIFIED, QStringLiteral("Modified"));
}

TEST_F(LangConsts, DialogTextsFallBackToEnglishNeverBlank)
{
    // English is there before any translation has run, and a custom dialog has no caption of its
    // own.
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
    // The key is present but empty, which counts as missing: a button must not be left without a
    // caption. The next one has no key in the file at all.
    EXPECT_EQ(MsgDlgButtonText(TMsgDlgBtn::mbNo), QStringLiteral("&No"));
    EXPECT_EQ(MsgDlgButtonText(TMsgDlgBtn::mbNoToAll), QStringLiteral("N&o to All"));
    EXPECT_EQ(MsgDlgCaption(TMsgDlgType::mtWarning), QStringLiteral("Warnung"));
    // Unlike the constants, a missing key goes back to the English text.
    Switch(QStringLiteral("fr"));
    // Switch refreshes only the constants, so the dialog texts would stay German without this
    // call.
    TranslateDialogTexts();
    // Yes and Warning were translated under German and are absent from the French file, so each
    // returns to English, while Cancel takes its French text.
    EXPECT_EQ(MsgDlgButtonText(TMsgDlgBtn::mbYes), QStringLiteral("&Yes"));
    EXPECT_EQ(MsgDlgButtonText(TMsgDlgBtn::mbCancel), QStringLiteral("Annuler"));
    EXPECT_EQ(MsgDlgCaption(TMsgDlgType::mtWarning), QStringLiteral("Warning"));
}

TEST_F(LangConsts, DefaultFileKeepsEveryTextOnOneLine)
{
    // Widgets hold line breaks as a lone LF (or CR): each must become the
    // escaped CR LF, never a second line of the file.
    const std::vector<TFormTexts> forms = {
        {QStringLiteral("TfrmOne"),
         {{QStringLiteral("lbl1.Caption"), QStringLiteral("a\nb")},
          {QStringLiteral("lbl2.Caption"), QStringLiteral("c\rd\r\ne\tf")},
          {QStringLiteral("lbl3.Hint"), QStringLiteral("x\n[constants]\nSTR_MODIFIED=broken")}}},
    };
    const QString text = DefaultLanguageFileText(forms);
    // Matches an LF without a CR before it or a CR without an LF after it, so it finds any break
    // that isn't a full CR LF.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n|\r[^\n]"))));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nlbl1.Caption=a\\nb\r\n")));
    // The lone CR and the CR LF pair each become a single escaped \n, not one for each character,
    // and the tab becomes \t.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nlbl2.Caption=c\\nd\\ne\\tf\r\n")));

    F.Write(QStringLiteral("Z.en.lng"), {});
    // Writes the same forms to disk and then loads them as a language, so escaping and unescaping
    // are checked against each other.
    ASSERT_TRUE(WriteDefaultLanguageFile(F.File(QStringLiteral("Z.en.lng")), forms));
    LanguageManager.SetLanguageCode(QStringLiteral("en"));
    ASSERT_TRUE(LanguageManager.LastError().isEmpty()) << LanguageManager.LastError().toStdString();
    // One entry for each of the three labels. The hint of lbl3 holds a section heading in its
    // text; written as a real line, it would end the form's section and start another.
    EXPECT_EQ(LanguageManager.Properties().Count(), 3);
    // The text comes back with CR LF where the widget had a lone LF, so the round trip unifies
    // line breaks and doesn't keep their original form.
    EXPECT_EQ(LanguageManager.LangText(QStringLiteral("TfrmOne.lbl1.Caption"), {}), QStringLiteral("a\r\nb"));
    EXPECT_EQ(LanguageManager.LangText(QStringLiteral("TfrmOne.lbl2.Caption"), {}),
              QStringLiteral("c\r\nd\r\ne\tf"));
    const auto &constants = LanguageManager.Constants();
    // The default file brings its own STR_MODIFIED entry. A second one could only come from the
    // hint text having broken out of its line.
    EXPECT_EQ(std::count_if(constants.begin(), constants.end(),
                            [](const auto &e) { return e.key == QStringLiteral("STR_MODIFIED"); }),
              1);
    EXPECT_EQ(LanguageManager.LangText(QStringLiteral("TfrmOne.lbl3.Hint"), {}),
              QStringLiteral("x\r\n[constants]\r\nSTR_MODIFIED=broken"));
}

TEST_F(LangConsts, DefaultFileInAFolderThatCannotBeWritten)
{
    // A language folder that is missing, or a file in the way of it: the
    // write fails with a message and leaves nothing behind.
    F.Write(QStringLiteral("plain-file"), QStringLiteral("x"));
    // The first path has a folder that doesn't exist, and the second uses a plain file as a
    // folder; neither can be created by opening the file alone.
    for (const QString &name : {F.File(QStringLiteral("missing/Z.en.lng")),
                                F.File(QStringLiteral("plain-file/Z.en.lng"))}) {
        QString error;
        EXPECT_FALSE(WriteDefaultLanguageFile(name, {}, &error)) << name.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(name));
    }
    // Lists the whole folder and not just the target name, so a temporary file or a newly made
    // folder left behind would fail the test too.
    EXPECT_EQ(QDir(F.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"plain-file"}));
}

TEST(UserPrompts, ScriptedAnswersAndResults)
{
    TScriptedUserPrompts script;
    // The script exists but isn't installed yet, so nobody answers: the result is mrNone and the
    // question doesn't count in Asked.
    EXPECT_EQ(MessageDlgEx(QStringLiteral("c"), QStringLiteral("t"), TMsgDlgType::mtWarning), mrNone);
    {
        TUserPromptsScope scope(&script);
        // Answers are queued and used up in this order, one for each prompt, whatever kind of
        // prompt asks.
        script.Answer(mrNo);
        script.Answer(mrOk, QStringLiteral("typed"));
        script.Answer(mrCancel, QStringLiteral("ignored"));
        const TMessageOptions o = MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
        EXPECT_EQ(MessageDlgEx({}, QStringLiteral("Save?"), TMsgDlgType::mtConfirmation, o), mrNo);
        QString v = QStringLiteral("old");
        // An Ok answer returns true and replaces the value with the scripted text.
        EXPECT_TRUE(InputQueryEx(QStringLiteral("Name"), QStringLiteral("Enter:"), v));
        EXPECT_EQ(v, QStringLiteral("typed"));
        // Cancel returns false and leaves the value alone, even though the scripted answer carries
        // a text.
        EXPECT_FALSE(InputQueryMemo(QStringLiteral("Memo"), QStringLiteral("Text:"), v));
        EXPECT_EQ(v, QStringLiteral("typed"));
        // Without an answer left the prompt counts as not confirmed, but it is still recorded,
        // which makes four questions for three answers.
        EXPECT_FALSE(InputQueryEx(QStringLiteral("Again"), {}, v)); // queue empty
        // Must hold before the entries are read by index below.
        ASSERT_EQ(script.Asked.size(), 4u);
        EXPECT_EQ(script.Asked[0].text, QStringLiteral("Save?"));
        EXPECT_TRUE(script.Asked[0].options.Buttons.Contains(TMsgDlgBtn::mbNo));
        EXPECT_EQ(script.Asked[2].kind, QStringLiteral("memo"));
    }
    // The end of the scope has taken the script out again, so later prompts can't reach an object
    // that is about to be destroyed.
    EXPECT_EQ(UserPrompts(), nullptr);

    // Indexed by the number of the button, so the first entry belongs to button 0. A further
    // button raises kMsgDlgBtnCount and needs its entry here as well, or the loop reads past the
    // end.
    const int expected[] = {6, 7, 1, 2, 3, 4, 5, 8, 9, 10, -1, 11};
    for (int b = 0; b < kMsgDlgBtnCount; ++b)
        EXPECT_EQ(ModalResultOf(TMsgDlgBtn(b)), expected[b]) << b;
}
