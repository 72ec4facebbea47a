#pragma once
#include <QApplication>

// The one QApplication of a widget test binary.
inline QApplication &TestApp()
{
    static int argc = 1;
    static char name[] = "zel_widget_test";
    static char *argv[] = {name, nullptr};
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *app;
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}
