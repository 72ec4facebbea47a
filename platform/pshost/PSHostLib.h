#pragma once
// The programming interface every script of the host sees: types and
// constants, and the host functions declared by their declaration strings.
#include <QString>
#include <QStringList>
#include <memory>

namespace pscript { class TPSScript; class TPSCallArgs; }

namespace pshost {

class TPascalScriptWrapper;

// Types and constants, in the order scripts may rely on.
void RegisterHostTypes(pscript::TPSScript &engine);
// The host functions. Those that act on a wrapper (output, parameters,
// variables) find it through the calling engine's userData.
void RegisterHostDeclarations(pscript::TPSScript &engine);

// The wrapper whose script makes a host call (its engine's userData).
TPascalScriptWrapper &Caller(pscript::TPSCallArgs &a);

// The types, constants and host functions, registered once per process and
// shared by the script of every wrapper.
const std::shared_ptr<pscript::TPSScript> &HostLibrary();

// Every declaration string the host registers, in order (a routine the
// engine already carries under that name is kept and not listed twice).
const QStringList &HostDeclarations();

} // namespace pshost
