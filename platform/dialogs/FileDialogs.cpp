/*
 * Routes file dialogs through one process-wide pointer and parses the filter strings they carry.
 * The caller's record is passed by reference to the installed object, which writes the choice back
 * into it. Filters are cut into two parallel lists, descriptions and masks, which the lookup and
 * the Qt conversion walk by one shared index.
 */
#include "platform/dialogs/FileDialogs.h"

#include <QFileInfo>

namespace {

IFileDialogs *Current = nullptr;

QStringList Parts(const QString &filter)
{
    // Splitting an empty string gives one empty part, which would count as a pair without a name.
    return filter.isEmpty() ? QStringList() : filter.split(u'|');
}

} // namespace

IFileDialogs *SetFileDialogs(IFileDialogs *dialogs)
{
    IFileDialogs *previous = Current;
    Current = dialogs;
    return previous;
}

IFileDialogs *FileDialogs()
{
    return Current;
}

bool ExecuteFileDialog(TFileDialog &dialog)
{
    return Current && Current->Execute(dialog);
}

QString WithDefaultExt(const QString &fileName, const QString &defaultExt)
{
    // With "dfm", "Form1" becomes "Form1.dfm", while "Form1.txt" keeps its own extension.
    if (fileName.isEmpty() || defaultExt.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + u'.' + defaultExt;
}

QStringList DialogFilterDescriptions(const QString &filter)
{
    const QStringList parts = Parts(filter);
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        out << parts[i];
    return out;
}

QStringList DialogFilterMasks(const QString &filter)
{
    const QStringList parts = Parts(filter);
    QStringList out;
    // A last description without masks gets an empty entry, so both lists have equal length and
    // m[i] stays in range in the callers.
    for (qsizetype i = 0; i < parts.size(); i += 2)
        out << (i + 1 < parts.size() ? parts[i + 1] : QString());
    return out;
}

QString GetFilterMask(const QString &filter, const QString &description)
{
    const QStringList d = DialogFilterDescriptions(filter), m = DialogFilterMasks(filter);
    for (qsizetype i = 0; i < d.size(); ++i)
        if (d[i] == description)
            return m[i];
    return {};
}

QStringList DialogFilterToNameFilters(const QString &filter)
{
    const QStringList d = DialogFilterDescriptions(filter), m = DialogFilterMasks(filter);
    QStringList out;
    for (qsizetype i = 0; i < d.size(); ++i) {
        QStringList masks;
        for (QString mask : m[i].split(u';', Qt::SkipEmptyParts)) {
            mask = mask.trimmed();
            // In Qt "*.*" matches only names with a dot; "*" also takes names without an
            // extension.
            if (mask == QLatin1String("*.*"))
                mask = QStringLiteral("*");
            if (!mask.isEmpty())
                masks << mask;
        }
        if (masks.isEmpty())
            masks << QStringLiteral("*");
        // Qt takes the masks from the last parentheses of the text.
        out << d[i] + QStringLiteral(" (") + masks.join(u' ') + u')';
    }
    return out;
}

bool TScriptedFileDialogs::Execute(TFileDialog &dialog)
{
    Shown.push_back(dialog);
    if (Answers.empty())
        return false;
    const TAnswer a = Answers.front();
    Answers.pop_front();
    // The answer is used up even when it cancels, and dialog keeps its old values.
    if (!a.Ok || a.Files.isEmpty())
        return false;
    dialog.Files.clear();
    for (const QString &f : a.Files)
        dialog.Files << (dialog.Save ? WithDefaultExt(f, dialog.DefaultExt) : f);
    dialog.FileName = dialog.Files.front();
    dialog.FilterIndex = a.FilterIndex;
    return true;
}
