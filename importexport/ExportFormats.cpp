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

std::pair<QString, QString> SplitExportFilterTail(const QString &filter)
{
    const qsizetype last = filter.lastIndexOf(u'|');
    if (last < 0)
        return {filter, QString()};
    const qsizetype before = filter.lastIndexOf(u'|', last - 1);
    if (before < 0)
        return {QString(), filter};
    return {filter.left(before), filter.mid(before + 1)};
}
