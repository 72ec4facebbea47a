/*
 * Splits a command line held as one text by walking it by position: one function takes a parameter
 * and returns where it stopped, and the counting and indexing functions call it again from there
 * until a parameter comes back empty. A separate test tells switches from file names.
 */
#include "util/CmdLineUtils.h"

#include <algorithm>

namespace {

constexpr qsizetype MaxParamLength = 4096;

} // namespace

qsizetype NextCmdLineParamAt(const QString &text, qsizetype from, QString &param)
{
    const qsizetype n = text.size();
    qsizetype p = std::clamp<qsizetype>(from, 0, n);
    // NUL ends the text: it is neither skipped nor taken.
    auto at = [&](qsizetype i) { return i < n ? text.at(i).unicode() : char16_t(0); };
    for (;;) {
        while (at(p) != 0 && at(p) <= u' ')
            ++p;
        if (at(p) == u'"' && at(p + 1) == u'"')
            p += 2;
        else
            break;
    }
    param.clear();
    // Characters over the limit are dropped, but the caller still steps past them, so the next
    // call starts at the next parameter.
    auto take = [&](QChar c) {
        if (param.size() < MaxParamLength)
            param.append(c);
    };
    // Quotes may open in mid-word: a"b c"d gives the one parameter ab cd.
    while (at(p) > u' ') {
        if (at(p) == u'"') {
            ++p;
            while (at(p) != 0 && at(p) != u'"')
                take(text.at(p++));
            if (at(p) != 0)
                ++p; // the closing quote
        } else {
            take(text.at(p++));
        }
    }
    return p;
}

QString NextCmdLineParam(const QString &text, QString &param)
{
    return text.mid(NextCmdLineParamAt(text, 0, param));
}

// Both walk the text once by position: copying the rest after every
// parameter would make long lines quadratic.
int CmdLineParamCount(const QString &text)
{
    QString param;
    qsizetype pos = NextCmdLineParamAt(text, 0, param); // the program
    int count = 0;
    for (;;) {
        pos = NextCmdLineParamAt(text, pos, param);
        if (param.isEmpty())
            return count;
        ++count;
    }
}

QString CmdLineParamStr(const QString &text, int index)
{
    QString param;
    qsizetype pos = 0;
    // A negative index never enters the loop and gives an empty result.
    for (int i = 0; i <= index; ++i) {
        pos = NextCmdLineParamAt(text, pos, param);
        if (param.isEmpty())
            break;
    }
    return param;
}

bool IsCmdLineSwitch(const QString &arg)
{
    if (arg.startsWith(u'-'))
        return true;
    // A lone "/" is no switch, while a lone "-" is.
    if (arg.size() < 2 || arg.at(0) != u'/')
        return false;
    for (qsizetype i = 1; i < arg.size(); ++i) {
        const char16_t c = arg.at(i).unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}
