// The constants unit generator over arbitrary IDs and texts. The input is
// UTF-8: the first byte picks the platform (VCL, FMX, LCL) and whether
// declarations get initial values, then one item a line, ID and text split
// at the first TAB. Every unit must keep each literal on its line: lines end
// only at CR LF and hold an even number of quotes.
#include "core/GlobalDefs.h"
#include "core/MainState.h"
#include "importexport/ConstsUnit.h"
#include "util/ErrorList.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 65536)
        return 0;
    TProjectInfo project;
    project.APlatform = uint8_t(data[0] % 3);
    project.ConstsTexts = (data[0] & 4) != 0;
    project.FileName = QStringLiteral("/p/Fuzz.zpj");
    project.ConstsFile = QStringLiteral("FuzzConsts.pas");
    project.DefaultLangCode = QStringLiteral("en");

    TMainState state;
    state.AddLangColumn(QStringLiteral("en"), QStringLiteral("English"), false, false);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    for (const QString &line : text.split(u'\n')) {
        const qsizetype tab = line.indexOf(u'\t');
        TLangItem *item = state.Item(state.AddItemNode(likConstant, tab < 0 ? line : line.left(tab)));
        if (tab >= 0)
            item->Values[0].Text = line.mid(tab + 1);
    }

    TErrorList errors;
    const QString unit = BuildLangConstsUnit(state, project, errors);
    if (!unit.endsWith(QStringLiteral("end.\r\n")))
        std::abort();
    for (const QString &l : unit.split(QStringLiteral("\r\n")))
        if (l.contains(u'\r') || l.contains(u'\n') || l.count(u'\'') % 2 != 0)
            std::abort();
    return 0;
}
