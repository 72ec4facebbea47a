// The CSV export: what the grid shows, as the file import reads it back.
#include "importexport/ExportFormats.h"

#include "util/ErrorList.h"
#include "util/FileUtilsEx.h"

#include <QStringView>

namespace {

// Appends text as one quoted field, quotes inside doubled.
void AppendField(QString &line, QStringView text)
{
    line += u'"';
    qsizetype from = 0;
    for (qsizetype i = text.indexOf(u'"'); i >= 0; i = text.indexOf(u'"', from)) {
        line += text.mid(from, i + 1 - from);
        line += u'"';
        from = i + 1;
    }
    line += text.mid(from);
    line += u'"';
}

} // namespace

std::vector<int> ExportColumns(const TMainState &state)
{
    std::vector<int> columns;
    const TVTHeader &header = state.vstLangs.Header();
    for (int c : header.ColumnsInPositionOrder())
        if (c > 0 && header.Column(c).Visible)
            columns.push_back(c);
    return columns;
}

QByteArray BuildExportCsv(const TMainState &state)
{
    const TVTHeader &header = state.vstLangs.Header();
    const std::vector<int> columns = ExportColumns(state);

    // A value bound to an unchecked language file is left empty; a value
    // bound to no (or no longer existing) file is written.
    const auto fileChecked = [&](TNodeHandle file) {
        return !file || !state.vstLangFiles.IsValid(file) ||
               state.vstLangFiles.CheckState(file) == TCheckState::csCheckedNormal;
    };

    QByteArray out("\xEF\xBB\xBF");
    QString line;
    line.reserve(1024);
    if (header.Count() > 0)
        AppendField(line, header.Column(0).Text);
    else
        AppendField(line, QString());
    for (int c : columns) {
        line += u';';
        AppendField(line, header.Column(c).Text);
    }
    out += line.toUtf8();

    for (TVTNode *n : state.vstLangs.RootNode()->Children()) {
        if (!n->IsVisible())
            continue;
        const TLangItem &item = TVirtualTree<TLangItem>::DataOf(n);
        line.clear();
        line += QLatin1String("\r\n");
        if (item.Kind == likMessage) {
            QString id = u'!' + item.ID;
            AppendField(line, id);
        } else {
            AppendField(line, item.ID);
        }
        for (int c : columns) {
            line += u';';
            const size_t index = size_t(c - 1);
            if (index < item.Values.size() && fileChecked(item.Values[index].LangFile))
                AppendField(line, item.Values[index].Text);
            else
                AppendField(line, QStringView());
        }
        out += line.toUtf8();
    }
    return out;
}

bool ExportCsvFile(const TMainState &state, const QString &fileName, TErrorList &errors)
{
    const QByteArray bytes = BuildExportCsv(state);
    TCheckedFileWriter writer(fileName);
    if (!writer.Open() || !writer.Write(bytes) || !writer.Commit()) {
        errors.AddError(writer.Error()); // names the file
        return false;
    }
    return true;
}
