#pragma once
// The formats of the Export command: one record a format (its extensions
// and its writer), one file a format (export_csv.cpp, ...). Export scripts
// add further formats by turning the written CSV into their own.
#include "core/MainState.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class TErrorList;

// Writes what the grid shows into fileName. False (with the error naming
// the file in errors) when the file could not be written; an existing
// file then stays as it was.
using TExportWriter = bool (*)(const TMainState &state, const QString &fileName, TErrorList &errors);

struct TExportFormat
{
    const char *Name;
    QStringList Extensions; // lower-case, with the dot
    TExportWriter Write;
};

const std::vector<TExportFormat> &ExportFormats();
// The format writing a lower-cased extension, or null.
const TExportFormat *FindExportFormat(const QString &extension);

// ---------------------------------------------------------------- CSV
// The CSV of the grid as it is shown: UTF-8 with a byte-order mark, CR LF
// between lines (none after the last), ";" between fields, every field in
// double quotes with quotes inside doubled. The header holds column 0's
// caption and each visible language column's caption in display order;
// then one line per visible row in grid order: the ID ("!" in front of a
// message's), then the stored (escaped) value of each visible language
// column, or an empty field when the value's language file is unchecked.
QByteArray BuildExportCsv(const TMainState &state);
bool ExportCsvFile(const TMainState &state, const QString &fileName, TErrorList &errors);
// The visible language columns in display order.
std::vector<int> ExportColumns(const TMainState &state);
