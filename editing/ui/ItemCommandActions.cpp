/*
 * Turns menu, toolbar and key commands into calls on three objects held by reference, for items,
 * the clipboard and searching. The constructor makes the actions, connects each trigger to its
 * Execute method and sets the first enabled states. Nothing here watches the grid, so
 * UpdateActions has to be called when those states may have changed. The search actions also
 * prepare the shared find dialog before they run.
 */
#include "editing/ui/ItemCommandActions.h"

#include "editing/ui/FindTextDialog.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

// The three command objects must outlive this one, and must already be able to answer their
// Enabled queries, since the constructor ends with UpdateActions.
TItemCommandActions::TItemCommandActions(TItemCommands &commands, TClipboardCommands &clipboard, TFindText &find,
                                         QObject *parent)
    : QObject(parent), FCommands(commands), FClipboard(clipboard), FFind(find)
{
    acInsert = Make(QStringLiteral("acInsert"), QStringLiteral("&Insert"), QKeySequence(Qt::Key_Insert));
    acInsProp = Make(QStringLiteral("acInsProp"), QStringLiteral("Insert &property"), {});
    acInsConst = Make(QStringLiteral("acInsConst"), QStringLiteral("Insert &constant"), {});
    acInsMess = Make(QStringLiteral("acInsMess"), QStringLiteral("Insert &message"), {});
    acEdit = Make(QStringLiteral("acEdit"), QStringLiteral("&Edit..."), QKeySequence(Qt::CTRL | Qt::Key_Return));
    acDuplicate = Make(QStringLiteral("acDuplicate"), QStringLiteral("D&uplicate"), QKeySequence(Qt::CTRL | Qt::Key_D));
    acDelete = Make(QStringLiteral("acDelete"), QStringLiteral("&Delete"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Plain Delete belongs to clearing, so acDelete needs Ctrl. A key given to two enabled actions
    // of one window is ambiguous in Qt, and neither would be triggered.
    acClear = Make(QStringLiteral("acClear"), QStringLiteral("C&lear"), QKeySequence(Qt::Key_Delete));
    acCopy = Make(QStringLiteral("acCopy"), QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    acCopyAsText = Make(QStringLiteral("acCopyAsText"), QStringLiteral("Copy as &text"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    acCut = Make(QStringLiteral("acCut"), QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    acPaste = Make(QStringLiteral("acPaste"), QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    acPasteByIDs = Make(QStringLiteral("acPasteByIDs"), QStringLiteral("Paste by &IDs"), {});
    acPasteByRows = Make(QStringLiteral("acPasteByRows"), QStringLiteral("Paste by &rows"),
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    acSearch = Make(QStringLiteral("acSearch"), QStringLiteral("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    acReplace = Make(QStringLiteral("acReplace"), QStringLiteral("&Replace..."), QKeySequence(Qt::CTRL | Qt::Key_R));
    acSearchNext = Make(QStringLiteral("acSearchNext"), QStringLiteral("Find &next"), QKeySequence(Qt::Key_F3));
    // These three tool tips are also used as data further down: one becomes the paste hint, the
    // other two the titles of the find dialog.
    acPaste->setToolTip(QStringLiteral("Paste"));
    acSearch->setToolTip(QStringLiteral("Find"));
    acReplace->setToolTip(QStringLiteral("Replace"));

    // Has no parent because a menu accepts only a widget as one, and setMenu does not take
    // ownership; the destructor deletes it.
    InsertMenu = new QMenu;
    InsertMenu->setObjectName(QStringLiteral("pmInsert"));
    InsertMenu->addAction(acInsProp);
    InsertMenu->addAction(acInsConst);
    InsertMenu->addAction(acInsMess);
    acInsert->setMenu(InsertMenu);

    TimerWait = new QTimer(this);
    TimerWait->setObjectName(QStringLiteral("TimerWait"));
    // Starting a running timer begins the wait again, so starts at 0 and 30 ms give a single
    // timeout at 80 ms.
    TimerWait->setSingleShot(true);
    TimerWait->setInterval(50);
    connect(TimerWait, &QTimer::timeout, this, &TItemCommandActions::TimerWaitTimer);

    // A disabled action does not trigger, so the states set by UpdateActions are the guard for
    // these calls; the handlers test nothing themselves.
    connect(acInsert, &QAction::triggered, this, [this] { FCommands.acInsertExecute(); });
    connect(acInsProp, &QAction::triggered, this, [this] { FCommands.acInsPropExecute(); });
    connect(acInsConst, &QAction::triggered, this, [this] { FCommands.acInsConstExecute(); });
    connect(acInsMess, &QAction::triggered, this, [this] { FCommands.acInsMessExecute(); });
    connect(acEdit, &QAction::triggered, this, [this] { FCommands.acEditExecute(); });
    connect(acDuplicate, &QAction::triggered, this, [this] { FCommands.acDuplicateExecute(); });
    connect(acDelete, &QAction::triggered, this, [this] { FCommands.acDeleteExecute(); });
    connect(acClear, &QAction::triggered, this, [this] { FCommands.acClearExecute(); });
    connect(acCopy, &QAction::triggered, this, [this] { FClipboard.acCopyExecute(); });
    connect(acCopyAsText, &QAction::triggered, this, [this] { FClipboard.acCopyAsTextExecute(); });
    connect(acCut, &QAction::triggered, this, [this] { FClipboard.acCutExecute(); });
    connect(acPaste, &QAction::triggered, this, [this] {
        // Read at each trigger, so a tool tip changed since construction, for example by a
        // translation, is the one passed on.
        FClipboard.acPasteHint = acPaste->toolTip();
        FClipboard.acPasteExecute();
    });
    connect(acPasteByIDs, &QAction::triggered, this, [this] { FClipboard.acPasteByIDsExecute(); });
    connect(acPasteByRows, &QAction::triggered, this, [this] { FClipboard.acPasteByRowsExecute(); });
    // Must run before the search call that follows it: the first run creates the dialog and
    // installs OnShowDialog, and each run refreshes the captions that ShowMode reads.
    auto dialog = [this] {
        TfrmFindText *d = TfrmFindText::Instance(FFind);
        d->FindCaption = acSearch->toolTip();
        d->FindOkCaption = acSearch->text();
        d->ReplaceCaption = acReplace->toolTip();
        d->ReplaceOkCaption = acReplace->text();
    };
    connect(acSearch, &QAction::triggered, this, [this, dialog] {
        dialog();
        FFind.acSearchExecute();
    });
    connect(acReplace, &QAction::triggered, this, [this, dialog] {
        dialog();
        FFind.acReplaceExecute();
    });
    // Prepares the dialog as well, so the callback is in place should the search need to ask for a
    // text.
    connect(acSearchNext, &QAction::triggered, this, [this, dialog] {
        dialog();
        FFind.acSearchNextExecute();
    });
    UpdateActions();
}

TItemCommandActions::~TItemCommandActions()
{
    delete InsertMenu;
}

// Asks for the enabled state afresh, because the grid may have changed during the wait. A tag
// other than 0 suppresses the edit.
void TItemCommandActions::TimerWaitTimer()
{
    if (TimerWaitTag == 0 && FCommands.acEditEnabled())
        FCommands.acEditExecute();
}

// The new action belongs to this object. An empty key, passed as {}, leaves it without a shortcut.
QAction *TItemCommandActions::Make(const QString &name, const QString &text, const QKeySequence &key)
{
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

// Related actions share one query: the answer for acCopy also rules acCut and acCopyAsText, and
// that for acPaste its two variants. A stale state affects the shortcuts too, not just the look of
// the menus.
void TItemCommandActions::UpdateActions()
{
    const bool insert = FCommands.acInsertEnabled();
    for (QAction *a : {acInsert, acInsProp, acInsConst, acInsMess})
        a->setEnabled(insert);
    acEdit->setEnabled(FCommands.acEditEnabled());
    acDuplicate->setEnabled(FCommands.acDuplicateEnabled());
    acDelete->setEnabled(FCommands.acDeleteEnabled());
    acClear->setEnabled(FCommands.acClearEnabled());
    const bool copy = FClipboard.acCopyEnabled();
    for (QAction *a : {acCopy, acCopyAsText, acCut})
        a->setEnabled(copy);
    const bool paste = FClipboard.acPasteEnabled();
    for (QAction *a : {acPaste, acPasteByIDs, acPasteByRows})
        a->setEnabled(paste);
    const bool search = FFind.acSearchEnabled();
    for (QAction *a : {acSearch, acReplace, acSearchNext})
        a->setEnabled(search);
}

// The three forced kinds are not listed because they hang below acInsert as its sub-menu. The
// actions stay owned by this object.
QList<QAction *> TItemCommandActions::GridActions() const
{
    return {acInsert, acEdit, acDuplicate, acDelete, acClear, acCut, acCopy, acCopyAsText, acPaste, acPasteByIDs,
            acPasteByRows};
}
