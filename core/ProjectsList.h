#pragma once
// The projects list (vstProjects): the user's catalogue of project files
// in folders, kept in the settings file, and its commands. An entry with a
// file name is a project (a leaf, image 19); one without is a folder
// (image 15). A project file stands at most once in the list.
#include "core/GlobalDefs.h"

#include <QString>
#include <QStringList>

class TMainState;
class TMemIniFile;

constexpr int kProjectFolderImage = 15;
constexpr int kProjectFileImage = 19;

// Empties the list and reads it from "Projects" / "Expnd Projects": keys
// are index paths ("0", "1", "1.0", ...); a value with an extension is a
// project file (relative to the executable; dropped when the file is
// gone), one without a folder. Every entry ends visible and enabled, the
// first one focused and selected.
void LoadProjectsList(TMainState &state, const TMemIniFile &ini);
// Rewrites both sections from the list.
void SaveProjectsList(const TMainState &state, TMemIniFile &ini);
void LoadProjectsTree(TMainState &state, const TMemIniFile &ini, const QString &prefix, TNodeHandle parent);
void SaveProjectsTree(const TMainState &state, TMemIniFile &ini, const QString &prefix, TNodeHandle parent);

bool IsProjectFolder(const TMainState &state, TNodeHandle node);
bool IsProjectEntry(const TMainState &state, TNodeHandle node);

// Adds project files where the focus says (under a focused folder, beside
// a focused project, else at the top level); files already listed are not
// added again. The first added or already present entry is made visible,
// focused and selected and returned.
TNodeHandle AddProjectFiles(TMainState &state, const QStringList &files);
// A folder titled title: last child of the focused folder, right after
// the focused project, or at the top level; focused and selected.
TNodeHandle AddProjectFolder(TMainState &state, const QString &title);
// The new title of a folder; blank text keeps the old one (false).
bool RenameProjectFolder(TMainState &state, TNodeHandle node, const QString &text);
// The list of titles the removal question shows: at most 16, each
// followed by "," and a line break, "... " for more.
QString ProjectEntriesList(const TMainState &state, const std::vector<TNodeHandle> &nodes);
// Asks "msg_removeitems" and removes the selected entries (files on disk
// stay); false when nothing was removed.
bool DeleteSelectedProjects(TMainState &state);

enum class TProjectMove { Up = 0, Down = 1, Left = 2, Right = 3 };
// Moves the first selected entry (the focused one when none is selected);
// false when it cannot move that way.
bool MoveProjectEntry(TMainState &state, TProjectMove move);

// Where a dragged entry lands on target.
enum class TProjectDrop { Above, Below, Onto, Nowhere };
// Moves the first selected entry; false with reason when the move is not
// allowed (onto a project, into itself).
bool DropProjectEntry(TMainState &state, TNodeHandle target, TProjectDrop where, QString *reason = nullptr);
