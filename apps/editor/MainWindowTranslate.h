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

private:
    TfrmZelSuite &W;
};
