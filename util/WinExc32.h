#pragma once
// Starting programs and opening files, in place of the Windows shell.
//
// FileName is expanded first (%NAME% references to set environment
// variables are replaced). Then:
// - a program (an executable file, or a name without "/" found on PATH; a
//   relative name is also looked for in Folder) is started with Params
//   split into arguments by the command-line rules (util/CmdLineUtils.h),
//   never through a shell;
// - anything else that exists (a document, a folder) and URLs
//   ("scheme://...", "mailto:") are opened with the desktop's default
//   application through xdg-open; Params are not used.
// Verbs: "" and "open" for both, "edit" and "explore" open documents and
// folders in the same way (the desktop knows no other action); any other
// verb ("print", "runas", ...) is not supported and gives False.
// ShowCmd (SW_SHOWNORMAL, ...) has no meaning for processes here and is
// not used. Folder, when not empty, is the working folder.
#include <QString>
#include <cstdint>

enum : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOW = 5,
};

// True when the program (or xdg-open) was started.
bool ShellExec(const QString &fileName, const QString &params = {}, const QString &verb = {},
               int showCmd = SW_SHOWNORMAL, const QString &folder = {});
// As ShellExec, then waits until the started process ends, in steps of
// 100 ms between which the events of the calling thread are processed.
bool ShellExecAndWait(const QString &fileName, const QString &params = {}, const QString &verb = {},
                      int showCmd = SW_SHOWNORMAL, const QString &folder = {});
// As ShellExecAndWait; exitCode receives the exit code of the process (0
// when it was not started, 0xFFFFFFFF when it crashed).
bool ShellExecAndWaitWithExitCode(const QString &fileName, std::uint32_t &exitCode, const QString &params = {},
                                  const QString &verb = {}, int showCmd = SW_SHOWNORMAL,
                                  const QString &folder = {});

// %NAME% replaced by the variable's value where it is set; others stay.
QString ExpandEnvironmentRefs(const QString &text);
