#pragma once
// The suite's prompts (platform/dialogs) with the dialog texts of the
// language manager.
#include "platform/dialogs/UserPrompts.h"

// Reloads the dialog texts from the current language: LangText(key,
// English default) for every caption and button.
void TranslateDialogTexts();
