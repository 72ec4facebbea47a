// A dictionary project of 50,000 texts (10,000 constants and 400 forms of
// 100 properties) in two languages: the time of the first lookup (the
// project and both language files read into the cache), and of lookups by
// text alone (the default rule slots without an item) and by item ID.
#include "importexport/zelTranslate.h"
#include "bench/common/DictionaryFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kConstants = 10000;
constexpr int kForms = 400;
constexpr int kProps = 100;
constexpr int kLookups = 2000;

bool Write(const QString &fileName, const QByteArray &bytes)
{
    return WriteBenchFile(fileName, bytes);
}

QByteArray LangFile(const char *prefix)
{
    return BenchLangFile(prefix, kConstants, kForms, kProps);
}

} // namespace

int main()
{
    // The directory and the files in it are removed when dir goes out of scope, on the early
    // returns too.
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("big.zpj"));
    if (!Write(project, "[quorvel language project]\r\n\r\n[Files]\r\n0=1;big.en.lng\r\n1=1;big.de.lng\r\n") ||
        !Write(dir.filePath(QStringLiteral("big.en.lng")), LangFile("Source")) ||
        !Write(dir.filePath(QStringLiteral("big.de.lng")), LangFile("Ziel"))) {
        std::printf("error: cannot write the dictionary\n");
        return 1;
    }
    std::vector<TranslationSource> sources(1);
    sources[0].SubItems[0] = project;
    const QString en = QStringLiteral("en");
    const QString de = QStringLiteral("de");
    QString result;
    QElapsedTimer t;

    t.start();
    // Has to be the first call: any lookup before it would take the file reading out of this
    // figure. Its return value is not counted.
    TranslateText(QStringLiteral("Source constant 1"), en, de, nullptr, nullptr, sources, nullptr, nullptr, result);
    std::printf("first lookup: %.3f s\n", double(t.nsecsElapsed()) / 1e9);

    int found = 0;
    t.restart();
    for (int i = 0; i < kLookups; ++i) {
        // 7919 shares no factor with 400, so the forms come in scattered order: i = 1 gives form
        // 319 and property 1. The pair depends on i modulo 400, so 400 different texts are asked
        // for, five times each.
        const int f = (i * 7919) % kForms;
        const int p = i % kProps;
        const QString text = QStringLiteral("Source caption %1/%2").arg(f).arg(p);
        // Adds 1 only when the call returns exactly 1; other values show up in the check at the
        // end.
        found += TranslateText(text, en, de, nullptr, nullptr, sources, nullptr, nullptr, result) == 1;
    }
    std::printf("lookup by text: %.1f us\n", double(t.nsecsElapsed()) / 1e3 / kLookups);

    TLangItem item;
    item.Kind = likProperty;
    t.restart();
    for (int i = 0; i < kLookups; ++i) {
        const int f = (i * 7919) % kForms;
        item.ID = QStringLiteral("TFormX.Comp%1.Caption").arg(i % kProps);
        // This overwrites a global setting, so the lookups by text, which rely on the default
        // rules, have to run first.
        AppSettings.TransDictRules = {drItemID, 0, 0, 0};
        found += TranslateText(QStringLiteral("x%1").arg(f), en, de, nullptr, nullptr, sources, nullptr, &item,
                               result) == 1;
    }
    std::printf("lookup by item ID: %.1f us\n", double(t.nsecsElapsed()) / 1e3 / kLookups);
    // Both loops must have hit every time, 4000 in all; otherwise the times describe failed
    // lookups.
    if (found != 2 * kLookups) {
        std::printf("error: %d of %d lookups found\n", found, 2 * kLookups);
        return 1;
    }
    return 0;
}
