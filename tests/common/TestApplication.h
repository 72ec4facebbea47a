#pragma once
// The one QApplication of a widget test program, made on first use and
// shared by every test file of the program.
#include <QApplication>

// programName is a string literal (the application's name, as argv[0]).
inline QApplication &TestApplication(const char *programName)
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *app;
    static int argc = 1;
    static char *argv[] = {const_cast<char *>(programName), nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}
