#pragma once
// Library files (.zlb): global INI files in the templates folder that
// define tags, language names, constants, messages, navigator filters and
// the class rules of the form import.
//
// Layout:
//   [quorvel language library]  title, description
//   [lcnames]                   code=name
//   [constants]                 name=value
//   [messages]                  one message a line
//   [tag.<ID>]                  color (#rrggbb), system (0/1), row (0/1)
//   [navig.properties] [navig.constants] [navig.messages] [navig.all]
//                               title=mask
//   [VCL.skip.classes] ... [FMX.form.classes.masks]   class rules
// Rewriting a library (for a tag) keeps every other section as it is.
#include "core/GlobalDefs.h"

#include <QString>

class TMemIniFile;

namespace libraryfile {

inline const QString kHeader = QStringLiteral("quorvel language library");
inline const QString kTitle = QStringLiteral("title");
inline const QString kDescription = QStringLiteral("description");
inline const QString kLCNames = QStringLiteral("lcnames");
inline const QString kConstants = QStringLiteral("constants");
inline const QString kMessages = QStringLiteral("messages");
inline const QString kTagPrefix = QStringLiteral("tag.");
inline const QString kColor = QStringLiteral("color");
inline const QString kSystem = QStringLiteral("system");
inline const QString kRow = QStringLiteral("row");
inline const QString kDefaultTagColor = QStringLiteral("#ABD173");
inline const QString kNavigProperties = QStringLiteral("navig.properties");
inline const QString kNavigConstants = QStringLiteral("navig.constants");
inline const QString kNavigMessages = QStringLiteral("navig.messages");
inline const QString kNavigAll = QStringLiteral("navig.all");
// The list of the libraries that come with the suite.
inline const QString kSystemLibList = QStringLiteral("syszlb.lst");
inline const QString kUserTagsFile = QStringLiteral("usertags.zlb");
inline const QString kUserTagsTitle = QStringLiteral("User tags");
inline const QString kUserTagsDescription = QStringLiteral("User defined tags for localized items");
// The class rules: the platform name ("VCL" or "FMX"; LCL forms use VCL's)
// followed by the ending of a TClassLibrary category.
inline const QString kSkipClasses = QStringLiteral(".skip.classes");
inline const QString kClassProperties = QStringLiteral(".class.properties");
inline const QString kSkipProperties = QStringLiteral(".skip.properties");
inline const QString kFormClassesMasks = QStringLiteral(".form.classes.masks");
// The user's own class library and its header.
inline const QString kUserClassLibFile = QStringLiteral("cprops.zlb");
inline const QString kUserClassLibTitle = QStringLiteral("Custom Class Library");
inline const QString kUserClassLibDescription =
    QStringLiteral("User defined visual components classes and properties");
inline const QString kUserFiltersFile = QStringLiteral("cnavig.zlb");
inline const QString kUserFiltersTitle = QStringLiteral("User navigator filters");
inline const QString kUserFiltersDescription = QStringLiteral("User defined navigator filters");

} // namespace libraryfile

// Writes a tag's section (color, system, row) into a library file, after
// erasing the section of eraseID when given. A missing file is created
// with its header. False with errorText when the file cannot be read or
// written.
bool WriteLibraryTag(const QString &libFile, const TLangTag &tag, const QString &eraseID,
                     QString *errorText = nullptr);
// Erases the section of a tag from a library file (nothing when the file
// does not exist).
bool EraseLibraryTag(const QString &libFile, const QString &id, QString *errorText = nullptr);
// Writes key=value into a section of a library file. A missing file is
// created with its header (title and description). False with errorText,
// which names the file, when it cannot be read or written.
bool WriteLibraryValue(const QString &libFile, const QString &title, const QString &description,
                       const QString &section, const QString &key, const QString &value,
                       QString *errorText = nullptr);
// The base names listed in syszlb.lst of the templates folder (blank
// lines left out).
QStringList SystemLibraryNames();
// The section of a class-rule category (0 skip classes, 1 class
// properties, 2 skip properties, 3 form class masks) for a platform
// (0 VCL, 1 FMX, 2 LCL; LCL reads VCL's).
QString ClassRuleSection(int platform, int category);
// Reads a library into ini; a missing file gives an empty document named
// after it. Only regular files are read.
bool LoadLibraryIni(const QString &fileName, TMemIniFile &ini, QString *errorText);
// Writes ini to its file (the folder made when missing).
bool SaveLibraryIni(const TMemIniFile &ini, QString *errorText);
// A path relative to the executable's folder ("/" separated).
QString ExeRelativePath(const QString &fileName);
