#pragma once
// The search boxes of the side lists (projects, language files, source
// files, tags, navigator): each filters its own tree by text; Enter steps
// through the matches, Esc empties the box.
#include "platform/vtree/VTreeUtils.h"

// Filters the tree by text (substring over the visible columns, other
// nodes hidden and disabled; hints too with alsoHint), then selects and
// focuses the first match, or with an empty text the focused node, or the
// first node; a hidden result gives way to the first visible node.
// Returns the node focused (to be scrolled to; centred for an empty text).
TNodeHandle ApplyListSearchText(TVirtualTreeBase &tree, const QString &text, bool alsoHint,
                                const TVTTextFunc &getText, const TVTTextFunc &getHint = {});

// Enter in a box with text: the next visible node after the focused one
// (from the top when there is none, unless that is the focused node
// itself) is selected and focused. None: the tree is to get the focus.
TNodeHandle SearchBoxEnter(TVirtualTreeBase &tree, const QString &text);

// The filter menu's jump to a check list: the first unchecked entry is
// made visible and enabled, selected and focused (none when all are
// checked).
TNodeHandle FocusFirstUnchecked(TVirtualTreeBase &tree);
