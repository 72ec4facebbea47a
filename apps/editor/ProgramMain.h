#pragma once
// The program's entry routine: the hand-over to a running instance, the
// configuration, the user-interface language, the splash, the main window
// and the message loop.
int ProgramMain(int argc, char *argv[]);

// The main window's class name, which names the single-instance socket.
const char *MainWindowClassName();

// Copies the templates beside the program ("templates/": the standard class
// library, the list of system libraries, the run-time units) into the
// user's templates folder, each file only when it is not there.
void InstallTemplates();
