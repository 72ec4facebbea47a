#pragma once
// Forms, the application and the screen objects of script forms.
#include "platform/forms/Controls.h"
#include "platform/forms/PaintBox.h"

#include <QEventLoop>

class QMenuBar;

namespace forms {

class TButton;
class TMainMenu;

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
                    mrClose = 8, mrHelp = 9, mrTryAgain = 10, mrContinue = 11, mrAll = 12, mrNoToAll = 13,
                    mrYesToAll = 14 };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
                 poMainFormCenter, poOwnerFormCenter, poWorkAreaCenter };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };

class TFormWidget;

class TForm : public TWinControl
{
    FORMS_CLASS_INFO(TForm)

public:
    explicit TForm(TComponent *owner);
    ~TForm() override;

    QWidget *ClientWidget() override;
    int ClientWidth() const override { return FClientWidth; }
    int ClientHeight() const override { return FClientHeight; }
    void SetClientWidth(int w) override;
    void SetClientHeight(int h) override;
    void PlaceBounds(int left, int top, int width, int height) override;

    // A form's Visible is its window being shown.
    bool Visible() const override;
    void SetVisible(bool on) override;
    void Show();
    void Hide();
    void Close();
    // Shows the form modally; returns when ModalResult is set or the form is
    // closed (mrCancel).
    int ShowModal();
    bool Modal() const { return FModalLoop != nullptr; }
    int ModalResult() const { return FModalResult; }
    // Ends ShowModal when set to a non-zero value; outside ShowModal it is
    // only stored.
    void SetModalResult(int result);

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    int BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(int icons);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition p) { FPosition = p; }
    QString Caption() const override { return FCaption; }

    // The default and cancel buttons answer Enter and Escape.
    TButton *DefaultButton() const;
    TButton *CancelButton() const;
    // The Enter/Escape handling of the form's key events; true when used.
    bool HandleDialogKey(int key);

    TMainMenu *Menu() const { return FMenu; }
    void SetMenu(TMainMenu *menu);
    // Space the menu bar takes above the client area.
    int MenuHeight() const;

    // The canvas of the client area; OnPaint draws on it when the client
    // area is painted (below the controls).
    TCanvas &Canvas() { return FSurface.Canvas(QSize(ClientWidth(), ClientHeight())); }

    // Called by the window when the user resized it.
    void WindowResized(int width, int height);
    // Called by the window when it is asked to close; false keeps it open.
    bool WindowCloseRequested();
    void Loaded() override;

protected:
    QWidget *CreateWidget() override;
    void CaptionChanged() override;
    void ApplyWindowFlags();
    void ApplyPosition();
    void LayoutWindow();

private:
    friend class TFormWidget;
    int FClientWidth = 0, FClientHeight = 0;
    TFormBorderStyle FBorderStyle = bsSizeable;
    int FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TPosition FPosition = poDefaultPosOnly;
    int FModalResult = 0;
    QEventLoop *FModalLoop = nullptr;
    bool FFormVisible = false;
    bool FPositioned = false;
    TMainMenu *FMenu = nullptr;
    QWidget *FClient = nullptr;
    TPaintSurface FSurface{[this] {
        if (FClient)
            FClient->update();
    }};

public:
    TPicture Icon;
};

// The application object: title, main form, idle processing.
class TApplication : public TComponent
{
    FORMS_CLASS_INFO(TApplication)

public:
    static TApplication *Instance();
    QString Title() const;
    void SetTitle(const QString &title);
    TForm *MainForm() const { return FMainForm; }
    void SetMainForm(TForm *form) { FMainForm = form; }
    void ProcessMessages();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Runs the event loop until the main form closes (at once without one).
    void Run();
    // Idle handlers run once each time the event loop has nothing to do.
    int AddIdleHandler(std::function<void()> fn);
    void RemoveIdleHandler(int id);
    void DoIdle();
    std::vector<TForm *> Forms() const;
    void AddForm(TForm *f);
    void RemoveForm(TForm *f);

private:
    TApplication();
    TForm *FMainForm = nullptr;
    bool FTerminated = false;
    std::map<int, std::function<void()>> FIdle;
    int FNextIdle = 1;
    std::vector<TForm *> FForms;
    QObject *FIdleTimer = nullptr;
    QEventLoop *FRunLoop = nullptr; // the loop of Run while it runs
};

class TScreen : public TComponent
{
    FORMS_CLASS_INFO(TScreen)

public:
    static TScreen *Instance();
    int Width() const;
    int Height() const;
    int FormCount() const;
    TForm *Forms(int i) const;
    TForm *ActiveForm() const;
    int PixelsPerInch() const { return 96; }

private:
    TScreen();
};

} // namespace forms
