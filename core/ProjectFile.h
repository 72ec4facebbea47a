#pragma once
// The project file (.zpj): an INI text of the project's properties, its
// source and language files with their check marks, the bookmarks, the
// tags and comments of items and values and the grid's column layout.
//
// Layout (CR LF, each section followed by an empty line):
//   [quorvel language project]  fileversion, author, description,
//       constsfile, constslc, constsutf8, deflc, savelocations, zipfiles,
//       beforeopen, aftersave, platform, srcsyncinfos, clid_width, then
//       c_<code>_width and c_<code>_pos per language column
//   [VCL Files] / [Files]       0=1;<path>, 1=0;<path>, ... (relative)
//   [Bookmarks]                 slot=item ID
//   [constants] / [<form>]      key=tag;tag;comment=<escaped comment>
//   [constants.<code>] / [<form>.<code>]  key=tag;tag (value tags)
// The translations themselves are in the language files.
#include "core/GlobalDefs.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include "util/NameCompare.h"

#include <array>
#include <unordered_map>
#include <vector>

class TErrorList;
class TMainState;

namespace projectfile {

inline const QString kHeader = QStringLiteral("quorvel language project");
inline const QString kVCLFiles = QStringLiteral("VCL Files");
inline const QString kFiles = QStringLiteral("Files");
inline const QString kBookmarks = QStringLiteral("Bookmarks");
inline const QString kConstants = QStringLiteral("constants");
inline const QString kComment = QStringLiteral("comment=");

inline const QString kFileVersion = QStringLiteral("fileversion");
inline const QString kAuthor = QStringLiteral("author");
inline const QString kDescription = QStringLiteral("description");
inline const QString kConstsFile = QStringLiteral("constsfile");
inline const QString kConstsLC = QStringLiteral("constslc");
inline const QString kConstsUTF8 = QStringLiteral("constsutf8");
inline const QString kDefLC = QStringLiteral("deflc");
inline const QString kSaveLocations = QStringLiteral("savelocations");
inline const QString kZipFiles = QStringLiteral("zipfiles");
inline const QString kBeforeOpen = QStringLiteral("beforeopen");
inline const QString kAfterSave = QStringLiteral("aftersave");
inline const QString kPlatform = QStringLiteral("platform");
inline const QString kSrcSyncInfos = QStringLiteral("srcsyncinfos");
inline const QString kIDWidth = QStringLiteral("clid_width");
// "c_" + code + "_width" / "_pos".
QString ColumnWidthKey(const QString &code);
QString ColumnPosKey(const QString &code);

} // namespace projectfile

// One key=value line of a project file as read.
struct TProjectFileLine
{
    QString Key;
    QString Value;
    int Line = 0;
};

// One section; sections of the same name (case ignored) are merged, and a
// key given twice keeps its later value in the place of the first.
struct TProjectFileSection
{
    QString Name;
    int Line = 0;
    std::vector<TProjectFileLine> Lines;
    const TProjectFileLine *Find(const QString &key) const;

private:
    friend class TProjectFileParser;
    QHash<QString, int> FIndex; // case-folded key -> index into Lines
};

// A source or language file entry of the project file.
struct TProjectFileEntry
{
    bool Checked = true;
    QString Path; // as stored (relative to the project file, either separator)
};

// A project file read whole. Nothing of the running program changes while
// it is read; OpenProject applies it afterwards.
struct TProjectFileContent
{
    QString FileName;
    TProjectInfo Info; // the header's fields (AdditionalSavePaths CR LF separated)
    std::vector<TProjectFileEntry> SourceFiles;
    std::vector<TProjectFileEntry> LangFiles;
    std::array<QString, BookmarkCount> Bookmarks; // item IDs, empty = none
    std::vector<TProjectFileSection> Sections;
    std::unordered_map<QString, size_t, TNameHasher, TNameEqual> SectionIndex;

    const TProjectFileSection *Section(const QString &name) const;
    // The header's value of key; found tells whether the key was there.
    QString HeaderValue(const QString &key, bool *found = nullptr) const;
    // Header integer; def when missing or not an integer.
    int HeaderInt(const QString &key, int def) const;
};

// Parses the bytes of a project file. False with an error naming the file
// and line when it is not a project file: no header section, binary data
// (NUL characters) or bytes that are not valid in the encoding its
// byte-order mark names.
bool ParseProjectFileBytes(const QByteArray &bytes, const QString &fileName, TProjectFileContent &content,
                           TErrorList &errors);
// Reads and parses a file; only regular files (after following links)
// are read.
bool ReadProjectFile(const QString &fileName, TProjectFileContent &content, TErrorList &errors);

// The text of the project file of the open project for target (the
// project file being written). Stores each language file's path relative
// to target into its FileRelativePath.
QString BuildProjectFileText(TMainState &state, const QString &target);

// Writes text to fileName through a temporary file: UTF-8 with a mark when
// utf8 is set, else ANSI (UTF-8 with a mark, and a warning, when ANSI
// cannot hold every character).
bool WriteProjectFileText(const QString &text, const QString &fileName, bool utf8, TErrorList &errors);

// A comment in the escaped form of the project file (line breaks of any
// kind as \n, tabs as \t) and back (line breaks as CR LF).
QString EscapeProjectComment(const QString &comment);
QString UnescapeProjectComment(const QString &text);

