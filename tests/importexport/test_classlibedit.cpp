// The editing commands of the class library dialog on the manager's trees.
#include "importexport/ClassLibrary.h"

#include <gtest/gtest.h>

namespace {

// Children are built by Leaf as user nodes; the loop gives them the flag of their class, so a
// system class has system properties.
TClassLibItem Node(const QString &name, const QString &library, bool system, std::vector<TClassLibItem> children = {})
{
    for (TClassLibItem &c : children)
        c.System = system;
    return {name, library, QString(), system, QString(), children};
}
TClassLibItem Leaf(const QString &name, const QString &value = QString())
{
    return {name, QString(), value, false, QString(), {}};
}

// Keeps the order of the list, so comparisons with it check positions too. A node in a library
// reads "TEdit@mine", one without a library just "TMemo".
QStringList Names(const std::vector<TClassLibItem> &list)
{
    QStringList r;
    for (const TClassLibItem &c : list)
        r << (c.Library.isEmpty() ? c.Name : c.Name + "@" + c.Library);
    return r;
}

// Trees are addressed by number: 0 holds the ignored classes, 1 the known classes, 2 the ignored
// properties and 3 the form classes. In tree 1 the tests rely on the positions set up here: 0 is
// the system class TLabel, 1 is TEdit in "mine", 2 is TMemo without a library.
class ClassLibEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        M.SystemNames = {"sys"};
        M.OfferedNames = {"", "mine"};
        M.Trees[1] = {Node("TLabel", "sys", true, {Leaf("Caption")}), Node("TEdit", "mine", false, {Leaf("Text")}),
                      Node("TMemo", "", false, {Leaf("Lines.Text"), Leaf("Hint")})};
        M.Trees[2] = {Node("TEdit", "mine", false, {Leaf("Name"), Leaf("Text")})};
    }
    TClassLibManager M;
};

} // namespace

// AddClass takes the library of the node it is called on and returns the index of the new class.
// AddProperty reports through cls and prop where the property ended up, which need not be the
// class it was called on.
TEST_F(ClassLibEdit, AddClassAndProperty)
{
    EXPECT_EQ(M.Trees[1][size_t(M.AddClass(1, 0))].Library, "") << "not into a system library";
    EXPECT_EQ(M.Trees[1][size_t(M.AddClass(1, 1))].Library, "mine");
    EXPECT_EQ(M.Trees[1].back().Name, "TNewClass");
    int cls = -1, prop = -1;
    // A property of a system class goes to a new user node of that class.
    ASSERT_TRUE(M.AddProperty(1, 0, cls, prop));
    EXPECT_EQ(M.Trees[1][size_t(cls)].Name, "TLabel");
    EXPECT_EQ(M.Trees[1][size_t(cls)].Library, "");
    EXPECT_FALSE(M.Trees[1][size_t(cls)].System);
    EXPECT_EQ(M.Trees[1][size_t(cls)].Children[size_t(prop)].Name, "NewProperty");
    ASSERT_TRUE(M.AddProperty(1, 0, cls, prop));
    EXPECT_EQ(M.Trees[1][size_t(cls)].Children.size(), 2u) << "the same user node the second time";
    M.Trees[3] = {Node("TfrmBase", "", false)};
    ASSERT_TRUE(M.AddProperty(3, 0, cls, prop));
    EXPECT_EQ(M.Trees[3][0].Children[0].Name, "NewFormClass");
    EXPECT_TRUE(M.Modified);
}

// The arguments are tree, class and property, with -1 as the property standing for the class
// itself. Indexes shift after a removal, so the property of TMemo goes first and TEdit, which
// precedes it, last.
TEST_F(ClassLibEdit, RemoveLeavesSystemNodes)
{
    EXPECT_FALSE(M.Remove(1, 0, -1));
    EXPECT_FALSE(M.Remove(1, 0, 0));
    EXPECT_TRUE(M.Remove(1, 2, 1));
    EXPECT_EQ(M.Trees[1][2].Children.size(), 1u);
    EXPECT_TRUE(M.Remove(1, 1, -1));
    EXPECT_EQ(Names(M.Trees[1]), (QStringList{"TLabel@sys", "TMemo"}));
}

// The steps build on each other's trees. The returned number is the tree to show, or -1 for none;
// whether something left its old place is told by moved alone.
TEST_F(ClassLibEdit, MovesBetweenKnownAndIgnored)
{
    bool moved = false;
    // A property into the ignored properties, found in the class's own library.
    EXPECT_EQ(M.MoveIntoIgnored(2, 1, moved), -1);
    EXPECT_TRUE(moved);
    EXPECT_EQ(Names(M.Trees[2]), (QStringList{"TEdit@mine", "TMemo"}));
    EXPECT_EQ(M.Trees[2][1].Children[0].Name, "Hint");
    // A system property is copied, not moved.
    EXPECT_EQ(M.MoveIntoIgnored(0, 0, moved), -1);
    EXPECT_FALSE(moved);
    EXPECT_EQ(M.Trees[1][0].Children.size(), 1u);
    // A class listed with masks among the ignored classes shows that tree.
    M.Trees[0] = {Node("TMemo", "", false, {Leaf("Tag", "5")})};
    // TMemo is already in tree 0, so no second node is added and the result 0 points to the
    // existing one.
    EXPECT_EQ(M.MoveIntoIgnored(2, -1, moved), 0);
    EXPECT_EQ(M.Trees[0].size(), 1u);
    // The mask rule keeps the known property.
    EXPECT_TRUE(M.IgnoreClassWhere(1, 0));
    EXPECT_EQ(M.Trees[0].back().Name, "TEdit");
    EXPECT_EQ(M.Trees[0].back().Children[0].Name, "Text");
    EXPECT_EQ(M.Trees[1][1].Children.size(), 1u);
    // Back into the known tree: only what it lacks; the class had known ones.
    EXPECT_EQ(M.MoveIntoKnown(0, -1, moved), 1);
    EXPECT_TRUE(moved);
    EXPECT_EQ(Names(M.Trees[1][1].Children), (QStringList{"Text", "Name"}));
}

// A refusal comes in two forms: with a message for a duplicate name, or silently with an empty
// error.
TEST_F(ClassLibEdit, RenameRules)
{
    QString error;
    EXPECT_FALSE(M.Rename(1, 0, -1, TClassLibManager::fName, "TOther", error)) << "system node";
    EXPECT_TRUE(error.isEmpty());
    // Names are compared without regard to case: Lines.Text cannot become "hint" beside Hint. The
    // message quotes the spelling typed.
    EXPECT_FALSE(M.Rename(1, 2, 0, TClassLibManager::fName, "hint", error));
    EXPECT_EQ(error, "Identifier \"hint\" already exists.");
    EXPECT_FALSE(M.Rename(1, 1, 0, TClassLibManager::fLibrary, "x", error)) << "no library on a property";
    EXPECT_FALSE(M.Rename(1, 1, -1, TClassLibManager::fLibrary, "SYS", error));
    // The string held the duplicate message from above, so its being empty also shows that a
    // silent refusal does not leave an old message behind.
    EXPECT_TRUE(error.isEmpty()) << "a system name is refused silently";
    EXPECT_TRUE(M.Rename(1, 1, -1, TClassLibManager::fLibrary, "newlib", error));
    EXPECT_TRUE(M.OfferedNames.contains("newlib"));
    EXPECT_FALSE(M.Rename(1, 2, -1, TClassLibManager::fValue, "x", error)) << "no value outside ignored classes";
    // Hint at index 1 becomes Align, which sorts before Lines.Text and so ends up at index 0.
    // Indexes taken before the sort no longer fit.
    EXPECT_TRUE(M.Rename(1, 2, 1, TClassLibManager::fName, "Align", error));
    M.SortSiblings(1, 2, 1);
    EXPECT_EQ(Names(M.Trees[1][2].Children), (QStringList{"Align", "Lines.Text"}));
    // The ignored classes accept the same masked property twice.
    M.Trees[0] = {Node("TPanel", "", false, {Leaf("Tag", "1"), Leaf("Tag", "2")})};
    EXPECT_TRUE(M.Rename(0, 0, 1, TClassLibManager::fName, "tag", error));
    EXPECT_TRUE(M.Rename(0, 0, 1, TClassLibManager::fValue, "7", error));
    EXPECT_EQ(M.Trees[0][0].Children[1].Value, "7");
}
