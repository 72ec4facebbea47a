#pragma once
// Finding a text in the IDs and values of the visible items, cell by
// cell from the focused cell onwards, and replacing it. TFindText holds
// what the find dialog holds (texts, histories, options, mode); the
// dialog widget in editing/ui shows and edits it.
#include "editing/ItemCommands.h"

#include <QString>
#include <QStringList>

#include <functional>

class TFindText
{
public:
    explicit TFindText(TItemCommands &commands);

    // --- what the dialog holds
    QString FindText;
    QString ReplaceText;
    QStringList FindHistory; // most recent first
    QStringList ReplaceHistory;
    bool ReplaceMode = false;
    bool Ask = false;         // SrchAsk
    bool SearchInIDs = true;  // SrchIDs
    // Set by OK in replace mode: the next run begins with the focused cell.
    bool StartFlag = false;
    bool DialogCreated() const { return FCreated; }

    // Shows the dialog (the program's widget; nothing headless).
    std::function<void(bool replaceMode)> OnShowDialog;

    // Creates the dialog state when missing, options from the settings.
    void ShowFindDialog();
    // Find (Ctrl+F) and Replace (Ctrl+R): the dialog in that mode.
    void acSearchExecute();
    void acReplaceExecute();
    // F3: repeats the search, or runs Find without a find text.
    void acSearchNextExecute();
    bool acSearchEnabled() const;
    // The grid's text filter hands its search text over: the dialog state
    // in find mode with that text, so that Find next finds the next cell
    // holding it. Nothing is shown.
    void PrepareFind(const QString &text);
    // The dialog's OK: histories, options stored, FindNextItem(true).
    void Ok();

    // Puts text at the top of history unless it is the top entry already.
    static void AddToHistory(QStringList &history, const QString &text);

    // One search or replace run. The number of cells replaced.
    int FindNextItem(bool fromFocused);

    // Every occurrence of find in text replaced without regard to case,
    // on the text with its escapes turned into line breaks and tabs; the
    // result escaped again. find and replacement are unescaped alike.
    static QString ReplaceInStored(const QString &stored, const QString &find, const QString &replacement);

private:
    struct TWalk;
    TItemCommands &FCommands;
    TMainState &FState;
    bool FCreated = false;
};
