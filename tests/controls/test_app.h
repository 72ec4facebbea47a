#pragma once
#include "util/Colors.h"

#include <QApplication>

// The one QApplication of the control tests, with the classic system
// colours.
inline QApplication &TestApp()
{
    static int argc = 1;
    static char name[] = "test_controls";
    static char *argv[] = {name, nullptr};
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *app;
    static QApplication *app = new QApplication(argc, argv);
    ResetSystemColors();
    return *app;
}
