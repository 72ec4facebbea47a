#pragma once
// The program's entry routine: the hand-over to a running instance, the
// configuration, the user-interface language, the splash, the main window
// and the message loop.
#include "ProjectDialogs.h"

#include "platform/dialogs/ui/QtFileDialogs.h"

int ProgramMain(int argc, char *argv[]);

// The program's dialogs installed for the prompts, file and project
// dialogs for the lifetime of the object; SetOwner parents them to the
// main window.
class TProgramDialogs
{
public:
    TProgramDialogs();
    ~TProgramDialogs();
    TProgramDialogs(const TProgramDialogs &) = delete;
    TProgramDialogs &operator=(const TProgramDialogs &) = delete;
    void SetOwner(QWidget *owner);
    TQtFileDialogs &FileDialogs() { return FFileDialogs; }

private:
    TQtProjectPrompts FProjectPrompts;
    TQtLangFilePrompts FLangFilePrompts;
    TQtFileDialogs FFileDialogs;
};

// The main window's class name, which names the single-instance socket.
const char *MainWindowClassName();

// Copies the templates beside the program ("templates/": the standard class
// library, the list of system libraries, the run-time units) into the
// user's templates folder, each file only when it is not there.
void InstallTemplates();
