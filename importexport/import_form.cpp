// Form files, text or binary, through the form text import.
#include "importexport/ImportFormats.h"

#include "util/ErrorList.h"

#include <QFile>

bool ImportFormFile(TImportContext &ctx, const QString &fileName, const QString *converted)
{
    QByteArray form;
    if (converted) {
        form = converted->toUtf8();
    } else {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            ctx.Errors.AddError(fileName, file.errorString());
            return false;
        }
        form = file.readAll();
    }
    TErrorList errors;
    // ImportFormText tells a binary form (resource header or "TPF0") from
    // form text itself.
    const TNodeHandle first = ImportFormText(ctx.State, form, NoNode, fileName, ctx.Import.ImportedTag,
                                             QStringLiteral("?"), errors, ctx.Forms);
    ctx.Errors.Append(errors);
    if (errors.HasErrors())
        return false;
    if (first) {
        ++ctx.Import.ImportedForms;
        ++ctx.Import.ImportedCount;
    }
    return true;
}
