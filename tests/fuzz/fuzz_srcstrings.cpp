// The resource-string scan of Object Pascal units, on a file's bytes
// decoded as the suite reads units (byte-order mark, else ANSI). Every
// taken literal has a name, is longer than one character and is escaped.
#include "FuzzInput.h"
#include "importexport/SourceStrings.h"
#include "util/CodePageUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    ScanSourceStrings(DecodeText(bytes, DetectEncoding(bytes)), [](const QString &ident, const QString &literal) {
        FuzzCheck(!ident.isEmpty());
        FuzzCheck(literal.size() > 1);
        FuzzCheck(!literal.contains(u'\t') && !literal.contains(QStringLiteral("\r\n")));
    });
    return 0;
}
