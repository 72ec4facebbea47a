// A project of 50,000 items in 10 languages (about 20 MB of language
// files): the time to load every file into the grid model and to save
// them all again, against msgfmt compiling the same texts as .po files.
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

namespace {

constexpr int kItems = 50000;
const char *const kCodes[] = {"de", "fr", "it", "es", "pt", "nl", "pl", "cs", "ru", "ja"};
constexpr int kLangs = int(std::size(kCodes));

QString ItemID(int i)
{
    switch (i % 3) {
    case 0: return QStringLiteral("TForm%1.Comp%2.Caption").arg(i % 97).arg(i);
    case 1: return QStringLiteral("@Unit%1.SRes%2").arg(i % 41).arg(i);
    default: return QStringLiteral("SMsg%1").arg(i);
    }
}

QString ItemText(int i, int lang)
{
    static const QString words[] = {QStringLiteral("Datei"), QStringLiteral("öffnen"), QStringLiteral("Fenster"),
                                    QStringLiteral("schließen"), QStringLiteral("Größe"), QStringLiteral("Wert"),
                                    QStringLiteral("Überblick"), QStringLiteral("Einstellung")};
    QString t = QString::fromUtf8(kCodes[lang]) + u' ';
    for (int k = 0; k < 3; ++k)
        t += words[(i + k * 3 + lang) % 8] + u' ';
    t += QString::number(i);
    if (i % 7 == 0)
        t += QStringLiteral("\\nsecond line");
    return t;
}

double Seconds(qint64 ns)
{
    return double(ns) / 1e9;
}

QByteArray PoQuoted(const QString &text)
{
    QByteArray r = text.toUtf8();
    r.replace("\\n", "\n"); // the stored form's line break becomes a real one
    r.replace("\\", "\\\\");
    r.replace("\"", "\\\"");
    r.replace("\n", "\\n");
    return '"' + r + '"';
}

} // namespace

int main(int argc, char **argv)
{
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
        TMainState s;
        std::vector<TNodeHandle> files;
        for (int l = 0; l < kLangs; ++l) {
            TNodeHandle h;
            TLangFileInfo *f = s.vstLangFiles.AddChild(NoNode, &h);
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
                item->Values[size_t(l)].LangFile = files[size_t(l)];
            }
        }
        QStringList errors;
        if (!SaveLangFiles(s, options, &errors)) {
            std::printf("error: %s\n", qPrintable(errors.join(u'\n')));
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
                QString error;
                if (!LoadLangFile(s, h, &error)) {
                    std::printf("error: %s\n", qPrintable(error));
                    return 1;
                }
            }
        }
        const qint64 load = timer.nsecsElapsed();
        if (s.vstLangs.RootNodeCount() != kItems) {
            std::printf("error: %d items loaded\n", s.vstLangs.RootNodeCount());
            return 1;
        }
        timer.restart();
        QStringList errors;
        if (!SaveLangFiles(s, options, &errors)) {
            std::printf("error: %s\n", qPrintable(errors.join(u'\n')));
            return 1;
        }
        const qint64 save = timer.nsecsElapsed();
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

    if (args.contains(QStringLiteral("--no-msgfmt")))
        return 0;
    // The same texts as .po files, compiled by msgfmt.
    const QString msgfmt = QStandardPaths::findExecutable(QStringLiteral("msgfmt"));
    if (msgfmt.isEmpty()) {
        std::printf("msgfmt: not found; install the Debian package gettext\n");
        return 0;
    }
    QStringList poFiles;
    qint64 poBytes = 0;
    for (int l = 0; l < kLangs; ++l) {
        QByteArray po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
        for (int i = 0; i < kItems; ++i) {
            po += "msgctxt " + PoQuoted(ItemID(i)) + "\nmsgid " + PoQuoted(ItemText(i, 0).mid(3) + u'#') +
                  "\nmsgstr " + PoQuoted(ItemText(i, l)) + "\n\n";
        }
        const QString name = dir.filePath(QStringLiteral("bench.%1.po").arg(QString::fromUtf8(kCodes[l])));
        QFile f(name);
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
        p.start(msgfmt, {QStringLiteral("-o"), QString(po).replace(QStringLiteral(".po"), QStringLiteral(".mo")), po});
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            std::printf("error: msgfmt failed on %s: %s\n", qPrintable(po), p.readAllStandardError().constData());
            return 1;
        }
    }
    const qint64 msgfmtNs = timer.nsecsElapsed();
    std::printf("po files: %.1f MB\n", double(poBytes) / (1024.0 * 1024.0));
    std::printf("msgfmt: %.3f s\n", Seconds(msgfmtNs));
    std::printf("ratio load/msgfmt: %.2f\n", double(loadNs) / double(msgfmtNs));
    std::printf("ratio save/msgfmt: %.2f\n", double(saveNs) / double(msgfmtNs));
    return 0;
}
