#pragma once
// Import groups of the host library beyond the engine's standard routines:
// the date utilities and the classes of the class library (form classes,
// graphics, streams, INI files, clipboard).
#include <QStringList>

namespace pscript { class TPSScript; }

namespace pshost {

// The date routines the engine lacks.
void RegisterDateUtils(pscript::TPSScript &engine);
// Their declaration strings, in order.
const QStringList &DateUtilsDeclarations();
// The classes of the form library, bound to the program's resources for
// TResourceStream.
void RegisterClassGroups(pscript::TPSScript &engine);

} // namespace pshost
