#pragma once
#include "tests/common/TestApplication.h"
#include "platform/forms/FormBuilder.h"
#include "util/Colors.h"

#include <QApplication>

#include <memory>

// The one QApplication of the form tests, with the classic system colours.
inline QApplication &FormsTestApp()
{
    const bool first = !QCoreApplication::instance();
    QApplication &app = TestApplication("test_forms");
    if (first)
        ResetSystemColors();
    return app;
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
