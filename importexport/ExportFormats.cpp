/*
 * Keeps the built-in formats in one table created on first use; it lives until exit, so found
 * pointers stay valid.
 */
#include "importexport/ExportFormats.h"

const std::vector<TExportFormat> &ExportFormats()
{
    static const std::vector<TExportFormat> formats = {
        {"CSV", {QStringLiteral(".csv")}, &ExportCsvFile},
    };
    return formats;
}

const TExportFormat *FindExportFormat(const QString &extension)
{
    for (const TExportFormat &f : ExportFormats())
        if (f.Extensions.contains(extension))
            return &f;
    return nullptr;
}
