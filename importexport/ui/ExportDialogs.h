#pragma once
// The Export command's save dialog in the program.
#include "importexport/ExportCommand.h"

class QWidget;

// "CSV files|*.csv|All files|*.*" -> {"CSV files (*.csv)", "All files (*)"}.
QStringList ExportNameFilters(const QString &filter);

class TExportFileDialog : public IExportPrompts
{
public:
    explicit TExportFileDialog(QWidget *parent = nullptr) : FParent(parent) {}
    // Asks before overwriting; the folder must exist.
    bool SaveExportFile(const QString &filter, const QString &defaultExt, QString &fileName) override;

private:
    QWidget *FParent;
};
