/*
 * Turns the process's arguments and an optional embedded info resource into settings, then loads,
 * checks, builds or runs the main script. The constructor creates the main wrapper, reads the info
 * resource and only then the command line, because being embedded changes which arguments count.
 * Run picks the script, hands it to RunScript and turns the result into output, a message loop and
 * an exit code. RunScript also serves other wrappers; the hooks tie each wrapper made here to this
 * object's interface value and to the variables of the main wrapper.
 */
#include "platform/pshost/voScriptIntf.h"

#include "platform/pascalscript/PSEngine.h"
#include "platform/pshost/PSHostGlobals.h"
#include "platform/pshost/PSHostInterface.h"
#include "platform/pshost/PSHostPrompts.h"
#include "platform/pshost/PSResources.h"
#include "util/CodePageUtils.h"
#include "util/FileUtilsEx.h"
#include "util/NameCompare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

namespace pshost {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// path with "." + code inserted before its extension (or appended).
QString InsertLangCode(const QString &path, const QString &code)
{
    // A dot counts only after the last slash, so a dotted folder is not taken for an extension.
    // With code "de", "/a/run.dpas" gives "/a/run.de.dpas" and "/a.b/run" gives "/a.b/run.de".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        return path + QLatin1Char('.') + code;
    return path.left(dot) + QLatin1Char('.') + code + path.mid(dot);
}

QString WithoutExtension(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? path.left(dot) : path;
}

QString FolderOf(const QString &path)
{
    // A script directly in the root folder yields an empty string instead of "/".
    const QString dir = QFileInfo(path).absolutePath();
    return dir == QLatin1String("/") ? QString() : dir;
}

// The text of a raw data resource: deciphered when needed, then decoded.
QString ResourceText(const QString &name)
{
    const TResourceEntry *entry = FindRawResource(name);
    return entry ? DecodeScriptBytes(ReadRawResource(*entry)) : QString();
}

QString FileText(const QString &path)
{
    QString text;
    LoadTextFromFile(text, path);
    return text;
}

bool IsRegularFile(const QString &path) { return QFileInfo(path).isFile(); }

// Form text: a binary form (with or without its resource header) is kept
// byte for byte as Latin-1, text forms are decoded like scripts.
QString FormText(const QByteArray &bytes)
{
    if (bytes.startsWith("TPF0") || bytes.startsWith("\xFF\x0A"))
        return QString::fromLatin1(bytes);
    return DecodeScriptBytes(bytes);
}

QString FormFileText(const QString &path)
{
    QFile file(QFileInfo(path).canonicalFilePath());
    if (!IsRegularFile(path) || !file.open(QIODevice::ReadOnly))
        return QString();
    return FormText(file.readAll());
}

QString FormResourceText(const QString &name)
{
    const TResourceEntry *entry = FindRawResource(name);
    return entry ? FormText(ReadRawResource(*entry)) : QString();
}

} // namespace

// The order matters: ReadInfoResource writes into MainWrapper, and ReadCommandLine depends on
// FEmbedded. An embedded script gets a path beside the program, and that path is the first entry
// of Params, just as a script named on the command line would be.
TvoScriptIntf::TvoScriptIntf(const QStringList &args)
{
    MainWrapper = std::make_unique<TPascalScriptWrapper>();
    SetHooks(*MainWrapper);
    ReadInfoResource();
    if (FEmbedded) {
        ScriptFile = QFileInfo(HostGlobals().ProgramPath).absolutePath() + QLatin1Char('/') + ScriptFile;
        MainWrapper->Params << ScriptFile;
        MainWrapper->SetIsEmbedded(true);
    }
    ReadCommandLine(args);
}

TvoScriptIntf::~TvoScriptIntf() = default;

// The lambdas keep this pointer, so a wrapper set up here must not compile, run or ask for
// variables after this object is gone.
void TvoScriptIntf::SetHooks(TPascalScriptWrapper &w)
{
    w.OnCompImportExt = [](TPascalScriptWrapper &, pscript::TPSScript &) {};
    w.OnCompileExt = [this](TPascalScriptWrapper &, pscript::TPSScript &engine) {
        engine.RegisterVariable(HostInterfaceName, QStringLiteral("Variant"));
    };
    // The variable registered at compile time gets its value here, on each execution, so a changed
    // HostInterface is picked up by the next run. The symbol is looked up by its upper-case name
    // and skipped when it has no storage cell.
    w.OnExecuteExt = [this](TPascalScriptWrapper &, pscript::TPSScript &engine) {
        const pscript::Symbol s = engine.engine()->system.value(HostInterfaceName.toUpper());
        if (s.k == pscript::SymK::Var && s.loc.cell)
            *s.loc.cell = HostInterface;
    };
    w.OnGetVariable = [this](TPascalScriptWrapper &wr, const QString &name, QString &value) {
        HostGetVariable(wr, name, value);
    };
    w.OnSetVariable = [this](TPascalScriptWrapper &wr, const QString &name, const QString &value) {
        HostSetVariable(wr, name, value);
    };
}

std::unique_ptr<TPascalScriptWrapper> TvoScriptIntf::CreateWrapper()
{
    auto w = std::make_unique<TPascalScriptWrapper>();
    SetHooks(*w);
    // The defines are copied now; later changes to the main wrapper's list do not reach this
    // wrapper.
    w->Defines = MainWrapper->Defines;
    return w;
}

// The resource holds up to three CR LF separated lines: script resource name, comma-separated
// defines, and a flag. "main", "A,B" and "1" give ScriptFile "main", the defines A and B, and the
// key text "mainA,B1", joined without separators. The presence of the resource alone makes the
// program embedded, even if the lines are empty.
void TvoScriptIntf::ReadInfoResource()
{
    const TResourceEntry *info = FindRawResource(QStringLiteral("VOSCRIPTINFO"));
    if (!info)
        return;
    FEmbedded = true;
    // The bytes come straight from Data and not through ReadRawResource, as the key text is
    // derived only further down, from this very text.
    const QString text = DecodeScriptBytes(info->Data);
    QString line1 = text, line2, line3;
    qsizetype p = text.indexOf(kCrLf);
    if (p >= 0) {
        line1 = text.left(p);
        const QString rest = text.mid(p + 2);
        const qsizetype q = rest.indexOf(kCrLf);
        line2 = q >= 0 ? rest.left(q) : rest;
        line3 = q >= 0 ? rest.mid(q + 2).trimmed() : QString();
    }
    // A name without a matching resource is ignored and ScriptFile keeps its value.
    if (FindRawResource(line1))
        ScriptFile = line1;
    MainWrapper->Defines.clear();
    for (const QString &d : line2.split(QLatin1Char(','), Qt::SkipEmptyParts))
        MainWrapper->Defines << d;
    if (line3 == QLatin1String("1"))
        HostGlobals().KeyText = EncodeText(line1 + line2 + line3, TTextEncoding::ansi());
}

// Splits "name=value" pieces at semicolons, so a value can hold "=" but not ";". Names are
// case-sensitive, a flag is on only for exactly "true", and unknown names are skipped. An embedded
// program ignores the syntax-check, conditionals and build keys, so its own defines stay in force.
void TvoScriptIntf::ReadKeyList(const QString &keys)
{
    auto flag = [](const QString &v) { return v == QLatin1String("true"); };
    for (const QString &piece : keys.split(QLatin1Char(';'))) {
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        const QString name = eq >= 0 ? piece.left(eq) : piece;
        const QString value = eq >= 0 ? piece.mid(eq + 1) : QString();
        if (name == QLatin1String("syntax-check")) {
            if (!FEmbedded)
                SyntaxCheck = flag(value);
        } else if (name == QLatin1String("log-file")) {
            LogFile = value;
        } else if (name == QLatin1String("host-app")) {
            HostAppHandle = value.toInt();
        } else if (name == QLatin1String("lang-code")) {
            // An empty value, or the key without "=", selects the two-letter code of the system
            // language.
            LangCode = value.isEmpty()
                           ? QLocale::languageToCode(QLocale::system().language(), QLocale::ISO639Part1)
                           : value;
        } else if (name == QLatin1String("host-interface")) {
            // The number names an object only when one was lent under it in
            // this process; one of another process names nothing here.
            const qsizetype comma = value.indexOf(QLatin1Char(','));
            if (comma >= 0) {
                const QString n = value.mid(comma + 1);
                HostInterfaceName = n.isEmpty() ? QStringLiteral("HostApp") : n;
            }
            // Without a comma the position is -1, and left(-1) gives the whole string, so "12" and
            // "12,App" both look up 12. A text that is no number looks up 0.
            HostInterface = LentHostInterface(value.left(comma).toULongLong());
        } else if (name == QLatin1String("hide-from-taskbar")) {
            HideFromTaskbar = flag(value);
        } else if (name == QLatin1String("conditionals")) {
            if (!FEmbedded)
                MainWrapper->Defines = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (name == QLatin1String("build")) {
            if (!FEmbedded)
                Build = flag(value);
        } else if (name == QLatin1String("build-path")) {
            if (!FEmbedded)
                BuildPath = value;
        } else if (name == QLatin1String("build-encrypt")) {
            if (!FEmbedded)
                BuildEncrypt = flag(value);
        }
    }
}

void TvoScriptIntf::ReadCommandLine(const QStringList &args)
{
    int i = 1;
    // Unless embedded, the first argument is the script whatever it looks like, so a switch is
    // recognised only from the second argument on.
    if (!FEmbedded && args.size() > 1) {
        ScriptFile = args[1];
        MainWrapper->Params << args[1];
        i = 2;
    }
    bool keyListSeen = false;
    for (; i < args.size(); ++i) {
        const QString &a = args[i];
        // Host switches are recognised until a key list has been read; everything after it goes to
        // the script unchanged, even "-vosc". Unrecognised arguments go to Params too.
        if (!keyListSeen && !a.isEmpty() && (a[0] == QLatin1Char('-') || a[0] == QLatin1Char('/'))) {
            // Only the four characters after the dash or slash are compared, ignoring case; what
            // follows them is the switch's value, as in "-voslout.txt" for the log file "out.txt".
            const QString word = a.mid(1, 4).toLower();
            if (word == QLatin1String("vos{")) {
                // Cuts the five leading characters and the closing brace: "-vos{a=b}" has 9
                // characters, so 3 are taken from position 5, giving "a=b". "-vos{}" has 6 and
                // gives an empty list.
                ReadKeyList(a.size() > 6 ? a.mid(5, a.size() - 6) : QString());
                keyListSeen = true;
                continue;
            }
            if (word == QLatin1String("vosc")) {
                if (!FEmbedded)
                    SyntaxCheck = true;
                continue;
            }
            if (word == QLatin1String("vosl")) {
                LogFile = a.mid(5);
                continue;
            }
            if (word == QLatin1String("vost")) {
                HideFromTaskbar = true;
                continue;
            }
        }
        MainWrapper->Params << a;
    }
    // Run reaches the build only inside its syntax-check branch, so a build has to switch the
    // check on.
    if (Build)
        SyntaxCheck = true;
}

QStringList TvoScriptIntf::DefaultLibraryFolders(const QString &programPath)
{
    QStringList list;
    // Qt lists the locations by falling priority, so the last one is the system-wide folder rather
    // than the user's own.
    const QStringList data = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty())
        list << QDir::cleanPath(data.last()) + QStringLiteral("/voScript/Lib/");
    list << QFileInfo(programPath).absolutePath() + QStringLiteral("/Lib/");
    return list;
}

QString TvoScriptIntf::FindFormFile(const QString &scriptFile, bool fromResources) const
{
    // For "main.dpas" and code "de" the order is main.de.dfm, main.dfm, main.de.lfm, main.lfm: a
    // plain .dfm wins over a translated .lfm.
    const QString base = WithoutExtension(scriptFile);
    QStringList candidates;
    if (!LangCode.isEmpty())
        candidates << base + QLatin1Char('.') + LangCode + QStringLiteral(".dfm");
    candidates << base + QStringLiteral(".dfm");
    if (!LangCode.isEmpty())
        candidates << base + QLatin1Char('.') + LangCode + QStringLiteral(".lfm");
    candidates << base + QStringLiteral(".lfm");
    for (const QString &c : candidates)
        if (fromResources ? FindRawResource(c) != nullptr : IsRegularFile(c))
            return c;
    return QString();
}

// The source is chosen in this order: resources for an embedded wrapper, which ignores code and
// dfmText; files when code is null; otherwise the inline text. A language variant replaces only
// the text, while MainFileName keeps the requested name. BaseFolder follows the host's ScriptFile,
// not fileName.
bool TvoScriptIntf::RunScript(const QString &fileName, TPascalScriptWrapper &w, const QString &dfmText,
                              const QString *code)
{
    w.SetStdOut(QString());
    w.BaseFolder = FolderOf(ScriptFile);
    QString text, form;
    if (w.IsEmbedded()) {
        w.MainFileName = fileName;
        const QString variant = LangCode.isEmpty() ? QString() : InsertLangCode(fileName, LangCode);
        text = !variant.isEmpty() && FindRawResource(variant) ? ResourceText(variant) : ResourceText(fileName);
        w.SetUseForm(false);
        const QString formName = FindFormFile(fileName, true);
        if (!formName.isEmpty())
            form = FormResourceText(formName);
    } else if (!code) {
        w.MainFileName = fileName;
        const QString variant = LangCode.isEmpty() ? QString() : InsertLangCode(fileName, LangCode);
        text = !variant.isEmpty() && IsRegularFile(variant) ? FileText(variant) : FileText(fileName);
        w.SetUseForm(false);
        const QString formName = FindFormFile(fileName, false);
        if (!formName.isEmpty())
            form = FormFileText(formName);
    } else {
        w.MainFileName = ScriptFile;
        text = *code;
        form = dfmText;
    }
    // A form text of six characters or fewer counts as no form. The form text is set in both
    // cases, so a wrapper used again does not keep the form of its previous script.
    w.SetUseForm(form.size() > 6);
    w.SetDfmText(w.UseForm() ? form : QString());
    w.SetScriptText(text);
    ErrorText.clear();
    if (SyntaxCheck) {
        const bool ok = w.Compile(false);
        // The messages are kept on success too, so a passed check can still leave text for Run to
        // print.
        ErrorText = w.GetMessages();
        return ok;
    }
    if (!w.Compile(true)) {
        w.SetExitCode(1);
        ErrorText = w.GetMessages();
        return false;
    }
    if (!w.Execute()) {
        ErrorText = w.ErrorText;
        return false;
    }
    // Exit code 1 counts as failure even though execution succeeded; other codes, such as 2, still
    // give true.
    return w.ExitCode() != 1;
}

// The host's own names are answered first and so hide script variables of the same name. Other
// wrappers then fall back to the main wrapper's variables; a name found nowhere gives an empty
// value.
void TvoScriptIntf::HostGetVariable(TPascalScriptWrapper &w, const QString &name, QString &value)
{
    const TPSHostGlobals &g = HostGlobals();
    if (SameName(name, QStringLiteral("Interpreter")))
        value = g.ProgramPath;
    else if (SameName(name, QStringLiteral("LibraryPath")))
        value = g.LibraryFolders.join(kCrLf);
    else if (SameName(name, QStringLiteral("ScriptFile")))
        value = ScriptFile;
    else if (SameName(name, QStringLiteral("ScriptLangName")))
        value = LangCode;
    else if (SameName(name, QStringLiteral("HostAppHandle")))
        value = QString::number(HostAppHandle);
    else if (SameName(name, QStringLiteral("HostParentHandle")) || SameName(name, QStringLiteral("IsKeepAlive")))
        value = QStringLiteral("0");
    else if (SameName(name, QStringLiteral("HostInterface")))
        value = QString::number(HostInterfaceNumber(HostInterface));
    else if (SameName(name, QStringLiteral("HostInterfaceName")))
        value = HostInterfaceName;
    else if (&w != MainWrapper.get()) {
        TStringList &main = MainWrapper->ScriptVars();
        const int i = main.IndexOfName(name);
        value = i >= 0 ? main.ValueFromIndex(i) : QString();
    } else
        value.clear();
}

// Looks in the wrapper's own variables, then in the main wrapper's, and adds a new one to the
// wrapper's own. If main holds "Count=1", another script setting Count to 2 changes it there, but
// a name new to both stays local to that script.
void TvoScriptIntf::HostSetVariable(TPascalScriptWrapper &w, const QString &name, const QString &value)
{
    TStringList &own = w.ScriptVars();
    int i = own.IndexOfName(name);
    if (i >= 0) {
        own.Put(i, name + QLatin1Char('=') + value);
        return;
    }
    TStringList &main = MainWrapper->ScriptVars();
    if (&w == MainWrapper.get()) {
        main.Add(name + QLatin1Char('=') + value);
        return;
    }
    i = main.IndexOfName(name);
    if (i >= 0)
        main.Put(i, main.Names(i) + QLatin1Char('=') + value);
    else
        own.Add(name + QLatin1Char('=') + value);
}

int TvoScriptIntf::Run(IHostShell &shell)
{
    TPSHostGlobals &g = HostGlobals();
    // 3. The embedded flag, or the script beside the program.
    if (FEmbedded) {
        g.Embedded = true;
    } else if (ScriptFile.isEmpty()) {
        // For a program "/opt/x/host" this is "/opt/x/host.dpas". It goes to the front of Params,
        // where ReadCommandLine would have put a named script.
        const QString beside = WithoutExtension(g.ProgramPath) + QStringLiteral(".dpas");
        if (IsRegularFile(beside)) {
            ScriptFile = beside;
            MainWrapper->Params.prepend(beside);
        }
    }
    // 4.-6.
    g.LibraryFolders = DefaultLibraryFolders(g.ProgramPath);
    g.IgnoreBlockSwitch = false;
    shell.SetHideFromTaskbar(HideFromTaskbar);
    // 7. The main script.
    bool ok = false;
    int exitCode = 0;
    if (ScriptFile.isEmpty()) {
        ErrorText = QStringLiteral("No script file specified !");
        exitCode = -2;
    } else if (FEmbedded || IsRegularFile(ScriptFile)) {
        // The form has to outlive the run, because the title and the message loop below still use
        // it.
        MainWrapper->FreeFormAfterRun = false;
        MainWrapper->ScriptVars().Clear();
        const bool ran = RunScript(ScriptFile, *MainWrapper);
        if (SyntaxCheck) {
            if (!ErrorText.isEmpty())
                PrintLine(ErrorText);
            if (!ran)
                exitCode = 1;
            else if (!Build)
                PrintLine(QStringLiteral("Syntax has been checked successfully."));
            // In check mode ok means that a script was found and its messages were printed; a
            // failed check shows only as exit code 1. So the "ExitCode" line below appears only
            // for a missing script, and a build needs both ok and code 0.
            ok = true;
        } else {
            exitCode = MainWrapper->ExitCode();
            ok = ran;
        }
    } else {
        ErrorText = QStringLiteral("File not found \"%1\" !").arg(ScriptFile);
        exitCode = -1;
    }
    // 8. Syntax check and build.
    if (SyntaxCheck) {
        if (!ok) {
            PrintLine(QStringLiteral("ExitCode: %1 : %2").arg(exitCode).arg(ErrorText));
        } else if (Build && exitCode == 0) {
            TBuildRequest r;
            r.TemplatePath = g.ProgramPath;
            r.ScriptFile = ScriptFile;
            r.FormFile = FindFormFile(ScriptFile, false);
            r.Encrypt = BuildEncrypt;
            r.Defines = MainWrapper->Defines;
            r.ResourceFiles = MainWrapper->ResourceFiles.List();
            r.Includes = MainWrapper->Includes.List();
            r.BuildPath = BuildPath;
            QString buildError;
            if (BuildHook) {
                exitCode = BuildHook(r, buildError);
            } else {
                exitCode = -1;
                buildError = QStringLiteral("Build mode is not available.");
            }
            PrintLine(exitCode == 0 ? QStringLiteral("Build has been successfully completed.")
                                    : QStringLiteral("Build error: %1").arg(buildError));
        }
        return exitCode;
    }
    // 9. Normal mode.
    if (!ok) {
        if (LogFile.isEmpty()) {
            ShowHostError(shell.Title(), ErrorText);
        } else {
            QString out = MainWrapper->StdOut();
            if (!out.isEmpty())
                out += kCrLf;
            // The error joins the script's output, which is written to the log file at the end, so
            // no box appears for it.
            MainWrapper->SetStdOut(out + ErrorText);
        }
    }
    IScriptForm *form = MainWrapper->Form();
    // The caption is used only while the title is still the program's base name; a title changed
    // earlier is kept.
    if (form && shell.Title() == QFileInfo(g.ProgramPath).completeBaseName())
        shell.SetTitle(form->Caption());
    // The loop runs for the application's main form: the script's own, or
    // one the script loaded.
    IScriptFormFactory *forms = ScriptFormFactory();
    if (MainWrapper->ShowMainForm() && (form || (forms && forms->HasMainForm())))
        shell.RunMessageLoop(*MainWrapper);
    // Read after the loop, so a code set by the form's handlers counts; the log is also saved only
    // now, to include their output.
    exitCode = MainWrapper->ExitCode();
    if (!LogFile.isEmpty()) {
        QString error;
        if (!SaveTextToFile(MainWrapper->StdOut(), LogFile, false, TTextEncoding::ansi(), &error))
            ShowHostError(shell.Title(), error);
    }
    return exitCode;
}

} // namespace pshost
