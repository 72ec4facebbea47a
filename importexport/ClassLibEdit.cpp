// The editing commands of the class library dialog on the manager's trees.
#include "importexport/ClassLibrary.h"

#include "util/NameCompare.h"

#include <algorithm>

namespace {

// Edits the rule trees behind the class library dialog, where each category has a list of class
// nodes with child rules. Nodes are addressed by index, and a prop below 0 means the class node
// itself, so each insertion, removal or sort can make indexes held by a caller stale. System nodes
// are not changed: a rule meant for such a class goes to a user node that RuleClass finds or
// creates. The moving commands add to the target tree before they take anything from the source
// tree. Commands that change rules set Modified, while sorting leaves it alone.
TClassLibItem Rule(const QString &name, const QString &value = QString())
{
    return {name, QString(), value, false, QString(), {}};
}

int FindChildIndex(const std::vector<TClassLibItem> &list, const QString &name)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (SameName(list[i].Name, name))
            return int(i);
    return -1;
}

bool ValidNode(const std::array<std::vector<TClassLibItem>, TClassLibrary::CategoryCount> &trees, int category,
               int cls, int prop)
{
    // The tests run from the outside in, so that no index is used before it has been checked. A
    // negative prop asks for the class node alone.
    if (category < 0 || category >= TClassLibrary::CategoryCount)
        return false;
    const auto &tree = trees[size_t(category)];
    if (cls < 0 || size_t(cls) >= tree.size())
        return false;
    return prop < 0 || size_t(prop) < tree[size_t(cls)].Children.size();
}

} // namespace

bool TClassLibManager::IsLibrarySystem(const QString &library) const
{
    for (const QString &s : SystemNames)
        if (SameName(s, library))
            return true;
    return false;
}

bool TClassLibManager::IsSystemNode(int category, int cls, int prop) const
{
    // An invalid position also gives false, so false alone does not mean that the node can be
    // edited; Remove and CanEdit test ValidNode first.
    if (!ValidNode(Trees, category, cls, prop))
        return false;
    const TClassLibItem &c = Trees[size_t(category)][size_t(cls)];
    return prop < 0 ? c.System : c.Children[size_t(prop)].System;
}

QString TClassLibManager::FirstSampleValue(const QString &samples)
{
    // Only the first line counts and only its first "=" splits: "Left=10\r\nTop=5" gives "10",
    // "A=b=c" gives "b=c", and a line without "=" gives an empty value.
    const QString sample = samples.section(QStringLiteral("\r\n"), 0, 0);
    const qsizetype eq = sample.indexOf(u'=');
    return eq < 0 ? QString() : sample.mid(eq + 1).trimmed();
}

int TClassLibManager::RuleClass(int category, const QString &name, const QString &ownLibrary)
{
    auto &tree = Trees[size_t(category)];
    // Picks the user node that takes a new rule for the class: one of the same non-system library
    // wins at once, then the first without a library, then the first of another library. Failing
    // all, a node is created. The category is not checked here, so callers must pass a valid one.
    int user = -1, any = -1;
    for (size_t i = 0; i < tree.size(); ++i) {
        const TClassLibItem &c = tree[i];
        if (c.System || !SameName(c.Name, name))
            continue;
        if (SameName(c.Library, ownLibrary) && !IsLibrarySystem(ownLibrary))
            return int(i);
        if (c.Library.isEmpty() && user < 0)
            user = int(i);
        if (any < 0)
            any = int(i);
    }
    if (user >= 0)
        return user;
    if (any >= 0)
        return any;
    tree.push_back(Rule(name));
    // A user node does not take over the name of a system library; its library stays empty then.
    if (!IsLibrarySystem(ownLibrary))
        tree.back().Library = ownLibrary;
    return int(tree.size() - 1);
}

int TClassLibManager::AddClass(int category, int focusedClass)
{
    if (category < 0 || category >= TClassLibrary::CategoryCount)
        return -1;
    auto &tree = Trees[size_t(category)];
    TClassLibItem c = Rule(QStringLiteral("TNewClass"));
    // The new class joins the library of the focused node, unless that node or its library belongs
    // to the system.
    if (focusedClass >= 0 && size_t(focusedClass) < tree.size() && !tree[size_t(focusedClass)].System &&
        !IsLibrarySystem(tree[size_t(focusedClass)].Library))
        c.Library = tree[size_t(focusedClass)].Library;
    tree.push_back(c);
    Modified = true;
    return int(tree.size() - 1);
}

bool TClassLibManager::AddProperty(int category, int focusedClass, int &cls, int &prop)
{
    if (!ValidNode(Trees, category, focusedClass, -1))
        return false;
    auto &tree = Trees[size_t(category)];
    cls = focusedClass;
    // A system class takes no new child, so the rule goes to a user node of the same name. cls can
    // therefore differ from focusedClass, and the caller has to go on with the returned one.
    if (tree[size_t(cls)].System)
        cls = RuleClass(category, tree[size_t(focusedClass)].Name, QString());
    tree[size_t(cls)].Children.push_back(Rule(category == 3 ? QStringLiteral("NewFormClass")
                                                            : QStringLiteral("NewProperty")));
    prop = int(tree[size_t(cls)].Children.size() - 1);
    Modified = true;
    return true;
}

bool TClassLibManager::Remove(int category, int cls, int prop)
{
    if (!ValidNode(Trees, category, cls, prop) || IsSystemNode(category, cls, prop))
        return false;
    auto &tree = Trees[size_t(category)];
    // Later classes move down by one index. Removing the last child leaves its class in place,
    // whereas the moving commands drop a class they have emptied.
    if (prop < 0)
        tree.erase(tree.begin() + cls);
    else
        tree[size_t(cls)].Children.erase(tree[size_t(cls)].Children.begin() + prop);
    Modified = true;
    return true;
}

int TClassLibManager::MoveIntoIgnored(int cls, int prop, bool &moved)
{
    moved = false;
    if (!ValidNode(Trees, 1, cls, prop))
        return -1;
    const TClassLibItem from = Trees[1][size_t(cls)];
    int show = -1;
    if (prop >= 0) {
        const QString name = from.Children[size_t(prop)].Name;
        const int target = RuleClass(2, from.Name, from.Library);
        // A name already in the target is not added twice, but the source entry is still removed
        // further down.
        if (FindChildIndex(Trees[2][size_t(target)].Children, name) < 0)
            Trees[2][size_t(target)].Children.push_back(Rule(name));
    } else {
        // A class of this name counts as listed whatever its library. If it has children there,
        // show becomes 0 to point the caller at that tree.
        bool listed = false;
        for (const TClassLibItem &c : Trees[0])
            if (SameName(c.Name, from.Name)) {
                listed = true;
                if (!c.Children.empty())
                    show = 0;
            }
        if (!listed)
            Trees[0].push_back({from.Name, from.Library, QString(), false, QString(), {}});
        // back() is the node just added only when the class was not listed, hence the repeated
        // test.
        if (!listed && IsLibrarySystem(from.Library))
            Trees[0].back().Library.clear();
    }
    Modified = true;
    // A system entry stays where it is: the rule has been added to the other tree, but moved
    // remains false.
    if (IsSystemNode(1, cls, prop))
        return show;
    if (prop >= 0) {
        auto &children = Trees[1][size_t(cls)].Children;
        children.erase(children.begin() + prop);
        if (children.empty())
            Trees[1].erase(Trees[1].begin() + cls);
    } else {
        Trees[1].erase(Trees[1].begin() + cls);
    }
    moved = true;
    return show;
}

bool TClassLibManager::IgnoreClassWhere(int cls, int prop)
{
    if (prop < 0 || !ValidNode(Trees, 1, cls, prop))
        return false;
    const QString className = Trees[1][size_t(cls)].Name;
    const QString library = Trees[1][size_t(cls)].Library;
    const QString name = Trees[1][size_t(cls)].Children[size_t(prop)].Name;
    const int target = RuleClass(0, className, library);
    // No test for an equal name, because category 0 lets one name occur several times in a class,
    // as Rename does too. The value starts empty and can be filled in through fValue.
    Trees[0][size_t(target)].Children.push_back(Rule(name));
    Modified = true;
    return true;
}

int TClassLibManager::MoveIntoKnown(int cls, int prop, bool &moved)
{
    moved = false;
    if (!ValidNode(Trees, 2, cls, prop) || IsSystemNode(2, cls, prop))
        return -1;
    const TClassLibItem from = Trees[2][size_t(cls)];
    // Has to be worked out before RuleClass and the additions below, or the names added here would
    // count as known beforehand.
    bool hadKnown = false;
    for (const TClassLibItem &c : Trees[1])
        hadKnown = hadKnown || (SameName(c.Name, from.Name) && !c.Children.empty());
    const int target = RuleClass(1, from.Name, from.Library);
    auto &known = Trees[1][size_t(target)].Children;
    if (prop >= 0) {
        if (FindChildIndex(known, from.Children[size_t(prop)].Name) < 0)
            known.push_back(Rule(from.Children[size_t(prop)].Name));
        auto &children = Trees[2][size_t(cls)].Children;
        children.erase(children.begin() + prop);
        if (children.empty())
            Trees[2].erase(Trees[2].begin() + cls);
    } else {
        // Merges by name: a class with A and B moved onto one that knows A adds only B.
        for (const TClassLibItem &p : from.Children)
            if (FindChildIndex(known, p.Name) < 0)
                known.push_back(Rule(p.Name));
        Trees[2].erase(Trees[2].begin() + cls);
    }
    moved = true;
    Modified = true;
    return hadKnown ? 1 : -1;
}

bool TClassLibManager::AddAllFromUnknown(int category)
{
    if (category < 0 || category > 2)
        return false;
    bool any = false;
    // Takes the first entry each time, so the loop relies on a successful call removing it from
    // Unknown. The first refusal ends the loop and leaves the rest in the list.
    while (!Unknown.empty() && AddFromUnknown(0, -1, category))
        any = true;
    return any;
}

bool TClassLibManager::CanEdit(int category, int cls, int prop, TField field) const
{
    if (!ValidNode(Trees, category, cls, prop) || IsSystemNode(category, cls, prop))
        return false;
    switch (field) {
    case fName:
        return true;
    case fValue:
        // Only the child rules of category 0 carry an editable value; a library belongs to class
        // nodes alone.
        return category == 0 && prop >= 0;
    case fLibrary:
        return prop < 0;
    }
    return false;
}

bool TClassLibManager::Rename(int category, int cls, int prop, TField field, const QString &text, QString &error)
{
    error.clear();
    if (!CanEdit(category, cls, prop, field))
        return false;
    auto &tree = Trees[size_t(category)];
    TClassLibItem &cnode = tree[size_t(cls)];
    TClassLibItem &node = prop < 0 ? cnode : cnode.Children[size_t(prop)];
    const QString t = text.trimmed();
    if (field == fValue) {
        node.Value = t;
        Modified = true;
        return true;
    }
    if (field == fLibrary) {
        // Refused with an empty error text, so the caller sees only false.
        if (IsLibrarySystem(t))
            return false;
        // Another node of the class in that library has the name already.
        for (size_t i = 0; i < tree.size(); ++i)
            if (int(i) != cls && SameName(tree[i].Name, cnode.Name) && SameName(tree[i].Library, t)) {
                error = QStringLiteral("Identifier \"%1\" already exists.").arg(cnode.Name);
                return false;
            }
        // A library name typed for the first time joins the offered names; one that differs only
        // in case is not added again.
        if (!t.isEmpty() && !OfferedNames.contains(t, Qt::CaseInsensitive))
            OfferedNames << t;
        cnode.Library = t;
        Modified = true;
        return true;
    }
    if (t.isEmpty())
        return false;
    if (prop < 0) {
        // Classes are unique by name and library together, so TEdit may stand once in each of two
        // libraries. Skipping cls itself lets a change of case alone pass.
        for (size_t i = 0; i < tree.size(); ++i)
            if (int(i) != cls && SameName(tree[i].Name, t) && SameName(tree[i].Library, cnode.Library)) {
                error = QStringLiteral("Identifier \"%1\" already exists.").arg(t);
                return false;
            }
    } else if (category != 0) {
        // Child names are unique within their class except in category 0, where equal names can
        // stand side by side.
        const auto &siblings = cnode.Children;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (int(i) != prop && SameName(siblings[i].Name, t)) {
                error = QStringLiteral("Identifier \"%1\" already exists.").arg(t);
                return false;
            }
    }
    node.Name = t;
    Modified = true;
    return true;
}

void TClassLibManager::SortSiblings(int category, int cls, int prop)
{
    if (!ValidNode(Trees, category, cls, prop))
        return;
    // Nodes of equal name are ordered by library, and the stable sort keeps full ties in their old
    // order.
    const auto less = [](const TClassLibItem &a, const TClassLibItem &b) {
        const int c = CompareNames(a.Name, b.Name);
        return c != 0 ? c < 0 : CompareNames(a.Library, b.Library) < 0;
    };
    auto &list = prop < 0 ? Trees[size_t(category)] : Trees[size_t(category)][size_t(cls)].Children;
    std::stable_sort(list.begin(), list.end(), less);
}
