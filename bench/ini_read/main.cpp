// Reads and writes a generated INI file of about 20 MB with a few large
// sections (constants, messages, form classes), as language files are;
// measures the memory a 100 MB file of short lines takes, and encoding to
// a code page that cannot hold many of the characters.
#include "util/FileUtilsEx.h"
#include "util/IniFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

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

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM"), or -1.
long StatusKiB(const char *field)
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long value = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            value = std::atol(line + n + 1);
            break;
        }
    }
    std::fclose(f);
    return value;
}

// Peak memory while reading a file of at least 100 MB of short "a=b"
// lines and looking one key up, over the file's size.
bool MeasureMemory(const QString &dir)
{
    const QString path = dir + QStringLiteral("/short-lines.ini");
    const qint64 target = 100LL * 1024 * 1024;
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write("\xEF\xBB\xBF[s]\r\n");
        QByteArray chunk;
        for (int i = 0; i < 100000; ++i)
            chunk += "a=b\r\n";
        while (f.size() < target)
            f.write(chunk);
        f.write("last=1\r\n");
    }
    const qint64 size = QFileInfo(path).size();
    // Resets the peak so that it counts from here.
    if (FILE *c = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", c);
        std::fclose(c);
    }
    const long before = StatusKiB("VmRSS");
    long peak = -1;
    {
        TMemIniFile ini;
        QString error;
        QElapsedTimer t;
        t.start();
        if (!ini.LoadFromFile(path, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        const qint64 ns = t.nsecsElapsed();
        if (ini.ReadString(QStringLiteral("s"), QStringLiteral("LAST")) != QStringLiteral("1"))
            return false;
        peak = StatusKiB("VmHWM");
        std::printf("read short lines: %.0f MB/s\n", Rate(size, ns));
    }
    QFile::remove(path);
    if (before < 0 || peak < 0)
        return false;
    std::printf("memory/file: %.2f\n", double(peak - before) * 1024.0 / double(size));
    return true;
}

// Encoding to CP932 through iconv when a third of the characters are not
// in the code page; the figure is of the text in UTF-16.
void MeasureUnencodable()
{
    QString text;
    while (text.size() < 2 * 1024 * 1024)
        text += QStringLiteral("ab\u0627\u65E5c\u0E01");
    QString missing;
    QByteArray out;
    const qint64 ns = BestNs([&] { out = EncodeText(text, TTextEncoding::named("CP932"), &missing); });
    std::printf("encode cp932 unencodable: %.1f MB/s\n", Rate(text.size() * 2, ns));
}

} // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // First, while nothing else was allocated that the reader could reuse.
    if (!MeasureMemory(dir.path()))
        return 1;
    const QString text = MakeText(20 * 1024 * 1024);
    if (!Measure("", dir.path(), text, TTextEncoding::utf8(), true))
        return 1;
    if (!Measure("ansi", dir.path(), text, TTextEncoding::ansi(), false))
        return 1;
    MeasureUnencodable();
    return 0;
}
