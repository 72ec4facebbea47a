// A batch run of automatic translation: a dictionary of 100,000 items
// (50,000 constants and 500 forms of 100 properties) in two languages,
// and a project of 10,000 items whose texts are all found, half by their
// ID, half only by their text. Prints the time of the whole batch
// (the dictionary read and indexed once included) and per item.
#include "core/GlobalDefs.h"
#include "core/MainState.h"
#include "importexport/AutoTranslate.h"
#include "importexport/TranslationSources.h"
#include "bench/common/DictionaryFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kConstants = 50000;
constexpr int kForms = 500;
constexpr int kProps = 100;
constexpr int kItems = 10000;

bool Write(const QString &fileName, const QByteArray &bytes)
{
    return WriteBenchFile(fileName, bytes);
}

QByteArray LangFile(const char *prefix)
{
    return BenchLangFile(prefix, kConstants, kForms, kProps);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("big.zpj"));
    if (!Write(project, "[quorvel language project]\r\n\r\n[Files]\r\n0=1;big.en.lng\r\n1=1;big.de.lng\r\n") ||
        !Write(dir.filePath(QStringLiteral("big.en.lng")), LangFile("Source")) ||
        !Write(dir.filePath(QStringLiteral("big.de.lng")), LangFile("Ziel"))) {
        std::printf("error: cannot write the dictionary\n");
        return 1;
    }

    TMainState state;
    state.AddLangColumn(QStringLiteral("en"), QStringLiteral("English"), false, false);
    state.AddLangColumn(QStringLiteral("de"), QStringLiteral("German"), false, false);
    CurrentProject.DefaultLangCode = QStringLiteral("en");
    state.AddTagNode(TMainState::TagAutoTranslated, 0xFF00, {}, QStringLiteral("Auto"), false, false);
    for (int i = 0; i < kItems; ++i) {
        // Even items: a constant of the dictionary (found at its ID);
        // odd ones: an ID it does not know, a text it has (found by text).
        const bool byID = i % 2 == 0;
        const TNodeHandle row =
            state.AddItemNode(likConstant, byID ? QStringLiteral("SConst%1").arg(i * 5) : QStringLiteral("SOther%1").arg(i));
        TLangItem *item = state.Item(row);
        item->Values[0].Text = byID ? QStringLiteral("Source constant %1").arg(i * 5)
                                    : QStringLiteral("Source caption %1/%2").arg((i * 7919) % kForms).arg(i % kProps);
        state.vstLangs.SetSelected(row, true);
    }
    state.vstLangs.SetFocusedColumn(2);

    TTranslationSources sources;
    TranslationSource row;
    row.Caption = QStringLiteral("big");
    row.SubItems[0] = project;
    sources.Rows.push_back(row);
    TAutoTranslator translator(state, sources);

    QElapsedTimer t;
    t.start();
    translator.acTranslateExecute();
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    std::printf("batch: %.3f s\n", seconds);
    std::printf("per item: %.1f us\n", seconds * 1e6 / kItems);
    if (translator.TranslatedCount != kItems) {
        std::printf("error: %d of %d items translated\n", translator.TranslatedCount, kItems);
        return 1;
    }
    return 0;
}
