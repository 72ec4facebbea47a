#pragma once
// The suite's own translatable texts that are not properties of a form:
// progress texts, captions, file-dialog filters and messages. Each is a
// process-wide variable holding its English default (in the escaped form,
// "\n" for a line break) until RefreshLangConsts reads the language's
// texts. Texts with "%s" and "%d" are format strings.
#include <QString>
#include <utility>
#include <vector>

extern QString APP_TITLE;
extern QString VER_BUILD;
extern QString VER_ABOUT;
extern QString PG_LOADING_SETTINGS;
extern QString PG_SAVING_SETTINGS;
extern QString MI_BREAK_ITEM;
extern QString PG_SEARCHING;
extern QString PG_PROGRESS_DONE;
extern QString pg_loading_project;
extern QString pg_saving_project;
extern QString pg_compiling_project;
extern QString STR_MODIFIED;
extern QString STR_READONLY;
extern QString STR_UNTITLED;
extern QString STR_NEW_FOLDER;
extern QString MSG_CLOSECONFIRM;
extern QString FF_ALL_FILES;
extern QString ff_dfm_files;
extern QString ff_pas_files;
extern QString ff_vcl_files;
extern QString ff_zlb_files;
extern QString MSG_FILENOTEXISTS;
extern QString msg_CannotCreateFolder;
extern QString MSG_UNKNOWNFORMAT;
extern QString MSG_WRONG_TREE_MOVE;
extern QString BTN_BROWSE;
extern QString btn_Open;
extern QString btn_Save;
extern QString btn_SaveAs;
extern QString ls_empty;
extern QString pg_loadingitems;
extern QString msg_removedict;
extern QString msg_removeitems;
extern QString msg_dellangfile;
extern QString str_navigitem_all;
extern QString str_navigitem_vcl;
extern QString str_navigitem_const;
extern QString str_navigitem_mess;
extern QString str_navigitem_files;
extern QString str_items_count;
extern QString str_filtered;
extern QString str_addtofile;
extern QString str_notfilled;
extern QString str_files_of_type;
extern QString nav_localized;
extern QString nav_notlocalized;
extern QString nav_empty;
extern QString nav_srcchanges;
extern QString nav_bookmarks;
extern QString str_idexists;
extern QString str_newitem;
extern QString msg_badform;
extern QString dlg_pastevclform;
extern QString msg_asksearch;
extern QString msg_srchnotfound;
extern QString msg_askreplace;
extern QString msg_replstat;
extern QString pg_translating;
extern QString msg_transwarn;
extern QString msg_assocfileext;
extern QString msg_unassocfileext;
extern QString msg_deletetag;
extern QString msg_translate_api_req;
extern QString str_autotranslate;
extern QString str_translate_info;
extern QString str_ATBtnAbort;
extern QString str_ATBtnClose;
extern QString str_notfound;
extern QString msg_srcfiles_changed1;
extern QString msg_srcfiles_changed2;
extern QString msg_badaddedid;
extern QString msg_replskipped;
extern QString msg_badfilterlabel;
extern QString msg_badfiltertext;
extern QString msg_badformname;
extern QString msg_dictfolderkept;
extern QString msg_cannotdeletefolder;

// For each variable in order: variable := LangText(key, variable) of the
// process-wide language manager. A key the language lacks keeps the text
// the variable had.
void RefreshLangConsts();

struct TLangConstInfo
{
    const char *key;
    QString *variable;
    const char16_t *defaultText; // escaped
};
// Every variable with its key and compiled-in default, in order.
const std::vector<TLangConstInfo> &LangConstsTable();

// The texts of one form for the default language file: section (the form
// class) and COMPONENT.PROPERTY / value pairs, values as shown (not
// escaped).
struct TFormTexts
{
    QString section;
    std::vector<std::pair<QString, QString>> texts;
};

// The suite's English language file, made from the compiled-in defaults:
// the header, the constants (these variables and the dialog texts) and
// the given form sections.
QString DefaultLanguageFileText(const std::vector<TFormTexts> &forms);
// Writes it to FileName (UTF-8 with a byte-order mark) unless the file
// already holds exactly that text. False with ErrorText when writing
// failed.
bool WriteDefaultLanguageFile(const QString &fileName, const std::vector<TFormTexts> &forms,
                              QString *errorText = nullptr);
