#pragma once
// Shared set-up of the host tests: the process-wide state of a program at
// a given path, with or without an embedded script.
#include "platform/pshost/PSHostGlobals.h"

#include <QString>

namespace pshosttest {

// A program at /opt/zel/ZelPlugEdit without resources.
inline void ResetHost()
{
    pshost::TPSHostGlobals &g = pshost::HostGlobals();
    pshost::InitHostGlobals(QString());
    g.ProgramPath = QStringLiteral("/opt/zel/ZelPlugEdit");
    g.Embedded = false;
    g.KeyText.clear();
    g.IgnoreBlockSwitch = true;
    g.LibraryFolders.clear();
}

inline void AddResource(const QString &name, const QByteArray &data)
{
    pshost::TResourceEntry e;
    e.Name = name;
    e.Data = data;
    pshost::HostGlobals().Resources.Add(e);
}

// The same program carrying the info resource of script "TOOL.DPAS" with
// the defines "A,B".
inline void MakeEmbedded()
{
    ResetHost();
    AddResource(QStringLiteral("VOSCRIPTINFO"), QByteArray("TOOL.DPAS\r\nA,B\r\n"));
    AddResource(QStringLiteral("TOOL.DPAS"), QByteArray("begin end."));
}

} // namespace pshosttest
