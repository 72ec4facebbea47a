/*
 * Turns a file name, parameters and a verb into something to start, and then starts it. Resolve
 * makes every decision and fills a TLaunch, choosing between running a program directly and
 * passing a document or URL to xdg-open. The public functions differ only in what follows: a
 * detached start, or a start that waits and reports the exit code.
 */
#include "util/WinExc32.h"

#include "util/CmdLineUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// An empty folder means the process starts in the current directory of this program.
struct TLaunch
{
    QString program;
    QStringList arguments;
    QString folder;
};

QStringList SplitParams(const QString &params)
{
    QStringList args;
    qsizetype pos = 0;
    for (;;) {
        QString p;
        // Each call returns the position where the next one continues; an empty parameter ends the
        // list.
        pos = NextCmdLineParamAt(params, pos, p);
        if (p.isEmpty())
            break;
        args << p;
    }
    return args;
}

// The "://" is required after a scheme, so a file name that merely holds a colon is not taken for
// a URL; mailto: is the one exception.
bool IsUrl(const QString &name)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(name).hasMatch() || name.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

// A name with a slash is a path and is not looked up on PATH. A bare name is tried in folder
// first, then on PATH. An empty result means no program was found.
QString FindProgram(const QString &name, const QString &folder)
{
    if (name.contains(QLatin1Char('/'))) {
        QFileInfo fi(name);
        if (fi.isRelative() && !folder.isEmpty())
            fi = QFileInfo(QDir(folder).filePath(name));
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
    }
    if (!folder.isEmpty()) {
        const QFileInfo local(QDir(folder).filePath(name));
        if (local.isFile() && local.isExecutable())
            return local.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(name);
}

// What to start for the arguments; false when nothing fits.
bool Resolve(const QString &fileName, const QString &params, const QString &verb, const QString &folder,
             TLaunch &launch)
{
    const QString v = verb.toLower();
    const bool plainOpen = v.isEmpty() || v == QLatin1String("open");
    if (!plainOpen && v != QLatin1String("edit") && v != QLatin1String("explore"))
        return false;
    const QString name = ExpandEnvironmentRefs(fileName).trimmed();
    if (name.isEmpty())
        return false;
    launch.folder = folder;
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        return false;

    if (!IsUrl(name)) {
        const QString program = FindProgram(name, folder);
        if (!program.isEmpty() && !QFileInfo(program).isDir()) {
            if (!plainOpen)
                return false; // a program has no edit or explore action
            launch.program = program;
            launch.arguments = SplitParams(params);
            return true;
        }
        // Reached for files that are not programs: "notes.txt" with folder "/tmp" becomes
        // "/tmp/notes.txt" and goes to xdg-open if it exists.
        QFileInfo target(name);
        if (target.isRelative() && !folder.isEmpty())
            target = QFileInfo(QDir(folder).filePath(name));
        if (!target.exists())
            return false;
        // An absolute path starts with a slash, so xdg-open cannot mistake a file name such as
        // "-x" for an option.
        launch.arguments = {target.absoluteFilePath()};
    } else {
        launch.arguments = {name};
    }
    launch.program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return !launch.program.isEmpty();
}

// For documents and URLs the process waited for is xdg-open itself, which may end before the
// application showing them does.
bool StartAndWait(const TLaunch &launch, std::uint32_t &exitCode)
{
    QProcess process;
    process.setProgram(launch.program);
    process.setArguments(launch.arguments);
    if (!launch.folder.isEmpty())
        process.setWorkingDirectory(launch.folder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted())
        return false;
    while (process.state() != QProcess::NotRunning) {
        process.waitForFinished(100);
        // Event handlers of this program can run during the wait, so callers must expect their own
        // code to be entered again before this returns.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
    exitCode = process.exitStatus() == QProcess::NormalExit ? std::uint32_t(process.exitCode()) : 0xFFFFFFFFu;
    return true;
}

} // namespace

// Matches are taken from the original text, so a value that itself holds %NAME% is not expanded
// again. With HOME set to /u, "%HOME%/a" gives "/u/a"; "%%" stays, as a name needs at least one
// character.
QString ExpandEnvironmentRefs(const QString &text)
{
    static const QRegularExpression ref(QStringLiteral("%([^%]+)%"));
    QString out;
    qsizetype pos = 0;
    auto it = ref.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(pos, m.capturedStart() - pos);
        const QByteArray name = m.captured(1).toLocal8Bit();
        if (qEnvironmentVariableIsSet(name.constData()))
            out += qEnvironmentVariable(name.constData());
        else
            out += m.captured(0);
        pos = m.capturedEnd();
    }
    out += text.mid(pos);
    return out;
}

bool ShellExec(const QString &fileName, const QString &params, const QString &verb, int showCmd,
               const QString &folder)
{
    (void)showCmd;
    TLaunch launch;
    if (!Resolve(fileName, params, verb, folder, launch))
        return false;
    return QProcess::startDetached(launch.program, launch.arguments, launch.folder);
}

bool ShellExecAndWait(const QString &fileName, const QString &params, const QString &verb, int showCmd,
                      const QString &folder)
{
    std::uint32_t exitCode = 0;
    return ShellExecAndWaitWithExitCode(fileName, exitCode, params, verb, showCmd, folder);
}

bool ShellExecAndWaitWithExitCode(const QString &fileName, std::uint32_t &exitCode, const QString &params,
                                  const QString &verb, int showCmd, const QString &folder)
{
    (void)showCmd;
    // Set before anything can fail, so the caller reads 0 when nothing was started.
    exitCode = 0;
    TLaunch launch;
    if (!Resolve(fileName, params, verb, folder, launch))
        return false;
    return StartAndWait(launch, exitCode);
}
