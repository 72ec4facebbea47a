#include "platform/pshost/PSHostPrompts.h"

#include <cstdio>

namespace pshost {

namespace {

TStderrPrompts GStderrPrompts;
IHostPrompts *GPrompts = nullptr;

void PrintTo(FILE *f, const QString &text)
{
    const QByteArray bytes = ToLfText(text).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    std::fflush(f);
}

} // namespace

void TStderrPrompts::ShowError(const QString &caption, const QString &text)
{
    PrintTo(stderr, QStringLiteral("[Error] %1: %2\n").arg(caption, text));
}

bool TStderrPrompts::InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    PrintTo(stderr, QStringLiteral("[Input] %1: %2 = %3\n").arg(caption, prompt, value));
    return true;
}

IHostPrompts &HostPrompts() { return GPrompts ? *GPrompts : GStderrPrompts; }
void SetHostPrompts(IHostPrompts *prompts) { GPrompts = prompts; }

QString ToLfText(const QString &text)
{
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

void PrintText(const QString &text) { PrintTo(stdout, text); }
void PrintLine(const QString &text) { PrintTo(stdout, text + QLatin1Char('\n')); }

} // namespace pshost
