/*
 * Turns ini keys such as "1.0" into nodes of state.vstProjects and back, and edits that tree in
 * between. A node's place among its siblings makes its key, so loading and saving recurse with the
 * key so far as prefix, and moving a node is enough to change what the next save writes. The edit
 * functions start from the focused or selected node, work out a parent and an index, and end a
 * successful add, move or removal with FocusOnly, so that the next command starts from the node
 * just handled. An empty FileName is what marks a folder, so a project node needs its FileName as
 * soon as it is created.
 */
#include "core/ProjectsList.h"

#include "core/LangConsts.h"
#include "core/LangFileList.h"
#include "core/MainState.h"
#include "core/Settings.h"
#include "core/UserPrompts.h"
#include "util/IniFiles.h"

#include <QFileInfo>

using namespace settingsfile;

namespace {

// The top level has no prefix, so index 1 gives "1"; below it, prefix "1" and index 0 give "1.0".
// Loading and saving both build their keys here, so a change of form makes lists saved earlier
// unreadable.
QString KeyOf(const QString &prefix, int index)
{
    return prefix.isEmpty() ? QString::number(index) : prefix + u'.' + QString::number(index);
}

// A row is shown when it and its ancestors are visible and the ancestors
// expanded.
bool IsShownRow(const TMainState &s, TNodeHandle h)
{
    const TVTNode *n = s.vstProjects.Node(h);
    if (!n || !n->IsVisible())
        return false;
    // The climb stops at the tree's own root node, which is no row and must not decide whether its
    // children show.
    for (const TVTNode *p = n->Parent(); p && p != s.vstProjects.RootNode(); p = p->Parent())
        if (!p->IsVisible() || !p->IsExpanded())
            return false;
    return true;
}

// The next node in tree order after h's subtree.
TNodeHandle NextAfterSubtree(const TMainState &s, TNodeHandle h)
{
    // Tries h's own next sibling first, then that of each ancestor. With folder F holding A and B,
    // followed by G, the search from B finds no sibling, climbs to F and returns G; from G it runs
    // out of parents.
    for (TNodeHandle n = h; n; n = s.vstProjects.GetParent(n))
        if (TNodeHandle next = s.vstProjects.GetNextSibling(n))
            return next;
    return NoNode;
}

TNodeHandle NextShownRow(const TMainState &s, TNodeHandle h, bool skipChildren)
{
    // skipChildren is for a caller about to move h: without it the next row could lie inside h's
    // own subtree.
    TNodeHandle n = skipChildren ? NextAfterSubtree(s, h) : s.vstProjects.GetNext(h);
    while (n && !IsShownRow(s, n))
        n = s.vstProjects.GetNext(n);
    return n;
}

TNodeHandle PreviousShownRow(const TMainState &s, TNodeHandle h)
{
    TNodeHandle n = s.vstProjects.GetPrevious(h);
    while (n && !IsShownRow(s, n))
        n = s.vstProjects.GetPrevious(n);
    return n;
}

bool IsSameOrBelow(const TMainState &s, TNodeHandle node, TNodeHandle ancestor)
{
    // The climb starts at node itself, so a node counts as below itself; NoNode gives false at
    // once.
    for (TNodeHandle n = node; n; n = s.vstProjects.GetParent(n))
        if (n == ancestor)
            return true;
    return false;
}

// Moves node right before (after) target.
bool MoveBeside(TMainState &s, TNodeHandle node, TNodeHandle target, bool after)
{
    if (node == target)
        return false;
    // The new parent is target's, so the same call also carries a node from one folder to another.
    const TNodeHandle parent = s.vstProjects.GetParent(target);
    // MoveNode gets the index that holds once node has left its old place. With siblings A, B, C,
    // D, putting A after C gives 2 + 1 = 3, less 1 for A itself: index 2 and the order B, C, A, D.
    // Putting D before B needs no correction: index 1 gives A, D, B, C.
    int index = s.vstProjects.IndexOf(target) + (after ? 1 : 0);
    if (s.vstProjects.GetParent(node) == parent && s.vstProjects.IndexOf(node) < s.vstProjects.IndexOf(target))
        --index; // the node leaves the place before target
    return s.vstProjects.MoveNode(node, parent, index);
}

TNodeHandle FirstSelected(const TMainState &s)
{
    // The focus used as fallback may be NoNode too, so callers test the result with IsValid.
    const std::vector<TNodeHandle> sel = s.vstProjects.GetSelectedNodes();
    return sel.empty() ? s.vstProjects.FocusedNode() : sel.front();
}

void FocusOnly(TMainState &s, TNodeHandle h)
{
    // NoNode is allowed and leaves neither focus nor selection, as after loading an empty list.
    s.vstProjects.ClearSelection();
    s.vstProjects.SetFocusedNode(h);
    if (h)
        s.vstProjects.SetSelected(h, true);
}

// Makes h shown: visible with every ancestor visible and expanded.
void MakeShown(TMainState &s, TNodeHandle h)
{
    s.vstProjects.SetVisible(h, true);
    // Expanding the parent alone would not do: IsShownRow asks the same of each ancestor up to the
    // top.
    for (TNodeHandle p = s.vstProjects.GetParent(h); p; p = s.vstProjects.GetParent(p)) {
        s.vstProjects.SetVisible(p, true);
        s.vstProjects.SetExpanded(p, true);
    }
}

} // namespace

// ---------------------------------------------------------------- settings

void LoadProjectsTree(TMainState &state, const TMemIniFile &ini, const QString &prefix, TNodeHandle parent)
{
    // Folders nest at most this deep; deeper entries of a hand-edited file
    // are not read.
    constexpr int kMaxDepth = 64;
    // The dots in prefix measure the depth: "0.3.1" has two. Each level below the first adds one,
    // so this also bounds the recursion.
    if (prefix.count(u'.') >= kMaxDepth)
        return;
    for (int n = 0;; ++n) {
        const QString key = KeyOf(prefix, n);
        // The first missing or blank value ends this level: keys "0", "1" and "3" yield two
        // entries, and "3" is not reached.
        const QString value = ini.ReadString(kProjects, key).trimmed();
        if (value.isEmpty())
            break;
        // Backslashes become slashes so that the suffix is sought in the last path part alone,
        // also on systems where a backslash is an ordinary character. There "dir.x\name" would
        // otherwise have the suffix "x\name" and pass for a file.
        if (!QFileInfo(QString(value).replace(u'\\', u'/')).suffix().isEmpty()) {
            const QString file = SettingsAbsolutePath(value);
            if (!QFileInfo(file).isFile() || FindProjectNode(state, file))
                continue; // gone (or listed twice): dropped, numbering goes on
            TProjectInfo *p = state.vstProjects.AddChild(parent);
            p->Title = QFileInfo(file).completeBaseName();
            p->FileName = file;
            p->ImageIndex = kProjectFileImage;
            continue;
        }
        TNodeHandle folder;
        TProjectInfo *p = state.vstProjects.AddChild(parent, &folder);
        p->Title = value;
        p->ImageIndex = kProjectFolderImage;
        // The folder's own key becomes the prefix of its children, so the entries of folder "1"
        // are looked up as "1.0", "1.1" and so on.
        LoadProjectsTree(state, ini, key, folder);
        if (ini.ValueExists(kExpndProjects, key))
            state.vstProjects.SetExpanded(folder, true);
    }
}

void LoadProjectsList(TMainState &state, const TMemIniFile &ini)
{
    {
        TVTUpdateGuard guard(state.vstProjects);
        // Clearing has to come before loading, or the duplicate test would find the old entries
        // and drop the same files from the new list.
        state.vstProjects.Clear();
        LoadProjectsTree(state, ini, QString(), NoNode);
        state.vstProjects.ForEachNode([&](TVTNode *n) {
            state.vstProjects.SetVisible(n->Handle(), true);
            state.vstProjects.SetDisabled(n->Handle(), false);
        });
    }
    FocusOnly(state, state.vstProjects.GetFirst());
}

void SaveProjectsTree(const TMainState &state, TMemIniFile &ini, const QString &prefix, TNodeHandle parent)
{
    // NoNode means the top level, whose entries are the children of the tree's root node.
    const TVTNode *p = parent ? state.vstProjects.Node(parent) : state.vstProjects.RootNode();
    if (!p)
        return;
    for (const TVTNode *n : p->Children()) {
        // Index() counts siblings without gaps, which the loader depends on, as it stops at the
        // first missing key. If "1" was dropped while loading, the former "2" is now saved as "1".
        const QString key = KeyOf(prefix, n->Index());
        const TProjectInfo &info = TVirtualTree<TProjectInfo>::DataOf(const_cast<TVTNode *>(n));
        // A project is stored by its path alone, since loading derives the title from the file
        // name again.
        ini.AppendValue(kProjects, key, info.FileName.isEmpty() ? info.Title : SettingsRelativePath(info.FileName));
        if (n->IsExpanded())
            ini.AppendValue(kExpndProjects, key, QStringLiteral("1"));
        SaveProjectsTree(state, ini, key, n->Handle());
    }
}

void SaveProjectsList(const TMainState &state, TMemIniFile &ini)
{
    // The tree is appended key by key, so both sections are emptied first; otherwise keys of
    // removed entries would survive and be loaded again.
    ini.EraseSection(kExpndProjects);
    ini.EraseSection(kProjects);
    SaveProjectsTree(state, ini, QString(), NoNode);
}

// ---------------------------------------------------------------- entries

bool IsProjectFolder(const TMainState &state, TNodeHandle node)
{
    // Without data both this and IsProjectEntry are false, so callers have a third case to handle
    // besides folder and project.
    const TProjectInfo *p = state.vstProjects.Data(node);
    return p && p->FileName.isEmpty();
}

bool IsProjectEntry(const TMainState &state, TNodeHandle node)
{
    const TProjectInfo *p = state.vstProjects.Data(node);
    return p && !p->FileName.isEmpty();
}

TNodeHandle AddProjectFiles(TMainState &state, const QStringList &files)
{
    const TNodeHandle focused = state.vstProjects.FocusedNode();
    TNodeHandle parent = NoNode;
    // Without a focused entry the files go behind the last top-level one.
    int index = state.vstProjects.RootNodeCount();
    if (IsProjectFolder(state, focused)) {
        parent = focused;
        index = state.vstProjects.ChildCount(focused);
    } else if (IsProjectEntry(state, focused)) {
        parent = state.vstProjects.GetParent(focused);
        index = state.vstProjects.IndexOf(focused) + 1;
    }
    TNodeHandle first;
    {
        TVTUpdateGuard guard(state.vstProjects);
        for (const QString &f : files) {
            if (f.trimmed().isEmpty())
                continue;
            const QString file = QFileInfo(f).absoluteFilePath();
            // A file already listed keeps its place and uses up no index. With the focus on a
            // project at index 2 and files A, B, C of which B is listed in another folder, A goes
            // to 3 and C to 4.
            TNodeHandle entry = FindProjectNode(state, file);
            if (!entry) {
                entry = state.vstProjects.InsertNodeAt(parent, index++);
                TProjectInfo *p = state.vstProjects.Data(entry);
                p->Title = QFileInfo(file).completeBaseName();
                p->FileName = file;
                p->ImageIndex = kProjectFileImage;
            }
            // Taken from the first name that is not blank, new or found, so adding only known
            // files still moves the focus.
            if (!first)
                first = entry;
        }
        if (first)
            MakeShown(state, first);
    }
    if (first)
        FocusOnly(state, first);
    return first;
}

TNodeHandle AddProjectFolder(TMainState &state, const QString &title)
{
    const TNodeHandle focused = state.vstProjects.FocusedNode();
    TNodeHandle folder;
    {
        TVTUpdateGuard guard(state.vstProjects);
        if (IsProjectFolder(state, focused))
            folder = state.vstProjects.AddChildNode(focused);
        else if (IsProjectEntry(state, focused))
            folder = state.vstProjects.InsertNodeAt(state.vstProjects.GetParent(focused),
                                                    state.vstProjects.IndexOf(focused) + 1);
        else
            folder = state.vstProjects.AddChildNode(NoNode);
        // FileName is left unset, which is what makes the node a folder.
        TProjectInfo *p = state.vstProjects.Data(folder);
        p->Title = title;
        p->ImageIndex = kProjectFolderImage;
        MakeShown(state, folder);
    }
    FocusOnly(state, folder);
    return folder;
}

bool RenameProjectFolder(TMainState &state, TNodeHandle node, const QString &text)
{
    TProjectInfo *p = state.vstProjects.Data(node);
    // A project is refused because its title comes from its file name, so a new one would be lost
    // on the next load.
    if (!p || !p->FileName.isEmpty() || text.trimmed().isEmpty())
        return false;
    p->Title = text;
    // The title was written straight into the node's data, so the row has to be redrawn by an
    // explicit call.
    state.vstProjects.InvalidateNode(node);
    return true;
}

QString ProjectEntriesList(const TMainState &state, const std::vector<TNodeHandle> &nodes)
{
    QString list;
    int shown = 0;
    for (TNodeHandle h : nodes) {
        const TProjectInfo *p = state.vstProjects.Data(h);
        if (!p)
            continue;
        // Reached only if a 17th entry with data follows, so exactly 16 titles end without the
        // dots.
        if (shown == 16) {
            list += QStringLiteral("... \n");
            break;
        }
        list += p->Title + QStringLiteral(",\n");
        ++shown;
    }
    // Cuts the comma and break after the last title, or just the break after the dots.
    if (list.endsWith(QStringLiteral(",\n")))
        list.chop(2);
    else if (list.endsWith(u'\n'))
        list.chop(1);
    return list;
}

bool DeleteSelectedProjects(TMainState &state)
{
    std::vector<TNodeHandle> selected = state.vstProjects.GetSelectedNodes();
    if (selected.empty() && state.vstProjects.FocusedNode())
        selected.push_back(state.vstProjects.FocusedNode());
    if (selected.empty())
        return false;
    const QString text = msg_removeitems + QStringLiteral("\n\n(") + ProjectEntriesList(state, selected) + u')';
    if (MessageDlgEx(QString(), text, TMsgDlgType::mtConfirmation,
                     MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes)) != mrYes)
        return false;
    // The entry after the last selected one, else before the first, else
    // the first one's parent.
    auto selectedOrBelow = [&](TNodeHandle n) {
        for (TNodeHandle s : selected)
            if (IsSameOrBelow(state, n, s))
                return true;
        return false;
    };
    // The new focus is chosen before the removal, while the neighbours can still be asked for. If
    // folder F and its child X are both selected, X's next sibling Y goes with F, so the search
    // moves on until it has left F.
    TNodeHandle next = NextAfterSubtree(state, selected.back());
    while (next && selectedOrBelow(next))
        next = NextAfterSubtree(state, next);
    if (!next) {
        next = state.vstProjects.GetPrevious(selected.front());
        while (next && selectedOrBelow(next))
            next = state.vstProjects.GetPrevious(next);
        if (!next)
            next = state.vstProjects.GetParent(selected.front());
    }
    state.vstProjects.DeleteNodes(selected);
    // The parent taken as last resort was not held against the selection, so it may be gone by
    // now; NoNode then clears the focus.
    if (!state.vstProjects.IsValid(next))
        next = NoNode;
    FocusOnly(state, next);
    return true;
}

bool MoveProjectEntry(TMainState &state, TProjectMove move)
{
    const TNodeHandle node = FirstSelected(state);
    if (!state.vstProjects.IsValid(node))
        return false;
    bool moved = false;
    switch (move) {
    case TProjectMove::Up:
        // The target is the row above on screen, not the sibling above. For the first child of a
        // folder that is the folder itself, so the entry leaves it and lands before it. Right
        // below an expanded folder with shown children it is the last row inside, and the entry
        // moves in before that one.
        if (TNodeHandle prev = PreviousShownRow(state, node))
            moved = MoveBeside(state, node, prev, false);
        break;
    case TProjectMove::Down:
        if (TNodeHandle next = NextShownRow(state, node, true)) {
            // The place right under an expanded folder's row belongs to its first child, so the
            // entry goes in at index 0. After a project or a collapsed folder it becomes the next
            // sibling instead.
            if (IsProjectFolder(state, next) && state.vstProjects.IsExpanded(next))
                moved = state.vstProjects.MoveNode(node, next, 0);
            else
                moved = MoveBeside(state, node, next, true);
        }
        break;
    case TProjectMove::Left:
        if (TNodeHandle parent = state.vstProjects.GetParent(node))
            moved = MoveBeside(state, node, parent, true);
        break;
    case TProjectMove::Right:
        // Only a folder directly before the entry on its own level can take it in, as its last
        // child.
        if (TNodeHandle prev = state.vstProjects.GetPreviousSibling(node); IsProjectFolder(state, prev))
            moved = state.vstProjects.MoveNode(node, prev, state.vstProjects.ChildCount(prev));
        break;
    }
    // The entry may now lie in a collapsed folder, as after Right, so its ancestors are expanded
    // before it gets the focus.
    if (moved) {
        MakeShown(state, node);
        FocusOnly(state, node);
    }
    return moved;
}

bool DropProjectEntry(TMainState &state, TNodeHandle target, TProjectDrop where, QString *reason)
{
    const TNodeHandle node = FirstSelected(state);
    auto refuse = [&](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!state.vstProjects.IsValid(node))
        return refuse(QStringLiteral("nothing is selected"));
    // A drop on empty space, or on a target that no longer exists, sends the entry to the end of
    // the top level.
    if (where == TProjectDrop::Nowhere || !state.vstProjects.IsValid(target)) {
        if (!state.vstProjects.MoveNode(node, NoNode, state.vstProjects.RootNodeCount()))
            return refuse(QStringLiteral("the entry cannot move there"));
    } else if (IsSameOrBelow(state, target, node)) {
        // Settled before the remaining cases, since a folder moved into its own subtree would
        // become its own ancestor. A drop on the entry itself ends here too, for Above and Below
        // as well as Onto.
        return refuse(QStringLiteral("an entry cannot move into itself"));
    } else if (where == TProjectDrop::Onto) {
        if (!IsProjectFolder(state, target))
            return refuse(QStringLiteral("a project entry cannot hold other entries"));
        state.vstProjects.MoveNode(node, target, state.vstProjects.ChildCount(target));
        state.vstProjects.SetExpanded(target, true);
    } else if (!MoveBeside(state, node, target, where == TProjectDrop::Below)) {
        return refuse(QStringLiteral("the entry cannot move there"));
    }
    MakeShown(state, node);
    FocusOnly(state, node);
    return true;
}
