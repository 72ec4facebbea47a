#pragma once
// Copies of a file made before the suite overwrites or deletes it: one
// "<name>.bak" beside the file, or numbered copies "<name>.~N~" in a
// "__history" folder beside it.
//
// Callers: when the backup setting is on and the file exists, a copy count
// above 1 asks for BackupFileNumbered with that count, exactly 1 for
// BackupFileBak, 0 for no copy; a failed copy does not stop the save.
#include <QString>

// Copies FileName to FileName + ".bak", or with a Folder (created with its
// parents when missing) to Folder/<name>.bak; an existing copy is replaced.
// False when the file does not exist or the copy failed (errorText then
// says why).
bool BackupFileBak(const QString &fileName, const QString &folder = {}, QString *errorText = nullptr);

// Copies FileName to <history>/<name>.~N~ with N one above the highest
// number found; <history> is Folder, else "__history" beside the file, and
// is created when missing. Every file "<name>.*" in the history folder
// counts as a copy (a number that cannot be read counts as 0). When the
// count was MaxCount or more, the copy with the lowest number is deleted,
// one per call, and only after the new copy was written. MaxCount of 0 or
// less makes the single ".bak" copy instead.
bool BackupFileNumbered(const QString &fileName, int maxCount, const QString &folder = {},
                        QString *errorText = nullptr);
