#pragma once
// The web group of the host library: HTTP get and post routines over the
// suite's HTTP client. A routine gives True only when the request went
// through and the server answered with a status of 200 to 299; then (and
// only then) it hands the answer to the script's list or stream.
#include <QStringList>

namespace pscript { class TPSScript; }

namespace pshost {

void RegisterWebGroup(pscript::TPSScript &engine);
// Their declaration strings, in order.
const QStringList &WebDeclarations();

// The multipart/form-data body HttpPostFile sends: one part named
// fieldName carrying data as the file fileName. Quotes and line breaks of
// the names are sent percent-encoded; boundary is set to a random text
// that does not occur in data.
QByteArray MultipartFileBody(const QString &fieldName, const QString &fileName, const QByteArray &data,
                             QByteArray &boundary);

} // namespace pshost
