#include "platform/pshost/ui/ScriptForms.h"

#include "platform/forms/FormBuilder.h"
#include "platform/forms/ScriptBinding.h"
#include "platform/pascalscript/PascalScript.h"
#include "platform/pshost/PSHostGlobals.h"
#include "platform/pshost/PSHostPrompts.h"
#include "platform/pshost/PSScriptForms.h"
#include "platform/pshost/PascalScriptWrapper.h"

#include <algorithm>

namespace pshost {

namespace {

// Form text as the form reader takes it: a binary form was kept byte for
// byte (Latin-1), text forms are handed over in UTF-8.
QByteArray FormBytes(const QString &dfmText)
{
    if (dfmText.startsWith(QLatin1String("TPF0")) || dfmText.startsWith(QLatin1String("\xFF\x0A")))
        return dfmText.toLatin1();
    return dfmText.toUtf8();
}

class TScriptForm : public IScriptForm
{
public:
    TScriptForm(forms::TScriptBinding &binding, forms::TFormBuildResult &&built)
        : FBinding(binding), FForm(built.Form), FEvents(std::move(built.Events))
    {
    }
    ~TScriptForm() override = default;

    bool Visible() const override { return FForm->Visible(); }
    bool HasWindow() const override { return FForm->Visible(); }
    QString Caption() const override { return FForm->Caption(); }
    void CloseWithoutEvent() override
    {
        // No script routine runs for a form the host closes.
        FForm->SetEventSink({});
        FForm->Close();
    }
    void DeclareFormComponents(pscript::TPSScript &) override { FBinding.DeclareFormComponents(FForm.get()); }
    void BindFormComponents(pscript::TPSScript &) override { FBinding.BindFormComponents(FForm.get()); }
    QStringList CheckEventHandlers(pscript::TPSScript &engine) override
    {
        return forms::CheckEventHandlers(FEvents, [&engine](const QString &name) { return engine.HasFunction(name); });
    }

private:
    forms::TScriptBinding &FBinding;
    std::unique_ptr<forms::TForm> FForm;
    std::vector<forms::TFormEvent> FEvents;
};

class TScriptFormClasses : public IScriptFormClasses
{
public:
    explicit TScriptFormClasses(TPascalScriptWrapper &wrapper) : FBinding(wrapper.Binding())
    {
        // A handler that fails is reported like any error of the host.
        FBinding.OnError = [](const QString &text) { ShowHostError(HostGlobals().AppTitle, text); };
        FObserver = forms::TPersistent::AddDestroyObserver([this](forms::TPersistent *p) {
            FLoaded.erase(std::remove(FLoaded.begin(), FLoaded.end(), p), FLoaded.end());
        });
    }

    // The forms the script loaded outlive it only without its routines: a
    // form of its own (no owner) goes with it, an owned one keeps no route
    // to the script.
    ~TScriptFormClasses() override
    {
        // Freeing one form frees the forms it owns: the observer takes
        // them off the list.
        while (!FLoaded.empty()) {
            forms::TForm *form = FLoaded.back();
            FLoaded.pop_back();
            if (!form->Owner())
                delete form;
            else
                form->SetEventSink({});
        }
        forms::TPersistent::RemoveDestroyObserver(FObserver);
    }

    void DeclareVariables(pscript::TPSScript &engine) override
    {
        FApplication = engine.RegisterVariable(QStringLiteral("Application"), QStringLiteral("TApplication"));
        FScreen = engine.RegisterVariable(QStringLiteral("Screen"), QStringLiteral("TScreen"));
        FMainForm = ApplicationMainForm()
                        ? engine.RegisterVariable(QStringLiteral("MainForm"), QStringLiteral("TForm"))
                        : nullptr;
    }

    void BindVariables(pscript::TPSScript &) override
    {
        if (FApplication)
            *FApplication = FBinding.Wrap(forms::TApplication::Instance());
        if (FScreen)
            *FScreen = FBinding.Wrap(forms::TScreen::Instance());
        if (FMainForm)
            *FMainForm = FBinding.Wrap(ApplicationMainForm());
    }

    void FormLoaded(forms::TForm *form) override
    {
        FBinding.RouteEvents(form);
        FLoaded.push_back(form);
    }

    std::unique_ptr<IScriptForm> BuildForm(const QString &dfmText, QString &error) override
    {
        forms::TFormBuildResult built = forms::BuildFormFromData(FormBytes(dfmText), nullptr);
        if (!built.Form) {
            error = built.Errors.join(QStringLiteral("\r\n[DFM Error]: "));
            return nullptr;
        }
        // The first form of the application is its main form.
        forms::TApplication *app = forms::TApplication::Instance();
        if (!app->MainForm())
            app->SetMainForm(built.Form);
        return std::make_unique<TScriptForm>(FBinding, std::move(built));
    }

private:
    forms::TScriptBinding &FBinding; // the wrapper's
    pscript::TPSValue *FApplication = nullptr;
    pscript::TPSValue *FScreen = nullptr;
    pscript::TPSValue *FMainForm = nullptr;
    std::vector<forms::TForm *> FLoaded; // forms of LoadDFMForm still alive
    int FObserver = 0;
};

class TScriptFormFactory : public IScriptFormFactory
{
public:
    std::unique_ptr<IScriptFormClasses> CreateClasses(TPascalScriptWrapper &wrapper) override
    {
        return std::make_unique<TScriptFormClasses>(wrapper);
    }
    bool HasMainForm() const override { return ApplicationMainForm() != nullptr; }
};

} // namespace

void InstallScriptForms()
{
    static TScriptFormFactory factory;
    forms::RegisterFormClasses();
    SetScriptFormFactory(&factory);
}

forms::TForm *ApplicationMainForm() { return forms::TApplication::Instance()->MainForm(); }

void RunScriptMessageLoop() { forms::TApplication::Instance()->Run(); }

} // namespace pshost
