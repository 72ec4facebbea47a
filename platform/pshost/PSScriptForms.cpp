#include "platform/pshost/PSScriptForms.h"

namespace pshost {

namespace {
IScriptFormFactory *GFormFactory = nullptr;
}

IScriptFormFactory *ScriptFormFactory() { return GFormFactory; }
void SetScriptFormFactory(IScriptFormFactory *factory) { GFormFactory = factory; }

// The form classes are not part of this program yet: every script that
// comes with form text fails here with this text.
QString FormsNotAvailableText()
{
    return QStringLiteral("Forms are not available in this version of the host.");
}

} // namespace pshost
