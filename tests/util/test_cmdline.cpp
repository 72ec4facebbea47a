/*
 * Checks how the text of a command line is split into parameters, with the program as parameter 0
 * and left out of the count. The indexed calls are tried on whole lines, while the calls for the
 * next parameter are chained: each hands back the rest, or the position, from which the following
 * one goes on. Further tests fix the limits: a NUL, the cut at 4096 characters and a line of
 * 200,000 parameters. The last test tells switches from paths.
 */
#include "util/CmdLineUtils.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

struct ParamCase
{
    const char16_t *line;
    std::vector<const char16_t *> params; // the program first
};

TEST(CmdLine, Table)
{
    const ParamCase cases[] = {
        {u"P.exe \"C:\\My Files\\a.zpj\" -n", {u"P.exe", u"C:\\My Files\\a.zpj", u"-n"}},
        {u"P.exe \"\" x", {u"P.exe", u"x"}},                          // empty quotes skipped
        {u"  P.exe\t\ta   b  ", {u"P.exe", u"a", u"b"}},
        {u"P.exe a\"b c\"d", {u"P.exe", u"ab cd"}},                    // quotes inside a parameter
        {u"P.exe \"unclosed rest", {u"P.exe", u"unclosed rest"}},
        {u"\"C:\\Program Files\\P.exe\" /N", {u"C:\\Program Files\\P.exe", u"/N"}},
        {u"P.exe \"\"\"\" y", {u"P.exe", u"y"}},                      // two empty pairs
        {u"P.exe", {u"P.exe"}},
        {u"", {}},
    };
    for (const ParamCase &c : cases) {
        const QString line = QString::fromUtf16(c.line);
        SCOPED_TRACE(line.toStdString());
        // The count leaves out the program. An empty line has no parameters at all, which gives -1
        // here and 0 from the function.
        const int count = int(c.params.size()) - 1;
        EXPECT_EQ(CmdLineParamCount(line), count < 0 ? 0 : count);
        for (int i = 0; i < int(c.params.size()); ++i)
            EXPECT_EQ(CmdLineParamStr(line, i), QString::fromUtf16(c.params.at(i))) << "index " << i;
        EXPECT_EQ(CmdLineParamStr(line, int(c.params.size())), QString());
        EXPECT_EQ(CmdLineParamStr(line, -1), QString());
    }
}

TEST(CmdLine, NextParamReturnsTheRest)
{
    QString param;
    QString rest = NextCmdLineParam(QStringLiteral("  one \"two 2\" three"), param);
    EXPECT_EQ(param, QStringLiteral("one"));
    // The rest still begins with the blank; the next call skips it.
    EXPECT_EQ(rest, QStringLiteral(" \"two 2\" three"));
    rest = NextCmdLineParam(rest, param);
    EXPECT_EQ(param, QStringLiteral("two 2"));
    EXPECT_EQ(rest, QStringLiteral(" three"));
    rest = NextCmdLineParam(rest, param);
    EXPECT_EQ(param, QStringLiteral("three"));
    EXPECT_TRUE(rest.isEmpty());
    rest = NextCmdLineParam(rest, param);
    EXPECT_TRUE(param.isEmpty());
}

TEST(CmdLine, EmptyParameterEndsTheCount)
{
    // A NUL ends the line.
    const QString line = QStringLiteral("P a") + QChar(u'\0') + QStringLiteral(" b");
    // Without the NUL the line would have two parameters.
    EXPECT_EQ(CmdLineParamCount(line), 1);
    EXPECT_EQ(CmdLineParamStr(line, 2), QString());
}

TEST(CmdLine, LongParameterIsCut)
{
    const QString longArg(5000, u'x');
    const QString line = QStringLiteral("P ") + longArg + QStringLiteral(" next");
    // The 904 characters past the limit are dropped and do not come back as a parameter of their
    // own, so "next" keeps index 2.
    EXPECT_EQ(CmdLineParamStr(line, 1), QString(4096, u'x'));
    EXPECT_EQ(CmdLineParamStr(line, 2), QStringLiteral("next"));
    EXPECT_EQ(CmdLineParamCount(line), 2);
}

TEST(CmdLine, LongLineIsWalkedOnce)
{
    // 200,000 parameters: walking from one to the next must not copy the
    // rest of the line each time.
    constexpr int count = 200000;
    QString line = QStringLiteral("P.exe");
    line.reserve(count * 4 + 16);
    for (int i = 0; i < count; ++i)
        line += i == count - 1 ? QStringLiteral(" \"last one\"") : QStringLiteral(" ab");
    EXPECT_EQ(CmdLineParamCount(line), count);
    EXPECT_EQ(CmdLineParamStr(line, count), QStringLiteral("last one"));
    EXPECT_EQ(CmdLineParamStr(line, count + 1), QString());
}

TEST(CmdLine, NextParamAtContinuesFromAPosition)
{
    const QString line = QStringLiteral("one \"two 2\"  three");
    QString param;
    qsizetype pos = NextCmdLineParamAt(line, 0, param);
    EXPECT_EQ(param, QStringLiteral("one"));
    // The position is the first one after the parameter, here the blank at index 3.
    EXPECT_EQ(pos, 3);
    pos = NextCmdLineParamAt(line, pos, param);
    EXPECT_EQ(param, QStringLiteral("two 2"));
    pos = NextCmdLineParamAt(line, pos, param);
    EXPECT_EQ(param, QStringLiteral("three"));
    EXPECT_EQ(pos, line.size());
    EXPECT_EQ(NextCmdLineParamAt(line, pos, param), line.size());
    EXPECT_TRUE(param.isEmpty());
    // Positions outside the text are clamped.
    EXPECT_EQ(NextCmdLineParamAt(line, -5, param), 3);
    EXPECT_EQ(NextCmdLineParamAt(line, 1000, param), line.size());
    EXPECT_TRUE(param.isEmpty());
}

TEST(CmdLine, Switches)
{
    // A leading dash is enough, even alone. Behind a slash there must be a name: the rows with
    // nothing after it, a second slash or a dot are taken for paths, which begin with a slash on
    // Unix.
    struct Case { const char16_t *arg; bool isSwitch; };
    const Case cases[] = {
        {u"-N", true},
        {u"-", true},
        {u"--lang=de", true},
        {u"/N", true},
        {u"/n", true},
        {u"/Portable", true},
        {u"/home/u/p.zpj", false},
        {u"/p.zpj", false},
        {u"/", false},
        {u"/N/", false},
        {u"p.zpj", false},
        {u"", false},
        {u"a-b", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.arg).toStdString());
        EXPECT_EQ(IsCmdLineSwitch(QString::fromUtf16(c.arg)), c.isSwitch);
    }
}

} // namespace
