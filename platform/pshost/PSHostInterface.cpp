/*
 * Keeps a mutex-guarded table of lent objects, keyed by number. Lending stores a value that keeps
 * the object alive, lookup copies it out, and withdrawal removes it. Numbers are compared as keys
 * and not turned back into pointers.
 */
#include "platform/pshost/PSHostInterface.h"

#include "platform/pascalscript/PSDispatch.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace pshost {

namespace {

struct TLentObjects
{
    QMutex Lock;
    QHash<quint64, pscript::TPSValue> Objects;
};

TLentObjects &Lent()
{
    static TLentObjects lent;
    return lent;
}

} // namespace

quint64 HostInterfaceNumber(const pscript::TPSValue &object)
{
    return quint64(reinterpret_cast<quintptr>(pscript::DispatchOf(object)));
}

quint64 LendHostInterface(const pscript::TPSValue &object)
{
    const quint64 number = HostInterfaceNumber(object);
    if (number == 0)
        return 0;
    TLentObjects &lent = Lent();
    QMutexLocker lock(&lent.Lock);
    // Lending the same object again replaces its entry, so one withdrawal ends both.
    lent.Objects.insert(number, object.deref());
    return number;
}

void WithdrawHostInterface(quint64 number)
{
    // Releasing the last reference may run code that calls back here, and the mutex is not
    // recursive.
    pscript::TPSValue released; // dropped after the lock is let go
    TLentObjects &lent = Lent();
    QMutexLocker lock(&lent.Lock);
    released = lent.Objects.take(number);
}

pscript::TPSValue LentHostInterface(quint64 number)
{
    TLentObjects &lent = Lent();
    QMutexLocker lock(&lent.Lock);
    return lent.Objects.value(number);
}

} // namespace pshost
