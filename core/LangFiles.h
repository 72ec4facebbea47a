#pragma once
// Language files: their names, reading them into the items grid, writing
// them from it on a save, creating them with a header, and the zipped
// copies (.lngz) in the additional save locations.
//
// Layout (INI text, CR LF):
//   [quorvel language file]  languagename, rtl, description, fileversion, author
//   [FORMCLASS]              COMPONENT.PROPERTY=VALUE
//   [constants]              ID=VALUE
//   [messages]               ID, VALUE, empty line
// Values are stored and written in the escaped form (\n, \t).
#include "core/GlobalDefs.h"
#include "util/CodePageUtils.h"
#include "util/NameCompare.h"
#include "util/ErrorList.h"

#include <QString>
#include <QStringList>

#include <vector>

class TMainState;

extern const QString LangFileHeaderSection; // "quorvel language file"
extern const QString LangFileConstantsSection; // "constants"
extern const QString LangFileMessagesSection; // "messages"

// ---------------------------------------------------------------- names

struct TLangFileNameParts
{
    QString FileID;
    QString LangCode; // lower case
    bool IsUserFile = false; // .lngu
    bool NotNative = false;  // neither .lng nor .lngu
};
// "my.app.pt-BR.lng" -> file ID "my.app", code "pt-br".
TLangFileNameParts ParseLangFileName(const QString &fileName);
// Fills FileName, FileRelativePath (against projectFile, the bare path
// when there is no project file), FileID, LangCode and the two flags.
void SetLangFileInfoName(TLangFileInfo &info, const QString &fileName, const QString &projectFile);
// A path relative to the folder of projectFile, "/" separated; the path
// itself when projectFile is empty.
QString LangFileRelativePath(const QString &fileName, const QString &projectFile);
// fileName made absolute against the project file's folder (against the
// working folder while the project has no file).
QString LangFileAbsolutePath(const QString &fileName, const QString &projectFile);
// Right-to-left languages by code.
bool IsRtlLangCode(const QString &code);

// ---------------------------------------------------------------- reading

struct TLangFileEntry
{
    TLangItemKind Kind;
    QString ID;
    QString Value; // escaped, as in the file
};

// A language file as read: the header and the entries in the order they
// are applied to the grid (constants, form sections alphabetically,
// messages), so that a later duplicate wins.
struct TLangFileContent
{
    bool HasHeader = false;
    QString LangName;
    QString Description;
    QString Version;
    QString Author;
    bool BiDiRTL = false;
    TTextEncoding Encoding;
    std::vector<TLangFileEntry> Entries;
};

// Reads a language file. False with an error in errors (file, line and
// what) when the file cannot be read or is malformed (bytes that are not
// valid in the encoding its byte-order mark names; text that holds lines
// but no section). content is complete only on success. Only the first
// bytes of the file can be a byte-order mark; a U+FEFF after it is text.
// With anyText, text without sections is read as an empty file (the
// run-time language manager takes any file so).
bool ReadLangFileContent(const QString &fileName, TLangFileContent &content, TErrorList *errors = nullptr,
                         bool anyText = false);
// The header alone (Entries stay empty), with the same checks.
bool ReadLangFileHeader(const QString &fileName, TLangFileContent &content, TErrorList *errors = nullptr,
                        bool anyText = false);
// The same from bytes; fileName only names the source in messages.
bool ParseLangFileBytes(const QByteArray &bytes, const QString &fileName, TLangFileContent &content,
                        TErrorList *errors = nullptr, bool anyText = false);

// Reads one language file into the grid and its header into the row.
// A missing file, a refused "OnBeforeLoadLangFile" or an error leaves the
// grid as it was; on an error the row is marked not found and errors
// says which file and line. Uses the item ID cache (prepared here when
// the caller has no TItemCacheScope open).
bool LoadLangFile(TMainState &state, TNodeHandle row, TErrorList *errors = nullptr);

// ---------------------------------------------------------------- writing

// The main window's saving options (menu states save in UTF-8 and save
// sorted by IDs), handed in by the caller.
struct TLangSaveOptions
{
    bool SaveUtf8 = true;
    bool SaveByIDs = false;
};

// What the writer does with one line; empty when it can be written so
// that it reads back unchanged, else the reason it is refused.
QString LangLineProblem(TLangItemKind kind, const QString &id, const QString &value);
// A line the writer writes although it reads back changed (the reader
// trims every line and the blanks around a message line's first "="):
// what is lost, or empty when nothing is (or the line is refused).
QString LangLineWarning(TLangItemKind kind, const QString &id, const QString &value);

// Writes every language file of the open project from the grid, copies
// them into the additional save locations (or the .lngz archives) and
// reports progress from 20 to 90. Files are written through a temporary
// file renamed into place. Fails when any file could not be written
// (folder, encoding, disk), when an item had to be left out, or when a
// copy failed; errors then holds one error per problem, naming the file
// (and the item). Files without problems are written all the same. Values
// written that will read back changed are warnings (file, "item "<ID>":
// what is not kept"); they do not fail the save.
bool SaveLangFiles(TMainState &state, const TLangSaveOptions &options, TErrorList *errors = nullptr);

// The language-file text of one row as the save would write it (tests,
// export). problems receives the items left out as errors and the values
// that will read back changed as warnings, each naming the row's file.
QString BuildLangFileText(TMainState &state, TNodeHandle row, const TLangSaveOptions &options,
                          TErrorList *problems = nullptr);

// Copies a file before it is overwritten or deleted, as the backup
// settings ask (numbered copies above a count of 1, one .bak copy at 1);
// errors are ignored.
void BackupLangFile(const QString &fileName);

// Writes the five header keys into the file (order languagename, rtl,
// fileversion, author, description for a new file), keeping what an
// existing file holds, in that file's encoding; a new file is written in
// ANSI, or in UTF-8 with a mark when ANSI cannot hold the header. An
// existing file the language-file reader refuses is left untouched (the
// reader's error in errors).
bool WriteLangFileHeader(const TLangFileInfo &info, TErrorList *errors = nullptr);

// Adds one language file to the project and writes its header; the
// existing row when the file is already in the project; none when refused
// or the header could not be written (errors then says why).
TNodeHandle NewLangFile(TMainState &state, const QString &fileName, bool forceRTL, const QString &version,
                        const QString &author, const QString &description, TErrorList *errors = nullptr);

// Adds a language by creating a file for it next to the focused one (or
// the project file); the grid column, or -1. Asks for a location through
// the language-file prompts while the project has no file.
int CreateLanguageFile(TMainState &state, const QString &langCode, const QString &langName, bool updateTips,
                       bool setTranslateTag, TErrorList *errors = nullptr);

// ---------------------------------------------------------------- zip copies

// One .lngz archive: members stored under their bare names (OEM code
// page), the comment in UTF-8. Written anew through a temporary file.
bool WriteLangZipArchive(const QString &archiveName, const QString &comment, const QStringList &fileNames,
                         TErrorList *errors = nullptr);
