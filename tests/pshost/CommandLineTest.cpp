// The host's command line: switches, key lists and the embedded-only rules.
#include "HostTestSupport.h"
#include "platform/pshost/voScriptIntf.h"

#include <QLocale>
#include <gtest/gtest.h>

using pshost::TvoScriptIntf;

namespace {

// Builds a TvoScriptIntf from a list of arguments and compares the settings it ends up with. Each
// table row starts from the defaults held here; E fills in script and parameters, and With changes
// the few fields that a switch should affect. The host also reads state shared by the process, so
// the loop prepares a plain or an embedded host before constructing each one. A separate test
// covers the key text formed from an information resource.
struct TExpect
{
    QString ScriptFile;
    // Parameter 0 is the script file itself, followed by the arguments that were not taken as
    // switches.
    QStringList Params;
    bool SyntaxCheck = false;
    QString LogFile;
    bool Hide = false;
    QString LangCode;
    int HostApp = 0;
    // The one text field that is not empty by default. A row that gives an empty interface name
    // still expects this value.
    QString InterfaceName = QStringLiteral("HostApp");
    bool Build = false;
    QString BuildPath;
    bool BuildEncrypt = false;
    QStringList Defines;
};

struct TRow
{
    // Shown in the failure trace and not used as a test name, so blanks and punctuation are fine.
    const char *name;
    // Chooses how the host is prepared before the arguments are read, and is also the expected
    // answer of Embedded and IsEmbedded.
    bool embedded;
    QStringList args; // after the program path
    TExpect expect;
};

TExpect E(QString file, QStringList params)
{
    TExpect e;
    e.ScriptFile = file;
    e.Params = params;
    return e;
}

// Works on its own copy and returns it, so a row can be written as one expression: the plain
// result of E with a small change applied.
template <class F> TExpect With(TExpect e, F f)
{
    f(e);
    return e;
}

// The folder of the program path used by the tests, joined with the name of the embedded script.
const QString kEmb = QStringLiteral("/opt/zel/TOOL.DPAS");

std::vector<TRow> Rows()
{
    const QString a = QStringLiteral("a.dpas");
    // Worked out with the same locale data at run time, so the row for an empty lang-code holds on
    // a machine of any language.
    const QString sys = QLocale::languageToCode(QLocale::system().language(), QLocale::ISO639Part1);
    // The key list is read up to its last character, which is dropped unseen:
    // "-vos{log-file=a.txt" gives "a.tx". Keys apply from left to right and the flag is on for
    // exactly "true", so "true" followed by "yes" ends as off. After a key list the remaining
    // arguments are passed to the script even if they look like switches. An embedded host leaves
    // the check, build and conditionals keys aside but still takes log-file and lang-code.
    return {
        {"script only", false, {a}, E(a, {a})},
        {"no arguments", false, {}, E({}, {})},
        {"first argument is always the script", false, {"-vosc"}, E("-vosc", {"-vosc"})},
        {"vosc in capitals after -", false, {a, "-VOSC"}, With(E(a, {a}), [](TExpect &e) { e.SyntaxCheck = true; })},
        {"vosc after /", false, {a, "/vosc"}, With(E(a, {a}), [](TExpect &e) { e.SyntaxCheck = true; })},
        {"vosc with more letters", false, {a, "-vosc-anything"}, With(E(a, {a}), [](TExpect &e) { e.SyntaxCheck = true; })},
        {"other spellings are parameters", false, {a, "-vos", "--vosc", "vosc", "-x"}, E(a, {a, "-vos", "--vosc", "vosc", "-x"})},
        {"vosl takes the rest", false, {a, "-voslout/run.log", "p"}, With(E(a, {a, "p"}), [](TExpect &e) { e.LogFile = "out/run.log"; })},
        {"vost", false, {a, "/VOST"}, With(E(a, {a}), [](TExpect &e) { e.Hide = true; })},
        {"syntax-check TRUE does not count", false, {a, "-vos{syntax-check=TRUE}"}, E(a, {a})},
        {"syntax-check true", false, {a, "-vos{syntax-check=true}"}, With(E(a, {a}), [](TExpect &e) { e.SyntaxCheck = true; })},
        {"later key overrides", false, {a, "-vos{syntax-check=true;syntax-check=yes}"}, E(a, {a})},
        {"closing brace missing loses a character", false, {a, "-vos{log-file=a.txt"}, With(E(a, {a}), [](TExpect &e) { e.LogFile = "a.tx"; })},
        {"blanks kept, no quoting", false, {a, "-vos{log-file= \"a b\" }"}, With(E(a, {a}), [](TExpect &e) { e.LogFile = " \"a b\" "; })},
        {"arguments after a key list reach the script", false, {a, "-vos{}", "-vosc", "-voslx", "/vost"},
         E(a, {a, "-vosc", "-voslx", "/vost"})},
        {"host-app number", false, {a, "-vos{host-app=42}"}, With(E(a, {a}), [](TExpect &e) { e.HostApp = 42; })},
        {"host-app not a number", false, {a, "-vos{host-app=4x}"}, E(a, {a})},
        {"lang-code", false, {a, "-vos{lang-code=de}"}, With(E(a, {a}), [](TExpect &e) { e.LangCode = "de"; })},
        {"empty lang-code is the system language", false, {a, "-vos{lang-code=}"}, With(E(a, {a}), [&](TExpect &e) { e.LangCode = sys; })},
        {"host-interface 0 with a name", false, {a, "-vos{host-interface=0,Caller}"}, With(E(a, {a}), [](TExpect &e) { e.InterfaceName = "Caller"; })},
        {"host-interface empty name", false, {a, "-vos{host-interface=5,}"}, E(a, {a})},
        {"hide-from-taskbar", false, {a, "-vos{hide-from-taskbar=true}"}, With(E(a, {a}), [](TExpect &e) { e.Hide = true; })},
        {"conditionals", false, {a, "-vos{conditionals=DEBUG,X}"}, With(E(a, {a}), [](TExpect &e) { e.Defines = {"DEBUG", "X"}; })},
        {"build switches the check on", false, {a, "-vos{build=true;build-path=out;build-encrypt=true}"},
         With(E(a, {a}), [](TExpect &e) { e.Build = e.SyntaxCheck = e.BuildEncrypt = true; e.BuildPath = "out"; })},
        {"unknown keys and names in capitals are ignored", false, {a, "-vos{color=red;LOG-FILE=x;novalue}"}, E(a, {a})},
        {"embedded: parameter 0 is the resource", true, {"x.dpas"},
         With(E(kEmb, {kEmb, "x.dpas"}), [](TExpect &e) { e.Defines = {"A", "B"}; })},
        {"embedded: vosc ignored", true, {"-vosc"}, With(E(kEmb, {kEmb}), [](TExpect &e) { e.Defines = {"A", "B"}; })},
        {"embedded: check, build and conditionals keys ignored", true,
         {"-vos{syntax-check=true;conditionals=Z;build=true;build-path=p;build-encrypt=true;log-file=l.txt;lang-code=fr}"},
         With(E(kEmb, {kEmb}), [](TExpect &e) { e.Defines = {"A", "B"}; e.LogFile = "l.txt"; e.LangCode = "fr"; })},
    };
}

TEST(HostCommandLine, SwitchesAndKeys)
{
    for (const TRow &row : Rows()) {
        SCOPED_TRACE(row.name);
        // Done before the host is constructed, and for each row, because resources and globals
        // from the row before would otherwise carry over.
        if (row.embedded)
            pshosttest::MakeEmbedded();
        else
            pshosttest::ResetHost();
        // Argument 0 is the program's own path, which the host expects ahead of the row's
        // arguments.
        QStringList args{QStringLiteral("/opt/zel/ZelPlugEdit")};
        args += row.args;
        // The constructor reads the command line, so the fields can be compared straight away
        // without running a script.
        TvoScriptIntf host(args);
        const TExpect &x = row.expect;
        EXPECT_EQ(host.Embedded(), row.embedded);
        EXPECT_EQ(host.ScriptFile, x.ScriptFile);
        EXPECT_EQ(host.MainWrapper->Params, x.Params);
        EXPECT_EQ(host.SyntaxCheck, x.SyntaxCheck);
        EXPECT_EQ(host.LogFile, x.LogFile);
        EXPECT_EQ(host.HideFromTaskbar, x.Hide);
        EXPECT_EQ(host.LangCode, x.LangCode);
        EXPECT_EQ(host.HostAppHandle, x.HostApp);
        EXPECT_EQ(host.HostInterfaceName, x.InterfaceName);
        EXPECT_EQ(host.HostInterface.k, pscript::VK::Empty); // nothing is lent in these runs
        EXPECT_EQ(host.Build, x.Build);
        EXPECT_EQ(host.BuildPath, x.BuildPath);
        EXPECT_EQ(host.BuildEncrypt, x.BuildEncrypt);
        EXPECT_EQ(host.MainWrapper->Defines, x.Defines);
        EXPECT_EQ(host.MainWrapper->IsEmbedded(), row.embedded);
    }
    // Leaves no embedded script behind for tests that run later in the same process.
    pshosttest::ResetHost();
}

TEST(HostCommandLine, EncipheredInfoFormsTheKey)
{
    pshosttest::ResetHost();
    // Two line breaks and blanks around the 1 are put in on purpose: the key text is expected
    // without them, as the pieces TOOL.DPAS, X and 1 in a row.
    pshosttest::AddResource(QStringLiteral("VOSCRIPTINFO"), QByteArray("TOOL.DPAS\r\nX\r\n 1 "));
    // No script argument is given, so the script file can come from nothing but the resource or
    // the program's folder.
    TvoScriptIntf host({QStringLiteral("/opt/zel/ZelPlugEdit")});
    EXPECT_EQ(pshost::HostGlobals().KeyText, QByteArray("TOOL.DPASX1"));
    // The script resource is missing: the name is not taken.
    EXPECT_EQ(host.ScriptFile, QStringLiteral("/opt/zel/"));
    pshosttest::ResetHost();
}

} // namespace
