#pragma once
// The widget tests share one way to start their QApplication.
#include "tests/dialogs_ui/test_app.h"
