/*
 * Composes the about texts from AppInfo and translatable wording on each call, caching nothing.
 */
#include "editing/AboutInfo.h"

#include "core/GlobalDefs.h"
#include "core/LangConsts.h"
#include "core/zelLangMan.h"

QString AboutCaption()
{
    // With product X, "About %s" gives "About X" and "About" gives the same by appending.
    if (VER_ABOUT.contains(u'%'))
        return QString(VER_ABOUT).replace(QStringLiteral("%s"), AppInfo.ProductName);
    return VER_ABOUT + u' ' + AppInfo.ProductName;
}

QString AboutBuildLine(bool splash)
{
    return splash ? AppInfo.FileVersion : VER_BUILD + u' ' + AppInfo.FileVersion;
}

QString AboutNoticeLine()
{
    QString notice = AppInfo.LegalCopyright;
    const QString rights = LanguageManager.LangText(QStringLiteral("VER_ALLRIGHTS"), QStringLiteral("All rights reserved."));
    // An empty rights text leaves no trailing line feed.
    if (!rights.isEmpty())
        notice += u'\n' + rights;
    return notice;
}
