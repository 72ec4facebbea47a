// The navigator's tree as items come and go, its look-ups, display and
// renaming.
#include "navigator_fixture.h"

#include "core/LangConsts.h"

#include <functional>

namespace {

// One way of changing items and the tree expected afterwards. A dump reads
// Form(items)[Component(items) ...], with forms separated by blanks; an empty string means that no
// form node is left.
struct TNodeCase
{
    const char *name;
    std::function<void(TNavigatorFixture &)> steps;
    const char *dump;
};

class NavigatorNodes : public TNavigatorFixture, public ::testing::WithParamInterface<TNodeCase>
{
};

// The steps work on the fixture of this very test, so each case starts from an empty project.
TEST_P(NavigatorNodes, TreeFollowsItems)
{
    GetParam().steps(*this);
    EXPECT_EQ(PropsDump(), QString(GetParam().dump)) << GetParam().name;
}

const TNodeCase NodeCases[] = {
    {"two properties of one component",
     [](TNavigatorFixture &t) {
         t.Add("TForm1.Button1.Caption");
         t.Add("TForm1.Button1.Hint");
     },
     "TForm1(2)[Button1(2)]"},
    {"both deleted",
     [](TNavigatorFixture &t) {
         t.Add("TForm1.Button1.Caption");
         t.Add("TForm1.Button1.Hint");
         // Both counts fall to zero, and a node without items is removed together with its form.
         t.S.DeleteItemNodes({t.Row("TForm1.Button1.Caption"), t.Row("TForm1.Button1.Hint")});
     },
     ""},
    {"one of two deleted",
     [](TNavigatorFixture &t) {
         t.Add("TForm1.Button1.Caption");
         t.Add("TForm1.Edit1.Text");
         t.S.DeleteItemNodes({t.Row("TForm1.Button1.Caption")});
     },
     "TForm1(1)[Edit1(1)]"},
    {"form property makes a component node", [](TNavigatorFixture &t) { t.Add("TForm1.Caption"); },
     "TForm1(1)[Caption(1)]"},
    {"ID without a dot is all form", [](TNavigatorFixture &t) { t.Add("Lonely"); }, "Lonely(1)[]"},
    {"forms and components sorted, case ignored",
     [](TNavigatorFixture &t) {
         // Look-ups ignore case and the first spelling names the node: "tform2" and "b" stay
         // although "TForm2.B" follows. Sorting ignores case as well, which puts TForm1 before
         // tform2 and alpha before Zed.
         t.Add("tform2.b.Caption");
         t.Add("TForm1.Zed.Caption");
         t.Add("TFORM1.alpha.Caption");
         t.Add("TForm2.B.Hint");
     },
     "TForm1(2)[alpha(1) Zed(1)] tform2(2)[b(2)]"},
    {"constants and messages stay out",
     [](TNavigatorFixture &t) {
         t.Add("SHello", likConstant);
         t.Add("Some message", likMessage);
     },
     ""},
    {"ID change moves the item",
     [](TNavigatorFixture &t) {
         const TNodeHandle row = t.Add("TForm1.Button1.Caption");
         t.Add("TForm1.Edit1.Text");
         // Writing the ID does not move anything by itself. The navigator has to be told
         // afterwards and gets the old ID; it then takes Button1 out of TForm1 and makes new nodes
         // under TForm2.
         t.S.Item(row)->ID = "TForm2.Button1.Caption";
         t.N.ItemIDChanged(row, "TForm1.Button1.Caption", true);
     },
     "TForm1(1)[Edit1(1)] TForm2(1)[Button1(1)]"},
    {"reset and attach all rebuild the nodes",
     [](TNavigatorFixture &t) {
         t.Add("TForm1.Button1.Caption");
         t.Add("TForm1.Button1.Hint");
         // Reset comes before attaching, and the counts show why: each item is counted once,
         // giving 2 and not 4.
         t.N.ResetNavigator();
         t.N.AttachAllItems();
     },
     "TForm1(2)[Button1(2)]"},
};
INSTANTIATE_TEST_SUITE_P(Cases, NavigatorNodes, ::testing::ValuesIn(NodeCases));

using Navigator = TNavigatorFixture;

TEST_F(Navigator, FixedShapeAndTexts)
{
    // Set before the texts are read, because the label of the components node depends on the
    // platform; the value 2 gives "LCL Components".
    CurrentProject.APlatform = 2;
    const TNodeHandle root = S.vstNavig.GetFirst();
    EXPECT_EQ(N.FindNavigNodeByKind(nikAll), root);
    QStringList texts;
    for (TNodeHandle h = S.vstNavig.GetFirstChild(root); h; h = S.vstNavig.GetNextSibling(h))
        texts << N.NodeText(h);
    EXPECT_EQ(texts.join(u'|'), QString("LCL Components|Constants|Messages"));
    EXPECT_EQ(N.NodeText(root), QString("All items"));
    EXPECT_EQ(S.vstNavig.FocusedNode(), root);
    // A kind without a node in the tree gives an empty handle, which callers have to check.
    EXPECT_FALSE(N.FindNavigNodeByKind(nikOthers));
}

TEST_F(Navigator, UserNodesFromTheGlobalLists)
{
    // Entries have the form label=mask, and the list an entry is in decides its parent node. The
    // one-character masks used here are special: they show a fixed text, so "Empties=_" appears as
    // "Empty" and its hint leaves out the mask.
    NavigPropertyMasks.Add("Buttons=*.Button*");
    NavigConstantMasks.Add("zel_btn=zel_btn*");
    NavigMessageMasks.Add("Empties=_");
    NavigAllMasks.Add("Marked=^");
    NavigAllMasks.Add("Changed=~");
    NavigAllMasks.Add("Done=#");
    NavigAllMasks.Add("Todo=?");
    N.LoadUserNavigatorNodes();
    struct
    {
        const char *mask, *text, *hint;
        TNavigItemKind parent;
    } cases[] = {
        {"*.button*", "Buttons", "Buttons (*.Button*)", nikProps},
        {"zel_btn*", "zel_btn", "zel_btn (zel_btn*)", nikConstants},
        {"_", "Empty", "Empty", nikMessages},
        {"^", "Bookmarks", "Bookmarks", nikAll},
        {"~", "Changes in source files", "Changes in source files", nikAll},
        {"#", "Localized", "Localized", nikAll},
        {"?", "Not localized", "Not localized", nikAll},
    };
    for (const auto &c : cases) {
        // The mask is the key, compared without regard to case: "*.button*" finds the entry
        // written "*.Button*".
        const TNodeHandle node = N.FindUserNavigNode(c.mask);
        ASSERT_TRUE(node) << c.mask;
        EXPECT_EQ(N.NodeText(node), QString(c.text)) << c.mask;
        EXPECT_EQ(N.NodeHint(node), QString(c.hint)) << c.mask;
        EXPECT_EQ(S.vstNavig.GetParent(node), N.FindNavigNodeByKind(c.parent)) << c.mask;
    }
    // Loading again replaces, never doubles.
    N.LoadUserNavigatorNodes();
    int users = 0;
    // Walks the whole tree, since user nodes hang under four different parents. Seven masks were
    // added, so a second load that appended would give 14.
    S.vstNavig.ForEach([&](TVTNode *, TNavigItem &r) { users += r.Kind == nikUser; });
    EXPECT_EQ(users, 7);
    // Under the root the groups come first, then the user nodes by label.
    QStringList order;
    const TNodeHandle root = S.vstNavig.GetFirst();
    for (TNodeHandle h = S.vstNavig.GetFirstChild(root); h; h = S.vstNavig.GetNextSibling(h))
        order << S.vstNavig.Data(h)->CompID;
    EXPECT_EQ(order.join(u','), QString(",,,Changed,Done,Marked,Todo"));
}

TEST_F(Navigator, FindRoutines)
{
    // The user nodes are loaded before the items, so the mask node is there when zel_btn_ok is
    // looked up; it wins over the general constants node, where SHello ends up.
    NavigConstantMasks.Add("zel_btn=zel_btn*");
    N.LoadUserNavigatorNodes();
    Add("TForm1.Button1.Caption");
    Add("TForm1.Caption");
    Add("zel_btn_ok", likConstant);
    Add("SHello", likConstant);
    Add("A message", likMessage);
    // Blanks around the name and its case do not matter, but the node keeps its own spelling.
    const TNodeHandle form = N.FindNavigForm(QStringLiteral("  tform1 "));
    ASSERT_TRUE(form);
    EXPECT_EQ(N.NodeText(form), QString("TForm1"));
    const TNodeHandle button = N.FindNavigComponent(form, u"BUTTON1");
    ASSERT_TRUE(button);
    EXPECT_EQ(N.FindItemNavigNode(Row("TForm1.Button1.Caption")), button);
    // An ID with one dot has no component part, so its last part serves as the component node.
    EXPECT_EQ(N.FindItemNavigNode(Row("TForm1.Caption")), N.FindNavigComponent(form, u"Caption"));
    EXPECT_EQ(N.FindItemNavigNode(Row("zel_btn_ok")), N.FindUserNavigNode("zel_btn*"));
    EXPECT_EQ(N.FindItemNavigNode(Row("SHello")), N.FindNavigNodeByKind(nikConstants));
    EXPECT_EQ(N.FindItemNavigNode(Row("A message")), N.FindNavigNodeByKind(nikMessages));
    EXPECT_FALSE(N.FindItemNavigNode(NoNode));
    // A property whose form node is gone falls back to the components node.
    TLangItem *item = Item("TForm1.Caption");
    // Changed behind the navigator's back on purpose: without ItemIDChanged no TOther node is
    // made, and the look-up has to fall back. The form lists below show TForm1 alone for the same
    // reason.
    item->ID = "TOther.X.Y";
    EXPECT_EQ(N.FindItemNavigNode(Row("TOther.X.Y")), N.FindNavigNodeByKind(nikProps));
    QStringList forms;
    ASSERT_TRUE(N.ListFormIDs(forms));
    EXPECT_EQ(forms, QStringList{"TForm1"});
    EXPECT_EQ(S.ProjectFormIDs(), QStringList{"TForm1"});

    // Sync: the focused row's node is focused in the navigator.
    S.vstLangs.SetFocusedNode(Row("TForm1.Button1.Caption"));
    EXPECT_TRUE(N.acSyncNavigEnabled());
    N.acSyncNavigExecute();
    EXPECT_EQ(S.vstNavig.FocusedNode(), button);
    // A hidden row cannot be synchronised even though it had the focus.
    S.vstLangs.SetVisible(Row("TForm1.Button1.Caption"), false);
    EXPECT_FALSE(N.acSyncNavigEnabled());
}

// Keeps the last status text, so a test can read what the search reported.
struct TStatusWindow : IMainWindowLink
{
    QString Status;
    void SetStatusText(const QString &text) override { Status = text; }
};

TEST_F(Navigator, IncrementalSearchAndEditing)
{
    TStatusWindow window;
    S.SetWindowLink(&window);
    Add("TForm1.Button1.Caption");
    const TNodeHandle form = N.FindNavigForm(QStringLiteral("TForm1"));
    // Starting from no node searches the whole tree. The typed text matches the beginning of a
    // node's text without regard to case, and group nodes count too, as "mess" shows.
    EXPECT_EQ(N.IncrementalSearch(NoNode, "tfo"), form);
    EXPECT_EQ(window.Status, QString("Searching for: tfo"));
    EXPECT_EQ(N.IncrementalSearch(NoNode, "mess"), N.FindNavigNodeByKind(nikMessages));
    EXPECT_FALSE(N.IncrementalSearch(NoNode, "zzz"));
    // Form and component nodes can be renamed because their texts are parts of item IDs; the
    // groups and the root have fixed texts.
    EXPECT_TRUE(N.CanEditNode(form));
    EXPECT_TRUE(N.CanEditNode(S.vstNavig.GetFirstChild(form)));
    EXPECT_FALSE(N.CanEditNode(N.FindNavigNodeByKind(nikProps)));
    EXPECT_FALSE(N.CanEditNode(S.vstNavig.GetFirst()));
    // The window is a local variable, so the link is taken back before it goes out of scope.
    S.SetWindowLink(nullptr);
}

// ---------------------------------------------------------------- renaming

struct TRenameCase
{
    const char *name;
    const char *ids;  // the property items, blank separated
    const char *node; // "Form" or "Form.Component"
    const char *text;
    // Also the expected state of the project's Modified flag.
    bool renamed;
    const char *idsAfter;
    const char *dumpAfter;
    const char *message; // part of the message shown, or empty
};

class NavigatorRename : public TNavigatorFixture, public ::testing::WithParamInterface<TRenameCase>
{
};

TEST_P(NavigatorRename, Rename)
{
    const TRenameCase &c = GetParam();
    for (const QString &id : QString(c.ids).split(u' '))
        Add(id);
    const QStringList path = QString(c.node).split(u'.');
    TNodeHandle node = N.FindNavigForm(path[0]);
    if (path.size() > 1)
        node = N.FindNavigComponent(node, path[1]);
    ASSERT_TRUE(node) << c.name;
    // Cleared after the items were added, so the flag answers for the rename alone.
    CurrentProject.Modified = false;
    EXPECT_EQ(N.RenameNode(node, c.text), c.renamed) << c.name;
    EXPECT_EQ(AllIDs(), QString(c.idsAfter)) << c.name;
    EXPECT_EQ(PropsDump(), QString(c.dumpAfter)) << c.name;
    EXPECT_EQ(CurrentProject.Modified, c.renamed) << c.name;
    if (*c.message)
        EXPECT_TRUE(LastMessage().contains(QString(c.message))) << c.name << LastMessage();
    else
        EXPECT_TRUE(LastMessage().isEmpty()) << c.name << LastMessage();
    // Every row is linked to the nodes its ID names.
    S.vstLangs.ForEachTop([&](TVTNode *n, TLangItem &item) {
        EXPECT_EQ(item.NavigCompItem ? item.NavigCompItem : item.NavigFormItem, N.FindItemNavigNode(n->Handle()))
            << c.name << " " << item.ID;
    });
}

// Renaming touches IDs with two dots. "TForm1.Caption" keeps its ID, so TForm1 survives beside
// TMainForm with a count of 1; in the case-only rename both spellings name one form, and it keeps
// both items. A clash is found before anything is written: "TForm1.Edit1.Text" could have moved to
// TForm2 but stays, because Button1.Caption could not.
const TRenameCase RenameCases[] = {
    {"form renamed, one-dot IDs stay and keep their form", "TForm1.Button1.Caption TForm1.Caption", "TForm1",
     "TMainForm", true, "TMainForm.Button1.Caption TForm1.Caption", "TForm1(1)[Caption(1)] TMainForm(1)[Button1(1)]",
     ""},
    {"component renamed", "TForm1.Button1.Caption TForm1.Button1.Hint TForm1.Edit1.Text", "TForm1.Button1", "btnOK",
     true, "TForm1.btnOK.Caption TForm1.btnOK.Hint TForm1.Edit1.Text", "TForm1(3)[btnOK(2) Edit1(1)]", ""},
    {"form renamed onto a sibling merges", "TForm1.Button1.Caption TForm2.Edit1.Text", "TForm1", "TForm2", true,
     "TForm2.Button1.Caption TForm2.Edit1.Text", "TForm2(2)[Button1(1) Edit1(1)]", ""},
    {"component renamed onto a sibling merges", "TForm1.Button1.Caption TForm1.Edit1.Text", "TForm1.Button1",
     "Edit1", true, "TForm1.Edit1.Caption TForm1.Edit1.Text", "TForm1(2)[Edit1(2)]", ""},
    {"clash refused, nothing renamed", "TForm1.Button1.Caption TForm2.Button1.Caption TForm1.Edit1.Text", "TForm1",
     "TForm2", false, "TForm1.Button1.Caption TForm2.Button1.Caption TForm1.Edit1.Text",
     "TForm1(2)[Button1(1) Edit1(1)] TForm2(1)[Button1(1)]", "Identifier \"TForm2.Button1.Caption\" already exists."},
    {"component clash refused", "TForm1.Button1.Caption TForm1.Edit1.Caption", "TForm1.Button1", "edit1", false,
     "TForm1.Button1.Caption TForm1.Edit1.Caption", "TForm1(2)[Button1(1) Edit1(1)]",
     "Identifier \"TForm1.edit1.Caption\" already exists."},
    {"case-only rename", "TForm1.Button1.Caption TForm1.Caption", "TForm1", "tform1", true,
     "tform1.Button1.Caption TForm1.Caption", "tform1(2)[Button1(1) Caption(1)]", ""},
    {"blank text ignored", "TForm1.Button1.Caption", "TForm1", "   ", false, "TForm1.Button1.Caption",
     "TForm1(1)[Button1(1)]", ""},
    {"same text ignored", "TForm1.Button1.Caption", "TForm1.Button1", "Button1", false, "TForm1.Button1.Caption",
     "TForm1(1)[Button1(1)]", ""},
    {"only one-dot IDs: nothing to rename", "TForm1.Caption", "TForm1.Caption", "Title", false, "TForm1.Caption",
     "TForm1(1)[Caption(1)]", ""},
    {"a dot refused", "TForm1.Button1.Caption", "TForm1", "A.B", false, "TForm1.Button1.Caption",
     "TForm1(1)[Button1(1)]", "must not contain"},
};
INSTANTIATE_TEST_SUITE_P(Cases, NavigatorRename, ::testing::ValuesIn(RenameCases));

// When all items of a form move along, the node itself is renamed and not replaced, so its handle
// and the focus stay valid.
TEST_F(Navigator, RenameKeepsTheEditedNode)
{
    Add("TForm1.Button1.Caption");
    const TNodeHandle form = N.FindNavigForm(QStringLiteral("TForm1"));
    N.FocusNode(form);
    ASSERT_TRUE(N.RenameNode(form, "TMainForm"));
    EXPECT_EQ(N.FindNavigForm(QStringLiteral("TMainForm")), form);
    EXPECT_FALSE(N.FindNavigForm(QStringLiteral("TForm1")));
    EXPECT_EQ(S.vstNavig.FocusedNode(), form);
}

TEST_F(Navigator, IDChangeKeepsTheFocusOnTheNewNode)
{
    const TNodeHandle row = Add("TForm1.Button1.Caption");
    // Fetched before the ID changes, since the item's link is replaced by the move.
    const TNodeHandle comp = S.Item(row)->NavigCompItem;
    N.FocusNode(comp);
    S.Item(row)->ID = "TForm1.Button2.Caption";
    N.ItemIDChanged(row, "TForm1.Button1.Caption", true);
    // Button1 lost its last item and its node was deleted, so the old handle is dead. The focus
    // follows the item to its new node.
    EXPECT_FALSE(S.vstNavig.IsValid(comp));
    EXPECT_EQ(S.vstNavig.FocusedNode(), S.Item(row)->NavigCompItem);
    EXPECT_EQ(N.NodeText(S.vstNavig.FocusedNode()), QString("Button2"));
}

} // namespace
