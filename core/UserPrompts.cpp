/*
 * Fills a local TDialogTexts, reading each array position as a TMsgDlgType or TMsgDlgBtn value,
 * and installs it in one call, so array order must follow those enums.
 */
#include "core/UserPrompts.h"

#include "core/zelLangMan.h"

void TranslateDialogTexts()
{
    TDialogTexts texts;
    for (size_t i = 0; i < texts.Captions.size(); ++i) {
        const auto type = TMsgDlgType(i);
        texts.Captions[i] = LanguageManager.LangText(MsgDlgCaptionKey(type), MsgDlgCaptionDefault(type));
    }
    for (size_t i = 0; i < texts.Buttons.size(); ++i) {
        const auto button = TMsgDlgBtn(i);
        texts.Buttons[i] = LanguageManager.LangText(MsgDlgButtonKey(button), MsgDlgButtonDefault(button));
    }
    SetDialogTexts(texts);
}
