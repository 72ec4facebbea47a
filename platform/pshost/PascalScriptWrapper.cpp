/*
 * Holds one script engine and drives it through compile, run and single calls, with an optional
 * form built from form text. Text and form text are set first; Compile declares the form's
 * components and compiles, and Execute or a call compiles on demand, binds the host's values to
 * the script's variables and then runs. Exit code, output and flags live in cells registered with
 * the engine, so host and script share the same values. Changing either text clears Compiled and
 * Executed, which forces a new compile. Failures are gathered in ErrorText, while script output
 * and input pass through Write, Read and Readln.
 */
#include "platform/pshost/PascalScriptWrapper.h"

#include "platform/forms/ScriptBinding.h"
#include "platform/pascalscript/PSEngine.h"
#include "platform/pshost/PSHostGlobals.h"
#include "platform/pshost/PSHostLib.h"
#include "platform/pshost/PSHostPrompts.h"

#include <QFileInfo>
#include <cstdio>
#include <iostream>
#include <string>

using pscript::TPSValue;

namespace pshost {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

// Shared by all wrappers of the process, not set for each one.
bool TPascalScriptWrapper::IsConsole = false;

QString CommentOutIgnoredBlock(const QString &text)
{
    static const QString open = QStringLiteral("{$zvk ignore}");
    static const QString close = QStringLiteral("{$end zvk ignore}");
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return text;
    // The search for the end mark starts behind the opening one; a block without an end leaves the
    // text as it is.
    const qsizetype end = text.indexOf(close, start + open.size());
    if (end < 0)
        return text;
    QString s = text;
    // The later position is filled first, because an insert at the front would shift end. With
    // "{$zvk ignore}A{$end zvk ignore}", "*)" goes in at 14 and "(*" at 13, which gives "{$zvk
    // ignore}(*A*){$end zvk ignore}".
    s.insert(end, QStringLiteral("*)"));
    s.insert(start + open.size(), QStringLiteral("(*"));
    return s;
}

TPascalScriptWrapper::TPascalScriptWrapper() : FEngine(std::make_unique<pscript::TPSScript>(HostLibrary()))
{
    FEngine->AllowNoBegin = true;
    FEngine->AllowNoEnd = true;
    pscript::Engine &e = *FEngine->engine();
    e.userData = this;
    // The binding must exist before the form classes are created below, since they take a
    // reference to it from the wrapper.
    FBinding = std::make_unique<forms::TScriptBinding>(*FEngine);
    FScriptVars = pscript::newStringListObject(e);
    FEngineObject = TPSValue::Heap(pscript::VK::Obj, new pscript::TPSObject);
    FEngineObject.toObject()->Class = e.objectClassInfo;
    FEngineCell = FEngine->RegisterVariable(QStringLiteral("_ScriptEngine"), QStringLiteral("TObject"));
    FExitCode = FEngine->RegisterVariable(QStringLiteral("ScriptResult"), QStringLiteral("Integer"));
    // Registered on the cell of ScriptResult, so both names stand for one value and ExitCode()
    // sees whichever the script assigned.
    FEngine->RegisterVariable(QStringLiteral("ExitCode"), QStringLiteral("Integer"), FExitCode);
    FStdOut = FEngine->RegisterVariable(QStringLiteral("StdOut"), QStringLiteral("string"));
    FIsCalled = FEngine->RegisterVariable(QStringLiteral("IsCalled"), QStringLiteral("Boolean"));
    FIsEmbedded = FEngine->RegisterVariable(QStringLiteral("IsEmbedded"), QStringLiteral("Boolean"));
    FHInstance = FEngine->RegisterVariable(QStringLiteral("HInstance"), QStringLiteral("HINST"));
    FShowMainForm = FEngine->RegisterVariable(QStringLiteral("ShowMainForm"), QStringLiteral("Boolean"));
    FScriptVarsCell = FEngine->RegisterVariable(QStringLiteral("ScriptVars"), QStringLiteral("TStringList"));
    TPSHostGlobals &g = HostGlobals();
    // These four use the cells of the host globals, so an assignment in one script changes the
    // format for every wrapper.
    FEngine->RegisterVariable(QStringLiteral("optDateTimeFormat"), QStringLiteral("string"), &g.OptDateTimeFormat);
    FEngine->RegisterVariable(QStringLiteral("optDateFormat"), QStringLiteral("string"), &g.OptDateFormat);
    FEngine->RegisterVariable(QStringLiteral("optTimeFormat"), QStringLiteral("string"), &g.OptTimeFormat);
    FEngine->RegisterVariable(QStringLiteral("optFloatFormat"), QStringLiteral("string"), &g.OptFloatFormat);
    *FShowMainForm = TPSValue::Bool(true);
    *FIsCalled = TPSValue::Bool(false);
    *FIsEmbedded = TPSValue::Bool(false);
    // Without an installed factory FFormClasses stays null; BuildForm then fails with a message,
    // while scripts without form text still run.
    if (IScriptFormFactory *factory = ScriptFormFactory())
        FFormClasses = factory->CreateClasses(*this);
    FEngine->SetOnWrite([this](const QString &s) { Write(s); });
    FEngine->SetOnRead([this](QString &s, bool line) {
        if (line)
            Readln(s);
        else
            Read(s);
        return true;
    });
}

// An exception must not leave a destructor, so a failing close is swallowed. The form goes before
// the engine stops, as its events lead into the script.
TPascalScriptWrapper::~TPascalScriptWrapper()
{
    if (FForm) {
        try {
            if (FUseForm && FForm->Visible())
                FForm->CloseWithoutEvent();
        } catch (...) {
        }
        FForm.reset();
    }
    if (FEngine->Running())
        FEngine->Stop();
}

// ---------------------------------------------------------------- fields

void TPascalScriptWrapper::SetUseForm(bool on)
{
    if (on == FUseForm)
        return;
    FUseForm = on;
    if (on)
        FForm.reset(); // the old form is forgotten (and freed: nothing else owns it)
}

void TPascalScriptWrapper::SetDfmText(const QString &text)
{
    if (text == FDfmText)
        return;
    // The form's components become script variables at compile time, so new form text also makes
    // the compiled script out of date.
    FDfmText = text;
    Compiled = false;
    Executed = false;
}

int TPascalScriptWrapper::ExitCode() const { return int(FExitCode->toInt()); }
void TPascalScriptWrapper::SetExitCode(int code) { *FExitCode = TPSValue::Int(code); }
QString TPascalScriptWrapper::StdOut() const { return FStdOut->toString(); }
void TPascalScriptWrapper::SetStdOut(const QString &text) { *FStdOut = TPSValue::Str(text); }
// The list inside FScriptVars is the one BindHostVariables gives the script, so changes on either
// side are seen by both.
TStringList &TPascalScriptWrapper::ScriptVars() { return *pscript::stringListOf(FScriptVars); }
bool TPascalScriptWrapper::IsCalled() const { return FIsCalled->toBool(); }
void TPascalScriptWrapper::SetIsCalled(bool on) { *FIsCalled = TPSValue::Bool(on); }
bool TPascalScriptWrapper::IsEmbedded() const { return FIsEmbedded->toBool(); }
void TPascalScriptWrapper::SetIsEmbedded(bool on) { *FIsEmbedded = TPSValue::Bool(on); }
bool TPascalScriptWrapper::ShowMainForm() const { return FShowMainForm->toBool(); }
void TPascalScriptWrapper::SetShowMainForm(bool on) { *FShowMainForm = TPSValue::Bool(on); }

// ---------------------------------------------------------------- text

void TPascalScriptWrapper::SetScriptText(const QString &text)
{
    // The ignore block is handled here and not at compile time, so a later change of the switch
    // takes effect only when a text is set again. The comparison below uses the converted text.
    const QString s = HostGlobals().IgnoreBlockSwitch ? CommentOutIgnoredBlock(text) : text;
    if (s == FScriptText)
        return;
    FScriptText = s;
    Compiled = false;
    Executed = false;
    FPreprocessor = s.contains(QLatin1String("{$"));
}

QString TPascalScriptWrapper::GetScriptText() const
{
    QString s = FScriptText;
    // All line breaks become a single line feed first, then CR LF. Pairs must go first: otherwise
    // the CR of "a\r\nb" would turn into a second line feed and the result would have an empty
    // line.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), kCrLf);
    return s;
}

// ---------------------------------------------------------------- compile and run

void TPascalScriptWrapper::Register()
{
    if (FRegistered)
        return;
    // Set before the hooks run, so a hook that compiles does not start them again. Hooks assigned
    // after the first compile are not called from here.
    FRegistered = true;
    if (OnCompImportExt)
        OnCompImportExt(*this, *FEngine);
    if (OnCompileExt)
        OnCompileExt(*this, *FEngine);
    if (OnExecImportEarly)
        OnExecImportEarly(*this, *FEngine);
}

bool TPascalScriptWrapper::BuildForm(QString &dfmError, bool declare)
{
    FForm.reset();
    if (!FFormClasses) {
        dfmError = FormsNotAvailableText();
        return false;
    }
    FForm = FFormClasses->BuildForm(FDfmText, dfmError);
    if (!FForm)
        return false;
    // Before compiling there are no script routines to check against, so Compile makes that check
    // itself once the script is compiled.
    if (declare) {
        FForm->DeclareFormComponents(*FEngine);
        return true;
    }
    const QStringList missing = FForm->CheckEventHandlers(*FEngine);
    if (missing.isEmpty())
        return true;
    // The first entry carries no prefix because the callers add it: missing A and B ends up as two
    // lines, each starting with "[DFM Error]: ".
    dfmError = missing.join(kCrLf + QStringLiteral("[DFM Error]: "));
    FForm.reset();
    return false;
}

void TPascalScriptWrapper::FormLoaded(forms::TForm *form)
{
    // The form classes route the events too, and also remember the form so that it can be released
    // with them.
    if (FFormClasses)
        FFormClasses->FormLoaded(form);
    else
        FBinding->RouteEvents(form);
}

void TPascalScriptWrapper::FreeForm(bool ignoreErrors)
{
    if (!FForm)
        return;
    try {
        if (FForm->Visible() && FForm->HasWindow())
            FForm->CloseWithoutEvent();
    } catch (const std::exception &e) {
        // A failing close does not keep the form alive: it is freed below in either case, and
        // ignoreErrors only decides whether the message is kept.
        if (!ignoreErrors) {
            if (!ErrorText.isEmpty())
                ErrorText += kCrLf;
            ErrorText += QString::fromLocal8Bit(e.what());
        }
    }
    FForm.reset();
}

bool TPascalScriptWrapper::Compile(bool keepForm)
{
    Compiled = false;
    Executed = false;
    ErrorText.clear();
    // A form or run left from before must go first, since the new compile replaces the script
    // their handlers belong to.
    ReleaseRunState();
    Includes.Clear();
    ResourceFiles.Clear();
    Register();
    QString dfmError;
    bool ok = false;
    auto compile = [this] {
        if (FFormClasses)
            FFormClasses->DeclareVariables(*FEngine);
        return FEngine->Compile(
            FScriptText, MainFileName, Defines,
            [this](const QString &name, const QString &, QString &text, QString &resolved) {
                return NeedFile(name, text, resolved);
            },
            [this](const QString &name, const QString &param, const QString &, int row, int col, QString &error) {
                return Directive(name, param, row, col, error);
            });
    };
    try {
        if (FUseForm && !FDfmText.isEmpty()) {
            // The form comes first so that the script can use its components as declared
            // variables.
            BuildForm(dfmError, true);
            ok = compile();
            // The routines named in form text must exist once compiled.
            if (ok && FForm) {
                const QStringList missing = FForm->CheckEventHandlers(*FEngine);
                if (!missing.isEmpty()) {
                    dfmError = missing.join(kCrLf + QStringLiteral("[DFM Error]: "));
                    ok = false;
                }
            }
            // With keepForm the form stays for the run that follows; a plain syntax check drops
            // it, and Execute builds it anew.
            if (!ok || !keepForm)
                FreeForm(true);
        } else {
            ok = compile();
        }
    } catch (const std::exception &e) {
        ok = false;
        ErrorText = QStringLiteral("[Error]: ") + QString::fromLocal8Bit(e.what());
        FForm.reset();
    }
    FCompileFailed = !ok;
    if (!ok) {
        // Form errors go in front and the fatal line goes last. With only handler B missing the
        // text is "[DFM Error]: B", then "[Fatal Error]: Syntax check failed!" on the next line.
        if (!ErrorText.isEmpty())
            ErrorText += kCrLf;
        if (!dfmError.isEmpty())
            ErrorText = QStringLiteral("[DFM Error]: ") + dfmError + kCrLf + ErrorText;
        ErrorText += QStringLiteral("[Fatal Error]: Syntax check failed!");
    }
    Compiled = ok;
    return ok;
}

QString TPascalScriptWrapper::RunErrorEntry() const
{
    const QString text = FEngine->ErrorText();
    QString file = FEngine->ErrorFile();
    if (file.isEmpty())
        file = MainFileName;
    // The file name is filled in last, so a "%1" inside it is not taken for a place to fill. Row
    // 3, column 5 of "job.pas" gives "(3:5) job.pas".
    const QString position = QStringLiteral("(%1:%2) %3")
                                 .arg(FEngine->ErrorRow())
                                 .arg(FEngine->ErrorCol())
                                 .arg(QFileInfo(file).fileName());
    if (text.isEmpty())
        return QStringLiteral("[Fatal Error] ") + position + QStringLiteral(" : Execution failed!");
    return QStringLiteral("[") + text + QStringLiteral("] ") + position;
}

bool TPascalScriptWrapper::Execute()
{
    ErrorText.clear();
    // A call made while the script runs counts as success and starts nothing; it has already
    // cleared ErrorText.
    if (FEngine->Running())
        return true;
    Executed = false;
    QString dfmError;
    bool ok = true;
    if (FUseForm && !FDfmText.isEmpty()) {
        if (!Compiled)
            ok = Compile(true);
        // Reached when the script was compiled earlier but its form is gone, for example freed
        // after the last run. The compiled script now allows the handler check at once.
        if (ok && !FForm && !BuildForm(dfmError, false)) {
            ErrorText = QStringLiteral("[DFM Error]: ") + dfmError;
            ok = false;
        }
    } else if (!Compiled) {
        ok = Compile(false);
    }
    if (!ok)
        return false;
    // Exit code and output start afresh for each run, and binding has to wait until the form
    // exists, because its components are bound as well.
    SetExitCode(0);
    SetStdOut(QString());
    BindHostVariables();
    FEngine->SetParams(Params);
    const bool ran = FEngine->Run();
    if (!ran) {
        if (!ErrorText.isEmpty())
            ErrorText += kCrLf;
        if (!dfmError.isEmpty())
            ErrorText = QStringLiteral("[DFM Error]: ") + dfmError + kCrLf + ErrorText;
        ErrorText += RunErrorEntry();
    } else {
        Executed = true;
    }
    // This can add a message about closing the form to ErrorText even though the run succeeded, so
    // the return value tells success, not an empty ErrorText.
    ReleaseRunState();
    return ran;
}

bool TPascalScriptWrapper::CallAny(const QString &name, std::vector<TPSValue> &values, TPSValue &result)
{
    ErrorText.clear();
    if (!Compiled && !Compile(true))
        return false;
    // Nothing here sets Executed, so without a successful Execute the variables are bound again on
    // every call. Exit code and output are not reset.
    if (!Executed) {
        BindHostVariables();
        FEngine->SetParams(Params);
    }
    if (FEngine->CallFunction(name, values, &result))
        return true;
    if (!ErrorText.isEmpty())
        ErrorText += kCrLf;
    ErrorText += RunErrorEntry();
    return false;
}

bool TPascalScriptWrapper::CallFunction(const QString &name, std::vector<TPSValue> &values, TPSValue &result)
{
    std::vector<TPSValue> copy = values; // value parameters: changes stay in the copy
    return CallAny(name, copy, result);
}

bool TPascalScriptWrapper::CallFunctionVar(const QString &name, std::vector<TPSValue> &values, TPSValue &result)
{
    // The caller's own vector goes in, so changes the call makes to the values reach the caller.
    return CallAny(name, values, result);
}

QString TPascalScriptWrapper::GetMessages() const
{
    QString s = FEngine->MessagesText();
    // Run errors are not added here: ErrorText joins the engine's messages only while the last
    // compile counts as failed.
    if (FCompileFailed && !ErrorText.isEmpty()) {
        if (!s.isEmpty())
            s += kCrLf;
        s += ErrorText;
    }
    return s;
}

void TPascalScriptWrapper::ReleaseRunState()
{
    // The form goes while the engine still stands; with FreeFormAfterRun off it survives the run
    // for the host to use.
    if (FreeFormAfterRun && FUseForm && FForm)
        FreeForm(false);
    if (FEngine->Running())
        FEngine->Stop();
}

void TPascalScriptWrapper::BindHostVariables()
{
    *FEngineCell = FEngineObject;
    *FScriptVarsCell = FScriptVars;
    *FHInstance = TPSValue::Int(0);
    if (FFormClasses)
        FFormClasses->BindVariables(*FEngine);
    if (FForm)
        FForm->BindFormComponents(*FEngine);
    // Runs last, so the host can replace any value bound above.
    if (OnExecuteExt)
        OnExecuteExt(*this, *FEngine);
}

// ---------------------------------------------------------------- output and input

void TPascalScriptWrapper::Cls() { SetStdOut(QString()); }

void TPascalScriptWrapper::Write(const QString &s)
{
    // Output gathers in the StdOut cell whether or not a console or hook takes it too; PromptText
    // depends on that.
    pscript::mutableStr(*FStdOut) += s;
    if (IsConsole)
        PrintText(s);
    if (OnWrite)
        OnWrite(*this, s);
}

void TPascalScriptWrapper::Writeln(const QString &s) { Write(s + kCrLf); }

// The prompt is the text after the last line break, or everything before that break if nothing
// follows: "Hi\r\nName: " gives "Name: ", and "Name?\r\n" gives "Name?". Output without a break
// serves as prompt for Readln only; Read gets an empty one.
QString TPascalScriptWrapper::PromptText(bool line) const
{
    const QString out = StdOut();
    const qsizetype p = out.lastIndexOf(kCrLf);
    if (p < 0)
        return line ? out : QString();
    const QString after = out.mid(p + 2);
    return after.isEmpty() ? out.left(p) : after;
}

void TPascalScriptWrapper::Read(QString &s)
{
    if (IsConsole) {
        std::string word;
        // Reads up to the next white space and leaves the rest of the line in the stream for the
        // next read. At the end of input s keeps its value.
        if (std::cin >> word)
            s = QString::fromStdString(word);
        return;
    }
    const QString prompt = PromptText(false);
    if (OnRead)
        OnRead(*this, s, prompt);
    else
        HostInputQuery(HostGlobals().AppTitle, prompt, s);
}

void TPascalScriptWrapper::Readln(QString &s)
{
    if (IsConsole) {
        std::string line;
        if (std::getline(std::cin, line))
            s = QString::fromStdString(line);
        return;
    }
    const QString prompt = PromptText(true);
    if (OnRead)
        OnRead(*this, s, prompt);
    else
        HostInputQuery(HostGlobals().AppTitle, prompt, s);
}

QString TPascalScriptWrapper::ParamStr(int index) const
{
    // Index 0 is valid though ParamCount leaves it out: with three entries ParamCount is 2 and the
    // indexes run from 0 to 2.
    return index >= 0 && index < Params.size() ? Params.at(index) : QString();
}

QString TPascalScriptWrapper::GetVariable(const QString &name)
{
    TStringList &vars = ScriptVars();
    // An entry in ScriptVars wins, even with an empty value; the hook is asked only when the name
    // is not there.
    const int i = vars.IndexOfName(name);
    if (i >= 0)
        return vars.ValueFromIndex(i);
    QString value;
    if (OnGetVariable)
        OnGetVariable(*this, name, value);
    return value;
}

void TPascalScriptWrapper::SetVariable(const QString &name, const QString &value)
{
    // The value goes to the hook alone and ScriptVars is not touched, so an entry of that name
    // there still decides what GetVariable returns.
    if (OnSetVariable)
        OnSetVariable(*this, name, value);
}

} // namespace pshost
