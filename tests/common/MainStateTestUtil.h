#pragma once
// Small helpers shared by the tests that work on a TMainState.
#include "core/MainState.h"

#include <QString>

#include <initializer_list>
#include <ostream>

inline std::ostream &operator<<(std::ostream &os, const QString &s)
{
    return os << '"' << s.toStdString() << '"';
}
inline std::ostream &operator<<(std::ostream &os, TNodeHandle h)
{
    return os << "node " << h.Value;
}

// One language column per code, named "Lang <code>".
inline void AddTestLangs(TMainState &s, std::initializer_list<const char *> codes)
{
    for (const char *c : codes)
        s.AddLangColumn(c, QString("Lang ") + c, false, false);
}

// A row of the language-file list for /p/<fileID>.<code>.lng.
inline TNodeHandle AddTestLangFile(TMainState &s, const QString &fileID, const QString &code)
{
    TNodeHandle h;
    TLangFileInfo *f = s.vstLangFiles.AddChild(NoNode, &h);
    f->FileID = fileID;
    f->LangCode = code;
    f->FileName = "/p/" + fileID + "." + code + ".lng";
    return h;
}
