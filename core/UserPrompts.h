#pragma once
// Questions and messages to the user. Everything the suite asks or tells
// outside its own forms goes through one replaceable IUserPrompts: the
// program installs the dialogs of core/ui, tests install a scripted one.
#include <QString>
#include <QStringList>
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

// The localized dialog-type captions and button texts. They hold the
// English texts until TranslateDialogTexts reads the language's.
QString MsgDlgCaption(TMsgDlgType dialogType); // empty for mtCustom
QString MsgDlgButtonText(TMsgDlgBtn button);
QString MsgDlgCaptionKey(TMsgDlgType dialogType);
QString MsgDlgButtonKey(TMsgDlgBtn button);
QString MsgDlgCaptionDefault(TMsgDlgType dialogType);
QString MsgDlgButtonDefault(TMsgDlgBtn button);
// Reloads the sixteen texts: LangText(key, English default).
void TranslateDialogTexts();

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
