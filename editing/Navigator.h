#pragma once
// The items navigator: the tree beside the grid that groups the items
// (all items, the forms and components of the property IDs, constants,
// messages) and holds the user filters (named ID masks or special tests).
// It links property items to their form and component nodes; those nodes
// are found through a hash index by name.
#include "core/MainState.h"
#include "editing/EditingLinks.h"
#include "util/NameCompare.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <unordered_map>

class TNavigator : public INavigatorLink
{
public:
    // Installs itself as the state's navigator link (and leaves it again
    // when destroyed).
    explicit TNavigator(TMainState &state);
    ~TNavigator() override;
    TNavigator(const TNavigator &) = delete;
    TNavigator &operator=(const TNavigator &) = delete;

    void SetView(IEditingView *view);
    TMainState &State() const { return S; }

    // INavigatorLink
    void UpdateItemNavigNodes(TNodeHandle row) override;
    void ReleaseItemNavigNodes(TNodeHandle row) override;
    bool ListFormIDs(QStringList &formIDs) override;

    // The fixed nodes and the user filters, anew; the root focused.
    void ResetNavigator();
    // Attaches every property row (after a project or file was read).
    void AttachAllItems();
    // Both: what the project's navigator reset asks for.
    void RebuildNavigator()
    {
        ResetNavigator();
        AttachAllItems();
    }
    // Every user filter node anew from the four global lists.
    void LoadUserNavigatorNodes();

    TNodeHandle FindNavigNodeByKind(TNavigItemKind kind) const;
    TNodeHandle FindNavigForm(QStringView name) const;
    TNodeHandle FindNavigComponent(TNodeHandle form, QStringView name) const;
    TNodeHandle FindUserNavigNode(const QString &mask) const;
    TNodeHandle FindItemNavigNode(TNodeHandle row) const;
    // Re-attaches a property row after its ID changed, keeping the
    // navigator's focus on its form or component node.
    void ItemIDChanged(TNodeHandle row, const QString &oldID, bool onlyIfChanged);

    // Display of a node.
    QString NodeText(TNodeHandle node) const;
    QString NodeHint(TNodeHandle node) const;
    int NodeImageIndex(TNodeHandle node) const;
    // The text of a special user-filter mask ("#", "?", "_", "~", "^"), or
    // empty for an ordinary mask.
    static QString SpecialMaskText(const QString &mask);
    // Kind, then user nodes by label and other nodes by FormID and CompID.
    static bool NodeLess(TVTNode *a, TVTNode *b);
    void SortChildrenOf(TNodeHandle parent);
    // The first node after start (from the top when none) whose text
    // begins with text, ignoring case; "Searching for: text" goes into the
    // status bar.
    TNodeHandle IncrementalSearch(TNodeHandle start, const QString &text) const;

    // In-place renaming of form and component nodes.
    bool CanEditNode(TNodeHandle node) const;
    // False when nothing was renamed: the text is empty or unchanged, no
    // linked ID has the part, or a rewritten ID would equal another row's
    // ID (reported with str_idexists, naming the first clash).
    bool RenameNode(TNodeHandle node, const QString &text);

    // The user filter file in the templates folder.
    static QString UserFilterFile();
    // The first of root, components, Constants and Messages from node
    // upwards (the root when there is none).
    TNodeHandle UserFilterParent(TNodeHandle node) const;
    // The mask the search text is saved as.
    static QString SearchTextMask(const QString &text);
    // Why a label and search text cannot be saved as a filter line, or
    // empty when they can.
    static QString UserFilterProblem(const QString &label, const QString &searchText);
    // Adds the user node and its label=mask line to the global list and
    // the user filter file. The node is added even when the file cannot
    // be written; errorText then names the file.
    TNodeHandle AddUserFilter(TNodeHandle parent, const QString &label, const QString &mask,
                              QString *errorText = nullptr);

    bool acSyncNavigEnabled() const;
    void acSyncNavigExecute();
    // Focuses and selects a node, made visible and scrolled to; then
    // OnNodeFocused (the filter's timer), else the view's timer.
    void FocusNode(TNodeHandle node);
    std::function<void()> OnNodeFocused;

private:
    using TNameIndex = std::unordered_map<QString, TNodeHandle, TNameHasher, TNameEqual>;
    TNodeHandle AddSorted(TNodeHandle parent, const TNavigItem &record);
    void DeleteNavigNode(TNodeHandle node);
    TNodeHandle PropsNode() const { return FindNavigNodeByKind(nikProps); }
    bool RenameForm(TNodeHandle node, const QString &text);
    bool RenameComponent(TNodeHandle node, const QString &text);
    // Rewrites part (0 form, 1 component) of the IDs of the rows linked to
    // node; false (nothing changed) when a new ID clashes or no ID has a
    // part to rewrite.
    bool RewriteLinkedIDs(TNodeHandle node, int part, const QString &text, std::vector<TNodeHandle> &linked);
    void AfterRename(TNodeHandle parent);

    TMainState &S;
    IEditingView FNoView;
    IEditingView *FView = &FNoView;
    TNameIndex FForms;
    std::unordered_map<uint32_t, TNameIndex> FComponents; // per form node
};
