#pragma once
#include "tests/common/TestApplication.h"
#include <QApplication>

// The one QApplication of a widget test binary.
inline QApplication &TestApp()
{
    return TestApplication("zel_widget_test");
}
