#include "core/UserPrompts.h"

#include "core/zelLangMan.h"

#include <QCoreApplication>
#include <array>

namespace {

IUserPrompts *GPrompts = nullptr;
QString GApplicationTitle;

struct TTextDef
{
    const char *key;
    const char *def;
};

const std::array<TTextDef, 4> kCaptions = {{
    {"lng_MsgDlgWarning", "Warning"},
    {"lng_MsgDlgError", "Error"},
    {"lng_MsgDlgInformation", "Information"},
    {"lng_MsgDlgConfirm", "Confirm"},
}};

const std::array<TTextDef, kMsgDlgBtnCount> kButtons = {{
    {"lng_MsgBtnYes", "&Yes"},
    {"lng_MsgBtnNo", "&No"},
    {"lng_MsgBtnOK", "OK"},
    {"lng_MsgBtnCancel", "Cancel"},
    {"lng_MsgBtnAbort", "&Abort"},
    {"lng_MsgBtnRetry", "&Retry"},
    {"lng_MsgBtnIgnore", "&Ignore"},
    {"lng_MsgBtnAll", "&All"},
    {"lng_MsgBtnNoToAll", "N&o to All"},
    {"lng_MsgBtnYesToAll", "Yes to &All"},
    {"lng_MsgBtnHelp", "&Help"},
    {"lng_MsgBtnClose", "&Close"},
}};

const std::array<int, kMsgDlgBtnCount> kResults = {
    mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll,
    mrHelp, mrClose};

std::array<QString, 4> &CaptionTexts()
{
    static std::array<QString, 4> texts = [] {
        std::array<QString, 4> t;
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = QString::fromLatin1(kCaptions[i].def);
        return t;
    }();
    return texts;
}

std::array<QString, kMsgDlgBtnCount> &ButtonTexts()
{
    static std::array<QString, kMsgDlgBtnCount> texts = [] {
        std::array<QString, kMsgDlgBtnCount> t;
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = QString::fromLatin1(kButtons[i].def);
        return t;
    }();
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
    return GPrompts && GPrompts->InputQueryEx(caption, prompt, value, password, listOnly, items);
}

bool InputQueryMemo(const QString &caption, const QString &prompt, QString &value,
                    int helpContext, int height, int width)
{
    return GPrompts && GPrompts->InputQueryMemo(caption, prompt, value, helpContext, height, width);
}

QString MsgDlgCaption(TMsgDlgType dialogType)
{
    const size_t i = size_t(dialogType);
    return i < CaptionTexts().size() ? CaptionTexts()[i] : QString();
}

QString MsgDlgButtonText(TMsgDlgBtn button)
{
    return ButtonTexts()[size_t(button)];
}

QString MsgDlgCaptionKey(TMsgDlgType dialogType)
{
    const size_t i = size_t(dialogType);
    return i < kCaptions.size() ? QString::fromLatin1(kCaptions[i].key) : QString();
}

QString MsgDlgButtonKey(TMsgDlgBtn button)
{
    return QString::fromLatin1(kButtons[size_t(button)].key);
}

QString MsgDlgCaptionDefault(TMsgDlgType dialogType)
{
    const size_t i = size_t(dialogType);
    return i < kCaptions.size() ? QString::fromLatin1(kCaptions[i].def) : QString();
}

QString MsgDlgButtonDefault(TMsgDlgBtn button)
{
    return QString::fromLatin1(kButtons[size_t(button)].def);
}

void TranslateDialogTexts()
{
    for (size_t i = 0; i < kCaptions.size(); ++i)
        CaptionTexts()[i] = LanguageManager.LangText(QString::fromLatin1(kCaptions[i].key),
                                                     QString::fromLatin1(kCaptions[i].def));
    for (size_t i = 0; i < kButtons.size(); ++i) {
        QString t = LanguageManager.LangText(QString::fromLatin1(kButtons[i].key),
                                             QString::fromLatin1(kButtons[i].def));
        // A button always shows something.
        ButtonTexts()[i] = t.isEmpty() ? QString::fromLatin1(kButtons[i].def) : t;
    }
}

QString PromptsApplicationTitle()
{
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
