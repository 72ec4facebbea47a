#pragma once
// Operations over all nodes of a virtual tree and the text filter of the
// side lists. "OnlyVisible" limits an operation to nodes whose visible
// flag is set.
#include "platform/vtree/VirtualTree.h"

#include <functional>

// Text (or hint) of a node in a column; column -1 for a tree without
// header columns.
using TVTTextFunc = std::function<QString(TVTNode *node, int column)>;

void SetCheckStateAll(TVirtualTreeBase &tree, TCheckState state, bool onlyVisible);
// Checked nodes become unchecked, all others checked.
void InvertCheckStateAll(TVirtualTreeBase &tree, bool onlyVisible);
void SetAllNodesVisible(TVirtualTreeBase &tree, bool visible, bool disabled);
int CountCheckState(const TVirtualTreeBase &tree, TCheckState state, bool onlyVisible, bool leavesOnly);
bool HasCheckState(const TVirtualTreeBase &tree, TCheckState state, bool onlyVisible);
// The next node after node (the first when none) that is shown (visible,
// every ancestor visible and expanded) and not disabled; none at the end.
TNodeHandle NextVisibleNode(const TVirtualTreeBase &tree, TNodeHandle node);

// Shows only the nodes whose text (or, with alsoHint, hint) contains text,
// ignoring case, together with their ancestors (expanded). An empty text
// shows every node again and gives count -1. Returns the first match;
// column receives the column it matched in (-1 without columns). The
// tree's root mark is 1 while a filter is applied, 0 after it is cleared.
TNodeHandle FindNodeByText(TVirtualTreeBase &tree, const QString &text, int &column, bool mainColumnOnly,
                           bool disableOthers, bool alsoHint, int &count, const TVTTextFunc &getText,
                           const TVTTextFunc &getHint = {});
