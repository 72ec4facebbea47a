#include "platform/pshost/PSScriptForms.h"

namespace pshost {

namespace {
IScriptFormFactory *GFormFactory = nullptr;
}

IScriptFormFactory *ScriptFormFactory() { return GFormFactory; }
void SetScriptFormFactory(IScriptFormFactory *factory) { GFormFactory = factory; }

// A program without the form classes: every script that comes with form
// text fails with this text.
QString FormsNotAvailableText()
{
    return QStringLiteral("Forms are not available in this version of the host.");
}

} // namespace pshost
