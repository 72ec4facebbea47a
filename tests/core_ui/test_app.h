#pragma once
#include <QApplication>

// The one QApplication of the widget tests.
inline QApplication &TestApp()
{
    static int argc = 1;
    static char name[] = "test_core_ui";
    static char *argv[] = {name, nullptr};
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *app;
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}
