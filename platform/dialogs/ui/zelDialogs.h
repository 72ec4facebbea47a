#pragma once
// The message and input dialogs behind IUserPrompts: one dialog of our own
// for messages, in a task-dialog look (caption of the dialog type, main
// instruction, content) or a classic look (caption, text), and the input
// dialogs for one line (edit, combo, password) and for several lines.
#include "platform/dialogs/UserPrompts.h"

#include <QDialog>
#include <QFontMetrics>
#include <QSize>
#include <functional>
#include <vector>

class QPushButton;
class QLabel;

// Width and height of an average character: the width of the 52 letters
// A..Z, a..z divided by 52.
QSize GetAveCharSize(const QFontMetrics &metrics);
// Width of the one-line input dialog in dialog units (cx / 4 pixels):
// characters of the default text times cx, limited to 248 ... 496.
int InputQueryWidthUnits(int chars, int cx);

// The look of MessageDlgEx: the task-dialog look (default) or the classic
// one.
void SetTaskDialogLook(bool on);
bool TaskDialogLook();

// Shows a help topic; the Help button calls it when a help context is
// given. An exception it throws is shown as an error message.
using THelpHandler = std::function<void(const QString &helpFile, int helpContext)>;
void SetHelpHandler(THelpHandler handler);

class TMessageDialog : public QDialog
{
    Q_OBJECT
public:
    TMessageDialog(const QString &caption, const QString &text, TMsgDlgType dialogType,
                   const TMessageOptions &options, bool taskLook, QWidget *parent = nullptr);

    // The buttons in their order, with their kinds.
    const std::vector<std::pair<TMsgDlgBtn, QPushButton *>> &Buttons() const { return FButtons; }
    QPushButton *Button(TMsgDlgBtn kind) const;
    QString InstructionText() const; // empty in the classic look
    QString ContentText() const;
    // Moves the dialog as Left and Top ask, within the work area of the
    // screen of the parent (or the primary screen).
    void PlaceOnScreen();

    void reject() override;

private:
    void ButtonClicked(TMsgDlgBtn kind);
    void ShowHelpError(const QString &message);

    TMessageOptions FOptions;
    std::vector<std::pair<TMsgDlgBtn, QPushButton *>> FButtons;
    QLabel *FInstruction = nullptr;
    QLabel *FContent = nullptr;
};

// The dialogs of this unit as the suite's prompts.
class TQtUserPrompts : public IUserPrompts
{
public:
    int MessageDlgEx(const QString &caption, const QString &text, TMsgDlgType dialogType,
                     const TMessageOptions &options) override;
    bool InputQueryEx(const QString &caption, const QString &prompt, QString &value,
                      bool password, bool listOnly, const QStringList *items) override;
    bool InputQueryMemo(const QString &caption, const QString &prompt, QString &value,
                        int helpContext, int height, int width) override;
};
// The one instance the program installs with SetUserPrompts.
TQtUserPrompts &QtUserPrompts();
