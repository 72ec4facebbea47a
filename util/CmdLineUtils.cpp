#include "util/CmdLineUtils.h"

namespace {

constexpr qsizetype MaxParamLength = 4096;

} // namespace

QString NextCmdLineParam(const QString &text, QString &param)
{
    const qsizetype n = text.size();
    qsizetype p = 0;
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
    auto take = [&](QChar c) {
        if (param.size() < MaxParamLength)
            param.append(c);
    };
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
    return text.mid(p);
}

int CmdLineParamCount(const QString &text)
{
    QString param;
    QString rest = NextCmdLineParam(text, param); // the program
    int count = 0;
    for (;;) {
        rest = NextCmdLineParam(rest, param);
        if (param.isEmpty())
            return count;
        ++count;
    }
}

QString CmdLineParamStr(const QString &text, int index)
{
    QString param;
    QString rest = text;
    for (int i = 0; i <= index; ++i) {
        rest = NextCmdLineParam(rest, param);
        if (param.isEmpty())
            break;
    }
    return param;
}

bool IsCmdLineSwitch(const QString &arg)
{
    if (arg.startsWith(u'-'))
        return true;
    if (arg.size() < 2 || arg.at(0) != u'/')
        return false;
    for (qsizetype i = 1; i < arg.size(); ++i) {
        const char16_t c = arg.at(i).unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}
