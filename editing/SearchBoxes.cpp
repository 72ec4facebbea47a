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
        next = NextVisibleNode(tree, NoNode);
        if (next == focused)
            return NoNode;
    }
    if (next)
        SelectOnly(tree, next);
    return next;
}
