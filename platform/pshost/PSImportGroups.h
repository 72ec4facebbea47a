#pragma once
// Import groups of the host library beyond the engine's standard routines:
// the date utilities and the classes of the class library (form classes,
// graphics, streams, INI files, clipboard), and the ole group.
#include "platform/pascalscript/PSCallArgs.h"

#include <QStringList>
#include <vector>

namespace pscript { class TPSScript; }

namespace pshost {

// A routine of a group: its declaration string and what it does.
struct TGroupDecl
{
    const char *decl;
    pscript::HostFn fn;
};
QStringList GroupDeclarations(const std::vector<TGroupDecl> &group);
void RegisterGroup(pscript::TPSScript &engine, const std::vector<TGroupDecl> &group);

// The date routines the engine lacks.
void RegisterDateUtils(pscript::TPSScript &engine);
// Their declaration strings, in order.
const QStringList &DateUtilsDeclarations();
// The classes of the form library, bound to the program's resources for
// TResourceStream.
void RegisterClassGroups(pscript::TPSScript &engine);

// The ole group: IUnknown and IDispatch (Variants: a dispatch object is
// reached by late binding), HResult, TGUID, EOleError and EOleSysError,
// and the routines that make or find automation objects, which raise
// EOleError (OleAutomationUnavailableText) as there is no automation here.
void RegisterOleGroup(pscript::TPSScript &engine);
const QStringList &OleDeclarations();
extern const char *const OleAutomationUnavailableText;

} // namespace pshost
