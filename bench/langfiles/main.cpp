// A project of 50,000 items in 10 languages (about 20 MB of language
// files): the time to load every file into the grid model and to save
// them all again, against msgfmt compiling the same texts as .po files.
// Then the peak memory of reading one large file (made here, 120 MB), over
// the file's size: reading it alone, and loading it into the grid.
#include "core/LangFiles.h"
#include "core/MainState.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kItems = 50000;
const char *const kCodes[] = {"de", "fr", "it", "es", "pt", "nl", "pl", "cs", "ru", "ja"};
// Taken from the array, so adding a code also adds a column, a file and a .po file.
constexpr int kLangs = int(std::size(kCodes));

// The three kinds alternate with i % 3: item 0 is TForm0.Comp0.Caption, item 1 is @Unit1.SRes1,
// item 2 is SMsg2. The project built in main picks the item kind by the same remainder, so the two
// must be changed together. The number i in each ID keeps them distinct.
QString ItemID(int i)
{
    switch (i % 3) {
    case 0: return QStringLiteral("TForm%1.Comp%2.Caption").arg(i % 97).arg(i);
    case 1: return QStringLiteral("@Unit%1.SRes%2").arg(i % 41).arg(i);
    default: return QStringLiteral("SMsg%1").arg(i);
    }
}

// The same arguments always give the same text, so the language files and the .po files carry
// equal contents. For i = 7 and lang = 0 the word indexes are 7, 10 % 8 = 2 and 13 % 8 = 5, which
// gives "de Einstellung Fenster Wert 7" plus the second line. lang must be a valid index into
// kCodes.
QString ItemText(int i, int lang)
{
    static const QString words[] = {QStringLiteral("Datei"), QStringLiteral("öffnen"), QStringLiteral("Fenster"),
                                    QStringLiteral("schließen"), QStringLiteral("Größe"), QStringLiteral("Wert"),
                                    QStringLiteral("Überblick"), QStringLiteral("Einstellung")};
    QString t = QString::fromUtf8(kCodes[lang]) + u' ';
    for (int k = 0; k < 3; ++k)
        t += words[(i + k * 3 + lang) % 8] + u' ';
    t += QString::number(i);
    // Adds a backslash and the letter n, not a real line break, because the language files written
    // here keep a value on one line. PoQuoted converts this form.
    if (i % 7 == 0)
        t += QStringLiteral("\\nsecond line");
    return t;
}

double Seconds(qint64 ns)
{
    return double(ns) / 1e9;
}

// The order of the replacements matters. Stored breaks become real ones first, or their backslash
// would be doubled by the next step. Backslashes are doubled before quotes and breaks are escaped,
// since those two steps add backslashes of their own that must stay single.
QByteArray PoQuoted(const QString &text)
{
    QByteArray r = text.toUtf8();
    r.replace("\\n", "\n"); // the stored form's line break becomes a real one
    r.replace("\\", "\\\\");
    r.replace("\"", "\\\"");
    r.replace("\n", "\\n");
    return '"' + r + '"';
}


// A kB figure of /proc/self/status ("VmRSS", "VmHWM").
long StatusKB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The colon makes the whole field name match, not just the beginning of a longer one.
    const QByteArray key = QByteArray(field) + ':';
    // A line such as "VmRSS:   1234 kB" is cut after the key, trimmed to "1234 kB" and split at
    // the space, giving 1234. If the field does not occur, the result is 0.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Writes a language file of about `size` bytes: the same kinds of items
// as the project above (form properties, constants, messages) or, with
// shortLines, lines of the form "k<n>=v".
bool WriteLargeFile(const QString &name, qint64 size, bool shortLines)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Starts with the UTF-8 byte order mark, followed by the header section.
    QByteArray chunk = "\xEF\xBB\xBF[quorvel language file]\r\nlanguagename=Large\r\n\r\n";
    qint64 written = 0;
    int i = 0;
    // Hands the collected lines to the file and empties the buffer. A short write counts as
    // failure, which ends the whole function with false.
    const auto flush = [&] {
        if (f.write(chunk) != chunk.size())
            return false;
        written += chunk.size();
        chunk.clear();
        return true;
    };
    if (shortLines) {
        chunk += "[constants]\r\n";
        // Bytes already written plus those still buffered are the size so far, so the file
        // overshoots the requested size by less than one line.
        while (written + chunk.size() < size) {
            chunk += 'k' + QByteArray::number(i++) + "=v\r\n";
            // Writing in pieces of about 1 MiB keeps the generator itself from holding the whole
            // file in memory.
            if (chunk.size() > (1 << 20) && !flush())
                return false;
        }
        // The last piece is still in the buffer. Flushing the file as well brings a write error to
        // light here, where it can still be returned.
        return flush() && f.flush();
    }
    // Sections of 5,000 lines each, cycling through the kinds.
    while (written + chunk.size() < size) {
        // Items 0 to 4999 go to [TForm0], 5000 to 9999 to [constants], 10000 to 14999 to
        // [messages], and item 15000 opens [TForm1]. The section line is written at each multiple
        // of 5000, the same point at which the kind changes.
        const int kind = (i / 5000) % 3;
        if (i % 5000 == 0)
            chunk += kind == 0   ? "\r\n[TForm" + QByteArray::number(i / 15000) + "]\r\n"
                     : kind == 1 ? QByteArray("\r\n[constants]\r\n")
                                 : QByteArray("\r\n[messages]\r\n");
        const QByteArray text = ItemText(i, 0).toUtf8();
        if (kind == 0)
            chunk += "Comp" + QByteArray::number(i) + ".Caption=" + text + "\r\n";
        else if (kind == 1)
            chunk += "SRes" + QByteArray::number(i) + '=' + text + "\r\n";
        else
            chunk += "SMsg" + QByteArray::number(i) + "\r\n" + text + "\r\n\r\n";
        ++i;
        if (chunk.size() > (1 << 20) && !flush())
            return false;
    }
    return flush() && f.flush();
}

// The peak memory above what the process held before, of running f in a
// child process, in bytes; -1 when it failed.
template <typename F> double PeakOf(F &&f)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    // A separate process for each measurement means that memory freed by an earlier one cannot be
    // reused and hide part of the need. The child starts with the pages inherited from the parent,
    // which is why its resident size is subtracted.
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The peak is counted from here on.
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        const long before = StatusKB("VmRSS");
        // Stays at -1 when f reports failure, and the parent passes that on.
        double r = -1;
        // By now f has released its objects, but the high-water mark still holds the largest size
        // reached. The figures are in KiB, hence the factor.
        if (f())
            r = double(StatusKB("VmHWM") - before) * 1024.0;
        if (write(fds[1], &r, sizeof r) != sizeof r)
            _exit(1);
        // Ends the child without exit handlers and without flushing the stdio buffer copied from
        // the parent; otherwise pending output could appear twice. Returning instead would run the
        // rest of the benchmark a second time and remove the parent's temporary folder.
        _exit(0);
    }
    // The parent has to give up its own write end. If it kept it, a child that died without
    // writing would leave the read below waiting for ever instead of seeing the end of the pipe.
    // After a failed fork the read also ends at once and yields -1.
    close(fds[1]);
    double r = -1;
    if (read(fds[0], &r, sizeof r) != sizeof r)
        r = -1;
    close(fds[0]);
    int status = 0;
    // Collects the ended child so that it does not remain as a zombie.
    waitpid(pid, &status, 0);
    return r;
}

// peak/size figures of reading a large file alone and into the grid.
bool MeasureMemory(const QString &folder, bool shortLines, const char *label)
{
    // Both calls from main use this name; the file is removed after measuring, before the next one
    // is written.
    const QString name = folder + QStringLiteral("/large.de.lng");
    const qint64 size = shortLines ? 60ll << 20 : 120ll << 20;
    if (!WriteLargeFile(name, size, shortLines)) {
        std::printf("error: cannot write %s\n", qPrintable(name));
        return false;
    }
    // The ratios use the real size on disk, which is slightly above the size asked for.
    const double bytes = double(QFileInfo(name).size());
    const double read = PeakOf([&] {
        TLangFileContent content;
        return ReadLangFileContent(name, content);
    });
    const double load = PeakOf([&] {
        TMainState s;
        TNodeHandle h;
        TLangFileInfo *f = s.vstLangFiles.AddChild(NoNode, &h);
        // Relates the file to the project's own name, so main must have set
        // CurrentProject.FileName before.
        SetLangFileInfoName(*f, name, CurrentProject.FileName);
        return LoadLangFile(s, h);
    });
    QFile::remove(name);
    if (read < 0 || load < 0) {
        std::printf("error: the large file could not be read\n");
        return false;
    }
    std::printf("large file%s: %.1f MB\n", label, bytes / (1024.0 * 1024.0));
    std::printf("memory/file read%s: %.2f\n", label, read / bytes);
    std::printf("memory/file%s: %.2f\n", label, load / bytes);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Supplies arguments() and is the application object that Qt expects to exist when QProcess is
    // used.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir dir;
    // --keep leaves the generated files in place (for profiling).
    if (args.contains(QStringLiteral("--keep"))) {
        dir.setAutoRemove(false);
        std::printf("folder: %s\n", qPrintable(dir.path()));
    }
    if (!dir.isValid()) {
        std::printf("error: no temporary folder\n");
        return 1;
    }
    ClearProjectInfo(&CurrentProject);
    CurrentProject.FileName = dir.filePath(QStringLiteral("bench.zpj"));
    AppSettings.BackupFiles = false;
    const TLangSaveOptions options{true, false};

    // Build the project in memory and write its files once.
    {
        // This state lives only within the block, so the timed runs below have nothing but the
        // files to start from.
        TMainState s;
        std::vector<TNodeHandle> files;
        for (int l = 0; l < kLangs; ++l) {
            TNodeHandle h;
            TLangFileInfo *f = s.vstLangFiles.AddChild(NoNode, &h);
            // Nothing else here assigns LangCode, so this call must come before the code is read
            // for the new column.
            SetLangFileInfoName(*f, dir.filePath(QStringLiteral("bench.%1.lng").arg(QString::fromUtf8(kCodes[l]))),
                                CurrentProject.FileName);
            f->LangName = QString::fromUtf8(kCodes[l]);
            s.AddLangColumn(f->LangCode, f->LangName, false, false);
            files.push_back(h);
        }
        for (int i = 0; i < kItems; ++i) {
            TLangItem *item = s.Item(s.AddItemNode(TLangItemKind(i % 3 == 0 ? likProperty
                                                                  : i % 3 == 1 ? likConstant : likMessage),
                                                   ItemID(i)));
            for (int l = 0; l < kLangs; ++l) {
                item->Values[size_t(l)].Text = ItemText(i, l);
                // Binds each value to the file of its own language; the files were added in the
                // same order as the columns, so one index serves both.
                item->Values[size_t(l)].LangFile = files[size_t(l)];
            }
        }
        TErrorList errors;
        if (!SaveLangFiles(s, options, &errors)) {
            std::printf("error: %s\n", qPrintable(errors.Text()));
            return 1;
        }
    }
    qint64 bytes = 0;
    for (const char *code : kCodes)
        bytes += QFileInfo(dir.filePath(QStringLiteral("bench.%1.lng").arg(QString::fromUtf8(code)))).size();

    // Load every file into a fresh grid model, then save them all again;
    // the best of three runs, so that a busy machine decides less.
    qint64 loadNs = 0, saveNs = 0;
    for (int run = 0; run < 3; ++run) {
        // A new state for each run, so each load starts from an empty grid. From the second run
        // on, the files read are those saved by the run before.
        TMainState s;
        QElapsedTimer timer;
        timer.start();
        {
            // As a project is opened: the number of its files is known.
            TItemCacheScope cache(s);
            s.ReserveLangColumns(kLangs);
            for (const char *code : kCodes) {
                TNodeHandle h;
                TLangFileInfo *f = s.vstLangFiles.AddChild(NoNode, &h);
                SetLangFileInfoName(*f, dir.filePath(QStringLiteral("bench.%1.lng").arg(QString::fromUtf8(code))),
                                    CurrentProject.FileName);
                TErrorList errors;
                if (!LoadLangFile(s, h, &errors)) {
                    std::printf("error: %s\n", qPrintable(errors.Text()));
                    return 1;
                }
            }
        }
        // Taken after the cache scope has closed, so the cost of releasing the cache counts as
        // loading.
        const qint64 load = timer.nsecsElapsed();
        // All ten files contain the same IDs, so they must merge into 50,000 rows; a larger number
        // would mean that items were added again per language.
        if (s.vstLangs.RootNodeCount() != kItems) {
            std::printf("error: %d items loaded\n", s.vstLangs.RootNodeCount());
            return 1;
        }
        timer.restart();
        TErrorList errors;
        if (!SaveLangFiles(s, options, &errors)) {
            std::printf("error: %s\n", qPrintable(errors.Text()));
            return 1;
        }
        const qint64 save = timer.nsecsElapsed();
        // The first run sets the value outright, because the initial 0 would win every comparison.
        loadNs = run == 0 ? load : std::min(loadNs, load);
        saveNs = run == 0 ? save : std::min(saveNs, save);
    }
    const double mb = double(bytes) / (1024.0 * 1024.0);

    std::printf("items: %d\n", kItems);
    std::printf("languages: %d\n", kLangs);
    std::printf("language files: %.1f MB\n", mb);
    std::printf("load: %.3f s\n", Seconds(loadNs));
    std::printf("load rate: %.1f MB/s\n", mb / Seconds(loadNs));
    std::printf("save: %.3f s\n", Seconds(saveNs));
    std::printf("save rate: %.1f MB/s\n", mb / Seconds(saveNs));

    if (!args.contains(QStringLiteral("--no-memory"))) {
        if (!MeasureMemory(dir.path(), false, "") || !MeasureMemory(dir.path(), true, " (short lines)"))
            return 1;
    }

    if (args.contains(QStringLiteral("--no-msgfmt")))
        return 0;
    // The same texts as .po files, compiled by msgfmt.
    const QString msgfmt = QStandardPaths::findExecutable(QStringLiteral("msgfmt"));
    // A missing msgfmt is not a failure: the figures above are already printed, and only the
    // comparison is left out.
    if (msgfmt.isEmpty()) {
        std::printf("msgfmt: not found; install the Debian package gettext\n");
        return 0;
    }
    QStringList poFiles;
    qint64 poBytes = 0;
    for (int l = 0; l < kLangs; ++l) {
        // The empty msgid is the header entry; it declares UTF-8, which msgfmt needs to know for
        // the umlauts in the texts.
        QByteArray po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
        for (int i = 0; i < kItems; ++i) {
            // The msgid is the first language's text without its "de " prefix and with a # at the
            // end: item 1 gives "öffnen Größe Einstellung 1#". The ID as context keeps each entry
            // distinct whatever the msgid is.
            po += "msgctxt " + PoQuoted(ItemID(i)) + "\nmsgid " + PoQuoted(ItemText(i, 0).mid(3) + u'#') +
                  "\nmsgstr " + PoQuoted(ItemText(i, l)) + "\n\n";
        }
        const QString name = dir.filePath(QStringLiteral("bench.%1.po").arg(QString::fromUtf8(kCodes[l])));
        QFile f(name);
        // The file object ends with each pass of the loop, so every .po file is flushed and closed
        // before msgfmt starts.
        if (!f.open(QIODevice::WriteOnly) || f.write(po) != po.size()) {
            std::printf("error: cannot write %s\n", qPrintable(name));
            return 1;
        }
        poFiles << name;
        poBytes += po.size();
    }
    QElapsedTimer timer;
    timer.start();
    for (const QString &po : std::as_const(poFiles)) {
        QProcess p;
        // Replacing works in place, so it is done on a copy; the loop variable is const and is
        // still needed as the input name.
        p.start(msgfmt, {QStringLiteral("-o"), QString(po).replace(QStringLiteral(".po"), QStringLiteral(".mo")), po});
        // The wait also returns false when the program could not be started or ran longer than two
        // minutes. The exit code means something only after a normal exit, so that is tested
        // first.
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            std::printf("error: msgfmt failed on %s: %s\n", qPrintable(po), p.readAllStandardError().constData());
            return 1;
        }
    }
    const qint64 msgfmtNs = timer.nsecsElapsed();
    std::printf("po files: %.1f MB\n", double(poBytes) / (1024.0 * 1024.0));
    std::printf("msgfmt: %.3f s\n", Seconds(msgfmtNs));
    // Below 1 means faster than msgfmt. The load and save times are the best of three runs, while
    // msgfmt is timed once, including the start of one process per language.
    std::printf("ratio load/msgfmt: %.2f\n", double(loadNs) / double(msgfmtNs));
    std::printf("ratio save/msgfmt: %.2f\n", double(saveNs) / double(msgfmtNs));
    return 0;
}
