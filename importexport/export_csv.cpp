// The CSV export: what the grid shows, as the file import reads it back.
#include "importexport/ExportFormats.h"

#include "util/ErrorList.h"
#include "util/FileUtilsEx.h"

#include <QStringView>

namespace {

// Appends text as one quoted UTF-8 field, quotes inside doubled. Encoded
// here in one pass: the export writes millions of fields.
void AppendField(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + 2 + text.size() * 3 * 2); // room for the worst case: all quotes or 3-byte characters
    char *p = out.data() + start;
    *p++ = '"';
    const char16_t *s = text.utf16(), *e = s + text.size();
    while (s < e) {
        const char16_t c = *s++;
        if (c < 0x80) {
            *p++ = char(c);
            if (c == u'"')
                *p++ = '"';
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && s < e && QChar::isLowSurrogate(*s)) {
            const char32_t u = QChar::surrogateToUcs4(c, *s++);
            *p++ = char(0xF0 | (u >> 18));
            *p++ = char(0x80 | ((u >> 12) & 0x3F));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        } else {
            // A lone surrogate becomes U+FFFD, as QString::toUtf8 writes it.
            const char16_t u = QChar::isSurrogate(c) ? char16_t(0xFFFD) : c;
            *p++ = char(0xE0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        }
    }
    *p++ = '"';
    out.resize(p - out.constData());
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
    AppendField(out, header.Count() > 0 ? QStringView(header.Column(0).Text) : QStringView());
    for (int c : columns) {
        out += ';';
        AppendField(out, header.Column(c).Text);
    }

    QString messageID;
    for (TVTNode *n : state.vstLangs.RootNode()->Children()) {
        if (!n->IsVisible())
            continue;
        const TLangItem &item = TVirtualTree<TLangItem>::DataOf(n);
        if (out.capacity() - out.size() < (1 << 16))
            out.reserve(out.capacity() * 3 / 2 + (1 << 20));
        out += "\r\n";
        if (item.Kind == likMessage) {
            messageID = u'!' + item.ID;
            AppendField(out, messageID);
        } else {
            AppendField(out, item.ID);
        }
        for (int c : columns) {
            out += ';';
            const size_t index = size_t(c - 1);
            if (index < item.Values.size() && fileChecked(item.Values[index].LangFile))
                AppendField(out, item.Values[index].Text);
            else
                AppendField(out, QStringView());
        }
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
