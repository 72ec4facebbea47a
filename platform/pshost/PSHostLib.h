#pragma once
// The programming interface every script of the host sees: types and
// constants, and the host functions declared by their declaration strings.
#include <QString>
#include <QStringList>

namespace pscript { class TPSScript; }

namespace pshost {

class TPascalScriptWrapper;

// Types and constants, in the order scripts may rely on.
void RegisterHostTypes(pscript::TPSScript &engine);
// The host functions, bound to the wrapper where they act on it.
void RegisterHostDeclarations(TPascalScriptWrapper &wrapper, pscript::TPSScript &engine);

// Every declaration string the host registers, in order (a routine the
// engine already carries under that name is kept and not listed twice).
const QStringList &HostDeclarations();

} // namespace pshost
