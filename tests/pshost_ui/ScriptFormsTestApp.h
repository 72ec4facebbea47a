#pragma once
// The one QApplication of the script-form tests, with the host's state of
// a program without resources and the form classes installed.
#include "tests/common/TestApplication.h"
#include "platform/pshost/PSHostGlobals.h"
#include "platform/pshost/PascalScriptWrapper.h"
#include "platform/pshost/FormHostFunctions.h"
#include "platform/pshost/ui/ScriptForms.h"
#include "util/Colors.h"

#include <QApplication>

#include <memory>

inline void ScriptFormsTestApp()
{
    if (!QCoreApplication::instance()) {
        TestApplication("test_pshost_ui");
        ResetSystemColors();
    }
    pshost::InitHostGlobals(QString());
    pshost::HostGlobals().Embedded = false;
    pshost::HostGlobals().KeyText.clear();
    pshost::InstallScriptForms();
}

// A wrapper with script and form text, its form kept after the run.
inline std::unique_ptr<pshost::TPascalScriptWrapper> FormWrapper(const char *script, const char *dfm)
{
    ScriptFormsTestApp();
    auto w = std::make_unique<pshost::TPascalScriptWrapper>();
    w->FreeFormAfterRun = false;
    w->SetUseForm(true);
    w->SetDfmText(QString::fromUtf8(dfm));
    w->SetScriptText(QString::fromUtf8(script));
    return w;
}

template <class T>
T *FormComponent(const char *form, const char *name)
{
    forms::TComponent *f = pshost::FindGlobalComponent(QLatin1String(form));
    return f ? dynamic_cast<T *>(f->FindComponent(QLatin1String(name))) : nullptr;
}
