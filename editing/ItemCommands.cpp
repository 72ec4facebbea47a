// Insert, duplicate, delete and clear values.
#include "editing/ItemCommands.h"

#include "core/LangConsts.h"
#include "core/UserPrompts.h"
#include "util/StrUtilsEx.h"

#include <algorithm>

namespace {

// Used while no other link is set, so that FLink can be called without a null check.
IItemCommandsLink DefaultLink;

// Empties the item cache at the end of a bulk change, however it ends.
struct TCacheClear
{
    TMainState &S;
    ~TCacheClear() { S.ClearItemCache(); }
};

} // namespace

// Fills each %s or %d, which are treated alike, with the next argument: "%s of %d" with 3 and 10
// gives "3 of 10". A placeholder without an argument becomes empty, surplus arguments are ignored,
// %% gives one percent sign, and any other percent sign is kept. Only the format is scanned, so a
// %s inside an argument stays as it is.
QString FormatMessage(const QString &format, const QStringList &args)
{
    QString r;
    r.reserve(format.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'%' && i + 1 < format.size()) {
            const QChar k = format.at(i + 1);
            if (k == u's' || k == u'd') {
                r += next < args.size() ? args.at(next) : QString();
                ++next;
                ++i;
                continue;
            }
            if (k == u'%') {
                r += u'%';
                ++i;
                continue;
            }
        }
        r += c;
    }
    // Runs on the filled text, so escapes inside the arguments are turned into characters too.
    UnescapeLangText(r);
    return r;
}

TItemCommands::TItemCommands(TMainState &state) : FState(state), FLink(&DefaultLink) {}

// Null brings back the default link. The link is kept by address and has to live as long as it is
// set.
void TItemCommands::SetLink(IItemCommandsLink *link)
{
    FLink = link ? link : &DefaultLink;
}

// Only with FEventValues set can a handler give back a changed value. Otherwise the event is sent
// without it and value stays as the caller passed it. False means the event was refused.
bool TItemCommands::DispatchValue(const QString &eventID, const QString &param, TNodeHandle node, QString &value)
{
    if (FEventValues)
        return FEventValues->DispatchAppEvent(eventID, param, node, value);
    return FState.FireAppEvent(eventID, param, node);
}

// Gives 0 when the ID column, no column or one past the languages is focused, so callers can use
// the result as a condition.
int TItemCommands::FocusedLangColumn() const
{
    const int column = FState.vstLangs.FocusedColumn();
    return column >= 1 && column <= FState.LangColumnCount() ? column : 0;
}

void TItemCommands::FocusOnlyRow(TNodeHandle row, bool centre)
{
    TVirtualTree<TLangItem> &grid = FState.vstLangs;
    // A row that is gone, or NoNode, leaves focus and selection as they were. Callers rely on this
    // when nothing is left to focus.
    if (!grid.IsValid(row))
        return;
    grid.ClearSelection();
    FLink->ScrollIntoView(row, centre);
    grid.SetFocusedNode(row);
    grid.SetSelected(row, true);
}

void TItemCommands::ItemsChanged()
{
    FState.SetModified(true);
    FState.RecountTagUsage();
    FState.Window().ArrangeTipsPanel();
}

void TItemCommands::SelectLangFile(TNodeHandle file)
{
    TVirtualTree<TLangFileInfo> &files = FState.vstLangFiles;
    // When the file already has the focus, the selection is left alone, even if several files are
    // selected.
    if (!files.IsValid(file) || files.FocusedNode() == file)
        return;
    files.ClearSelection();
    files.SetFocusedNode(file);
    files.SetSelected(file, true);
}

// ---------------------------------------------------------------- insert

bool TItemCommands::acInsertEnabled() const
{
    return FState.vstLangFiles.IsValid(FState.vstLangFiles.FocusedNode()) && FState.LangColumnCount() > 0 &&
           !FLink->EditRunning();
}

TNodeHandle TItemCommands::ProposeInsertFile() const
{
    const TNodeHandle focusedFile = FState.vstLangFiles.FocusedNode();
    const TLangFileInfo *file = FState.vstLangFiles.Data(focusedFile);
    const int column = FocusedLangColumn();
    // The focused file fits when its language is that of the focused column, or when no language
    // column is focused. Otherwise a file matching the column is looked for, then the first file
    // of the focused file's language, and the focused file is the last resort.
    if (!file || column == 0 || SameName(FState.ColumnLangCode(column), file->LangCode))
        return focusedFile;
    if (TNodeHandle proposal = FState.FindValueLangFile(FState.vstLangs.FocusedNode(), column, QString()))
        return proposal;
    if (TNodeHandle first = FState.LangFileList().FindLangFileByLangCode(file->LangCode, NoNode, QString()))
        return first;
    return focusedFile;
}

QString TItemCommands::ProposeInsertID(bool forced, TLangItemKind kind) const
{
    const TNavigItem *navig = FState.vstNavig.Data(FState.vstNavig.FocusedNode());
    // Without a focused navigator node nothing is proposed, even if a row is focused.
    if (!navig)
        return {};
    if (navig->Kind == nikForm)
        return navig->FormID + u'.';
    const TLangItem *focused = FState.Item(FState.vstLangs.FocusedNode());
    if (!focused)
        return {};
    if (focused->Kind == likConstant && (!forced || kind == likConstant)) {
        // Keeps the part up to the first underscore: msg_open proposes msg_, and Title, which has
        // none, proposes Title_.
        const qsizetype us = focused->ID.indexOf(u'_');
        return us < 0 ? focused->ID + u'_' : focused->ID.left(us + 1);
    }
    // Form1.Button1.Caption proposes Form1.Button1. so that only the property is left to type. An
    // ID without a dot gives an empty proposal, because lastIndexOf returns -1 and left(0) is
    // empty.
    if (focused->Kind == likProperty && (!forced || kind == likProperty))
        return focused->ID.left(focused->ID.lastIndexOf(u'.') + 1);
    return {};
}

// The row is put into the grid before the dialog opens, since the dialog edits an existing row,
// and is deleted again when the dialog is cancelled. With forced the given kind holds; otherwise
// it is only the fallback.
TNodeHandle TItemCommands::InsertNewItem(bool forced, TLangItemKind kind)
{
    TVirtualTree<TLangItem> &grid = FState.vstLangs;
    if (!FState.vstLangFiles.IsValid(FState.vstLangFiles.FocusedNode()) || FState.LangColumnCount() == 0)
        return NoNode;
    // Asked for while the focused row and column are still those the user chose.
    const TNodeHandle proposal = ProposeInsertFile();

    const TNodeHandle focused = grid.FocusedNode();
    if (!forced) {
        if (const TLangItem *item = FState.Item(focused))
            kind = item->Kind;
        // The navigator has the last word: its focused node overrides the kind of the focused row.
        // Other node kinds leave the kind as it is.
        if (const TNavigItem *navig = FState.vstNavig.Data(FState.vstNavig.FocusedNode())) {
            switch (navig->Kind) {
            case nikProps:
            case nikForm:
            case nikComponent:
                kind = likProperty;
                break;
            case nikConstants:
                kind = likConstant;
                break;
            case nikMessages:
                kind = likMessage;
                break;
            default:
                break;
            }
        }
    }
    // Needs the final kind, so it comes after the choice above.
    const QString prefix = ProposeInsertID(forced, kind);

    TNodeHandle row;
    {
        TVTUpdateGuard update(grid);
        // Goes right below the focused row, so a focused row at index 4 gives 5. Without a focused
        // top-level row the new one goes to the end.
        const int at = grid.IsValid(focused) && grid.GetParent(focused) == NoNode ? grid.IndexOf(focused) + 1
                                                                                 : grid.RootNodeCount();
        row = grid.InsertNodeAt(NoNode, at);
        TLangItem *item = FState.Item(row);
        ClearLangItem(item);
        // One value per language column: later code reads Values[column - 1] for any language
        // column.
        item->Values.resize(size_t(FState.LangColumnCount()));
        item->ID = prefix;
        item->Kind = kind;
    }

    TItemDialogArgs args;
    args.Row = row;
    args.Column = grid.FocusedColumn();
    args.ProposedFile = proposal;
    args.NewItem = true;
    args.Tags = FState.ListItemTagStates(FState.Item(row), args.Column);
    // A missing dialog counts as a cancelled one.
    if (!FDialog || !FDialog->EditLangItem(FState, args)) {
        grid.DeleteNode(row);
        return NoNode;
    }
    // Fails only when the row no longer exists, so there is nothing left to delete here.
    if (!AcceptNewItem(row, args))
        return NoNode;
    return row;
}

bool TItemCommands::AcceptNewItem(TNodeHandle row, const TItemDialogArgs &args)
{
    TVirtualTree<TLangItem> &grid = FState.vstLangs;
    TLangItem *item = FState.Item(row);
    if (!item)
        return false;
    // The column whose value the dialog edited: it tells, since the focused
    // column may be the ID column.
    int edited = args.EditedColumn;
    // When the dialog names no usable column, the focused language column is taken, and failing
    // that the first.
    if (edited < 1 || edited > FState.LangColumnCount())
        edited = FocusedLangColumn() ? FocusedLangColumn() : 1;

    // The dialog filled one language only, so the values of the others are marked for translation.
    // The edited column gets its tags from args.Tags below.
    if (const TNodeHandle translate = FState.FindTagNode(TMainState::TagTranslate))
        for (int c = 1; c <= FState.LangColumnCount(); ++c)
            if (c != edited)
                FState.SetItemTag(item, translate, false, c);
    // Column 0 addresses the tags of the row. The comment tag is created on first use.
    if (!item->Comment.isEmpty()) {
        TNodeHandle comment = FState.FindTagNode(TMainState::TagComment);
        if (!comment)
            comment = FState.AddTagNode(TMainState::TagComment, clSilver, QString(), TMainState::TagComment, true, true);
        FState.SetItemTag(item, comment, false, 0);
    }
    // The third argument asks for removal, hence the negation: a state that is on sets the tag,
    // one that is off takes it away.
    for (const TItemTagState &state : args.Tags)
        FState.SetItemTag(item, state.Tag, !state.On, edited);

    TakeAddedItemID(row);
    item = FState.Item(row); // an extension may have deleted the row
    if (!item)
        return false;

    {
        TVTUpdateGuard update(grid);
        TVTUpdateGuard navig(FState.vstNavig);
        // Waits until the extension has had its say on the ID, as the form and component nodes
        // follow from it.
        FState.Navigator().UpdateItemNavigNodes(row);
        FState.ClearItemCache();
    }
    FocusOnlyRow(row);
    ItemsChanged();
    // Looks at the focused column, not the edited one, so that the selected file matches the cell
    // the user is on.
    if (const int column = FocusedLangColumn()) {
        const TNodeHandle file = item->Values[size_t(column - 1)].LangFile;
        if (file && file != FState.vstLangFiles.FocusedNode())
            SelectLangFile(file);
    }
    return true;
}

// Lets an extension change the ID of a new item. The row has to hold an item when this is called;
// AcceptNewItem checks that beforehand.
void TItemCommands::TakeAddedItemID(TNodeHandle row)
{
    QString id = FState.Item(row)->ID;
    const QString before = id;
    // A refusal does not undo the insertion; it only leaves the ID from the dialog.
    if (!DispatchValue(QStringLiteral("OnAfterAddItem"), before, row, id))
        return;
    // Fetched only after the event, because the handler may have deleted the row.
    TLangItem *item = FState.Item(row);
    if (!item || id == before)
        return;
    const QString trimmed = id.trimmed();
    // An empty ID or one of another row would leave an item that cannot be
    // saved or found again: the ID from the dialog stays.
    if (trimmed.isEmpty() || FState.ItemIDExists(trimmed, row)) {
        MessageDlgEx(QString(), FormatMessage(msg_badaddedid, {id, item->ID}), TMsgDlgType::mtWarning);
        return;
    }
    item->ID = trimmed;
}

// ---------------------------------------------------------------- edit

bool TItemCommands::acEditEnabled() const
{
    return FState.vstLangs.IsValid(FState.vstLangs.FocusedNode()) && !FLink->EditRunning();
}

// Opens the dialog on the focused row and then brings tags, navigator and file selection into line
// with what it changed. The old ID, comment and texts are kept beforehand, because the dialog
// writes into the item itself and the changes can only be found by comparing.
bool TItemCommands::acEditExecute()
{
    TVirtualTree<TLangItem> &grid = FState.vstLangs;
    const TNodeHandle row = grid.FocusedNode();
    TLangItem *item = FState.Item(row);
    if (!item || !FDialog)
        return false;
    const int column = FocusedLangColumn();
    const QString oldID = item->ID;
    const QString oldComment = item->Comment;
    TNodeHandle proposal;
    // Proposed only for a focused value without a file. The end of the method compares against it,
    // so that a value newly bound to this file does not move the file selection.
    if (column && !item->Values[size_t(column - 1)].LangFile)
        proposal = FState.FindValueLangFile(row, column, QString());
    // The texts before, shared copies: the dialog may edit another column
    // than the focused one.
    std::vector<QString> oldTexts;
    oldTexts.reserve(item->Values.size());
    for (const TLangItemTextValue &v : item->Values)
        oldTexts.push_back(v.Text);

    TItemDialogArgs args;
    args.Row = row;
    args.Column = grid.FocusedColumn();
    args.ProposedFile = proposal;
    args.Tags = FState.ListItemTagStates(item, grid.FocusedColumn());
    args.Events = &FDialogEvents;
    args.Translate = TranslateItem;
    // Runs AfterEditDialog on every way out from here: after a cancelled dialog, after a deleted
    // row, and at the normal end once all updates are done.
    struct TAfter
    {
        const std::function<void()> &F;
        ~TAfter()
        {
            if (F)
                F();
        }
    } after{AfterEditDialog};
    if (!FDialog->EditLangItem(FState, args))
        return false;
    item = FState.Item(row); // an extension may have deleted the row meanwhile
    if (!item)
        return false;

    if (item->ID != oldID && item->Kind == likProperty)
        FState.Navigator().UpdateItemNavigNodes(row);
    if (item->Comment != oldComment) {
        TNodeHandle tag = FState.FindTagNode(TMainState::TagComment);
        if (!tag)
            tag = FState.AddTagNode(TMainState::TagComment, clSilver, QString(), TMainState::TagComment, true, true);
        const QString comment = item->Comment;
        // Emptying the comment removes its tag, any other text sets it. Column 0 means the tag
        // belongs to the row.
        FState.SetItemTag(item, tag, comment.isEmpty(), 0);
    }
    // The column the dialog edited tells which value the tags belong to
    // (the focused column may be the ID column).
    const int edited = args.EditedColumn >= 1 ? args.EditedColumn : (column ? column : 1);
    // Without tag states from the dialog, a changed text alone decides: the value then no longer
    // counts as untranslated or automatically translated. The sizes are checked on both sides,
    // since the number of columns may differ from before.
    if (args.Tags.empty()) {
        if (size_t(edited) <= item->Values.size() && size_t(edited) <= oldTexts.size() &&
            item->Values[size_t(edited - 1)].Text != oldTexts[size_t(edited - 1)]) {
            FState.SetItemTagByID(item, TMainState::TagTranslate, true, edited);
            FState.SetItemTagByID(item, TMainState::TagAutoTranslated, true, edited);
        }
    } else
        for (const TItemTagState &state : args.Tags)
            FState.SetItemTag(item, state.Tag, !state.On, edited);

    grid.InvalidateNode(row);
    ItemsChanged();
    if (column) {
        const TNodeHandle file = item->Values[size_t(column - 1)].LangFile;
        if (file && file != proposal)
            SelectLangFile(file);
    }
    return true;
}

// ---------------------------------------------------------------- duplicate

TItemCommands::TFreeIDs::TFreeIDs(const TMainState &state)
{
    // Leaves room for one copy of every row, so the table need not grow while IDs are added.
    FUsed.Reserve(size_t(state.vstLangs.RootNodeCount()) * 2);
    for (TVTNode *n : state.vstLangs.RootNode()->Children())
        FUsed.Insert(TVirtualTree<TLangItem>::DataOf(n).ID, n->Handle(), false);
}

// Splits an ID into a fixed part and the first number to try. Button12 gives Button and 13,
// Item007 gives Item and 8, and Edit, without digits, gives Edit and 2, so its first copy is
// Edit2.
void TItemCommands::TFreeIDs::Split(TLangItemKind kind, const QString &id, QString &prefix, qint64 &start)
{
    if (kind == likConstant) {
        QString name;
        // When a constant splits into msg and 3, its copies are tried from msg_4 on. A negative
        // result means no index, and the constant is then treated like any other ID.
        const int n = SplitIndexedName(id, name);
        if (n >= 0) {
            prefix = name + u'_';
            start = qint64(n) + 1;
            return;
        }
    }
    qsizetype digits = id.size();
    while (digits > 0 && id.at(digits - 1) >= u'0' && id.at(digits - 1) <= u'9')
        --digits;
    if (digits < id.size()) {
        bool ok = false;
        // Past 18 digits the number would not fit: such an ID counts as one
        // without digits.
        const qint64 n = id.size() - digits <= 18 ? QStringView(id).mid(digits).toLongLong(&ok) : 0;
        if (ok) {
            prefix = id.left(digits);
            start = n + 1;
            return;
        }
    }
    prefix = id;
    start = 2;
}

// Finds a free ID and takes it at once, so the next call cannot return it again. FTaken keeps, per
// prefix, one range of numbers known to be used, which saves testing them anew for each copy. With
// Button1 to Button3 present, copying Button1 tries 2 and 3, returns Button4 and notes 2 to 4;
// copying Button2 then starts at 3, jumps to 5 and returns Button5.
QString TItemCommands::TFreeIDs::Next(TLangItemKind kind, const QString &id)
{
    QString prefix;
    qint64 start = 2;
    Split(kind, id, prefix, start);
    TRange &taken = FTaken[prefix];
    qint64 n = start;
    if (start >= taken.First && start <= taken.Last)
        n = taken.Last + 1;
    QString candidate;
    for (;; ++n) {
        candidate = prefix + QString::number(n);
        if (!FUsed.Find(candidate))
            break;
    }
    // The range must stay without gaps, because the jump above trusts every number in it to be
    // used. A start inside it or directly after it extends it; any other start replaces it with a
    // new range.
    if (start >= taken.First && start <= taken.Last + 1)
        taken.Last = n;
    else
        taken = TRange{start, n};
    // Only the presence of the ID is asked for in Next, so the handle given here need not lead to
    // a row.
    FUsed.Insert(candidate, TNodeHandle(1), false);
    return candidate;
}

bool TItemCommands::acDuplicateEnabled() const
{
    return FState.vstLangs.SelectedCount() > 0 && !FLink->EditRunning();
}

// Copies the selected rows with new IDs and places each copy below its item. Returns the number of
// copies made, which still includes those an extension deletes in OnDuplicateItem.
int TItemCommands::acDuplicateExecute()
{
    TVirtualTree<TLangItem> &grid = FState.vstLangs;
    const std::vector<TNodeHandle> selected = grid.GetSelectedNodes();
    if (!FState.FireAppEvent(QStringLiteral("OnBeforeDuplicateItems"), QString::number(selected.size())))
        return 0;

    struct TCopy
    {
        TNodeHandle Row;
        QString FromID;
    };
    std::vector<TCopy> copies;
    {
        // Declared before the update guard and so destroyed after it: the cache is emptied once
        // the update has ended.
        TCacheClear cacheClear{FState};
        TVTUpdateGuard update(grid);
        // Collects the IDs after the first event, so changes made by an extension are included.
        TFreeIDs ids(FState);
        // The copies are appended first and then moved, in one stable pass,
        // each right after its item: inserting them one by one in the middle
        // would move the rows below every time.
        const int rowCount = grid.RootNodeCount();
        std::vector<int> placeAfter; // per copy: the index of its item
        copies.reserve(selected.size());
        placeAfter.reserve(selected.size());
        for (TNodeHandle h : selected) {
            const TLangItem *source = FState.Item(h);
            // Skips rows deleted meanwhile, rows without an ID and rows that are not at the top
            // level.
            if (!source || source->ID.isEmpty() || grid.GetParent(h) != NoNode)
                continue;
            const QString newID = ids.Next(source->Kind, source->ID);
            TNodeHandle row;
            TLangItem *copy = grid.AddChild(NoNode, &row);
            // Fetched again because the pointer was taken before the tree grew.
            source = FState.Item(h);
            CopyLangItem(source, copy);
            copy->ID = newID;
            // The copy makes its own links, which count it as one more user
            // of the form and component nodes.
            copy->NavigFormItem = NoNode;
            copy->NavigCompItem = NoNode;
            FState.Navigator().UpdateItemNavigNodes(row);
            copies.push_back({row, source->ID});
            // Copies are only appended so far, so the index of the original is still its place
            // before the pass.
            placeAfter.push_back(grid.IndexOf(h));
        }
        if (!copies.empty()) {
            grid.SortChildren(NoNode, [&](TVTNode *a, TVTNode *b) {
                auto key = [&](TVTNode *n) {
                    const int i = n->Index();
                    // Items get even keys and copies the odd key after their item. For rows A, B,
                    // C and a copy of B, the keys are 0, 2, 4 and 3, which gives A, B, copy, C.
                    return i < rowCount ? qint64(i) * 2 : qint64(placeAfter[size_t(i - rowCount)]) * 2 + 1;
                };
                return key(a) < key(b);
            });
        }
        // Sent once all copies are in place. A handler may delete rows, so each copy is checked
        // just before its event.
        for (const TCopy &c : copies)
            if (grid.IsValid(c.Row))
                FState.FireAppEvent(QStringLiteral("OnDuplicateItem"), c.FromID, c.Row);
    }

    TNodeHandle first;
    for (const TCopy &c : copies)
        if (grid.IsValid(c.Row)) {
            first = c.Row;
            break;
        }
    // No copy was made, so the project stays unmodified and the closing event is not sent.
    if (copies.empty())
        return 0;
    FocusOnlyRow(first);
    ItemsChanged();
    FState.FireAppEvent(QStringLiteral("OnAfterDuplicateItems"), QString::number(copies.size()));
    return int(copies.size());
}

// ---------------------------------------------------------------- delete

int TItemCommands::acDeleteExecute()
{
    TVirtualTree<TLangItem> &grid = FState.vstLangs;
    const std::vector<TNodeHandle> rows = grid.GetSelectedNodes();
    if (rows.empty())
        return 0;
    constexpr size_t MaxListed = 16;
    QString list;
    for (size_t i = 0; i < rows.size() && i < MaxListed; ++i)
        list += FState.Item(rows[i])->ID + QStringLiteral(",\r\n");
    if (rows.size() > MaxListed)
        list += QStringLiteral("... \r\n");
    // Both endings lose three characters: the last ID its comma and line break, the dots their
    // space and line break.
    list.chop(3);
    const QString text = msg_removeitems + QStringLiteral("\r\n\r\n(") + list + u')';
    if (MessageDlgEx(QString(), text, TMsgDlgType::mtConfirmation,
                     MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes)) != mrYes)
        return 0;
    // The extensions are asked only after the user has confirmed.
    if (!FState.FireAppEvent(QStringLiteral("OnBeforeDeleteItems"), QString::number(rows.size())))
        return 0;

    auto visibleSibling = [&](TNodeHandle h, bool next) {
        for (h = next ? grid.GetNextSibling(h) : grid.GetPreviousSibling(h); h;
             h = next ? grid.GetNextSibling(h) : grid.GetPreviousSibling(h))
            if (grid.IsVisible(h))
                return h;
        return NoNode;
    };
    // Chosen while the rows still exist, since a deleted row has no siblings to walk. The next
    // visible row after the last one is preferred, then the nearest visible one before the first;
    // if neither exists, the focus is not set.
    TNodeHandle focusAfter = visibleSibling(rows.back(), true);
    if (!focusAfter)
        focusAfter = visibleSibling(rows.front(), false);

    // Deleted rows are counted by the difference in size. Taking the count after the event keeps
    // rows removed by an extension out of the result.
    const int before = grid.TotalCount();
    {
        TCacheClear cacheClear{FState};
        TVTUpdateGuard update(grid);
        TVTUpdateGuard navig(FState.vstNavig);
        FState.DeleteItemNodes(rows);
    }
    const int deleted = before - grid.TotalCount();

    FocusOnlyRow(focusAfter);
    FState.SetModified(true);
    TVirtualTree<TNavigItem> &navigator = FState.vstNavig;
    // Deleting the items may have removed the focused navigator node as well. The first node then
    // takes the focus, and the link is told.
    if (!navigator.IsValid(navigator.FocusedNode()) && navigator.GetFirst()) {
        const TNodeHandle root = navigator.GetFirst();
        navigator.ClearSelection();
        navigator.SetFocusedNode(root);
        navigator.SetSelected(root, true);
        FLink->NavigatorRootFocused();
    }
    FState.RecountTagUsage();
    FState.Window().ArrangeTipsPanel();
    FState.FireAppEvent(QStringLiteral("OnAfterDeleteItems"), QString::number(deleted));
    return deleted;
}

// ---------------------------------------------------------------- clear values

int TItemCommands::ClearValues(bool fireEvents)
{
    TVirtualTree<TLangItem> &grid = FState.vstLangs;
    const int column = FocusedLangColumn();
    if (!column || grid.SelectedCount() == 0)
        return 0;
    const std::vector<TNodeHandle> rows = grid.GetSelectedNodes();
    if (fireEvents && !FState.FireAppEvent(QStringLiteral("OnBeforeClearValues"), QString::number(rows.size())))
        return 0;

    // The three tags are looked up once, not for each row. A tag that does not exist is NoNode,
    // and its step is skipped.
    const TNodeHandle translate = FState.FindTagNode(TMainState::TagTranslate);
    const TNodeHandle doNotLocalize = FState.FindTagNode(TMainState::TagDoNotLocalize);
    const TNodeHandle autoTranslated = FState.FindTagNode(TMainState::TagAutoTranslated);
    int handled = 0;
    {
        TVTUpdateGuard update(grid);
        for (TNodeHandle h : rows) {
            TLangItem *item = FState.Item(h);
            if (!item || size_t(column) > item->Values.size())
                continue;
            TLangItemTextValue &v = item->Values[size_t(column - 1)];
            v.Text.clear();
            v.LangFile = NoNode;
            // Rows tagged as not to be localized lose their value but are not marked for
            // translation.
            if (translate && !(doNotLocalize && FState.ItemHasTag(item, 0, false, QString(), doNotLocalize)))
                FState.SetItemTag(item, translate, false, column);
            if (autoTranslated)
                FState.SetItemTag(item, autoTranslated, true, column);
            ++handled;
        }
    }
    if (handled == 0)
        return 0;
    grid.Invalidate();
    FState.Window().RepaintGrid();
    ItemsChanged();
    // Clearing can change which rows are visible, so the count of visible and total rows is
    // written anew.
    FLink->SetItemCountText(FormatMessage(
        str_items_count, {QString::number(grid.VisibleCount()), QString::number(grid.TotalCount())}));
    if (fireEvents)
        FState.FireAppEvent(QStringLiteral("OnAfterClearValues"), QString::number(handled));
    return handled;
}
