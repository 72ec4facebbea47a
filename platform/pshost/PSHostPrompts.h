#pragma once
// The few questions the host asks the user: an error box and an input
// box. The program sets its Qt dialogs; tests and the default print them
// to standard error and accept the default answer.
#include <QString>

namespace pshost {

class IHostPrompts
{
public:
    virtual ~IHostPrompts() = default;
    virtual void ShowError(const QString &caption, const QString &text) = 0;
    // True when the user accepted; value holds the default on entry.
    virtual bool InputQuery(const QString &caption, const QString &prompt, QString &value) = 0;
};

// Prints "[Error] caption: text" and "[Input] caption: prompt = value" to
// standard error (UTF-8, LF); input is accepted with its default value.
class TStderrPrompts : public IHostPrompts
{
public:
    void ShowError(const QString &caption, const QString &text) override;
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override;
};

IHostPrompts &HostPrompts();
// null restores the standard-error prompts.
void SetHostPrompts(IHostPrompts *prompts);

// A text with CR LF and lone CR turned into LF, as printed lines end.
QString ToLfText(const QString &text);
// Writes text to standard output as UTF-8 and flushes.
void PrintText(const QString &text);
void PrintLine(const QString &text);

} // namespace pshost
