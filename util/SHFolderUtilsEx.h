#pragma once
// Special folders by their Windows folder id (CSIDL), answered from the
// user's folders of this system (QStandardPaths, which follows the XDG base
// directories). Paths end with "/"; an id without a counterpart gives an
// empty text. CSIDL_FLAG_CREATE may be or-ed in to create the folder.
#include <QString>

enum : int {
    CSIDL_DESKTOP = 0x0000,
    CSIDL_PROGRAMS = 0x0002,
    CSIDL_PERSONAL = 0x0005, // documents
    CSIDL_STARTMENU = 0x000B,
    CSIDL_MYMUSIC = 0x000D,
    CSIDL_MYVIDEO = 0x000E,
    CSIDL_DESKTOPDIRECTORY = 0x0010,
    CSIDL_FONTS = 0x0014,
    CSIDL_APPDATA = 0x001A,  // application data: the XDG configuration folder
    CSIDL_LOCAL_APPDATA = 0x001C,
    CSIDL_INTERNET_CACHE = 0x0020,
    CSIDL_COMMON_APPDATA = 0x0023,
    CSIDL_MYPICTURES = 0x0027,
    CSIDL_PROFILE = 0x0028,
    CSIDL_FLAG_CREATE = 0x8000,
};

QString GetSpecialFolder(int folderCsidl);
// GetSpecialFolder(CSIDL_APPDATA) and GetSpecialFolder(CSIDL_PERSONAL).
QString GetAppDataFolder();
QString GetDocumentsFolder();
