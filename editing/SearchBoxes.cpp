/*
 * Narrows a tree to typed text and moves one selection through what still shows. Each function
 * picks a node, makes it the sole selected and focused one, and hands it back, or none when there
 * is nothing to go to.
 */
#include "editing/SearchBoxes.h"

namespace {

void SelectOnly(TVirtualTreeBase &tree, TNodeHandle node)
{
    tree.ClearSelection();
    tree.SetSelected(node, true);
    tree.SetFocusedNode(node);
}

} // namespace

TNodeHandle ApplyListSearchText(TVirtualTreeBase &tree, const QString &text, bool alsoHint,
                                const TVTTextFunc &getText, const TVTTextFunc &getHint)
{
    int column = -1, count = 0;
    TNodeHandle node = FindNodeByText(tree, text, column, false, true, alsoHint, count, getText, getHint);
    // An empty text drops the search result, so clearing the box keeps the focused node instead of
    // jumping to the top.
    if (text.isEmpty()) {
        node = tree.FocusedNode();
        if (!tree.IsValid(node))
            node = tree.GetFirst();
    }
    if (node && !tree.IsFullyVisible(node))
        node = NextVisibleNode(tree, NoNode);
    if (node)
        SelectOnly(tree, node);
    return node;
}

TNodeHandle SearchBoxEnter(TVirtualTreeBase &tree, const QString &text)
{
    if (text.isEmpty())
        return NoNode;
    const TNodeHandle focused = tree.FocusedNode();
    TNodeHandle next = NextVisibleNode(tree, tree.IsValid(focused) ? focused : NoNode);
    if (!next) {
        // Past the last match the step wraps to the top. If that is the focused node again, it is
        // the only one showing.
        next = NextVisibleNode(tree, NoNode);
        if (next == focused)
            return NoNode;
    }
    if (next)
        SelectOnly(tree, next);
    return next;
}

TNodeHandle FocusFirstUnchecked(TVirtualTreeBase &tree)
{
    for (TVTNode *n = tree.FirstNode(); n; n = tree.NextNode(n)) {
        if (n->CheckState() == TCheckState::csCheckedNormal)
            continue;
        const TNodeHandle h = n->Handle();
        // A node under a hidden or collapsed parent stays out of sight, so the whole chain of
        // ancestors is opened.
        for (TNodeHandle p = tree.GetParent(h); p; p = tree.GetParent(p)) {
            tree.SetVisible(p, true);
            tree.SetExpanded(p, true);
        }
        tree.SetVisible(h, true);
        tree.SetDisabled(h, false);
        SelectOnly(tree, h);
        return h;
    }
    return NoNode;
}
