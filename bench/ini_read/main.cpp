// Reads and writes a generated INI file of about 20 MB with a few large
// sections (constants, messages, form classes), as language files are.
#include "util/FileUtilsEx.h"
#include "util/IniFiles.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString MakeText(qsizetype targetChars)
{
    QString t;
    t.reserve(targetChars + 4096);
    t += QStringLiteral("[quorvel language file]\r\nlanguagename=Deutsch\r\nrtl=0\r\n\r\n");
    int section = 0;
    int n = 0;
    while (t.size() < targetChars) {
        const int kind = section % 4;
        t += kind == 0 ? QStringLiteral("[constants]\r\n")
                       : kind == 1 ? QStringLiteral("[messages]\r\n")
                                   : QStringLiteral("[TForm%1]\r\n").arg(section);
        const qsizetype sectionEnd = std::min(targetChars, t.size() + targetChars / 6);
        while (t.size() < sectionEnd) {
            ++n;
            if (kind == 1) {
                t += QStringLiteral("SMsg%1\r\nMeldung Nummer %1 mit \u00e4\u00f6\u00fc und etwas Text\r\n\r\n").arg(n);
            } else if (kind == 0) {
                t += QStringLiteral("@Unit%1.SConst%2=Konstante %2 \u00df mit Wert\r\n").arg(n % 50).arg(n);
            } else {
                t += QStringLiteral("Button%1.Caption=Schaltfl\u00e4che %1 \\n zweite Zeile\r\n").arg(n);
            }
        }
        t += QStringLiteral("\r\n");
        ++section;
    }
    return t;
}

double Rate(qint64 bytes, qint64 ns)
{
    return ns > 0 ? (double(bytes) / (1024.0 * 1024.0)) / (double(ns) / 1e9) : 0.0;
}

// Best of a few runs, so that a cold cache does not decide the figure.
template <typename F>
qint64 BestNs(F &&f, int runs = 3)
{
    qint64 best = -1;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        const qint64 ns = t.nsecsElapsed();
        if (best < 0 || ns < best)
            best = ns;
    }
    return best;
}

bool Measure(const char *label, const QString &dir, const QString &text, const TTextEncoding &enc, bool preamble)
{
    const QString src = dir + QStringLiteral("/source.lng");
    const QString dst = dir + QStringLiteral("/written.lng");
    QString error;
    if (!SaveTextToFile(text, src, preamble, enc, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    const qint64 size = QFileInfo(src).size();
    TMemIniFile ini;
    bool ok = true;
    const qint64 readNs = BestNs([&] { ok = ini.LoadFromFile(src, &error) && ok; });
    const qint64 writeNs = BestNs([&] { ok = ini.SaveToFile(dst, enc, preamble, &error) && ok; });
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    const QString suffix = *label ? QStringLiteral(" ") + QLatin1String(label) : QString();
    std::printf("size%s: %.1f MB\n", qPrintable(suffix), double(size) / (1024.0 * 1024.0));
    std::printf("read%s: %.0f MB/s\n", qPrintable(suffix), Rate(size, readNs));
    std::printf("write%s: %.0f MB/s\n", qPrintable(suffix), Rate(QFileInfo(dst).size(), writeNs));
    return true;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString text = MakeText(20 * 1024 * 1024);
    if (!Measure("", dir.path(), text, TTextEncoding::utf8(), true))
        return 1;
    if (!Measure("ansi", dir.path(), text, TTextEncoding::ansi(), false))
        return 1;
    return 0;
}
