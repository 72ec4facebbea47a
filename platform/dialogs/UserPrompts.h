#pragma once
// Questions and messages to the user. Everything a program of the suite
// asks or tells outside its own forms goes through one replaceable
// IUserPrompts: a program installs the dialogs of platform/dialogs/ui,
// tests install a scripted one, unattended runs print to standard error.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

enum class TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// In this order, which is also the order of the buttons in a dialog.
enum class TMsgDlgBtn : uint8_t {
    mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll,
    mbHelp, mbClose
};
constexpr int kMsgDlgBtnCount = 12;

class TMsgDlgButtons
{
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (TMsgDlgBtn b : buttons)
            FBits |= Bit(b);
    }
    constexpr bool Contains(TMsgDlgBtn b) const { return FBits & Bit(b); }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr TMsgDlgButtons &operator<<(TMsgDlgBtn b) { FBits |= Bit(b); return *this; }
    constexpr bool operator==(const TMsgDlgButtons &) const = default;

private:
    static constexpr uint16_t Bit(TMsgDlgBtn b) { return uint16_t(1u << unsigned(b)); }
    uint16_t FBits = 0;
};

// Modal results.
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
              mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrHelp = -1,
              mrClose = 11;
int ModalResultOf(TMsgDlgBtn button);

struct TMessageOptions
{
    TMsgDlgButtons ElevationButtons;
    QString HelpFile;       // empty: the application's help file
    int HelpContext = 0;    // 0: no help
    int Top = -1;           // negative: centred vertically
    int Left = -1;          // negative: centred horizontally
    TMsgDlgBtn DefaultButton = TMsgDlgBtn::mbOK; // not in Buttons: no default
    TMsgDlgButtons Buttons = {TMsgDlgBtn::mbOK};
};
// The usual options with other buttons (OK stays the default button).
TMessageOptions MsgOptions(TMsgDlgButtons buttons, TMsgDlgBtn defaultButton = TMsgDlgBtn::mbOK);

class IUserPrompts
{
public:
    virtual ~IUserPrompts() = default;
    // The modal result of the button pressed; 0 when nothing was shown.
    virtual int MessageDlgEx(const QString &caption, const QString &text, TMsgDlgType dialogType,
                             const TMessageOptions &options) = 0;
    virtual bool InputQueryEx(const QString &caption, const QString &prompt, QString &value,
                              bool password, bool listOnly, const QStringList *items) = 0;
    virtual bool InputQueryMemo(const QString &caption, const QString &prompt, QString &value,
                                int helpContext, int height, int width) = 0;
};

// The prompts in use (none at start: every question then answers 0 /
// false). Returns the previous one; the caller keeps ownership.
IUserPrompts *SetUserPrompts(IUserPrompts *prompts);
IUserPrompts *UserPrompts();

int MessageDlgEx(const QString &caption, const QString &text, TMsgDlgType dialogType,
                 const TMessageOptions &options = {});
bool InputQueryEx(const QString &caption, const QString &prompt, QString &value,
                  bool password = false, bool listOnly = false, const QStringList *items = nullptr);
bool InputQueryMemo(const QString &caption, const QString &prompt, QString &value,
                    int helpContext = 0, int height = 100, int width = 300);

// Every text the dialogs show on their own: the captions of the dialog
// types, the button texts and the message shown when a help topic fails.
// It holds English until a program sets its own (the editor from its
// language manager whenever the language changes).
struct TDialogTexts
{
    // Warning, Error, Information, Confirm (mtCustom has no caption).
    std::array<QString, 4> Captions = {QStringLiteral("Warning"), QStringLiteral("Error"),
                                       QStringLiteral("Information"), QStringLiteral("Confirm")};
    // In the order of TMsgDlgBtn.
    std::array<QString, kMsgDlgBtnCount> Buttons = {
        QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("OK"),
        QStringLiteral("Cancel"), QStringLiteral("&Abort"), QStringLiteral("&Retry"),
        QStringLiteral("&Ignore"), QStringLiteral("&All"), QStringLiteral("N&o to All"),
        QStringLiteral("Yes to &All"), QStringLiteral("&Help"), QStringLiteral("&Close")};
    QString HelpFailed = QStringLiteral("The help topic cannot be shown");
};
const TDialogTexts &DialogTexts();
// Replaces the texts; an empty button text keeps the English one, as a
// button always shows something.
void SetDialogTexts(const TDialogTexts &texts);

// The texts of the table in use.
QString MsgDlgCaption(TMsgDlgType dialogType); // empty for mtCustom
QString MsgDlgButtonText(TMsgDlgBtn button);
// The language-file keys of the texts ("lng_MsgDlgWarning", "lng_MsgBtnYes"
// ...) and their English defaults.
QString MsgDlgCaptionKey(TMsgDlgType dialogType);
QString MsgDlgButtonKey(TMsgDlgBtn button);
QString MsgDlgCaptionDefault(TMsgDlgType dialogType);
QString MsgDlgButtonDefault(TMsgDlgBtn button);

// The application title used where a dialog has no caption of its own.
QString PromptsApplicationTitle();
void SetPromptsApplicationTitle(const QString &title);

// Answers from a queue, for tests. Every question is logged.
class TScriptedUserPrompts : public IUserPrompts
{
public:
    struct TAsked
    {
        QString kind; // "message", "input", "memo"
        QString caption, text;
        TMsgDlgType dialogType = TMsgDlgType::mtCustom;
        TMessageOptions options;
    };
    struct TAnswer
    {
        int result = mrNone;       // a modal result; for inputs, mrOk accepts
        QString value;             // the text entered
    };

    std::deque<TAnswer> Answers; // taken from the front; empty: mrNone / false
    std::vector<TAsked> Asked;

    void Answer(int result, const QString &value = {}) { Answers.push_back({result, value}); }

    int MessageDlgEx(const QString &caption, const QString &text, TMsgDlgType dialogType,
                     const TMessageOptions &options) override;
    bool InputQueryEx(const QString &caption, const QString &prompt, QString &value,
                      bool password, bool listOnly, const QStringList *items) override;
    bool InputQueryMemo(const QString &caption, const QString &prompt, QString &value,
                        int helpContext, int height, int width) override;

private:
    TAnswer Next();
};

// Prints every question to standard error as one line (UTF-8, LF):
// "[Error] caption: text" (Warning, Information, Confirm and Message for the
// other dialog types) and "[Input] caption: prompt = value" (a password
// shows as "***"). A message answers with its default button, or its
// first one when the default is not among them; an input accepts the value
// it was given.
class TStderrUserPrompts : public IUserPrompts
{
public:
    int MessageDlgEx(const QString &caption, const QString &text, TMsgDlgType dialogType,
                     const TMessageOptions &options) override;
    bool InputQueryEx(const QString &caption, const QString &prompt, QString &value,
                      bool password, bool listOnly, const QStringList *items) override;
    bool InputQueryMemo(const QString &caption, const QString &prompt, QString &value,
                        int helpContext, int height, int width) override;
};
TStderrUserPrompts &StderrUserPrompts();

// Installs prompts for the lifetime of the object and restores the
// previous ones afterwards.
class TUserPromptsScope
{
public:
    explicit TUserPromptsScope(IUserPrompts *prompts) : FPrevious(SetUserPrompts(prompts)) {}
    ~TUserPromptsScope() { SetUserPrompts(FPrevious); }
    TUserPromptsScope(const TUserPromptsScope &) = delete;
    TUserPromptsScope &operator=(const TUserPromptsScope &) = delete;

private:
    IUserPrompts *FPrevious;
};
