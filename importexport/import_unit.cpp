// Object Pascal units: their resource strings through the source scan.
#include "importexport/ImportFormats.h"

#include "importexport/SourceStrings.h"
#include "util/ErrorList.h"

#include <QFile>

bool ImportUnitFile(TImportContext &ctx, const QString &fileName, const QString *)
{
    QFile file(fileName);
    // Opening is just a test that the file can be read; the scan below gets the name.
    if (!file.open(QIODevice::ReadOnly)) {
        ctx.Errors.AddError(fileName, file.errorString());
        return false;
    }
    file.close();
    const int column = UnitImportColumn(ctx, fileName, false);
    // No usable column counts as success: nothing is imported and no error is added.
    if (column < 1)
        return true;
    ctx.Import.ImportColumn = column;
    ImportSourceStrings(ctx.State, ctx.Import, fileName);
    return true;
}
