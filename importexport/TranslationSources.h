#pragma once
// The automatic-translation source list: the rows TranslateText asks in
// order, built from the settings section [Dictionaries] and from the
// dictionaries folder, with its commands (order, checks, credentials,
// lookup rules, removal of dictionary copies, "Save as dictionary").
//
// Headless: the list widget of the panel is a view over Rows and Selected.
// Questions go through the user prompts. While a batch runs (IsBatchRunning)
// every command that changes the list refuses.
#include "core/GlobalDefs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TMainState;
class TMemIniFile;

inline const QString DictionariesSection = QStringLiteral("Dictionaries");

// True when at least one row is checked.
bool AnyATSourceChecked(const std::vector<TranslationSource> &list);
// Swaps rows a and b; false (nothing done) when either is out of range.
bool MoveATSourceItem(std::vector<TranslationSource> &list, int a, int b);

// A file of the dictionaries folder that the scan lists: ".zpj" projects
// and "*.Dictionary.*" files whose last extension is ".ini" or a script
// extension (".dpas", ".js", ".vbs"); never editor backups.
bool IsUsableDictionaryFile(const QString &fileName);

// The menu entry of the rules submenu named name: its slot (0..3) and
// its element (drFullID, drText or drItemID), taken from the name alone.
void DictRuleOfMenuName(const QString &name, int &slot, TDictRule &element);

// The visibility of the entries of the source list's menu for a row.
struct TATOptMenuState
{
    bool OpenDict = false;   // "Open for editing"
    bool DictRules = false;  // the rules submenu
    bool RemoveDict = false; // "Remove"
    bool APIKey = false;
    bool ConfigDlg = false;  // the source's settings script
};

class TTranslationSources
{
public:
    std::vector<TranslationSource> Rows;
    // The selected (and focused) row, -1 for none.
    int Selected = -1;
    // Icons of individual sources: ImageIndex 2 + i is IconFiles[i]; 0
    // is the dictionary icon, 1 the icon of the other sources.
    QStringList IconFiles;
    // Called for a row before it leaves the list (its kept-loaded
    // translator script instance is released there).
    std::function<void(TranslationSource &)> ReleaseRow;

    ~TTranslationSources();

    // "Templates/Dictionaries": the folder of dictionary copies, service
    // definitions and translator scripts.
    static QString DictionariesFolder();

    // Rebuilds the list: frees the dictionary caches, reads [Dictionaries]
    // of ini (of the settings file when null), then appends the usable
    // files found below the dictionaries folder, sorted by path without
    // regard to case, unchecked. Refused while a batch runs.
    bool LoadDictionaries(const TMemIniFile *ini = nullptr);
    // Adds one row; false when the file is missing, a form file or listed.
    bool AddATSource(const QString &fileName, bool checked);
    // Erases [Dictionaries] and writes each row in order: "1;" or "0;" and
    // the path relative to the program file.
    void SaveDictionaryList(TMemIniFile &ini) const;

    TranslationSource *SelectedRow();
    const TranslationSource *SelectedRow() const;
    bool IsDictionaryRow(int index) const;

    TATOptMenuState pumATOptPopup() const;

    bool acATUpEnabled() const;
    bool acATDnEnabled() const { return acATUpEnabled(); }
    // Swap the selected row with the one above / below and select it.
    bool acATUpExecute();
    bool acATDnExecute();

    // Toggles the rule menu entry named name: checked is its new state;
    // the element is set or cleared in the slot of AppSettings.
    static void miDRuleTextClick(const QString &name, bool &checked);
    // The check mark of a rule menu entry from the slots.
    static bool DictRuleChecked(const QString &name);

    // Asks, then removes the selected dictionary row. Its folder is
    // deleted only when it is a real folder (no symlink) strictly below
    // the dictionaries folder, compared canonically; else the folder is
    // named as kept. True when the row went.
    bool miRemoveDictClick();
    // Asks for the API key (or the client id and secret) of the selected
    // row and writes its key file (mode 0600). hint is the prompt of the
    // key question. True when written.
    bool miATAPIKeyClick(const QString &hint);
    // Opens the selected dictionary as the current project.
    bool miOpenDictClick(TMainState &state);

    // Saves the project, copies it with its language files into the
    // dictionaries folder and rebuilds the list.
    bool miSaveAsDictionaryClick(TMainState &state);
    // Copies the project file to target (folder and target empty: the
    // dictionaries folder, a folder named after the project file, the
    // project file's name) and each language file into folder; [Files]
    // names the copies. A language file whose bare name an earlier file
    // already took becomes "<FileID>_<n>.<code>.lng". False with
    // errorText when anything could not be made or copied.
    bool WriteDictionaryCopy(TMainState &state, const QString &folder, const QString &target,
                             QString *errorText = nullptr);

private:
    void ClearRows();
    QStringList FListed; // files added, for the check against doubles
};
