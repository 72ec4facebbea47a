/*
 * Holds interface texts as global strings and ties each to its key and English default through one
 * table. RefreshLangConsts walks that table to overwrite the variables from the language manager,
 * while DefaultLanguageFileText walks it to print the defaults, so a text without a table row is
 * neither translated nor exported. The export reads the table's own copies, not the variables, and
 * therefore gives the same constants after another language has been loaded.
 * WriteDefaultLanguageFile puts the result on disk when the file there differs.
 */
#include "core/LangConsts.h"

#include "core/UserPrompts.h"
#include "core/zelLangMan.h"

#include "util/CodePageUtils.h"
#include "util/FileUtilsEx.h"
#include "util/StrUtilsEx.h"

#include <QFileInfo>

// A new text needs three matching places: the extern in the header, the definition here and a row
// in LangConstsTable, which repeats the default. The two copies of the default must be kept equal
// by hand: this one is in use until a refresh, the table's one goes into the exported file.
QString APP_TITLE = QStringLiteral("");
QString VER_BUILD = QStringLiteral("Build:");
QString VER_ABOUT = QStringLiteral("About");
QString PG_LOADING_SETTINGS = QStringLiteral("Loading application settings ...");
QString PG_SAVING_SETTINGS = QStringLiteral("Saving application settings ...");
QString MI_BREAK_ITEM = QStringLiteral("More ...");
QString PG_SEARCHING = QStringLiteral("Searching for:");
QString PG_PROGRESS_DONE = QStringLiteral("Done");
QString pg_loading_project = QStringLiteral("Loading project ...");
QString pg_saving_project = QStringLiteral("Saving project ...");
QString pg_compiling_project = QStringLiteral("Compiling project ...");
QString STR_MODIFIED = QStringLiteral("Modified");
QString STR_READONLY = QStringLiteral("Read-only");
QString STR_UNTITLED = QStringLiteral("Untitled");
QString STR_NEW_FOLDER = QStringLiteral("New folder");
// The placeholders are a contract with the code that fills them. A translation has to keep their
// number, kind and order, because nothing in the text says which value belongs to which
// placeholder.
QString MSG_CLOSECONFIRM = QStringLiteral("Project \"%s\" has been modified. Do you want to save changes?");
// File-dialog filters are pairs of label and patterns split by "|", with ";" between the patterns
// of one pair. ff_dfm_files thus offers two choices: "Delphi forms (*.dfm, *.fmx)" with
// "*.dfm;*.fmx", then "FreePascal/Lazarus forms (*.lfm)" with "*.lfm". A translation may change
// the labels but must keep the bars and the patterns.
QString FF_ALL_FILES = QStringLiteral("All files (*.*)|*.*");
QString ff_dfm_files = QStringLiteral("Delphi forms (*.dfm, *.fmx)|*.dfm;*.fmx|FreePascal/Lazarus forms (*.lfm)|*.lfm");
QString ff_pas_files = QStringLiteral("Delphi units (*.pas, *.inc)|*.pas;*.inc|FreePascal/Lazarus units (*.pas, *.pp, *.inc)|*.pas;*.pp;*.inc");
QString ff_vcl_files = QStringLiteral("Supported files (*.dfm, *.fmx, *.pas, *.inc, *.dpr, *.lfm, *.pp, *.lpr)|*.dfm;*.fmx;*.pas;*.inc;*.dpr;*.lfm;*.pp;*.lpr");
QString ff_zlb_files = QStringLiteral("Quorvel Language Suite libraries (*.zlb)|*.zlb");
QString MSG_FILENOTEXISTS = QStringLiteral("File \"%s\" does not exist.");
QString msg_CannotCreateFolder = QStringLiteral("Cannot create folder \"%s\".");
QString MSG_UNKNOWNFORMAT = QStringLiteral("Unknown file format (\"%s\").");
QString MSG_WRONG_TREE_MOVE = QStringLiteral("This move operation is not allowed!");
QString BTN_BROWSE = QStringLiteral("Browse ...");
QString btn_Open = QStringLiteral("Open");
QString btn_Save = QStringLiteral("Save");
QString btn_SaveAs = QStringLiteral("Save as ...");
QString ls_empty = QStringLiteral("No items found for this view");
QString pg_loadingitems = QStringLiteral("Loading items ...");
QString msg_removedict = QStringLiteral("Do you really want remove the selected dictionary?");
// The delete command of the language file list puts the selected files in brackets below this
// question, so the wording must also work with such a list after it.
QString msg_removeitems = QStringLiteral("Do you really want to remove selected items?");
QString msg_dellangfile = QStringLiteral("Do you want to move the selected files into the recycle bin too?");
QString str_navigitem_all = QStringLiteral("All items");
QString str_navigitem_vcl = QStringLiteral("%s Components");
QString str_navigitem_const = QStringLiteral("Constants");
QString str_navigitem_mess = QStringLiteral("Messages");
QString str_navigitem_files = QStringLiteral("Other files");
// Filled from left to right by FormatCounts in core/LangFileList.cpp: the visible items first,
// then the total. With 5 of 120 items visible it reads "Items: 5 / 120", so a translation that
// turns the two numbers round would show them under the wrong meaning.
QString str_items_count = QStringLiteral("Items: %d / %d");
QString str_filtered = QStringLiteral("Filtered ...");
QString str_addtofile = QStringLiteral("New into: %s");
QString str_notfilled = QStringLiteral("Items to localize: %d (languages: %d)");
QString str_files_of_type = QStringLiteral("Files of type:");
QString nav_localized = QStringLiteral("Localized");
QString nav_notlocalized = QStringLiteral("Not localized");
QString nav_empty = QStringLiteral("Empty");
QString nav_srcchanges = QStringLiteral("Changes in source files");
QString nav_bookmarks = QStringLiteral("Bookmarks");
QString str_idexists = QStringLiteral("Identifier \"%s\" already exists.");
QString str_newitem = QStringLiteral("New item");
QString msg_badform = QStringLiteral("VCL property must have an identifier in form \"TFormClass.ComponentName.PropertyName\"");
QString dlg_pastevclform = QStringLiteral("Select the VCL Form class to add:");
// The doubled backslash leaves a backslash and an "n" in the string, not a line break. Such a text
// must be unescaped before it is shown, as Unescaped does in core/LangFileList.cpp. Keeping it
// escaped lets the table's copy go into a language file as a single line.
QString msg_asksearch = QStringLiteral("Next occurrence of \"%s\" was not found.\\nDo you want to start the search from the beginning of the list?");
QString msg_srchnotfound = QStringLiteral("Text \"%s\" was not found.");
QString msg_askreplace = QStringLiteral("Replace the found occurrence of text?\\n\"%s\" -> \"%s\"");
QString msg_replstat = QStringLiteral("Number of replaced occurrences: %d");
QString pg_translating = QStringLiteral("Translating ...");
// The first "%s" stands in a paragraph of its own, the second follows "ID:" and the third "Text:".
// A translation that swaps the two labels would put each value behind the wrong one.
QString msg_transwarn = QStringLiteral("An unexpected translation result.\\n\\n%s\\n\\nID: %s\\nText: %s\\n\\nDo you want to translate the rest of selected items?");
QString msg_assocfileext = QStringLiteral("This action will associate file extensions (.zpj, .lng) to open with this application.\\n\\nDo you want to continue?");
QString msg_unassocfileext = QStringLiteral("This action will remove association of (.zpj, .lng) extensions to this application.\\n\\nDo you want to continue?");
QString msg_deletetag = QStringLiteral("Do you really want to delete the selected tag?");
QString msg_translate_api_req = QStringLiteral("An API Key is required for this translation service: \"%s\" !\\n\\nYou can enter the key by using an appropriate option from the context menu.");
QString str_autotranslate = QStringLiteral("Translating %s -> %s");
QString str_translate_info = QStringLiteral("Translated items: %d / %d");
QString str_ATBtnAbort = QStringLiteral("Abort");
QString str_ATBtnClose = QStringLiteral("Close");
QString str_notfound = QStringLiteral("Not found");
QString msg_srcfiles_changed1 = QStringLiteral("Some of the source files have been modified.\\nDo you want to reload them?");
QString msg_srcfiles_changed2 = QStringLiteral("Some of the source files have been modified.\\nReload your project, so the changes can take effect.");
QString msg_badaddedid = QStringLiteral("The identifier \"%s\" given by an extension was not taken: it is empty or belongs to another item. The item keeps the identifier \"%s\".");
// Here a "%d" comes before a "%s". Turning the sentence round in a translation would hand the
// number to the text placeholder and the text to the number placeholder.
QString msg_replskipped = QStringLiteral("Identifiers left unchanged: %d (the first: \"%s\"). A new identifier must not be empty, must not belong to another item, and a property needs the form \"TFormClass.ComponentName.PropertyName\".");
QString msg_badfilterlabel = QStringLiteral("A filter label must not contain \"=\" nor begin with \";\" or \"[\".");
QString msg_badfiltertext = QStringLiteral("A search text saved as a filter must not contain \",\".");
QString msg_badformname = QStringLiteral("A form or component name must not contain \".\".");
QString msg_dictfolderkept = QStringLiteral("The folder \"%s\" was kept: it is not a dictionary folder of its own below the dictionaries folder.");
QString msg_cannotdeletefolder = QStringLiteral("The folder \"%s\" could not be deleted completely.");

// Row order matters for the output: the refresh and the exported [constants] section both follow
// it.
const std::vector<TLangConstInfo> &LangConstsTable()
{
    // Built on the first call and kept until the process ends, so the returned reference and the
    // pointers in it stay good. A row stores the address of its variable, not its text: what is
    // assigned later shows through the pointer, while defaultText keeps the compiled-in English.
    // Taking the address needs no constructed string, so the table does not depend on the order in
    // which globals are initialised.
    static const std::vector<TLangConstInfo> table = {
        {"APP_TITLE", &APP_TITLE, u""},
        {"VER_BUILD", &VER_BUILD, u"Build:"},
        {"VER_ABOUT", &VER_ABOUT, u"About"},
        {"PG_LOADING_SETTINGS", &PG_LOADING_SETTINGS, u"Loading application settings ..."},
        {"PG_SAVING_SETTINGS", &PG_SAVING_SETTINGS, u"Saving application settings ..."},
        {"MI_BREAK_ITEM", &MI_BREAK_ITEM, u"More ..."},
        {"PG_SEARCHING", &PG_SEARCHING, u"Searching for:"},
        {"PG_PROGRESS_DONE", &PG_PROGRESS_DONE, u"Done"},
        {"pg_loading_project", &pg_loading_project, u"Loading project ..."},
        {"pg_saving_project", &pg_saving_project, u"Saving project ..."},
        {"pg_compiling_project", &pg_compiling_project, u"Compiling project ..."},
        {"STR_MODIFIED", &STR_MODIFIED, u"Modified"},
        {"STR_READONLY", &STR_READONLY, u"Read-only"},
        {"STR_UNTITLED", &STR_UNTITLED, u"Untitled"},
        {"STR_NEW_FOLDER", &STR_NEW_FOLDER, u"New folder"},
        {"MSG_CLOSECONFIRM", &MSG_CLOSECONFIRM, u"Project \"%s\" has been modified. Do you want to save changes?"},
        {"FF_ALL_FILES", &FF_ALL_FILES, u"All files (*.*)|*.*"},
        {"ff_dfm_files", &ff_dfm_files, u"Delphi forms (*.dfm, *.fmx)|*.dfm;*.fmx|FreePascal/Lazarus forms (*.lfm)|*.lfm"},
        {"ff_pas_files", &ff_pas_files, u"Delphi units (*.pas, *.inc)|*.pas;*.inc|FreePascal/Lazarus units (*.pas, *.pp, *.inc)|*.pas;*.pp;*.inc"},
        {"ff_vcl_files", &ff_vcl_files, u"Supported files (*.dfm, *.fmx, *.pas, *.inc, *.dpr, *.lfm, *.pp, *.lpr)|*.dfm;*.fmx;*.pas;*.inc;*.dpr;*.lfm;*.pp;*.lpr"},
        {"ff_zlb_files", &ff_zlb_files, u"Quorvel Language Suite libraries (*.zlb)|*.zlb"},
        {"MSG_FILENOTEXISTS", &MSG_FILENOTEXISTS, u"File \"%s\" does not exist."},
        {"msg_CannotCreateFolder", &msg_CannotCreateFolder, u"Cannot create folder \"%s\"."},
        {"MSG_UNKNOWNFORMAT", &MSG_UNKNOWNFORMAT, u"Unknown file format (\"%s\")."},
        {"MSG_WRONG_TREE_MOVE", &MSG_WRONG_TREE_MOVE, u"This move operation is not allowed!"},
        {"BTN_BROWSE", &BTN_BROWSE, u"Browse ..."},
        {"btn_Open", &btn_Open, u"Open"},
        {"btn_Save", &btn_Save, u"Save"},
        {"btn_SaveAs", &btn_SaveAs, u"Save as ..."},
        {"ls_empty", &ls_empty, u"No items found for this view"},
        {"pg_loadingitems", &pg_loadingitems, u"Loading items ..."},
        {"msg_removedict", &msg_removedict, u"Do you really want remove the selected dictionary?"},
        {"msg_removeitems", &msg_removeitems, u"Do you really want to remove selected items?"},
        {"msg_dellangfile", &msg_dellangfile, u"Do you want to move the selected files into the recycle bin too?"},
        {"str_navigitem_all", &str_navigitem_all, u"All items"},
        {"str_navigitem_vcl", &str_navigitem_vcl, u"%s Components"},
        {"str_navigitem_const", &str_navigitem_const, u"Constants"},
        {"str_navigitem_mess", &str_navigitem_mess, u"Messages"},
        {"str_navigitem_files", &str_navigitem_files, u"Other files"},
        {"str_items_count", &str_items_count, u"Items: %d / %d"},
        {"str_filtered", &str_filtered, u"Filtered ..."},
        {"str_addtofile", &str_addtofile, u"New into: %s"},
        {"str_notfilled", &str_notfilled, u"Items to localize: %d (languages: %d)"},
        {"str_files_of_type", &str_files_of_type, u"Files of type:"},
        {"nav_localized", &nav_localized, u"Localized"},
        {"nav_notlocalized", &nav_notlocalized, u"Not localized"},
        {"nav_empty", &nav_empty, u"Empty"},
        {"nav_srcchanges", &nav_srcchanges, u"Changes in source files"},
        {"nav_bookmarks", &nav_bookmarks, u"Bookmarks"},
        {"str_idexists", &str_idexists, u"Identifier \"%s\" already exists."},
        {"str_newitem", &str_newitem, u"New item"},
        {"msg_badform", &msg_badform, u"VCL property must have an identifier in form \"TFormClass.ComponentName.PropertyName\""},
        {"dlg_pastevclform", &dlg_pastevclform, u"Select the VCL Form class to add:"},
        {"msg_asksearch", &msg_asksearch, u"Next occurrence of \"%s\" was not found.\\nDo you want to start the search from the beginning of the list?"},
        {"msg_srchnotfound", &msg_srchnotfound, u"Text \"%s\" was not found."},
        {"msg_askreplace", &msg_askreplace, u"Replace the found occurrence of text?\\n\"%s\" -> \"%s\""},
        {"msg_replstat", &msg_replstat, u"Number of replaced occurrences: %d"},
        {"pg_translating", &pg_translating, u"Translating ..."},
        {"msg_transwarn", &msg_transwarn, u"An unexpected translation result.\\n\\n%s\\n\\nID: %s\\nText: %s\\n\\nDo you want to translate the rest of selected items?"},
        {"msg_assocfileext", &msg_assocfileext, u"This action will associate file extensions (.zpj, .lng) to open with this application.\\n\\nDo you want to continue?"},
        {"msg_unassocfileext", &msg_unassocfileext, u"This action will remove association of (.zpj, .lng) extensions to this application.\\n\\nDo you want to continue?"},
        {"msg_deletetag", &msg_deletetag, u"Do you really want to delete the selected tag?"},
        {"msg_translate_api_req", &msg_translate_api_req, u"An API Key is required for this translation service: \"%s\" !\\n\\nYou can enter the key by using an appropriate option from the context menu."},
        {"str_autotranslate", &str_autotranslate, u"Translating %s -> %s"},
        {"str_translate_info", &str_translate_info, u"Translated items: %d / %d"},
        {"str_ATBtnAbort", &str_ATBtnAbort, u"Abort"},
        {"str_ATBtnClose", &str_ATBtnClose, u"Close"},
        {"str_notfound", &str_notfound, u"Not found"},
        {"msg_srcfiles_changed1", &msg_srcfiles_changed1, u"Some of the source files have been modified.\\nDo you want to reload them?"},
        {"msg_srcfiles_changed2", &msg_srcfiles_changed2, u"Some of the source files have been modified.\\nReload your project, so the changes can take effect."},
        {"msg_badaddedid", &msg_badaddedid, u"The identifier \"%s\" given by an extension was not taken: it is empty or belongs to another item. The item keeps the identifier \"%s\"."},
        {"msg_replskipped", &msg_replskipped, u"Identifiers left unchanged: %d (the first: \"%s\"). A new identifier must not be empty, must not belong to another item, and a property needs the form \"TFormClass.ComponentName.PropertyName\"."},
        {"msg_badfilterlabel", &msg_badfilterlabel, u"A filter label must not contain \"=\" nor begin with \";\" or \"[\"."},
        {"msg_badfiltertext", &msg_badfiltertext, u"A search text saved as a filter must not contain \",\"."},
        {"msg_badformname", &msg_badformname, u"A form or component name must not contain \".\"."},
        {"msg_dictfolderkept", &msg_dictfolderkept, u"The folder \"%s\" was kept: it is not a dictionary folder of its own below the dictionaries folder."},
        {"msg_cannotdeletefolder", &msg_cannotdeletefolder, u"The folder \"%s\" could not be deleted completely."},
    };
    return table;
}

// Meant to run after the language manager has its language, since it copies the texts at that
// moment; a later change of language needs another call.
void RefreshLangConsts()
{
    // The fallback handed to LangText is the variable's present text, not defaultText. If a first
    // language sets btn_Open and a second one lacks that key, the text of the first stays. The
    // result is stored as LangText returns it, so readers of the variables unescape it themselves
    // where they need real line breaks.
    for (const TLangConstInfo &c : LangConstsTable())
        *c.variable = LanguageManager.LangText(QString::fromLatin1(c.key), *c.variable);
}

namespace {

// A text as one line of a language file: every line break (CR LF, a lone
// LF or a lone CR, as widgets hold them) becomes the escaped CR LF.
QString OneLine(const QString &text)
{
    // The order of the three replacements matters. "a\r\nb\rc" first becomes "a\nb\rc", then
    // "a\nb\nc", and last "a\r\nb\r\nc". Replacing the lone CR first would turn CR LF into two
    // line feeds and so double the break.
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    s.replace(u'\n', QStringLiteral("\r\n"));
    // Escaping comes last, when the breaks have one form. A raw break left in the value would end
    // the "key=value" line early and make its rest look like another entry.
    return EscapeLangText(s);
}

} // namespace

// Builds the whole file in memory and touches no disk, so the same forms give the same text each
// time. WriteDefaultLanguageFile relies on that when it compares the result with the file already
// there.
QString DefaultLanguageFileText(const std::vector<TFormTexts> &forms)
{
    // Lines end in CR LF on every platform, so the generated text does not vary with the system it
    // was made on.
    const QString crlf = QStringLiteral("\r\n");
    QString t;
    t += QStringLiteral("[quorvel language file]") + crlf;
    t += QStringLiteral("languagename=English") + crlf;
    t += QStringLiteral("rtl=0") + crlf;
    t += QStringLiteral("description=User interface texts") + crlf;
    t += QStringLiteral("fileversion=1.0") + crlf;
    // The author value stays empty, and the second line end gives the blank line that closes the
    // header block before the first section.
    t += QStringLiteral("author=") + crlf + crlf;
    t += QStringLiteral("[constants]") + crlf;
    // defaultText is already in escaped form and is written as it stands. Passing it through
    // OneLine as well would escape its backslashes a second time.
    for (const TLangConstInfo &c : LangConstsTable())
        t += QString::fromLatin1(c.key) + u'=' + QString::fromUtf16(c.defaultText) + crlf;
    // Walks the dialog types by number from 0 up to and including mtConfirmation, which relies on
    // the enumeration having no gaps in that range. A type numbered after mtConfirmation gets no
    // caption line here.
    for (int i = 0; i <= int(TMsgDlgType::mtConfirmation); ++i)
        t += MsgDlgCaptionKey(TMsgDlgType(i)) + u'=' + MsgDlgCaptionDefault(TMsgDlgType(i)) + crlf;
    // The same walk for the buttons, but with an exclusive bound: kMsgDlgBtnCount is a count, so
    // the last button written is the one numbered kMsgDlgBtnCount - 1.
    for (int i = 0; i < kMsgDlgBtnCount; ++i)
        t += MsgDlgButtonKey(TMsgDlgBtn(i)) + u'=' + MsgDlgButtonDefault(TMsgDlgBtn(i)) + crlf;
    t += crlf;
    // Sections follow the order of the vector, and a form without texts still gets its heading.
    // Two entries with the same section name would give two headings, as nothing is merged here.
    for (const TFormTexts &form : forms) {
        t += u'[' + form.section + u']' + crlf;
        // Form values come as shown on screen, with real line breaks, hence OneLine here and not
        // for the constants. Section names and keys are written unchanged, so the caller must
        // supply them without line breaks, and keys without "=".
        for (const auto &[key, value] : form.texts)
            t += key + u'=' + OneLine(value) + crlf;
        t += crlf;
    }
    return t;
}

// True means the file holds the wanted text, whether it was just written or already matched. In
// the second case errorText is left untouched, so a caller should read it only after false.
bool WriteDefaultLanguageFile(const QString &fileName, const std::vector<TFormTexts> &forms,
                              QString *errorText)
{
    const QString text = DefaultLanguageFileText(forms);
    QString old;
    // The load is tried only for a file that exists, and a file that cannot be read counts as
    // different and goes on to the write. Skipping an equal file leaves its time stamp alone and
    // also succeeds where the folder is read-only but the file is up to date.
    if (QFileInfo::exists(fileName) && LoadTextFromFile(old, fileName) && old == text)
        return true;
    return SaveTextToFile(text, fileName, true, TTextEncoding::utf8(), errorText);
}
