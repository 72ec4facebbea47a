#pragma once
#include "tests/common/TestApplication.h"
#include "util/Colors.h"

#include <QApplication>

// The one QApplication of the control tests, with the classic system
// colours.
inline QApplication &TestApp()
{
    const bool first = !QCoreApplication::instance();
    QApplication &app = TestApplication("test_controls");
    if (first)
        ResetSystemColors();
    return app;
}
