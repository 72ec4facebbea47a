// Every host declaration can be called as declared: a script is generated
// with one variable per parameter and one call per declaration. Standard
// routines of the engine that carry a declaration's name must take the
// same calls.
#include "HostTestSupport.h"
#include "platform/pascalscript/PSEngine.h"
#include "platform/pshost/PSHostLib.h"
#include "platform/pshost/PSImportGroups.h"
#include "platform/pshost/PSWebGroup.h"
#include "platform/pshost/PascalScriptWrapper.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Builds Pascal scripts from what the host library declares and compiles them, so that a
// declaration a script cannot use shows up as a compile error. One test takes declaration texts
// apart with Parse, the other walks the engine's class tables through Argument and ArgList. Both
// gather variable lines and call lines in two strings, number the variables from one running
// counter so that names cannot clash, and join the strings into a single script. Those scripts are
// compiled but not run. A last test runs a short script and compares its output.
struct TParsedDecl
{
    QString name, result;
    QStringList types; // one per parameter
};

TParsedDecl Parse(const QString &decl)
{
    // Group 2 is the name, group 4 the text between the brackets and group 6 the result type.
    // "function F(const A, B: Integer; C: string): Boolean" gives F, "const A, B: Integer; C:
    // string" and Boolean. A text that does not match leaves the captures empty, which the caller
    // notices by the empty name.
    static const QRegularExpression head(QStringLiteral("^\\s*(function|procedure)\\s+(\\w+)\\s*(\\((.*)\\))?\\s*(:\\s*(\\w+))?"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(decl);
    TParsedDecl d;
    d.name = m.captured(2);
    d.result = m.captured(6);
    // One group can declare several parameters: "const A, B: Integer" loses its prefix, has the
    // type Integer and two names, so Integer is added twice. Without a parameter list the split
    // gives no parts and types stays empty.
    for (QString group : m.captured(4).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        group = group.trimmed();
        // The blank after each word matters: without it a parameter named Output would lose its
        // first three letters.
        for (const char *prefix : {"const ", "var ", "out "})
            if (group.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
                group = group.mid(int(strlen(prefix)));
        const QString type = group.section(QLatin1Char(':'), 1).trimmed();
        const int names = int(group.section(QLatin1Char(':'), 0, 0).split(QLatin1Char(',')).size());
        for (int i = 0; i < names; ++i)
            d.types << type;
    }
    return d;
}

TEST(HostDeclarations, EveryDeclarationCompilesInAGeneratedScript)
{
    // The host's state is shared by the whole process, so it is put back first and an earlier test
    // cannot influence this one.
    pshosttest::ResetHost();
    QString vars, calls;
    int n = 0;
    for (const QString &decl : pshost::HostDeclarations() + pshost::DateUtilsDeclarations() + pshost::OleDeclarations()
                                + pshost::WebDeclarations()) {
        const TParsedDecl d = Parse(decl);
        ASSERT_FALSE(d.name.isEmpty()) << decl.toStdString();
        QStringList args;
        for (const QString &type : d.types) {
            // Pascal knows array of const as a parameter type only, so no variable can be declared
            // for it. The literal mixes a number and a string, as such a parameter allows.
            if (type.compare(QLatin1String("array of const"), Qt::CaseInsensitive) == 0) {
                args << QStringLiteral("[1, 'x']");
                continue;
            }
            // A variable fits value, const, var and out parameters alike, whereas a literal would
            // be refused for var and out. That is why Parse can drop the prefixes.
            const QString v = QStringLiteral("v%1").arg(n++);
            vars += QStringLiteral("  %1: %2;\n").arg(v, type);
            args << v;
        }
        const QString call = args.isEmpty() ? d.name : d.name + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
        // A function's result goes to a variable of the declared type, so the compiler checks the
        // result type as well. A procedure has no value to assign and stands as a plain statement.
        if (d.result.isEmpty()) {
            calls += QStringLiteral("    %1;\n").arg(call);
        } else {
            const QString r = QStringLiteral("v%1").arg(n++);
            vars += QStringLiteral("  %1: %2;\n").arg(r, d.result);
            calls += QStringLiteral("    %1 := %2;\n").arg(r, call);
        }
    }
    // The condition has to be evaluated at run time, so the calls are compiled in full, yet they
    // would not run with the usual handful of parameters.
    const QString script = QStringLiteral("var\n") + vars + QStringLiteral("begin\n  if ParamCount > 100 then\n  begin\n") + calls
                           + QStringLiteral("  end;\nend.\n");
    pshost::TPascalScriptWrapper w;
    w.SetScriptText(script);
    // The whole script is printed on failure because the compiler's messages refer to generated
    // text that exists nowhere else.
    EXPECT_TRUE(w.Compile(false)) << w.GetMessages().toStdString() << "\n" << script.toStdString();
}

// A variable declaration for a parameter or result type.
QString VarType(const pscript::Type *t)
{
    // The text is pasted into the script's var section, so it must be something the script
    // compiler reads back as the same type.
    return t->display();
}

// The argument text for a parameter: a fresh variable, or a literal for
// array of const.
QString Argument(const pscript::Param &p, QString &vars, int &n)
{
    if (p.type->k == pscript::TK::ArrayOfConst)
        return QStringLiteral("[1, 'x']");
    const QString v = QStringLiteral("v%1").arg(n++);
    vars += QStringLiteral("  %1: %2;\n").arg(v, VarType(p.type));
    return v;
}

// No parameters give an empty text, which the callers take as the sign to leave out the brackets.
// The counter and the variable lines are passed by reference, so they run on from one list to the
// next.
QString ArgList(const std::vector<pscript::Param> &params, QString &vars, int &n)
{
    QStringList args;
    for (const pscript::Param &p : params)
        args << Argument(p, vars, n);
    return args.join(QStringLiteral(", "));
}

// Every class of the host library is used as declared: each constructor,
// method and property (read, and written when it can be) of every class
// appears in a generated script, which must compile.
TEST(HostDeclarations, EveryClassMemberCompilesInAGeneratedScript)
{
    pshosttest::ResetHost();
    pscript::Engine &lib = *pshost::HostLibrary()->engine();
    QString vars, calls;
    int n = 0;
    QStringList names;
    for (auto it = lib.classes.begin(); it != lib.classes.end(); ++it)
        names << it.key();
    // Sorting makes the script and its variable numbers independent of the order in which the
    // class table is walked.
    names.sort();
    int members = 0;
    for (const QString &up : names) {
        const pscript::TPSClassInfo *cls = lib.classes.value(up);
        // One object variable serves the whole class: constructors assign it, and the methods and
        // properties are reached through it. Names with "o" and "v" draw on the same counter.
        const QString obj = QStringLiteral("o%1").arg(n++);
        vars += QStringLiteral("  %1: %2;\n").arg(obj, cls->name);
        for (auto m = cls->methods.begin(); m != cls->methods.end(); ++m) {
            const pscript::Routine *r = m.value();
            const QString args = ArgList(r->sig->params, vars, n);
            const QString call = r->name + (args.isEmpty() ? QString() : QLatin1Char('(') + args + QLatin1Char(')'));
            // A constructor is called on the class name and the others on the object variable. As
            // nothing is run, the order in which they appear does not matter.
            if (r->isConstructor) {
                calls += QStringLiteral("    %1 := %2.%3;\n").arg(obj, cls->name, call);
            } else if (r->sig->result) {
                const QString v = QStringLiteral("v%1").arg(n++);
                vars += QStringLiteral("  %1: %2;\n").arg(v, VarType(r->sig->result));
                calls += QStringLiteral("    %1 := %2.%3;\n").arg(v, obj, call);
            } else {
                calls += QStringLiteral("    %1.%2;\n").arg(obj, call);
            }
            ++members;
        }
        for (auto p = cls->props.begin(); p != cls->props.end(); ++p) {
            const pscript::PropInfo *pi = p.value();
            // An indexed property gets one variable per index, for example o3.Pixels[v4, v5]; a
            // plain one gets no square brackets.
            const QString index = ArgList(pi->indexParams, vars, n);
            const QString access = obj + QLatin1Char('.') + pi->name
                                   + (index.isEmpty() ? QString() : QLatin1Char('[') + index + QLatin1Char(']'));
            const QString v = QStringLiteral("v%1").arg(n++);
            vars += QStringLiteral("  %1: %2;\n").arg(v, VarType(pi->type));
            // Assigning nil compiles for an event of whatever signature, so no matching handler
            // has to be generated.
            if (pi->isEvent) {
                calls += QStringLiteral("    %1 := nil;\n").arg(access);
            } else {
                calls += QStringLiteral("    %1 := %2;\n").arg(v, access);
                // The variable that took the value is written back, so it has the right type
                // without a conversion. Without a setter the assignment would not compile.
                if (pi->setter)
                    calls += QStringLiteral("    %1 := %2;\n").arg(access, v);
            }
            ++members;
        }
    }
    const QString script = QStringLiteral("var\n") + vars + QStringLiteral("begin\n  if ParamCount > 100 then\n  begin\n")
                           + calls + QStringLiteral("  end;\nend.\n");
    // The non-visual classes are among them.
    for (const char *c : {"TCANVAS", "TPEN", "TBRUSH", "TBITMAP", "TPICTURE", "TFILESTREAM", "TMEMORYSTREAM",
                          "TSTRINGSTREAM", "TRESOURCESTREAM", "TINIFILE", "TMEMINIFILE", "TCLIPBOARD", "TFORM"})
        EXPECT_TRUE(names.contains(QLatin1String(c))) << c;
    pshost::TPascalScriptWrapper w;
    w.SetScriptText(script);
    EXPECT_TRUE(w.Compile(false)) << w.GetMessages().toStdString() << "\n" << script.left(200000).toStdString();
    (void)members;
    // Setting this environment variable prints the script even when the test passes, along with
    // the number of methods and properties it covers.
    if (qEnvironmentVariableIsSet("DUMP_DECL_SCRIPT")) std::fprintf(stderr, "%d members\n%s", members, qPrintable(script));
}

TEST(HostDeclarations, GeneralRoutinesFromScripts)
{
    pshosttest::ResetHost();
    pshost::HostGlobals().Format.DecimalSeparator = QLatin1Char('.');
    pshost::TPascalScriptWrapper w;
    w.SetScriptText(QStringLiteral(
        "begin\n"
        "  Writeln(FloatToStr(StrToFloatGeneral('1,234,567', -1)));\n"
        "  Writeln(StrReplace('aAaA', 'a', 'x', False, True) + ' ' + StrReplace('aAaA', 'a', 'x', True, False));\n"
        "  Writeln(IntToStr(RGB(1, 2, 3)));\n"
        "  Writeln(DateTimeToDEF_DateTimeFormat(IncTimes(DEF_DateTimeFormatToDateTime('2024-01-01T23:00:00'), 2, 0, 0, 0)));\n"
        "  Writeln(FloatToDEF_FloatStr(2.5));\n"
        "  Writeln(IntToStr(SendMessage(0, 0, 0, 0)) + ' ' + IntToStr(SleepEx(0, False)));\n"
        "end."));
    ASSERT_TRUE(w.Execute()) << w.ErrorText.toStdString();
    // RGB puts red in the lowest byte: 1 + 2 * 256 + 3 * 65536 = 197121. Two hours after 23:00 is
    // 01:00 on the next day. The first StrReplace changes one match, the second both lower-case
    // letters.
    EXPECT_EQ(w.StdOut(), QStringLiteral("1234567\r\nxAaA xAxA\r\n197121\r\n2024-01-02T01:00:00\r\n2.5\r\n0 0\r\n"));
}

} // namespace
