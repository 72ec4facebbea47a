/*
 * Passes each question to the prompts object installed in a process-wide pointer and falls back to
 * a cancelled answer while there is none. The wording of the dialogs lives in two tables, a fixed
 * English one and a replaceable one, both indexed by the enum values of button and dialog type.
 * Two implementations need no window: one logs questions and takes answers from a queue, the other
 * prints them and answers at once. The pointer and the tables have no locking.
 */
#include "platform/dialogs/UserPrompts.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

IUserPrompts *GPrompts = nullptr;
QString GApplicationTitle;

const std::array<const char *, 4> kCaptionKeys = {
    "lng_MsgDlgWarning", "lng_MsgDlgError", "lng_MsgDlgInformation", "lng_MsgDlgConfirm"};

// Indexed by the value of TMsgDlgBtn, like kResults below and TDialogTexts::Buttons; a button
// added or moved in the enum must change in all of them.
const std::array<const char *, kMsgDlgBtnCount> kButtonKeys = {
    "lng_MsgBtnYes", "lng_MsgBtnNo", "lng_MsgBtnOK", "lng_MsgBtnCancel",
    "lng_MsgBtnAbort", "lng_MsgBtnRetry", "lng_MsgBtnIgnore", "lng_MsgBtnAll",
    "lng_MsgBtnNoToAll", "lng_MsgBtnYesToAll", "lng_MsgBtnHelp", "lng_MsgBtnClose"};

// A button's enum value is not its modal result: mbOK is 2 but gives mrOk, which is 1, and mbHelp
// is 10 but gives -1.
const std::array<int, kMsgDlgBtnCount> kResults = {
    mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll,
    mrHelp, mrClose};

// Separate from Texts(), so the English wording is still there after SetDialogTexts has
// overwritten the table in use.
const TDialogTexts &EnglishTexts()
{
    static const TDialogTexts texts;
    return texts;
}

TDialogTexts &Texts()
{
    static TDialogTexts texts;
    return texts;
}

} // namespace

int ModalResultOf(TMsgDlgBtn button)
{
    return kResults[size_t(button)];
}

TMessageOptions MsgOptions(TMsgDlgButtons buttons, TMsgDlgBtn defaultButton)
{
    TMessageOptions o;
    o.Buttons = buttons;
    o.DefaultButton = defaultButton;
    return o;
}

IUserPrompts *SetUserPrompts(IUserPrompts *prompts)
{
    IUserPrompts *old = GPrompts;
    GPrompts = prompts;
    return old;
}

IUserPrompts *UserPrompts()
{
    return GPrompts;
}

int MessageDlgEx(const QString &caption, const QString &text, TMsgDlgType dialogType,
                 const TMessageOptions &options)
{
    return GPrompts ? GPrompts->MessageDlgEx(caption, text, dialogType, options) : mrNone;
}

bool InputQueryEx(const QString &caption, const QString &prompt, QString &value, bool password,
                  bool listOnly, const QStringList *items)
{
    // Without prompts the call stops at the null test, so value keeps what the caller put in.
    return GPrompts && GPrompts->InputQueryEx(caption, prompt, value, password, listOnly, items);
}

bool InputQueryMemo(const QString &caption, const QString &prompt, QString &value,
                    int helpContext, int height, int width)
{
    return GPrompts && GPrompts->InputQueryMemo(caption, prompt, value, helpContext, height, width);
}

const TDialogTexts &DialogTexts()
{
    return Texts();
}

void SetDialogTexts(const TDialogTexts &texts)
{
    TDialogTexts &t = Texts();
    t = texts;
    // Only buttons are refilled; an empty caption or HelpFailed is taken over as it is.
    for (size_t i = 0; i < t.Buttons.size(); ++i)
        if (t.Buttons[i].isEmpty())
            t.Buttons[i] = EnglishTexts().Buttons[i];
}

QString MsgDlgCaption(TMsgDlgType dialogType)
{
    const size_t i = size_t(dialogType);
    // mtCustom has the value 4, one past the last of the four captions, so the range test turns it
    // into an empty string.
    return i < Texts().Captions.size() ? Texts().Captions[i] : QString();
}

QString MsgDlgButtonText(TMsgDlgBtn button)
{
    return Texts().Buttons[size_t(button)];
}

QString MsgDlgCaptionKey(TMsgDlgType dialogType)
{
    const size_t i = size_t(dialogType);
    return i < kCaptionKeys.size() ? QString::fromLatin1(kCaptionKeys[i]) : QString();
}

QString MsgDlgButtonKey(TMsgDlgBtn button)
{
    return QString::fromLatin1(kButtonKeys[size_t(button)]);
}

QString MsgDlgCaptionDefault(TMsgDlgType dialogType)
{
    const size_t i = size_t(dialogType);
    return i < EnglishTexts().Captions.size() ? EnglishTexts().Captions[i] : QString();
}

QString MsgDlgButtonDefault(TMsgDlgBtn button)
{
    return EnglishTexts().Buttons[size_t(button)];
}

QString PromptsApplicationTitle()
{
    // Setting an empty title therefore brings back the name held by QCoreApplication.
    if (!GApplicationTitle.isEmpty())
        return GApplicationTitle;
    return QCoreApplication::applicationName();
}

void SetPromptsApplicationTitle(const QString &title)
{
    GApplicationTitle = title;
}

// ---------------------------------------------------------------- scripted

TScriptedUserPrompts::TAnswer TScriptedUserPrompts::Next()
{
    // A default answer carries mrNone, which the input methods treat as a cancel.
    if (Answers.empty())
        return {};
    TAnswer a = Answers.front();
    Answers.pop_front();
    return a;
}

int TScriptedUserPrompts::MessageDlgEx(const QString &caption, const QString &text,
                                       TMsgDlgType dialogType, const TMessageOptions &options)
{
    Asked.push_back({QStringLiteral("message"), caption, text, dialogType, options});
    return Next().result;
}

bool TScriptedUserPrompts::InputQueryEx(const QString &caption, const QString &prompt,
                                        QString &value, bool, bool, const QStringList *)
{
    Asked.push_back({QStringLiteral("input"), caption, prompt, TMsgDlgType::mtCustom, {}});
    const TAnswer a = Next();
    // Any result other than mrOk cancels, even mrYes, and value then stays untouched.
    if (a.result != mrOk)
        return false;
    value = a.value;
    return true;
}

bool TScriptedUserPrompts::InputQueryMemo(const QString &caption, const QString &prompt,
                                          QString &value, int, int, int)
{
    Asked.push_back({QStringLiteral("memo"), caption, prompt, TMsgDlgType::mtCustom, {}});
    const TAnswer a = Next();
    if (a.result != mrOk)
        return false;
    value = a.value;
    return true;
}

// ---------------------------------------------------------------- standard error

namespace {

void PrintLineToStderr(const QString &line)
{
    QString s = line;
    // CR LF must go first: replacing the lone CR before it would turn each pair into two line
    // feeds.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray bytes = (s + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// These words are fixed and do not follow SetDialogTexts, so the printed prefix is the same in
// every language.
QString StderrKind(TMsgDlgType dialogType)
{
    switch (dialogType) {
    case TMsgDlgType::mtWarning: return QStringLiteral("Warning");
    case TMsgDlgType::mtError: return QStringLiteral("Error");
    case TMsgDlgType::mtInformation: return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation: return QStringLiteral("Confirm");
    case TMsgDlgType::mtCustom: break;
    }
    return QStringLiteral("Message");
}

} // namespace

int TStderrUserPrompts::MessageDlgEx(const QString &caption, const QString &text,
                                     TMsgDlgType dialogType, const TMessageOptions &options)
{
    // The three-argument arg() fills all places in one pass, so a "%1" inside the caption or text
    // is printed literally.
    PrintLineToStderr(QStringLiteral("[%1] %2: %3").arg(StderrKind(dialogType), caption, text));
    if (options.Buttons.Contains(options.DefaultButton))
        return ModalResultOf(options.DefaultButton);
    // First means first in enum order, not in the order the caller listed them: No and Cancel with
    // the default left at OK give mrNo, 7.
    for (int i = 0; i < kMsgDlgBtnCount; ++i)
        if (options.Buttons.Contains(TMsgDlgBtn(i)))
            return ModalResultOf(TMsgDlgBtn(i));
    return mrNone;
}

bool TStderrUserPrompts::InputQueryEx(const QString &caption, const QString &prompt,
                                      QString &value, bool password, bool, const QStringList *)
{
    // The mask affects only the printed line; value itself is unchanged and stands as the answer.
    PrintLineToStderr(QStringLiteral("[Input] %1: %2 = %3")
                          .arg(caption, prompt, password ? QStringLiteral("***") : value));
    return true;
}

bool TStderrUserPrompts::InputQueryMemo(const QString &caption, const QString &prompt,
                                        QString &value, int, int, int)
{
    // Memo questions print with the "[Input]" prefix too, and their value is never masked.
    return InputQueryEx(caption, prompt, value, false, false, nullptr);
}

TStderrUserPrompts &StderrUserPrompts()
{
    // Built on the first call and kept until the program ends, so its address can stay installed
    // in SetUserPrompts, which takes no ownership.
    static TStderrUserPrompts prompts;
    return prompts;
}
