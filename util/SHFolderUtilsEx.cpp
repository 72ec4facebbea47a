/*
 * Turns a CSIDL folder id into a directory reported by QStandardPaths. GetSpecialFolder cuts the
 * id down to its low byte, lets FolderOf pick the location, creates the directory on request and
 * ends the path with a slash. The two named getters are the same call with a fixed id. An empty
 * text is the only sign of failure, so test for it before appending a file name.
 */
#include "util/SHFolderUtilsEx.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString Location(QStandardPaths::StandardLocation kind)
{
    return QStandardPaths::writableLocation(kind);
}

QString FolderOf(int id)
{
    switch (id) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        return Location(QStandardPaths::DesktopLocation);
    case CSIDL_PROGRAMS:
    case CSIDL_STARTMENU:
        return Location(QStandardPaths::ApplicationsLocation);
    case CSIDL_PERSONAL:
        return Location(QStandardPaths::DocumentsLocation);
    case CSIDL_MYMUSIC:
        return Location(QStandardPaths::MusicLocation);
    case CSIDL_MYVIDEO:
        return Location(QStandardPaths::MoviesLocation);
    case CSIDL_MYPICTURES:
        return Location(QStandardPaths::PicturesLocation);
    case CSIDL_FONTS:
        return Location(QStandardPaths::FontsLocation);
    case CSIDL_APPDATA:
        return Location(QStandardPaths::GenericConfigLocation);
    case CSIDL_LOCAL_APPDATA:
        return Location(QStandardPaths::GenericDataLocation);
    case CSIDL_INTERNET_CACHE:
        return Location(QStandardPaths::GenericCacheLocation);
    case CSIDL_COMMON_APPDATA: {
        // The last of the configuration folders is the system-wide one.
        const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
        // A single entry is the user's own writable folder, which must not pass for the
        // system-wide one.
        return all.size() > 1 ? all.last() : QString();
    }
    case CSIDL_PROFILE:
        return Location(QStandardPaths::HomeLocation);
    default:
        return {};
    }
}

} // namespace

QString GetSpecialFolder(int folderCsidl)
{
    // CSIDL_FLAG_CREATE lies above the low byte: 0x801A is looked up as 0x1A.
    QString path = FolderOf(folderCsidl & 0xFF);
    // Must come before the slash is added, or an unknown id would yield "/", the root directory.
    if (path.isEmpty())
        return {};
    if ((folderCsidl & CSIDL_FLAG_CREATE) && !QDir().mkpath(path))
        return {};
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString GetAppDataFolder()
{
    return GetSpecialFolder(CSIDL_APPDATA);
}

QString GetDocumentsFolder()
{
    return GetSpecialFolder(CSIDL_PERSONAL);
}
