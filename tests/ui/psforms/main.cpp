// Screenshots of script forms run through the script wrapper: a form with
// every visual class, and an anchored form before and after the script
// resizes it. The scripts and forms live beside this file. Run under Xvfb:
//   xvfb-run -a -s '-screen 0 1280x900x24' ui_psforms_shots [output folder]
// The windows also get the skip-taskbar hint, read back and printed.
#include "platform/pshost/PSHostGlobals.h"
#include "platform/pshost/PascalScriptWrapper.h"
#include "platform/pshost/ui/ScriptForms.h"
#include "platform/pshost/ui/TaskbarHint.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <cstdio>

namespace {

QString SourceText(const char *name)
{
    QFile f(QStringLiteral(ZEL_PSFORMS_DIR "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

std::unique_ptr<pshost::TPascalScriptWrapper> RunForm(const char *script, const char *form)
{
    auto w = std::make_unique<pshost::TPascalScriptWrapper>();
    w->FreeFormAfterRun = false;
    w->SetDfmText(SourceText(form));
    w->SetScriptText(SourceText(script));
    if (!w->Execute()) {
        std::fprintf(stderr, "%s: %s\n", script, qPrintable(w->ErrorText));
        return nullptr;
    }
    return w;
}

bool Shoot(forms::TForm *form, const QString &file)
{
    QTest::qWait(200);
    const bool ok = form->Widget()->grab().save(file);
    std::printf("%s %s (skip-taskbar hint: %s)\n", ok ? "saved" : "FAILED", qPrintable(file),
                pshost::HasSkipTaskbarHint(form->Widget()) ? "yes" : "no");
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("psforms-shots");
    QDir().mkpath(out);
    pshost::InitHostGlobals(QCoreApplication::applicationFilePath());
    pshost::InstallScriptForms();
    pshost::SetHideFromTaskbar(true);
    bool ok = true;
    {
        auto w = RunForm("allclasses.dpas", "allclasses.dfm");
        if (!w)
            return 1;
        forms::TForm *form = pshost::ApplicationMainForm();
        form->Show();
        ok = Shoot(form, out + QStringLiteral("/psforms-allclasses.png")) && ok;
    }
    {
        auto w = RunForm("anchors.dpas", "anchors.dfm");
        if (!w)
            return 1;
        forms::TForm *form = pshost::ApplicationMainForm();
        form->Show();
        ok = Shoot(form, out + QStringLiteral("/psforms-anchors-before.png")) && ok;
        std::vector<pscript::TPSValue> none;
        pscript::TPSValue result;
        if (!w->CallFunction(QStringLiteral("Grow"), none, result)) {
            std::fprintf(stderr, "Grow: %s\n", qPrintable(w->ErrorText));
            return 1;
        }
        ok = Shoot(form, out + QStringLiteral("/psforms-anchors-after.png")) && ok;
    }
    return ok ? 0 : 1;
}
