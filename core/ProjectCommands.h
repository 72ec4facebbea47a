#pragma once
// The commands a project runs before it is opened and after it is saved.
// They never go through a shell: the text is split into the program and
// its arguments, "%FILE%" (any case) is replaced by the project file's
// path inside each argument, and the program is started with that
// argument list. Before a project's command runs for the first time the
// user is asked; the answer is remembered per project file and command
// text.
#include <QString>
#include <QStringList>

class TErrorList;

struct TProjectCommand
{
    QString Program;
    QStringList Arguments;
};

// Splits the trimmed command text into program and arguments (blanks
// separate, double quotes group). A program holding ".." is made absolute
// against the project file. False for an empty command.
bool ParseProjectCommand(const QString &command, const QString &projectFile, TProjectCommand &result);

// Where the answers to "run this project's command?" are kept.
class ICommandTrust
{
public:
    virtual ~ICommandTrust() = default;
    // 1 allowed, 0 refused, -1 not asked yet.
    virtual int Answer(const QString &projectFile, const QString &command) = 0;
    virtual void Remember(const QString &projectFile, const QString &command, bool allowed) = 0;
};

// Answers kept in the section "ProjectCommands" of an INI file (the
// settings file), one key per project file and command text (a digest of
// both, so that no text of the project ends up as a key). The file is
// rewritten after each answer; without a file name the answers last only
// while the program runs.
class TIniCommandTrust : public ICommandTrust
{
public:
    // fileName() is asked each time, so the settings file may move.
    explicit TIniCommandTrust(QString (*fileName)()) : FFileName(fileName) {}
    int Answer(const QString &projectFile, const QString &command) override;
    void Remember(const QString &projectFile, const QString &command, bool allowed) override;
    static QString Key(const QString &projectFile, const QString &command);

private:
    QString (*FFileName)();
    QStringList FSessionAllowed, FSessionRefused;
};

// The trust store in use (the settings file's by default). Returns the
// previous one; the caller keeps ownership; null restores the default.
ICommandTrust *SetCommandTrust(ICommandTrust *trust);
ICommandTrust &CommandTrust();

// True while a before-open command is being waited for (the commands that
// change items or the project are disabled meanwhile).
bool ProjectCommandRunning();

// Runs command for projectFile: asks the user (IUserPrompts) unless the
// answer is known, then starts it; with wait it is waited for while
// events are processed. False when it did not run (refused, empty, or it
// could not be started: errors then holds a warning with the system's
// text, the program and the arguments).
bool RunProjectCommand(const QString &command, const QString &projectFile, bool wait, TErrorList &errors);
