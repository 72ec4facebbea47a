// Loads a language file of 50,000 keys and answers 1,000,000 look-ups;
// then loads it again with a user file of 200,000 new keys.
#include "core/zelLangMan.h"

#include "util/FileUtilsEx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <numeric>
#include <utility>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int constants = 20000, forms = 100, perForm = 300; // 50,000 keys
    QString text = QStringLiteral("[quorvel language file]\r\nlanguagename=Bench\r\nrtl=0\r\n\r\n"
                                  "[constants]\r\n");
    QStringList names;
    for (int i = 0; i < constants; ++i) {
        const QString name = QStringLiteral("str_const_%1").arg(i * 7919 % constants);
        text += name + QStringLiteral("=Text number %1 with\\na second line\r\n").arg(i);
        names << name;
    }
    for (int f = 0; f < forms; ++f) {
        text += QStringLiteral("\r\n[TfrmBench%1]\r\n").arg(f);
        for (int k = 0; k < perForm; ++k) {
            const QString key = QStringLiteral("Component%1.Caption").arg(k);
            text += key + QStringLiteral("=Caption %1 of form %2\r\n").arg(k).arg(f);
            names << QStringLiteral("TfrmBench%1.").arg(f) + key;
        }
    }
    const QString file = dir.filePath(QStringLiteral("Bench.xx.lng"));
    if (!SaveTextToFile(text, file, true, TTextEncoding::utf8())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }

    TLanguageManager m;
    m.SetFolder(dir.path());
    QElapsedTimer t;
    t.start();
    m.SetLanguageCode(QStringLiteral("xx"));
    const double load = t.nsecsElapsed() / 1e9;
    // What a program waits for before its first text: tables that index
    // themselves at the first look-up count here.
    qsizetype found = m.LangText(QStringLiteral("TfrmBench3.Component7.Caption"), {}).size();
    const double firstText = t.nsecsElapsed() / 1e9;
    if (!m.LastError().isEmpty() || m.Constants().Count() + m.Properties().Count() != 50000) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(m.LastError()));
        return 1;
    }

    // The look-ups in the order they are made, every eighth of a name that
    // is missing (it falls back to the default); made before the clock
    // starts. The names lie one after another, as a program's literals do,
    // and become strings without allocation as QStringLiteral's do, so that
    // the clock measures the manager and not the benchmark's own strings.
    const QString def = QStringLiteral("d");
    const int lookups = 1000000;
    const auto run = [&](int count) {
        const int period = std::lcm(count, 8); // then the order repeats
        std::vector<char16_t> units;
        std::vector<std::pair<size_t, qsizetype>> queries;
        for (int i = 0; i < period; ++i) {
            QString name = names[(i * 31) % count];
            if (i % 8 == 0)
                name += u'X';
            queries.emplace_back(units.size(), name.size());
            units.insert(units.end(), name.utf16(), name.utf16() + name.size());
        }
        QElapsedTimer clock;
        clock.start();
        for (int i = 0, q = 0; i < lookups; ++i, q = q + 1 == period ? 0 : q + 1) {
            const QString name = QString::fromRawData(
                reinterpret_cast<const QChar *>(units.data() + queries[size_t(q)].first),
                queries[size_t(q)].second);
            found += m.LangText(name, i % 8 == 0 ? def : QString()).size();
        }
        return clock.nsecsElapsed() / 1e9;
    };
    const double lookup = run(int(names.size()));
    // The same over the first 1,000 names only, as the texts of the forms
    // in use are looked up again and again (they stay in the caches).
    const double hot = run(1000);

    // A user file of many keys the main file does not have.
    const int userKeys = 200000;
    QString user = QStringLiteral("[constants]\r\n");
    for (int i = 0; i < userKeys; ++i)
        user += QStringLiteral("user_key_%1=User text %1\r\n").arg(i * 7919 % userKeys);
    if (!SaveTextToFile(user, dir.filePath(QStringLiteral("Bench.xx.lngu")), true, TTextEncoding::utf8())) {
        std::fprintf(stderr, "cannot write the user file\n");
        return 1;
    }
    t.restart();
    m.SetLanguageCode(QStringLiteral("xx"));
    const double userLoad = t.nsecsElapsed() / 1e9;
    if (!m.LastError().isEmpty() || m.Constants().Count() != constants + userKeys) {
        std::fprintf(stderr, "user load failed: %s\n", qPrintable(m.LastError()));
        return 1;
    }

    std::printf("keys: 50000 keys\n");
    std::printf("load: %.3f s\n", load);
    std::printf("load and first lookup: %.3f s\n", firstText);
    std::printf("lookups: %d calls\n", lookups);
    std::printf("lookup: %.0f ns\n", lookup * 1e9 / lookups);
    std::printf("lookup of 1000 names: %.0f ns\n", hot * 1e9 / lookups);
    std::printf("user keys: %d keys\n", userKeys);
    std::printf("load with user file: %.3f s\n", userLoad);
    std::fprintf(stderr, "(checksum %lld)\n", static_cast<long long>(found));
    return 0;
}
