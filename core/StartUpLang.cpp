// The language manager's side of the start-up (kept apart: the language
// manager's and the tree's headers both name a reading-order type).
#include "core/StartUp.h"
#include "core/zelLangMan.h"

QString StartLanguage(const QString &folder, const QString &code)
{
    LanguageManager.SetFolder(folder);
    LanguageManager.SetLanguageCode(code);
    if (LanguageManager.LanguageCode().isEmpty())
        LanguageManager.SetLanguageCode(QStringLiteral("en"));
    return LanguageManager.LanguageCode();
}

QString UserDefaultLangCode()
{
    return GetUserLangCode();
}
