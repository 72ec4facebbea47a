#pragma once
// Automatic translation in the main window: the translation sources, the
// translator, its panel in the detail strip below the grid, the Translate
// command with its menu of source languages, and the item dialog's
// Translate button.
#include "importexport/AutoTranslate.h"
#include "importexport/TranslationSources.h"

class QAction;
class TfrmZelSuite;
class TAutoTranslatePanel;
class TMemIniFile;
struct TMenuOptions;

class TMainWindowTranslate
{
public:
    explicit TMainWindowTranslate(TfrmZelSuite &window);
    ~TMainWindowTranslate();

    TTranslationSources Sources;
    TAutoTranslator Translator;
    QAction *acTranslate;
    TAutoTranslatePanel *Panel = nullptr;

    // The panel in the detail strip, once the panels are there.
    void CreatePanel();
    void DestroyPanel();
    void UpdateActions();
    void ResetATPanel();

    // The settings were read: the source list from [Dictionaries], and the
    // options page shown when "ATVisible" is on.
    void SettingsLoaded(const TMemIniFile &ini, const TMenuOptions &options);
    // Before the settings are written: the list's order and check marks,
    // and whether the panel is shown.
    void SaveSettings(TMemIniFile &ini, TMenuOptions &options) const;

    // The panel is shown (set by the panel itself).
    bool PanelShown = false;

private:
    TfrmZelSuite &W;
};
