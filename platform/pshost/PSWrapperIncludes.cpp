// Include files and the directives the wrapper handles itself.
#include "platform/pshost/PSHostGlobals.h"
#include "platform/pshost/PascalScriptWrapper.h"

#include "util/FileUtilsEx.h"

#include <QDir>
#include <QFileInfo>

namespace pshost {

namespace {

bool IsFile(const QString &path) { return QFileInfo(path).isFile(); }

// An empty folder gives the bare name, which then counts from the current directory. "lib" and
// "lib/" both give "lib/a.pas".
QString JoinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

// The extension loop is the outer one: base folder, extra paths, library folders and embedded
// resources are tried in that order with one extension before the next gets a turn. A match on an
// early extension in a late place therefore beats a later extension in the base folder. An empty
// result means not found.
QString TPascalScriptWrapper::FindIncludeFile(const QString &includeName, bool &fromResource)
{
    fromResource = false;
    // The hook replaces the whole search. It may rewrite the name in place, and fromResource stays
    // false, so NeedFile loads the answer as a file.
    if (OnFindInclude) {
        QString n = includeName;
        return OnFindInclude(*this, n) ? n : QString();
    }
    QString name = includeName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString replaced;
    // The asterisk stands for the file name in parameter 0 without its last extension, plus the
    // language if one is set: with "job.pas" and "de", "*_text" becomes "job.de_text".
    if (name.contains(QLatin1Char('*'))) {
        QString stem = QFileInfo(Params.value(0)).fileName();
        const qsizetype dot = stem.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            stem.truncate(dot);
        const QString lang = GetVariable(QStringLiteral("ScriptLangName"));
        if (!lang.isEmpty())
            stem += QLatin1Char('.') + lang;
        replaced = name;
        replaced.replace(QLatin1Char('*'), stem);
    }
    const QString first = replaced.isEmpty() ? name : replaced;
    const TPSHostGlobals &g = HostGlobals();
    for (const QString &ext : IncludeExtensions()) {
        const QString candidate = QFileInfo(first + ext).isAbsolute() ? first + ext
                                                                      : BaseFolder + QLatin1Char('/') + first + ext;
        if (IsFile(candidate))
            return QDir::cleanPath(candidate);
        for (const QString &folder : ExtraPaths)
            if (IsFile(JoinPath(folder, name + ext)))
                return QDir::cleanPath(JoinPath(folder, name + ext));
        for (const QString &folder : g.LibraryFolders)
            if (IsFile(JoinPath(folder, name + ext)))
                return QDir::cleanPath(JoinPath(folder, name + ext));
        if (g.Embedded) {
            // Only the file name in upper case counts here, so "inc/Util.pas" looks for
            // "UTIL.PAS".
            const QString resourceName = QFileInfo(first + ext).fileName().toUpper();
            if (!resourceName.isEmpty() && g.Resources.Exists(RT_RCDATA_TYPE, resourceName)) {
                fromResource = true;
                return BaseFolder + QLatin1Char('/') + resourceName;
            }
        }
    }
    return QString();
}

bool TPascalScriptWrapper::NeedFile(const QString &name, QString &text, QString &resolved)
{
    bool fromResource = false;
    const QString path = FindIncludeFile(name, fromResource);
    if (path.isEmpty())
        return false;
    resolved = path;
    // A repeated include succeeds with a Pascal comment as its text, so its declarations are not
    // compiled twice. Compile empties the list, so this holds for one compile.
    if (Includes.IndexOf(path) >= 0) {
        text = QStringLiteral("{ ") + QFileInfo(path).fileName() + QStringLiteral(" skipped due to the optimization. }");
        return true;
    }
    Includes.Add(path);
    QByteArray bytes;
    if (fromResource) {
        const TResourceEntry *entry = FindRawResource(path);
        if (!entry)
            return false;
        bytes = ReadRawResource(*entry);
    } else if (!LoadBytesFromFile(bytes, path)) {
        return false;
    }
    text = DecodeScriptBytes(bytes);
    return true;
}

// True means the directive is dealt with, even when error is filled; false leaves it to the
// engine.
bool TPascalScriptWrapper::Directive(const QString &name, const QString &param, int row, int col, QString &error)
{
    if (name == QLatin1String("APPTYPE"))
        return true;
    if (name != QLatin1String("R"))
        return false;
    QString file = param.trimmed();
    // {$R+} and {$R-} are the range-check switch, not a resource.
    if (file.isEmpty() || file.startsWith(QLatin1Char('+')) || file.startsWith(QLatin1Char('-')))
        return false;
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (file.size() >= 2 && file.startsWith(QLatin1Char('\'')) && file.endsWith(QLatin1Char('\'')))
        file = file.mid(1, file.size() - 2);
    // An embedded script accepts the directive without a search, so ResourceFiles gets no entry.
    if (HostGlobals().Embedded)
        return true;
    bool fromResource = false;
    const QString path = FindIncludeFile(file, fromResource);
    if (path.isEmpty()) {
        error = QStringLiteral("(%1:%2): Resource file not found!").arg(row).arg(col);
        return true;
    }
    if (ResourceFiles.IndexOf(path) < 0)
        ResourceFiles.Add(path);
    return true;
}

} // namespace pshost
