/*
 * Runs the command line that a project carries, before it is opened or after it was saved, once
 * the user has agreed. RunProjectCommand splits the text into program and arguments, looks for a
 * remembered answer through the current ICommandTrust, asks if there is none, and then starts the
 * process detached or waits for its end. Answers are kept in session lists and, where possible, in
 * the settings file. Events are still handled during the wait, and ProjectCommandRunning tells
 * other code about that state.
 */
#include "core/ProjectCommands.h"

#include "core/GlobalDefs.h"
#include "core/UserPrompts.h"
#include "util/CmdLineUtils.h"
#include "util/ErrorList.h"
#include "util/IniFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

const QString kTrustSection = QStringLiteral("ProjectCommands");

QString SettingsFileName()
{
    return AppSettings.Files.IniFile;
}

// The file name is fetched through a function at each use, so it follows AppSettings instead of
// being fixed during static initialisation.
TIniCommandTrust DefaultTrust(&SettingsFileName);
ICommandTrust *Trust = &DefaultTrust;
int RunningCount = 0;

} // namespace

bool ParseProjectCommand(const QString &command, const QString &projectFile, TProjectCommand &result)
{
    result = TProjectCommand();
    QString rest = NextCmdLineParam(command.trimmed(), result.Program);
    if (result.Program.isEmpty())
        return false;
    if (result.Program.contains(QStringLiteral("..")))
        result.Program = QDir::cleanPath(GetRealFilePath(QFileInfo(projectFile).absoluteFilePath(), result.Program));
    const QString file = QFileInfo(projectFile).absoluteFilePath();
    while (!rest.trimmed().isEmpty()) {
        QString arg;
        const QString next = NextCmdLineParam(rest, arg);
        // A step that takes nothing off the rest would repeat forever.
        if (next.size() >= rest.size())
            break;
        rest = next;
        if (arg.isEmpty())
            continue;
        // Replaced after the split, so a path with spaces such as "/my work/a.txt" stays one
        // argument.
        arg.replace(QStringLiteral("%FILE%"), file, Qt::CaseInsensitive);
        result.Arguments << arg;
    }
    return true;
}

QString TIniCommandTrust::Key(const QString &projectFile, const QString &command)
{
    // A change in either part gives another key, so an edited command or a moved project is asked
    // about anew. The hex digest has no character with a special meaning in an INI file.
    const QByteArray text = (QFileInfo(projectFile).absoluteFilePath() + u'\n' + command.trimmed()).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

// Returns 1 for allowed, 0 for refused and -1 for no answer yet. The session lists win over the
// settings file.
int TIniCommandTrust::Answer(const QString &projectFile, const QString &command)
{
    const QString key = Key(projectFile, command);
    if (FSessionAllowed.contains(key))
        return 1;
    if (FSessionRefused.contains(key))
        return 0;
    const QString fileName = FFileName ? FFileName() : QString();
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return -1;
    const QString v = ReadIniString(fileName, kTrustSection, key);
    return v.isEmpty() ? -1 : v == QLatin1String("1") ? 1 : 0;
}

void TIniCommandTrust::Remember(const QString &projectFile, const QString &command, bool allowed)
{
    const QString key = Key(projectFile, command);
    FSessionAllowed.removeAll(key);
    FSessionRefused.removeAll(key);
    (allowed ? FSessionAllowed : FSessionRefused) << key;
    const QString fileName = FFileName ? FFileName() : QString();
    if (fileName.isEmpty())
        return;
    // The existing file is loaded first, so that writing it back keeps its other settings.
    TMemIniFile ini;
    if (QFileInfo(fileName).exists() && !ini.LoadFromFile(fileName))
        return; // never replace a settings file that could not be read
    if (ini.Encoding().kind == TTextEncoding::None)
        ini.SetEncoding(TTextEncoding::utf8());
    ini.SetFileName(fileName);
    ini.WriteString(kTrustSection, key, allowed ? QStringLiteral("1") : QStringLiteral("0"));
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    ini.UpdateFile();
}

ICommandTrust *SetCommandTrust(ICommandTrust *trust)
{
    // Null brings back DefaultTrust. The object is not owned: it must live until it is replaced,
    // and the returned pointer lets a caller restore the previous one.
    ICommandTrust *previous = Trust;
    Trust = trust ? trust : &DefaultTrust;
    return previous;
}

ICommandTrust &CommandTrust()
{
    return *Trust;
}

bool ProjectCommandRunning()
{
    return RunningCount > 0;
}

bool RunProjectCommand(const QString &command, const QString &projectFile, bool wait, TErrorList &errors)
{
    TProjectCommand cmd;
    if (!ParseProjectCommand(command, projectFile, cmd))
        return false;
    int answer = CommandTrust().Answer(projectFile, command);
    if (answer < 0) {
        const QString text =
            QStringLiteral("The project \"%1\" asks to run this command %2:\r\n\r\n%3\r\n\r\n"
                           "Run it? Your answer is remembered for this project and command.")
                .arg(QFileInfo(projectFile).fileName(),
                     wait ? QStringLiteral("before it is opened") : QStringLiteral("after it was saved"),
                     command.trimmed());
        const int r = MessageDlgEx(QString(), text, TMsgDlgType::mtConfirmation,
                                   MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo));
        if (r != mrYes && r != mrNo)
            return false; // closed without an answer: ask again next time
        answer = r == mrYes ? 1 : 0;
        CommandTrust().Remember(projectFile, command, answer == 1);
    }
    if (answer != 1)
        return false;

    const QString workingFolder = QFileInfo(projectFile).absolutePath();
    auto report = [&](const QString &systemText) {
        errors.AddWarning(projectFile, systemText + QStringLiteral("\r\n") + cmd.Program + u' ' +
                                           cmd.Arguments.join(u' '));
    };
    if (!wait) {
        QProcess p;
        p.setProgram(cmd.Program);
        p.setArguments(cmd.Arguments);
        p.setWorkingDirectory(workingFolder);
        // The detached process outlives p, so true means no more than that it was started.
        if (!p.startDetached()) {
            report(QStringLiteral("The command could not be started."));
            return false;
        }
        return true;
    }
    QProcess p;
    p.setWorkingDirectory(workingFolder);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(cmd.Program, cmd.Arguments);
    if (!p.waitForStarted(-1)) {
        report(p.errorString());
        return false;
    }
    ++RunningCount;
    // waitForFinished also returns false on a timeout, so the state tells the end of the process
    // from another 50 ms slice. Events handled between slices may start a further command, which a
    // counter can track and a flag could not.
    while (!p.waitForFinished(50))
        if (p.state() == QProcess::NotRunning)
            break;
        else if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    --RunningCount;
    return true;
}
