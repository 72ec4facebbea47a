/*
 * Helpers that walk a virtual tree to set or count check states, step through displayed nodes and
 * filter nodes by text. Functions that change the tree hold an update guard for the whole walk.
 * The onlyVisible options test a node's own flag, so a node under a collapsed or hidden parent
 * still counts, while NextVisibleNode also requires visible, expanded ancestors.
 */
#include "platform/vtree/VTreeUtils.h"

namespace {

bool Shown(const TVirtualTreeBase &tree, TVTNode *n)
{
    if (!n->IsVisible())
        return false;
    // The climb stops below the tree's internal root, whose own flags do not matter here.
    for (TVTNode *p = n->Parent(); p && p != tree.RootNode(); p = p->Parent())
        if (!p->IsVisible() || !p->IsExpanded())
            return false;
    return true;
}

} // namespace

void SetCheckStateAll(TVirtualTreeBase &tree, TCheckState state, bool onlyVisible)
{
    TVTUpdateGuard guard(tree);
    tree.ForEachNode([&](TVTNode *n) {
        if (!onlyVisible || n->IsVisible())
            tree.SetCheckState(n->Handle(), state);
    });
}

void InvertCheckStateAll(TVirtualTreeBase &tree, bool onlyVisible)
{
    TVTUpdateGuard guard(tree);
    tree.ForEachNode([&](TVTNode *n) {
        // Every state other than csCheckedNormal becomes checked, so inverting twice does not
        // bring back a mixed state.
        if (!onlyVisible || n->IsVisible())
            tree.SetCheckState(n->Handle(), n->CheckState() == TCheckState::csCheckedNormal
                                                ? TCheckState::csUncheckedNormal
                                                : TCheckState::csCheckedNormal);
    });
}

void SetAllNodesVisible(TVirtualTreeBase &tree, bool visible, bool disabled)
{
    TVTUpdateGuard guard(tree);
    tree.ForEachNode([&](TVTNode *n) {
        tree.SetVisible(n->Handle(), visible);
        tree.SetDisabled(n->Handle(), disabled);
    });
}

int CountCheckState(const TVirtualTreeBase &tree, TCheckState state, bool onlyVisible, bool leavesOnly)
{
    int count = 0;
    tree.ForEachNode([&](TVTNode *n) {
        if (onlyVisible && !n->IsVisible())
            return;
        if (leavesOnly && n->ChildCount() > 0)
            return;
        if (n->CheckState() == state)
            ++count;
    });
    return count;
}

bool HasCheckState(const TVirtualTreeBase &tree, TCheckState state, bool onlyVisible)
{
    // A plain loop instead of ForEachNode, so that the search ends at the first match.
    for (TVTNode *n = tree.FirstNode(); n; n = tree.NextNode(n))
        if ((!onlyVisible || n->IsVisible()) && n->CheckState() == state)
            return true;
    return false;
}

TNodeHandle NextVisibleNode(const TVirtualTreeBase &tree, TNodeHandle node)
{
    TVTNode *n;
    // An empty handle starts at the first node, which may itself be returned; a given node is
    // excluded. A handle that no longer resolves gives NoNode instead of starting over.
    if (node) {
        n = tree.Node(node);
        if (!n)
            return NoNode;
        n = tree.NextNode(n);
    } else
        n = tree.FirstNode();
    for (; n; n = tree.NextNode(n))
        if (Shown(tree, n) && !n->IsDisabled())
            return n->Handle();
    return NoNode;
}

// Filters the tree to nodes containing the text, ignoring case, and returns the first hit in
// traversal order with its column. An empty text shows all nodes again and sets count to -1, which
// tells it apart from a search with 0 hits.
TNodeHandle FindNodeByText(TVirtualTreeBase &tree, const QString &text, int &column, bool mainColumnOnly,
                           bool disableOthers, bool alsoHint, int &count, const TVTTextFunc &getText,
                           const TVTTextFunc &getHint)
{
    column = -1;
    count = 0;
    const QString search = text.toLower();
    const TVTHeader &header = tree.Header();
    const int mainColumn = header.MainColumn;
    const bool mainUsable = mainColumn >= 0 && mainColumn < header.Count() && header.Column(mainColumn).Visible;

    TVTUpdateGuard guard(tree);
    if (search.isEmpty()) {
        tree.ForEachNode([&](TVTNode *n) {
            tree.SetVisible(n->Handle(), true);
            if (disableOthers)
                tree.SetDisabled(n->Handle(), false);
        });
        tree.SetRootDummy(0);
        count = -1;
        return NoNode;
    }

    tree.SetRootDummy(1);
    tree.ForEachNode([&](TVTNode *n) {
        tree.SetVisible(n->Handle(), false);
        if (disableOthers)
            tree.SetDisabled(n->Handle(), true);
    });

    auto matches = [&](TVTNode *n, int col) {
        if (getText && getText(n, col).toLower().contains(search))
            return true;
        return alsoHint && getHint && getHint(n, col).toLower().contains(search);
    };

    // A tree without header columns is asked for column -1. If only the main column is wanted but
    // it is hidden or invalid, the list stays empty and nothing matches.
    std::vector<int> columns;
    if (header.Count() > 0) {
        if (mainColumnOnly) {
            if (mainUsable)
                columns.push_back(mainColumn);
        } else
            for (int c : header.ColumnsInPositionOrder())
                if (header.Column(c).Visible)
                    columns.push_back(c);
    } else
        columns.push_back(-1);

    TNodeHandle first;
    for (TVTNode *n = tree.FirstNode(); n; n = tree.NextNode(n)) {
        // The marker for no hit is -2, because -1 is a real column value in a tree without header
        // columns.
        int hit = -2;
        for (int c : columns)
            if (matches(n, c)) {
                hit = c;
                break;
            }
        if (hit == -2)
            continue;
        tree.SetVisible(n->Handle(), true);
        if (disableOthers)
            tree.SetDisabled(n->Handle(), false);
        ++count;
        // Ancestors are shown and expanded but not counted, and with disableOthers they stay
        // disabled unless they match themselves.
        for (TVTNode *a = n->Parent(); a && a != tree.RootNode(); a = a->Parent()) {
            const bool wasVisible = a->IsVisible();
            if (!wasVisible)
                tree.SetVisible(a->Handle(), true);
            if (!a->IsExpanded())
                tree.SetExpanded(a->Handle(), true);
            // All nodes start hidden, so a visible ancestor has already had its own ancestors
            // opened and the climb can end. The test comes after the expansion because an ancestor
            // that was itself a hit may still be collapsed.
            if (wasVisible)
                break;
        }
        if (!first) {
            first = n->Handle();
            column = hit;
        }
    }
    return first;
}
