/*
 * Passes error boxes and input questions to the suite's prompts, and writes script output to
 * standard output.
 */
#include "platform/pshost/PSHostPrompts.h"

#include "platform/dialogs/UserPrompts.h"

#include <cstdio>

namespace pshost {

namespace {

IUserPrompts &Prompts()
{
    // Asked anew on each call, so prompts installed later take effect at once.
    IUserPrompts *p = UserPrompts();
    return p ? *p : StderrUserPrompts();
}

} // namespace

void ShowHostError(const QString &caption, const QString &text)
{
    Prompts().MessageDlgEx(caption, text, TMsgDlgType::mtError, TMessageOptions());
}

bool HostInputQuery(const QString &caption, const QString &prompt, QString &value)
{
    return Prompts().InputQueryEx(caption, prompt, value, false, false, nullptr);
}

QString ToLfText(const QString &text)
{
    QString s = text;
    // Pairs go first; otherwise "a\r\nb" would become "a\n\nb".
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

void PrintText(const QString &text)
{
    const QByteArray bytes = ToLfText(text).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Without the flush, text sent to a pipe could wait in the buffer.
    std::fflush(stdout);
}

void PrintLine(const QString &text) { PrintText(text + QLatin1Char('\n')); }

} // namespace pshost
