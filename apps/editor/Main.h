#pragma once
#include <QMainWindow>

class QAction;
class QActionGroup;
class QMenu;

// The main window of the editor and of the translator edition. It owns only
// views, actions, menus and panels; the data and the operations live in the
// headless core.
class TfrmZelSuite : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmZelSuite(QWidget *parent = nullptr);

    // Lists the languages found in the language folder in the Language menu.
    void FillLanguageMenu();
    // Loads the language Code and applies it to the texts of the user
    // interface. On failure the previous texts and the check mark of the
    // previous language stay, and with Quiet unset the error is shown.
    // Interactively any error of the language manager is a failure; with
    // Quiet (at start-up) only a language that loaded nothing is.
    bool ApplyLanguage(const QString &code, bool quiet = false);

    QMenu *miFile = nullptr;
    QAction *acExit = nullptr;
    QMenu *miLanguage = nullptr;

private:
    // Checks the menu entry of Code (none when Code has no entry).
    void CheckLanguageEntry(const QString &code);

    QActionGroup *FLanguageGroup = nullptr;
    // The language whose texts the window shows.
    QString FAppliedCode;
};
