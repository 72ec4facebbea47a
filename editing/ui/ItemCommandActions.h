#pragma once
// The actions of the item commands with their keys, for the main window's
// Edit menu, toolbar and the grid's context menu: insert (with the insert
// button's drop-down of the three kinds), edit, duplicate, delete, clear,
// the clipboard and search. The window adds them where they belong and
// calls UpdateActions when the grid's state changes.
#include "editing/Clipboard.h"
#include "editing/FindText.h"

#include <QObject>

class QAction;
class QMenu;
class QTimer;

class TItemCommandActions : public QObject
{
    Q_OBJECT
public:
    TItemCommandActions(TItemCommands &commands, TClipboardCommands &clipboard, TFindText &find,
                        QObject *parent = nullptr);
    ~TItemCommandActions() override;

    QAction *acInsert, *acInsProp, *acInsConst, *acInsMess;
    QAction *acEdit, *acDuplicate, *acDelete, *acClear;
    QAction *acCopy, *acCopyAsText, *acCut, *acPaste, *acPasteByIDs, *acPasteByRows;
    QAction *acSearch, *acReplace, *acSearchNext;
    // The drop-down of the insert button: the three forced kinds.
    QMenu *InsertMenu;
    // 50 ms, one shot: runs the edit action when it fires with the tag 0
    // (the grid hands texts with line breaks over to the item dialog).
    QTimer *TimerWait;
    int TimerWaitTag = 0;
    // What the timer does when it fires (tests run it at once).
    void TimerWaitTimer();

    // The enabled states of every action.
    void UpdateActions();
    // The actions of the grid's context menu, in menu order.
    QList<QAction *> GridActions() const;

private:
    QAction *Make(const QString &name, const QString &text, const QKeySequence &key);
    TItemCommands &FCommands;
    TClipboardCommands &FClipboard;
    TFindText &FFind;
};
