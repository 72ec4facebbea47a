// The navigator's tree, the links of the property items and the display
// of its nodes.
#include "editing/Navigator.h"

#include "core/LangConsts.h"

#include <algorithm>

namespace {

using TNavigTree = TVirtualTree<TNavigItem>;

inline const TNavigItem &Rec(TVTNode *n)
{
    return TNavigTree::DataOf(n);
}

// Form and component parts of a property ID (views into id).
void SplitPropertyID(QStringView id, QStringView &form, QStringView &component)
{
    // The form is the text before the first dot and the component the text up to the second.
    // "Form1.Button1.Caption" gives Form1 and Button1, "Form1.Caption" gives Form1 and Caption,
    // and "Form1" gives an empty component. The results point into id, which must outlive them.
    const qsizetype dot = id.indexOf(u'.');
    if (dot < 0) {
        form = id;
        component = {};
        return;
    }
    form = id.left(dot);
    const QStringView rest = id.mid(dot + 1);
    const qsizetype dot2 = rest.indexOf(u'.');
    component = dot2 < 0 ? rest : rest.left(dot2);
}

// Kind, then user nodes by label and other nodes by FormID and CompID.
bool RecordLess(const TNavigItem &x, const TNavigItem &y)
{
    if (x.Kind != y.Kind)
        return x.Kind < y.Kind;
    if (x.Kind == nikUser)
        return CompareNames(x.CompID, y.CompID) < 0;
    const int c = CompareNames(x.FormID, y.FormID);
    return c != 0 ? c < 0 : CompareNames(x.CompID, y.CompID) < 0;
}

QString PlatformText()
{
    const size_t p = std::min<size_t>(CurrentProject.APlatform, PlatformNames.size() - 1);
    return QString(str_navigitem_vcl).replace(QStringLiteral("%s"), QString::fromLatin1(PlatformNames[p]));
}

} // namespace

TNavigator::TNavigator(TMainState &state) : S(state)
{
    S.SetNavigatorLink(this);
}

TNavigator::~TNavigator()
{
    S.SetNavigatorLink(nullptr);
}

void TNavigator::SetView(IEditingView *view)
{
    FView = view ? view : &FNoView;
}

// ---------------------------------------------------------------- shape

void TNavigator::ResetNavigator()
{
    TVTUpdateGuard update(S.vstNavig);
    S.vstNavig.Clear();
    // Both lookups map names to handles of the nodes just removed, so they are emptied together
    // with the tree. Property rows are linked again by AttachAllItems, not here.
    FForms.clear();
    FComponents.clear();
    TNodeHandle root;
    S.vstNavig.AddChild(NoNode, &root)->Kind = nikAll;
    S.vstNavig.AddChild(root)->Kind = nikConstants;
    S.vstNavig.AddChild(root)->Kind = nikProps;
    S.vstNavig.AddChild(root)->Kind = nikMessages;
    S.vstNavig.SetExpanded(root, true);
    // User nodes hang below the root and the three kind nodes, so those must exist first; a list
    // whose parent isn't found is skipped.
    LoadUserNavigatorNodes();
    // The kind nodes were added in a fixed order, so this sort is what puts them in NodeLess
    // order, which the binary search in AddSorted relies on later.
    S.vstNavig.SortChildren(NoNode, NodeLess, true);
    S.vstNavig.ClearSelection();
    S.vstNavig.SetFocusedNode(root);
    S.vstNavig.SetSelected(root, true);
}

// Links only the property items; constants and messages have no nodes of their own.
// UpdateItemNavigNodes releases old links before it counts, so running this again doesn't count a
// row twice.
void TNavigator::AttachAllItems()
{
    TVTUpdateGuard update(S.vstNavig);
    for (TVTNode *n : S.vstLangs.RootNode()->Children())
        if (TVirtualTree<TLangItem>::DataOf(n).Kind == likProperty)
            UpdateItemNavigNodes(n->Handle());
}

void TNavigator::LoadUserNavigatorNodes()
{
    TVTUpdateGuard update(S.vstNavig);
    std::vector<TNodeHandle> users;
    // The handles are collected first and deleted after the walk, so the tree doesn't change while
    // it is being iterated.
    S.vstNavig.ForEach([&](TVTNode *n, TNavigItem &r) {
        if (r.Kind == nikUser)
            users.push_back(n->Handle());
    });
    S.vstNavig.DeleteNodes(users);
    const std::pair<const TStringList *, TNavigItemKind> lists[] = {
        {&NavigPropertyMasks, nikProps},
        {&NavigConstantMasks, nikConstants},
        {&NavigMessageMasks, nikMessages},
        {&NavigAllMasks, nikAll},
    };
    for (const auto &[list, kind] : lists) {
        const TNodeHandle parent = FindNavigNodeByKind(kind);
        if (!parent)
            continue;
        for (int i = 0; i < list->Count(); ++i) {
            // A line holds label=mask: the name goes into CompID as the label and the value into
            // FormID as the mask. "Buttons=btn*" gives the label Buttons and the mask btn*.
            TNavigItem r;
            r.Kind = nikUser;
            r.FormID = list->ValueFromIndex(i);
            r.CompID = list->Names(i);
            AddSorted(parent, r);
        }
    }
}

TNodeHandle TNavigator::AddSorted(TNodeHandle parent, const TNavigItem &record)
{
    // The children stay in NodeLess order: the new node goes after every
    // sibling that does not sort after it.
    TVTNode *p = parent ? S.vstNavig.Node(parent) : S.vstNavig.RootNode();
    const std::vector<TVTNode *> &children = p->Children();
    const auto at = std::upper_bound(children.begin(), children.end(), &record,
                                     [](const TNavigItem *r, TVTNode *n) { return RecordLess(*r, Rec(n)); });
    // The distance from the first child is the insert position: with children A and C, a new B
    // gets 1. The children must already be sorted, as the search is binary.
    const TNodeHandle h = S.vstNavig.InsertNodeAt(parent, int(at - children.begin()));
    *S.vstNavig.Data(h) = record;
    return h;
}

bool TNavigator::NodeLess(TVTNode *a, TVTNode *b)
{
    return RecordLess(Rec(a), Rec(b));
}

void TNavigator::SortChildrenOf(TNodeHandle parent)
{
    S.vstNavig.SortChildren(parent, NodeLess, false);
}

// Removes the lookup entries before the node, because the record and the parent can only be read
// while the node exists. A name's entry is erased only if it still points to this node, so a newer
// node of the same name stays findable. Deleting a form also drops the whole component lookup kept
// for it.
void TNavigator::DeleteNavigNode(TNodeHandle node)
{
    const TNavigItem *r = S.vstNavig.Data(node);
    if (!r)
        return;
    if (r->Kind == nikForm) {
        FComponents.erase(node.Value);
        if (auto it = FForms.find(QStringView(r->FormID)); it != FForms.end() && it->second == node)
            FForms.erase(it);
    } else if (r->Kind == nikComponent) {
        const TNodeHandle form = S.vstNavig.GetParent(node);
        if (auto f = FComponents.find(form.Value); f != FComponents.end())
            if (auto it = f->second.find(QStringView(r->CompID)); it != f->second.end() && it->second == node)
                f->second.erase(it);
    }
    S.vstNavig.DeleteNode(node);
}

// ---------------------------------------------------------------- links

void TNavigator::ReleaseItemNavigNodes(TNodeHandle row)
{
    TLangItem *item = S.Item(row);
    if (!item)
        return;
    // The component is released before its form, because losing its last row deletes the form node
    // and with it the components below. Count is the number of rows linked to a node: from 2 it
    // falls to 1 and the node stays, from 1 it falls to 0 and the node is deleted.
    for (TNodeHandle *link : {&item->NavigCompItem, &item->NavigFormItem}) {
        if (TNavigItem *r = S.vstNavig.Data(*link)) {
            if (--r->Count <= 0)
                DeleteNavigNode(*link);
        }
        *link = NoNode;
    }
}

// Moves a row's links to the nodes its current ID asks for: the old links go first, then form and
// component are found or created and their counts raised. A row that isn't a property ends up with
// no links.
void TNavigator::UpdateItemNavigNodes(TNodeHandle row)
{
    ReleaseItemNavigNodes(row);
    TLangItem *item = S.Item(row);
    if (!item || item->Kind != likProperty)
        return;
    const TNodeHandle props = PropsNode();
    if (!props)
        return;
    QStringView form, component;
    SplitPropertyID(item->ID, form, component);

    TNodeHandle formNode = FindNavigForm(form);
    if (formNode) {
        ++S.vstNavig.Data(formNode)->Count;
    } else {
        TNavigItem r;
        r.Kind = nikForm;
        r.FormID = form.toString();
        r.Count = 1;
        formNode = AddSorted(props, r);
        FForms[r.FormID] = formNode;
        S.vstNavig.SetExpanded(props, true);
    }
    item->NavigFormItem = formNode;
    // Without a component part NavigCompItem stays NoNode, as the release above left it.
    if (component.isEmpty())
        return;
    TNodeHandle compNode = FindNavigComponent(formNode, component);
    if (compNode) {
        ++S.vstNavig.Data(compNode)->Count;
    } else {
        TNavigItem r;
        r.Kind = nikComponent;
        r.CompID = component.toString();
        r.Count = 1;
        compNode = AddSorted(formNode, r);
        FComponents[formNode.Value][r.CompID] = compNode;
    }
    item->NavigCompItem = compNode;
}

bool TNavigator::ListFormIDs(QStringList &formIDs)
{
    const TNodeHandle props = PropsNode();
    if (!props)
        return false;
    formIDs.clear();
    for (TVTNode *n : S.vstNavig.Node(props)->Children())
        if (Rec(n).Kind == nikForm)
            formIDs << Rec(n).FormID;
    return true;
}

// Relinks a renamed property row and keeps the navigator's focus on its node. If the row was the
// only one under the focused Button1 and its ID now names Button2, relinking deletes Button1 and
// the focus moves to Button2. A focused node that other rows still use survives and keeps the
// focus.
void TNavigator::ItemIDChanged(TNodeHandle row, const QString &oldID, bool onlyIfChanged)
{
    const TLangItem *item = S.Item(row);
    if (!item || item->Kind != likProperty || (onlyIfChanged && item->ID == oldID))
        return;
    TVTUpdateGuard update(S.vstNavig);
    const TNodeHandle focused = S.vstNavig.FocusedNode();
    // Noted before relinking, which overwrites both links and may delete the focused node.
    const bool wasForm = focused && focused == item->NavigFormItem;
    const bool wasComp = focused && focused == item->NavigCompItem;
    UpdateItemNavigNodes(row);
    if (S.vstNavig.IsValid(S.vstNavig.FocusedNode()))
        return;
    const TNodeHandle target = wasComp ? item->NavigCompItem : wasForm ? item->NavigFormItem : NoNode;
    if (target)
        FocusNode(target);
}

// ---------------------------------------------------------------- finding

TNodeHandle TNavigator::FindNavigNodeByKind(TNavigItemKind kind) const
{
    // The first node is the nikAll root. Other kinds are looked for only among its direct
    // children, so forms and components aren't found this way.
    const TNodeHandle root = S.vstNavig.GetFirst();
    if (!root || kind == nikAll)
        return root;
    for (TVTNode *n : S.vstNavig.Node(root)->Children())
        if (Rec(n).Kind == kind)
            return n->Handle();
    return NoNode;
}

TNodeHandle TNavigator::FindNavigForm(QStringView name) const
{
    const auto it = FForms.find(name.trimmed());
    // A hit counts only while its node is still valid, so a leftover entry leads to a new node
    // instead of a dead handle.
    if (it == FForms.end() || !S.vstNavig.IsValid(it->second))
        return NoNode;
    return it->second;
}

TNodeHandle TNavigator::FindNavigComponent(TNodeHandle form, QStringView name) const
{
    const auto f = FComponents.find(form.Value);
    if (f == FComponents.end())
        return NoNode;
    const auto it = f->second.find(name);
    if (it == f->second.end() || !S.vstNavig.IsValid(it->second))
        return NoNode;
    return it->second;
}

TNodeHandle TNavigator::FindUserNavigNode(const QString &mask) const
{
    for (TVTNode *n = S.vstNavig.FirstNode(); n; n = S.vstNavig.NextNode(n))
        if (Rec(n).Kind == nikUser && SameName(Rec(n).FormID, mask))
            return n->Handle();
    return NoNode;
}

TNodeHandle TNavigator::FindItemNavigNode(TNodeHandle row) const
{
    const TLangItem *item = S.Item(row);
    if (!item)
        return NoNode;
    switch (item->Kind) {
    case likProperty: {
        // Property rows are looked up by their ID, not by the stored links. If the form or the
        // component isn't in the tree, the answer is the property node.
        const TNodeHandle props = PropsNode();
        if (!props)
            return NoNode;
        QStringView form, component;
        SplitPropertyID(item->ID, form, component);
        const TNodeHandle formNode = FindNavigForm(form);
        if (!formNode)
            return props;
        if (component.isEmpty())
            return formNode;
        const TNodeHandle compNode = FindNavigComponent(formNode, component);
        return compNode ? compNode : props;
    }
    case likConstant: {
        const TNodeHandle consts = FindNavigNodeByKind(nikConstants);
        if (!consts)
            return NoNode;
        for (TVTNode *n : S.vstNavig.Node(consts)->Children())
            if (Rec(n).Kind == nikUser && NameStartsWith(item->ID, Rec(n).CompID))
                return n->Handle();
        return consts;
    }
    case likMessage:
        return FindNavigNodeByKind(nikMessages);
    }
    return NoNode;
}

// ---------------------------------------------------------------- display

QString TNavigator::SpecialMaskText(const QString &mask)
{
    // The item filter picks its special tests by these same masks, so both places must change
    // together. Other masks give an empty text, which NodeText and NodeHint take as the sign of an
    // ordinary user filter.
    if (mask == QLatin1String("#"))
        return nav_localized;
    if (mask == QLatin1String("?"))
        return nav_notlocalized;
    if (mask == QLatin1String("_"))
        return nav_empty;
    if (mask == QLatin1String("~"))
        return nav_srcchanges;
    if (mask == QLatin1String("^"))
        return nav_bookmarks;
    return {};
}

QString TNavigator::NodeText(TNodeHandle node) const
{
    const TNavigItem *r = S.vstNavig.Data(node);
    if (!r)
        return {};
    switch (r->Kind) {
    case nikAll:
        return str_navigitem_all;
    case nikProps:
        return PlatformText();
    case nikForm:
        return r->FormID;
    case nikComponent:
        return r->CompID;
    case nikConstants:
        return str_navigitem_const;
    case nikMessages:
        return str_navigitem_mess;
    case nikOthers:
        return str_navigitem_files;
    case nikUser: {
        const QString special = SpecialMaskText(r->FormID);
        return special.isEmpty() ? r->CompID : special;
    }
    }
    return {};
}

QString TNavigator::NodeHint(TNodeHandle node) const
{
    const TNavigItem *r = S.vstNavig.Data(node);
    if (r && r->Kind == nikUser && SpecialMaskText(r->FormID).isEmpty())
        return r->CompID + QStringLiteral(" (") + r->FormID + u')';
    return NodeText(node);
}

int TNavigator::NodeImageIndex(TNodeHandle node) const
{
    const TNavigItem *r = S.vstNavig.Data(node);
    if (!r)
        return -1;
    // One picture per kind; the form picture follows the platform (VCL,
    // FMX, LCL: 8, 9, 10).
    if (r->Kind == nikForm)
        return 8 + std::min<int>(CurrentProject.APlatform, 2);
    // Other kinds use their enum value as picture index, so reordering TNavigItemKind would change
    // the pictures.
    return int(r->Kind);
}

TNodeHandle TNavigator::IncrementalSearch(TNodeHandle start, const QString &text) const
{
    if (text.isEmpty())
        return NoNode;
    S.Window().SetStatusText(PG_SEARCHING + u' ' + text);
    // Starts after the given node, so repeated searches step through the matches. The first pass
    // runs to the end of the tree and the second begins at the top, which wraps around and can
    // return the start node itself.
    TNodeHandle h = start ? S.vstNavig.GetNext(start) : S.vstNavig.GetFirst();
    for (int pass = 0; pass < 2; ++pass) {
        for (; h; h = S.vstNavig.GetNext(h))
            if (NameStartsWith(NodeText(h), text))
                return h;
        h = S.vstNavig.GetFirst();
    }
    return NoNode;
}

// ---------------------------------------------------------------- sync

bool TNavigator::acSyncNavigEnabled() const
{
    const TNodeHandle row = S.vstLangs.FocusedNode();
    return row && S.vstLangs.IsVisible(row);
}

void TNavigator::acSyncNavigExecute()
{
    if (const TNodeHandle node = FindItemNavigNode(S.vstLangs.FocusedNode()))
        FocusNode(node);
}

// Ancestors are shown and expanded before the node is focused and scrolled to, as a node in a
// collapsed branch can't be seen. The follow-up goes to OnNodeFocused when it is set, which lets
// the item filter ignore focus changes while it is busy; otherwise the timer is started directly.
void TNavigator::FocusNode(TNodeHandle node)
{
    if (!S.vstNavig.IsValid(node))
        return;
    for (TNodeHandle p = S.vstNavig.GetParent(node); p; p = S.vstNavig.GetParent(p)) {
        S.vstNavig.SetVisible(p, true);
        S.vstNavig.SetExpanded(p, true);
    }
    S.vstNavig.SetVisible(node, true);
    S.vstNavig.SetDisabled(node, false);
    S.vstNavig.ClearSelection();
    S.vstNavig.SetFocusedNode(node);
    S.vstNavig.SetSelected(node, true);
    FView->ScrollToNavigNode(node);
    if (OnNodeFocused)
        OnNodeFocused();
    else
        FView->StartNavigTimer();
}
