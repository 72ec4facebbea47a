// The script wrapper: text handling, compile and run messages, calls,
// input prompts, includes and the host's variables.
#include "HostTestSupport.h"
#include "platform/pshost/PascalScriptWrapper.h"
#include "platform/pshost/voScriptIntf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using pscript::TPSValue;
using pshost::TPascalScriptWrapper;

namespace {

// Exercises the script wrapper on its own and as created by the host interface. A wrapper takes a
// text, compiles it and runs it or calls one of its routines, leaving output, error text, messages
// and exit code to be read afterwards. The host interface supplies what needs more than one
// script: include and form lookup, the named host variable and the variables shared by main and
// nested scripts. Library folders and resources live in globals, so the tests reset the host
// before they start, and those that change globals reset it again at the end.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(Wrapper, IgnoreBlockFilter)
{
    // The markers stay in place and just the text between them is put inside (* and *). One block
    // is handled per text, so a second one stays active, and an end marker standing before its
    // start marker changes nothing.
    struct { const char *in, *out; } rows[] = {
        {"a{$zvk ignore}b{$end zvk ignore}c", "a{$zvk ignore}(*b*){$end zvk ignore}c"},
        {"{$zvk ignore}x{$end zvk ignore}{$zvk ignore}y{$end zvk ignore}",
         "{$zvk ignore}(*x*){$end zvk ignore}{$zvk ignore}y{$end zvk ignore}"},
        {"{$end zvk ignore}{$zvk ignore}", "{$end zvk ignore}{$zvk ignore}"},
        {"no block", "no block"},
    };
    for (auto &r : rows)
        EXPECT_EQ(pshost::CommentOutIgnoredBlock(QString::fromLatin1(r.in)), QString::fromLatin1(r.out)) << r.in;
}

TEST(Wrapper, ScriptTextAndPreprocessor)
{
    pshosttest::ResetHost();
    TPascalScriptWrapper w;
    w.SetScriptText(QStringLiteral("begin\n  Writeln('{$ in a string');\nend."));
    // The directive opener counts even inside a string literal, and the compile below must still
    // take that string as plain text.
    EXPECT_TRUE(w.PreprocessorOn());
    ASSERT_TRUE(w.Compile(false)) << w.GetMessages().toStdString();
    w.SetScriptText(QStringLiteral("begin\n  Writeln('{$ in a string');\nend."));
    EXPECT_TRUE(w.Compiled); // the same text again keeps the compile
    w.SetScriptText(QStringLiteral("procedure P;\nbegin\n  Writeln('no main block');\nend;"));
    // A different text drops the earlier compile, and without the directive opener the
    // preprocessor is off again.
    EXPECT_FALSE(w.Compiled);
    EXPECT_FALSE(w.PreprocessorOn());
    // The text was set with bare line feeds and comes back with a carriage return before each.
    EXPECT_EQ(w.GetScriptText(), QStringLiteral("procedure P;\r\nbegin\r\n  Writeln('no main block');\r\nend;"));
    // A text without a main block can be executed but prints nothing by itself; the one line in
    // the output comes from the call to P.
    ASSERT_TRUE(w.Execute()) << w.ErrorText.toStdString();
    std::vector<TPSValue> none;
    TPSValue result;
    ASSERT_TRUE(w.CallFunction(QStringLiteral("P"), none, result));
    EXPECT_EQ(w.StdOut(), QStringLiteral("no main block\r\n"));
}

TEST(Wrapper, CompileAndRunErrorTexts)
{
    pshosttest::ResetHost();
    TPascalScriptWrapper w;
    w.MainFileName = QStringLiteral("/x/tool.dpas");
    w.SetScriptText(QStringLiteral("begin\n  Nope;\nend."));
    EXPECT_FALSE(w.Compile(false));
    EXPECT_EQ(w.ErrorText, QStringLiteral("[Fatal Error]: Syntax check failed!"));
    EXPECT_EQ(w.GetMessages(), QStringLiteral("[Error] (2:3): Unknown identifier 'Nope'\r\n"
                                              "[Fatal Error]: Syntax check failed!"));

    // Runtime errors name the script by file name without its folder. The position is the start of
    // the failing statement, so the division is reported at column 3 and not at "div". An
    // exception with an empty message gets the general "Execution failed!" text.
    struct { const char *script, *error; } rows[] = {
        {"var i: Integer;\nbegin\n  i := 0;\n  i := 1 div i;\nend.", "[Division by zero] (4:3) tool.dpas"},
        {"begin\n  RaiseException('Exception', '');\nend.", "[Fatal Error] (2:3) tool.dpas : Execution failed!"},
    };
    for (auto &r : rows) {
        w.SetScriptText(QString::fromLatin1(r.script));
        // Compile is not called first: Execute compiles a newly set text itself.
        EXPECT_FALSE(w.Execute());
        EXPECT_FALSE(w.Executed);
        EXPECT_EQ(w.ErrorText, QString::fromLatin1(r.error));
        EXPECT_EQ(w.GetMessages(), QString()); // the compile itself passed
    }
}

TEST(Wrapper, ExitCodeCellAndStdOutReset)
{
    pshosttest::ResetHost();
    TPascalScriptWrapper w;
    w.SetScriptText(QStringLiteral("begin\n  Write('a'); ScriptResult := 1;\n  Writeln(IntToStr(ExitCode));\nend."));
    // ScriptResult and ExitCode are two names for one value, so setting the first to 1 prints 1
    // through the second. The wrapper still reports success, because an exit code of 1 is no error
    // at this level.
    ASSERT_TRUE(w.Execute());
    EXPECT_EQ(w.ExitCode(), 1);
    EXPECT_EQ(w.StdOut(), QStringLiteral("a1\r\n"));
    ASSERT_TRUE(w.Execute());
    EXPECT_EQ(w.StdOut(), QStringLiteral("a1\r\n")); // reset before each run
}

TEST(Wrapper, CallFunctionAndVar)
{
    pshosttest::ResetHost();
    TPascalScriptWrapper w;
    w.SetScriptText(QStringLiteral("function Twice(var X: Integer): Integer;\nbegin\n  X := X * 2;\n  Result := X + 1;\nend;\n"));
    std::vector<TPSValue> values{TPSValue::Int(4)};
    TPSValue result;
    // X starts at 4, is doubled to 8 in the script, and the result is 8 + 1 = 9. This form of the
    // call leaves the caller's value at 4.
    ASSERT_TRUE(w.CallFunction(QStringLiteral("Twice"), values, result));
    EXPECT_EQ(result.toInt(), 9);
    EXPECT_EQ(values[0].toInt(), 4);
    ASSERT_TRUE(w.CallFunctionVar(QStringLiteral("Twice"), values, result));
    // The same call with write-back. It started from 4 again, so the value is 8 and not 16.
    EXPECT_EQ(values[0].toInt(), 8);
    w.SetScriptText(QStringLiteral("procedure Bad; begin RaiseException('Exception', 'no'); end;"));
    std::vector<TPSValue> none;
    EXPECT_FALSE(w.CallFunction(QStringLiteral("Bad"), none, result));
    // The message of the exception stands in brackets at the front; the comparison takes the five
    // characters of "[no] " and leaves out what follows.
    EXPECT_EQ(w.ErrorText.left(5), QStringLiteral("[no] "));
}

TEST(Wrapper, ReadPrompts)
{
    pshosttest::ResetHost();
    // Readln is given the text after the last line break, or all of it when there is none. Read is
    // given the text before the last line break, so "Name: " alone yields an empty prompt and
    // "Head", "Ask" loses just its final break.
    struct { const char *out; bool line; const char *prompt; } rows[] = {
        {"Name: ", false, ""},
        {"Head\r\nName: ", true, "Name: "},
        {"Head\r\nAsk\r\n", false, "Head\r\nAsk"},
        {"no break", false, ""},
        {"no break", true, "no break"},
    };
    for (auto &r : rows) {
        TPascalScriptWrapper w;
        QString seen;
        w.OnRead = [&](TPascalScriptWrapper &, QString &value, const QString &prompt) {
            seen = prompt;
            value = QStringLiteral("typed");
        };
        // Ends the Pascal string, adds the two character codes and opens the string again, since a
        // literal cannot run over a line end.
        const QString out = QString::fromLatin1(r.out).replace(QLatin1String("\r\n"), QLatin1String("'#13#10'"));
        w.SetScriptText(QStringLiteral("var s: string;\nbegin\n  Write('%1');\n  %2(s);\n  Cls;\n  Write(s);\nend.")
                            .arg(out, r.line ? QStringLiteral("Readln") : QStringLiteral("Read")));
        ASSERT_TRUE(w.Execute()) << w.ErrorText.toStdString();
        EXPECT_EQ(seen, QString::fromLatin1(r.prompt)) << r.out;
        // Cls removed the earlier output, so what remains is the value from the handler. This also
        // proves that the handler ran in the rows where the expected prompt is empty.
        EXPECT_EQ(w.StdOut(), QStringLiteral("typed"));
    }
}

TEST(Wrapper, MessageButtonsAreASet)
{
    pshosttest::ResetHost();
    TPascalScriptWrapper w;
    // Registered before the compile so that the script can name it. The body is empty because the
    // argument type alone is under test.
    w.Engine().RegisterFunction(QStringLiteral("procedure Ask(Buttons: TMsgDlgButtons);"), [](pscript::TPSCallArgs &) {});
    w.SetScriptText(QStringLiteral("begin Ask(mbOKCancel); end."));
    // The name mbOKCancel is not accepted where a set of buttons is expected; the same choice has
    // to be spelled as a set in square brackets.
    EXPECT_FALSE(w.Compile(false));
    w.SetScriptText(QStringLiteral("begin Ask([mbOK, mbCancel]); end."));
    EXPECT_TRUE(w.Compile(false)) << w.GetMessages().toStdString();
    w.SetScriptText(QStringLiteral("var t: FILETIME; c: TColorRef;\nbegin\n  t.dwLowDateTime := RT_MANIFEST + SCRIPT_HINT;\n"
                                   "  c := HKEY_DYN_DATA;\n  Writeln(IntToStr(t.dwLowDateTime) + ' ' + IntToStr(c) + ' ' + IntToStr(maxint));\nend."));
    ASSERT_TRUE(w.Execute()) << w.ErrorText.toStdString();
    // The value 2147483654 is 7 above maxint, so a TColorRef has to hold an unsigned 32-bit
    // number; as a signed one it would print as negative.
    EXPECT_EQ(w.StdOut(), QStringLiteral("27 2147483654 2147483647\r\n"));
}

TEST(Wrapper, IncludesFromTheBaseFolderOnly)
{
    pshosttest::ResetHost();
    QTemporaryDir dir, lib;
    const QString base = dir.path();
    WriteFile(base + "/tool.de.inc", "const L = 'de';");
    WriteFile(base + "/tool.inc", "const L = 'plain';");
    WriteFile(lib.path() + "/libonly.inc", "const Z = 1;");
    WriteFile(lib.path() + "/tool.fr.inc", "const L = 'fr';");
    pshost::HostGlobals().LibraryFolders = {lib.path() + "/"};
    // The star stands for the script's own name plus the language code, if there is one. With "fr"
    // the result is empty although the library has tool.fr.inc and the base folder has tool.inc,
    // so there is no fallback to the plain name either. A name without a star may come from the
    // library.
    struct { const char *lang; const char *name; QString expect; } rows[] = {
        {"de", "*.inc", base + "/tool.de.inc"},
        {"", "*.inc", base + "/tool.inc"},
        {"fr", "*.inc", QString()},     // never the library folder
        {"", "tool", base + "/tool.inc"}, // extensions tried in order
        {"", "libonly", lib.path() + "/libonly.inc"},
        {"", "missing", QString()},
    };
    for (auto &r : rows) {
        pshost::TvoScriptIntf host({QStringLiteral("/opt/zel/ZelPlugEdit"), base + "/tool.dpas",
                                    QStringLiteral("-vos{lang-code=%1}").arg(QLatin1String(r.lang))});
        // Makes sure that the row runs without a language, whatever the host took from the empty
        // option.
        if (!*r.lang)
            host.LangCode.clear();
        TPascalScriptWrapper &w = *host.MainWrapper;
        w.BaseFolder = base;
        // Starts as true so that the check below proves the call sets it to false, even when no
        // file is found.
        bool fromResource = true;
        EXPECT_EQ(w.FindIncludeFile(QString::fromLatin1(r.name), fromResource), r.expect) << r.lang << " " << r.name;
        EXPECT_FALSE(fromResource);
    }
    // The global library list still names a temporary folder that goes away with this test.
    pshosttest::ResetHost();
}

TEST(Wrapper, FormTextLengthDecidesTheFormMode)
{
    pshosttest::ResetHost();
    pshost::TvoScriptIntf host({QStringLiteral("/opt/zel/ZelPlugEdit"), QStringLiteral("/tmp/none.dpas")});
    const QString code = QStringLiteral("begin Write('ran'); end.");
    auto w = host.CreateWrapper();
    // The code is passed in directly and the script path is empty, so no file is needed. Six
    // characters of form text are too few to count as a form, and the script runs normally.
    EXPECT_TRUE(host.RunScript(QString(), *w, QStringLiteral("object"), &code));
    EXPECT_FALSE(w->UseForm());
    EXPECT_EQ(w->StdOut(), QStringLiteral("ran"));
    // Nineteen characters are enough for form mode, which ends in an error here instead of running
    // the same code.
    EXPECT_FALSE(host.RunScript(QString(), *w, QStringLiteral("object F: TForm end"), &code));
    EXPECT_EQ(host.ErrorText, QStringLiteral("[DFM Error]: ") + pshost::FormsNotAvailableText());
}

TEST(Wrapper, HostInterfaceVariableIsNamedButEmpty)
{
    pshosttest::ResetHost();
    pshost::TvoScriptIntf host({QStringLiteral("/opt/zel/ZelPlugEdit"), QStringLiteral("/tmp/none.dpas"),
                                QStringLiteral("-vos{host-interface=0,Caller}")});
    // The option gives the variable the name Caller, and with a value of 0 the script sees it as
    // empty.
    const QString code = QStringLiteral("begin if VarIsEmpty(Caller) then Write('none'); end.");
    EXPECT_TRUE(host.RunScript(QString(), *host.MainWrapper, QString(), &code)) << host.ErrorText.toStdString();
    EXPECT_EQ(host.MainWrapper->StdOut(), QStringLiteral("none"));
    // HostApp is the name used when the option gives none. Once the option names another, HostApp
    // is unknown to the compiler.
    const QString old = QStringLiteral("begin if VarIsEmpty(HostApp) then Write('x'); end.");
    EXPECT_FALSE(host.RunScript(QString(), *host.MainWrapper, QString(), &old));
    EXPECT_EQ(host.MainWrapper->ExitCode(), 1); // a failed compile
}

TEST(Wrapper, FindFormFileOrder)
{
    pshosttest::ResetHost();
    QTemporaryDir dir;
    const QString s = dir.path() + "/tool.dpas";
    pshost::TvoScriptIntf host({QStringLiteral("/opt/zel/ZelPlugEdit"), s});
    // Files are added from the lowest rank to the highest, so each step must beat all earlier
    // ones: tool.lfm, tool.de.lfm, tool.dfm, tool.de.dfm. The extension therefore outweighs the
    // language, as a plain .dfm is taken before a .de.lfm.
    EXPECT_EQ(host.FindFormFile(s, false), QString());
    WriteFile(dir.path() + "/tool.de.lfm", "x");
    WriteFile(dir.path() + "/tool.lfm", "x");
    EXPECT_EQ(host.FindFormFile(s, false), dir.path() + "/tool.lfm");
    host.LangCode = QStringLiteral("de");
    EXPECT_EQ(host.FindFormFile(s, false), dir.path() + "/tool.de.lfm");
    WriteFile(dir.path() + "/tool.dfm", "x");
    EXPECT_EQ(host.FindFormFile(s, false), dir.path() + "/tool.dfm");
    WriteFile(dir.path() + "/tool.de.dfm", "x");
    EXPECT_EQ(host.FindFormFile(s, false), dir.path() + "/tool.de.dfm");
    pshosttest::AddResource(QStringLiteral("TOOL.LFM"), "x");
    // With the second argument true the resource decides: tool.lfm is returned although
    // higher-ranked files still lie in the folder.
    EXPECT_EQ(host.FindFormFile(s, true), dir.path() + "/tool.lfm");
    pshosttest::ResetHost();
}

TEST(Wrapper, VariablesOfMainAndNestedScripts)
{
    pshosttest::ResetHost();
    pshost::HostGlobals().LibraryFolders = {QStringLiteral("/a/"), QStringLiteral("/b/")};
    pshost::TvoScriptIntf host({QStringLiteral("/opt/zel/ZelPlugEdit"), QStringLiteral("/s/main.dpas"),
                                QStringLiteral("-vos{lang-code=de;host-app=7}")});
    TPascalScriptWrapper &main = *host.MainWrapper;
    auto nested = host.CreateWrapper();
    // The built-in names give the same answer in a nested script as in the main one. Library
    // folders are joined by a line break with none at the end, handles default to 0, and an
    // unknown name gives an empty text instead of an error.
    struct { const char *name, *value; } answers[] = {
        {"interpreter", "/opt/zel/ZelPlugEdit"}, {"LibraryPath", "/a/\r\n/b/"}, {"ScriptFile", "/s/main.dpas"},
        {"ScriptLangName", "de"}, {"HostAppHandle", "7"}, {"HostParentHandle", "0"}, {"IsKeepAlive", "0"},
        {"HostInterface", "0"}, {"HostInterfaceName", "HostApp"}, {"Unknown", ""},
    };
    for (auto &a : answers) {
        EXPECT_EQ(main.GetVariable(QString::fromLatin1(a.name)), QString::fromLatin1(a.value)) << a.name;
        EXPECT_EQ(nested->GetVariable(QString::fromLatin1(a.name)), QString::fromLatin1(a.value)) << a.name;
    }
    main.SetVariable(QStringLiteral("Shared"), QStringLiteral("1"));
    EXPECT_EQ(main.ScriptVars().Text(), QStringLiteral("Shared=1\r\n"));
    // A nested script writes to the main list when the name already exists there and to its own
    // list otherwise. Reading goes the same way up, but the main script does not see names that a
    // nested one keeps.
    nested->SetVariable(QStringLiteral("Shared"), QStringLiteral("2")); // replaced in the main script
    nested->SetVariable(QStringLiteral("Own"), QStringLiteral("3"));    // kept in the nested one
    EXPECT_EQ(main.ScriptVars().Text(), QStringLiteral("Shared=2\r\n"));
    EXPECT_EQ(nested->ScriptVars().Text(), QStringLiteral("Own=3\r\n"));
    EXPECT_EQ(nested->GetVariable(QStringLiteral("Shared")), QStringLiteral("2"));
    EXPECT_EQ(main.GetVariable(QStringLiteral("Own")), QString());
    nested->SetVariable(QStringLiteral("Own"), QStringLiteral("4"));
    // Setting a name again changes its line and does not add a second one.
    EXPECT_EQ(nested->ScriptVars().Text(), QStringLiteral("Own=4\r\n"));
    // Scripts see the same list.
    main.SetScriptText(QStringLiteral("begin ScriptVars.Add('X=y'); Write(GetVariable('X')); end."));
    ASSERT_TRUE(main.Execute()) << main.ErrorText.toStdString();
    // A line added as "X=y" through the list is found by GetVariable under the name X.
    EXPECT_EQ(main.StdOut(), QStringLiteral("y"));
    pshosttest::ResetHost();
}

} // namespace
