#pragma once
// The host interface: a dispatch object lent to the scripts of this process
// under a number (the "host-interface" key of the command line), which the
// scripts reach by late binding through a Variant (HostApp by default).
//
// The number is the object's address, as a caller in the same process
// writes it, but it names the object only while the object is lent here: a
// number that was not lent (from another process, or made up) names
// nothing, so no text of the command line ever becomes an address.
#include "platform/pascalscript/PSValue.h"

#include <QtGlobal>

namespace pshost {

// Lends the dispatch object a Variant holds (taking a reference until it is
// withdrawn) and gives its number; 0 when the value holds no such object.
quint64 LendHostInterface(const pscript::TPSValue &object);
// Ends the lending of the object with that number (no-op for 0 or unknown).
void WithdrawHostInterface(quint64 number);
// The object lent under number, as a Variant; unassigned when none is.
pscript::TPSValue LentHostInterface(quint64 number);
// The number of the object a Variant holds; 0 when it holds none.
quint64 HostInterfaceNumber(const pscript::TPSValue &object);

} // namespace pshost
