// The CSV import on any text: the header's codes (no language can be made
// here: the project has no file), the field splitting and the rows. Every
// row keeps one value per language column, no item has an empty ID, and a
// second import adds no row.
#include "FuzzInput.h"
#include "core/LangFileList.h"
#include "core/MainState.h"
#include "importexport/ImportFormats.h"
#include "util/ErrorList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzUtf8(data, size);
    TMainState state;
    TLangFileListLink links(state);
    state.SetLangFileListLink(&links);
    state.AddLangColumn(QStringLiteral("en"), QStringLiteral("English"), false, false);
    state.AddLangColumn(QStringLiteral("de"), QStringLiteral("German"), false, false);
    TImportState import;
    TErrorList errors;
    TImportContext ctx{state, import, {}, errors};
    TItemCacheScope cache(state);
    FuzzCheck(ImportCsvFile(ctx, QStringLiteral("fuzz.csv"), &text));
    const int rows = state.vstLangs.RootNodeCount();
    FuzzCheck(ImportCsvFile(ctx, QStringLiteral("fuzz.csv"), &text));
    FuzzCheck(state.vstLangs.RootNodeCount() == rows);
    for (TVTNode *n : state.vstLangs.RootNode()->Children()) {
        const TLangItem &item = TVirtualTree<TLangItem>::DataOf(n);
        FuzzCheck(!item.ID.isEmpty());
        FuzzCheck(int(item.Values.size()) == state.LangColumnCount());
    }
    return 0;
}
