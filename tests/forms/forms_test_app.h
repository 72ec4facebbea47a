#pragma once
#include "platform/forms/FormBuilder.h"
#include "util/Colors.h"

#include <QApplication>

#include <memory>

// The one QApplication of the form tests, with the classic system colours.
inline QApplication &FormsTestApp()
{
    static int argc = 1;
    static char name[] = "test_forms";
    static char *argv[] = {name, nullptr};
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *app;
    static QApplication *app = new QApplication(argc, argv);
    ResetSystemColors();
    return *app;
}

// Builds form text; the form is freed with the result.
struct TBuiltForm {
    forms::TFormBuildResult Result;
    std::unique_ptr<forms::TForm> Form;
};

inline TBuiltForm BuildText(const char *text, bool stopOnError = true)
{
    FormsTestApp();
    TBuiltForm b;
    forms::TFormBuildOptions options;
    options.StopOnError = stopOnError;
    b.Result = forms::BuildFormFromData(QByteArray(text), nullptr, options);
    b.Form.reset(b.Result.Form);
    return b;
}
