// Renaming forms and components in the navigator, and the user filters
// saved into the user filter file.
#include "editing/Navigator.h"

#include "core/LangConsts.h"
#include "core/LibraryFiles.h"
#include "core/UserPrompts.h"

#include <QDir>

#include <unordered_set>

namespace {

using TNavigTree = TVirtualTree<TNavigItem>;

// part (0 the form, 1 the component) of id replaced by text; empty when
// the ID has fewer than two "." (such IDs are not rewritten).
QString ReplaceIDPart(const QString &id, int part, const QString &text)
{
    const qsizetype dot1 = id.indexOf(u'.');
    const qsizetype dot2 = dot1 < 0 ? -1 : id.indexOf(u'.', dot1 + 1);
    if (dot2 < 0)
        return {};
    if (part == 0)
        return text + id.mid(dot1);
    return id.left(dot1 + 1) + text + id.mid(dot2);
}

void ShowError(const QString &text)
{
    MessageDlgEx(QString(), text, TMsgDlgType::mtError);
}

} // namespace

bool TNavigator::CanEditNode(TNodeHandle node) const
{
    const TNavigItem *r = S.vstNavig.Data(node);
    return r && (r->Kind == nikForm || r->Kind == nikComponent);
}

bool TNavigator::RenameNode(TNodeHandle node, const QString &text)
{
    if (!CanEditNode(node))
        return false;
    const QString name = text.trimmed();
    const TNavigItem *r = S.vstNavig.Data(node);
    if (name.isEmpty() || name == (r->Kind == nikForm ? r->FormID : r->CompID))
        return false;
    if (name.contains(u'.')) {
        // The part would split into two: the node would list items of
        // another form or component.
        ShowError(msg_badformname);
        return false;
    }
    return r->Kind == nikForm ? RenameForm(node, name) : RenameComponent(node, name);
}

bool TNavigator::RewriteLinkedIDs(TNodeHandle node, int part, const QString &text, std::vector<TNodeHandle> &linked)
{
    std::vector<std::pair<TNodeHandle, QString>> rewrites;
    std::unordered_set<uint32_t> rewritten;
    for (TVTNode *n : S.vstLangs.RootNode()->Children()) {
        const TLangItem &item = TVirtualTree<TLangItem>::DataOf(n);
        if ((part == 0 ? item.NavigFormItem : item.NavigCompItem) != node)
            continue;
        linked.push_back(n->Handle());
        QString id = ReplaceIDPart(item.ID, part, text);
        if (id.isEmpty())
            continue;
        rewritten.insert(n->Handle().Value);
        rewrites.emplace_back(n->Handle(), std::move(id));
    }
    // Two rows with one ID lose one of them when the language file is
    // saved: a rewritten ID must not be any other row's.
    std::unordered_set<QStringView, TNameHasher, TNameEqual> ids;
    ids.reserve(size_t(S.vstLangs.RootNodeCount()));
    for (TVTNode *n : S.vstLangs.RootNode()->Children())
        if (!rewritten.count(n->Handle().Value))
            ids.insert(QStringView(TVirtualTree<TLangItem>::DataOf(n).ID));
    for (const auto &[row, id] : rewrites) {
        if (!ids.insert(QStringView(id)).second) {
            ShowError(QString(str_idexists).replace(QStringLiteral("%s"), id));
            linked.clear();
            return false;
        }
    }
    if (rewrites.empty()) {
        // Only IDs with fewer than two "." are linked: they keep their
        // names, so renaming would change nothing.
        linked.clear();
        return false;
    }
    for (auto &[row, id] : rewrites)
        S.Item(row)->ID = std::move(id);
    return true;
}

bool TNavigator::RenameForm(TNodeHandle node, const QString &text)
{
    TVTUpdateGuard navig(S.vstNavig);
    TVTUpdateGuard grid(S.vstLangs);
    std::vector<TNodeHandle> linked;
    if (!RewriteLinkedIDs(node, 0, text, linked))
        return false;
    const TNodeHandle parent = S.vstNavig.GetParent(node);
    const TNodeHandle existing = FindNavigForm(text);
    const bool merge = existing && existing != node;
    if (!merge) {
        TNavigItem *r = S.vstNavig.Data(node);
        if (auto it = FForms.find(QStringView(r->FormID)); it != FForms.end() && it->second == node)
            FForms.erase(it);
        r->FormID = text;
        FForms[text] = node;
    }
    // Rows whose ID was not rewritten (one "." at most) and, when merging,
    // every row go to the nodes their IDs name.
    for (TNodeHandle row : linked) {
        const TLangItem *item = S.Item(row);
        if (merge || ReplaceIDPart(item->ID, 0, text).isEmpty())
            UpdateItemNavigNodes(row);
    }
    AfterRename(parent);
    return true;
}

bool TNavigator::RenameComponent(TNodeHandle node, const QString &text)
{
    TVTUpdateGuard navig(S.vstNavig);
    TVTUpdateGuard grid(S.vstLangs);
    std::vector<TNodeHandle> linked;
    if (!RewriteLinkedIDs(node, 1, text, linked))
        return false;
    const TNodeHandle form = S.vstNavig.GetParent(node);
    const TNodeHandle existing = FindNavigComponent(form, text);
    const bool merge = existing && existing != node;
    if (!merge) {
        TNavigItem *r = S.vstNavig.Data(node);
        TNameIndex &comps = FComponents[form.Value];
        if (auto it = comps.find(QStringView(r->CompID)); it != comps.end() && it->second == node)
            comps.erase(it);
        r->CompID = text;
        comps[text] = node;
    }
    for (TNodeHandle row : linked) {
        const TLangItem *item = S.Item(row);
        if (merge || ReplaceIDPart(item->ID, 1, text).isEmpty())
            UpdateItemNavigNodes(row);
    }
    AfterRename(form);
    return true;
}

void TNavigator::AfterRename(TNodeHandle parent)
{
    if (S.vstNavig.IsValid(parent))
        SortChildrenOf(parent);
    S.SetModified(true);
    S.RecountTagUsage();
    S.Window().ArrangeTipsPanel();
    S.Window().RepaintGrid();
}

// ---------------------------------------------------------------- user filters

QString TNavigator::UserFilterFile()
{
    return QDir(AppSettings.Folders.TemplatesFolder).filePath(libraryfile::kUserFiltersFile);
}

TNodeHandle TNavigator::UserFilterParent(TNodeHandle node) const
{
    for (TNodeHandle h = node; h; h = S.vstNavig.GetParent(h)) {
        const TNavigItem *r = S.vstNavig.Data(h);
        if (r && (r->Kind == nikAll || r->Kind == nikProps || r->Kind == nikConstants || r->Kind == nikMessages))
            return h;
    }
    return FindNavigNodeByKind(nikAll);
}

QString TNavigator::SearchTextMask(const QString &text)
{
    QString mask = text;
    mask.replace(u'[', QStringLiteral("[[]"));
    if (!text.contains(u'*') && !text.contains(u'?'))
        mask = u'*' + mask + u'*';
    return mask;
}

QString TNavigator::UserFilterProblem(const QString &label, const QString &searchText)
{
    // The filter is stored as one label=mask line of a comma-separated
    // mask list: anything that would read back as another line, section
    // or mask list is refused.
    const QString l = label.trimmed();
    if (l.contains(u'=') || l.startsWith(u';') || l.startsWith(u'['))
        return msg_badfilterlabel;
    if (searchText.contains(u','))
        return msg_badfiltertext;
    return {};
}

TNodeHandle TNavigator::AddUserFilter(TNodeHandle parent, const QString &label, const QString &mask,
                                      QString *errorText)
{
    using namespace libraryfile;
    const TNavigItem *p = S.vstNavig.Data(parent);
    if (!p)
        return NoNode;
    TStringList *list = &NavigAllMasks;
    const QString *section = &kNavigAll;
    switch (p->Kind) {
    case nikProps:
        list = &NavigPropertyMasks;
        section = &kNavigProperties;
        break;
    case nikConstants:
        list = &NavigConstantMasks;
        section = &kNavigConstants;
        break;
    case nikMessages:
        list = &NavigMessageMasks;
        section = &kNavigMessages;
        break;
    default:
        break;
    }
    TNavigItem r;
    r.Kind = nikUser;
    r.FormID = mask;
    r.CompID = label;
    const TNodeHandle node = AddSorted(parent, r);
    list->Add(label + u'=' + mask);
    WriteLibraryValue(UserFilterFile(), kUserFiltersTitle, kUserFiltersDescription, *section, label, mask, errorText);
    return node;
}
