// The resource-script import on any bytes, as an .rc file (code-page
// pragma, language identifier, string tables). Every item is a constant
// whose ID begins with "@", and a second import adds no row.
#include "FuzzInput.h"
#include "core/LangFileList.h"
#include "core/MainState.h"
#include "importexport/ImportFormats.h"
#include "util/ErrorList.h"

#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace {

// One .rc file for the whole run (the reader tells .rc from .drc by name).
QString RcFile(const QByteArray &bytes)
{
    static const QString path = [] {
        char name[] = "/dev/shm/zel-fuzz-rc-XXXXXX.rc";
        int fd = mkstemps(name, 3);
        if (fd < 0) {
            std::snprintf(name, sizeof name, "/tmp/zel-fuzz-rc-XXXXXX.rc");
            fd = mkstemps(name, 3);
        }
        FuzzCheck(fd >= 0);
        close(fd);
        static std::string keep = name;
        std::atexit([] { unlink(keep.c_str()); });
        return QString::fromLocal8Bit(name);
    }();
    QFile f(path);
    FuzzCheck(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FuzzCheck(f.write(bytes) == bytes.size());
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = RcFile(FuzzBytes(data, size));
    TMainState state;
    TLangFileListLink links(state);
    state.SetLangFileListLink(&links);
    state.AddLangColumn(QStringLiteral("en"), QStringLiteral("English"), false, false);
    TImportState import;
    TErrorList errors;
    TImportContext ctx{state, import, {}, errors};
    TItemCacheScope cache(state);
    FuzzCheck(ImportRcFile(ctx, file, nullptr));
    const int rows = state.vstLangs.RootNodeCount();
    FuzzCheck(ImportRcFile(ctx, file, nullptr));
    FuzzCheck(state.vstLangs.RootNodeCount() == rows);
    for (TVTNode *n : state.vstLangs.RootNode()->Children()) {
        const TLangItem &item = TVirtualTree<TLangItem>::DataOf(n);
        FuzzCheck(item.Kind == likConstant && item.ID.startsWith(u'@'));
    }
    return 0;
}
