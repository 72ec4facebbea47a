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

// Reads a language file. False with errorText ("<file>: line N: what")
// when the file cannot be read or is malformed (bytes that are not valid
// in the encoding its byte-order mark names; text that holds lines but no
// section). content is complete only on success.
bool ReadLangFileContent(const QString &fileName, TLangFileContent &content, QString *errorText = nullptr);
// The same from bytes; fileName only names the source in messages.
bool ParseLangFileBytes(const QByteArray &bytes, const QString &fileName, TLangFileContent &content,
                        QString *errorText = nullptr);

// Reads one language file into the grid and its header into the row.
// A missing file, a refused "OnBeforeLoadLangFile" or an error leaves the
// grid as it was; on an error the row is marked not found and errorText
// says which file and line. Uses the item ID cache (prepared here when
// the caller has no TItemCacheScope open).
bool LoadLangFile(TMainState &state, TNodeHandle row, QString *errorText = nullptr);

// ---------------------------------------------------------------- writing

// The main window's saving options (menu states save in UTF-8 and save
// sorted by IDs), handed in by the caller.
struct TLangSaveOptions
{
    bool SaveUtf8 = true;
    bool SaveByIDs = false;
};

// The order of IDs when saving sorted: case ignored, runs of digits
// compared by value (Item2 before Item10).
int CompareNatural(const QString &a, const QString &b);

// What the writer does with one line; empty when it can be written so
// that it reads back unchanged, else the reason it is refused.
QString LangLineProblem(TLangItemKind kind, const QString &id, const QString &value);
// A line the writer writes although it reads back changed (the reader
// trims every line and the blanks around a message line's first "="):
// what is lost, or empty when nothing is (or the line is refused).
QString LangLineWarning(TLangItemKind kind, const QString &id, const QString &value);

// The outcome of writing the language files. Errors: the save failed (a
// file not written, a line refused, a copy failed). Warnings: written, but
// a value will read back changed. Converts to true when there are no
// errors, whatever the warnings.
struct TLangSaveResult
{
    QStringList Errors;
    QStringList Warnings;
    bool Ok() const { return Errors.isEmpty(); }
    explicit operator bool() const { return Ok(); }
};

// Writes every language file of the open project from the grid, copies
// them into the additional save locations (or the .lngz archives) and
// reports progress from 20 to 90. Files are written through a temporary
// file renamed into place. Fails when any file could not be written
// (folder, encoding, disk), when an item had to be left out, or when a
// copy failed; errors (also in the result) then hold one line per problem,
// naming the file (and the item). Files without problems are written all
// the same. Values written that will read back changed are the result's
// warnings ("<file>: item "<ID>": what is not kept"); they do not fail the
// save.
TLangSaveResult SaveLangFiles(TMainState &state, const TLangSaveOptions &options, QStringList *errors = nullptr);

// The language-file text of one row as the save would write it (tests,
// export). refused receives the items left out, warnings the values that
// will read back changed.
QString BuildLangFileText(TMainState &state, TNodeHandle row, const TLangSaveOptions &options,
                          QStringList *refused = nullptr, QStringList *warnings = nullptr);

// Copies a file before it is overwritten or deleted, as the backup
// settings ask (numbered copies above a count of 1, one .bak copy at 1);
// errors are ignored.
void BackupLangFile(const QString &fileName);

// Writes the five header keys into the file (order languagename, rtl,
// fileversion, author, description for a new file), keeping what an
// existing file holds, in that file's encoding; a new file is written in
// ANSI, or in UTF-8 with a mark when ANSI cannot hold the header.
bool WriteLangFileHeader(const TLangFileInfo &info, QString *errorText = nullptr);

// Adds one language file to the project and writes its header; the
// existing row when the file is already in the project; none when refused
// or the header could not be written (errorText then says why).
TNodeHandle NewLangFile(TMainState &state, const QString &fileName, bool forceRTL, const QString &version,
                        const QString &author, const QString &description, QString *errorText = nullptr);

// Adds a language by creating a file for it next to the focused one (or
// the project file); the grid column, or -1. Asks for a location through
// the language-file prompts while the project has no file.
int CreateLanguageFile(TMainState &state, const QString &langCode, const QString &langName, bool updateTips,
                       bool setTranslateTag, QString *errorText = nullptr);

// ---------------------------------------------------------------- zip copies

// One .lngz archive: members stored under their bare names (OEM code
// page), the comment in UTF-8. Written anew through a temporary file.
bool WriteLangZipArchive(const QString &archiveName, const QString &comment, const QStringList &fileNames,
                         QString *errorText = nullptr);
