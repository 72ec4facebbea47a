#pragma once
// Script forms for the host: the factory the wrappers build their forms
// with, the application's message loop and the taskbar setting.
#include "platform/forms/Form.h"

namespace pshost {

// Registers the form classes and sets the process's form factory (once).
// Wrappers created afterwards know the component classes.
void InstallScriptForms();

// The application's main form; null when there is none.
forms::TForm *ApplicationMainForm();
// Runs the message loop until the main form closes; at once without one.
void RunScriptMessageLoop();

} // namespace pshost
