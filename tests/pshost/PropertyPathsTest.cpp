// Property paths over a small object tree: owned components, object
// properties, collection items, string lists and global roots.
#include "platform/pshost/PSPropertyPaths.h"
#include "util/NameCompare.h"
#include "util/StringList.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace pshost;
using pscript::TPSValue;

namespace {

// Resolves dotted property paths over a small tree of objects held in memory. TFake answers the
// lookups a path can need, from maps and lists that a test fills; TTree builds one form and one
// application from it, and TGlobals offers these two as global roots. A path is followed segment
// by segment through owned components, object properties or collection items, and its last segment
// is read or written on the object reached. The tree owns its objects through unique_ptr, so the
// plain pointers handed out are valid as long as the tree lives.
class TFake : public IPropObject
{
public:
    // The name is stored among the properties as well, so that a path ending in Name can read it.
    explicit TFake(QString name) : Name(std::move(name)) { Props[QStringLiteral("Name")] = Name; }
    // The returned pointer stays valid when more components are added: the vector moves its
    // unique_ptrs, not the objects they hold.
    TFake *Own(const QString &name)
    {
        Owned.push_back(std::make_unique<TFake>(name));
        return Owned.back().get();
    }
    // Looks at direct children only, so a deeper component needs its full path. Case is ignored,
    // which lets "panel1.BUTTON1" find Button1.
    IPropObject *OwnedComponent(const QString &name) override
    {
        for (auto &o : Owned)
            if (SameName(o->Name, name))
                return o.get();
        return nullptr;
    }
    IPropObject *ObjectProperty(const QString &name) override
    {
        // The name is lowered before the search, so an entry stored under a key with capitals
        // would never be found.
        auto it = Objects.find(name.toLower());
        return it == Objects.end() ? nullptr : it->second.get();
    }
    // The id is a plain map key and not a position, so ids may have gaps and -1 is as good as any
    // other.
    IPropObject *CollectionItem(const QString &property, int id) override
    {
        if (!SameName(property, QStringLiteral("Columns")))
            return nullptr;
        auto it = Items.find(id);
        return it == Items.end() ? nullptr : it->second.get();
    }
    // Null tells the caller that this object is no string list; its properties are then read like
    // those of other objects.
    TStringList *StringList() override { return List.get(); }
    bool ReadProperty(const QString &name, TPSValue &value) override
    {
        // Stands for a getter that fails. The exception must be caught by the path functions,
        // which treat the path as unresolved.
        if (SameName(name, QStringLiteral("Boom")))
            throw std::runtime_error("getter failed");
        // Name is found in any spelling, while the other properties must be written exactly as
        // they were stored.
        auto it = Props.find(name.toLower() == QLatin1String("name") ? QStringLiteral("Name") : name);
        if (it == Props.end())
            return false;
        value = TPSValue::Str(it->second);
        return true;
    }
    bool WriteProperty(const QString &name, const TPSValue &value) override
    {
        // An unknown name creates a new entry, so a write that reaches an object always succeeds.
        Props[name] = value.toString();
        return true;
    }

    QString Name;
    std::vector<std::unique_ptr<TFake>> Owned;
    std::map<QString, std::unique_ptr<TFake>> Objects; // lower-cased names
    std::map<int, std::unique_ptr<TFake>> Items;
    std::map<QString, QString> Props;
    // Stays null unless a test sets it, and that is what makes an object a string list.
    std::unique_ptr<TStringList> List;
};

// The form owns Panel1 and Memo1 and has the column items 2 and -1. Panel1 owns Button1 and has a
// Font; Memo1 has Lines, which carries a string list.
struct TTree
{
    TFake form{QStringLiteral("Form1")};
    TFake app{QStringLiteral("Application")};
    TTree()
    {
        form.Props[QStringLiteral("Caption")] = QStringLiteral("Main");
        TFake *panel = form.Own(QStringLiteral("Panel1"));
        panel->Props[QStringLiteral("Caption")] = QStringLiteral("P");
        TFake *button = panel->Own(QStringLiteral("Button1"));
        button->Props[QStringLiteral("Caption")] = QStringLiteral("OK");
        panel->Objects[QStringLiteral("font")] = std::make_unique<TFake>(QStringLiteral("Font"));
        panel->Objects[QStringLiteral("font")]->Props[QStringLiteral("Size")] = QStringLiteral("9");
        form.Items[2] = std::make_unique<TFake>(QStringLiteral("Col2"));
        form.Items[2]->Props[QStringLiteral("Title")] = QStringLiteral("Second");
        // An index that is no number is looked up as -1. With an item there, this can be told
        // apart from an index that is merely missing, which reads as an empty text.
        form.Items[-1] = std::make_unique<TFake>(QStringLiteral("ColX"));
        form.Items[-1]->Props[QStringLiteral("Title")] = QStringLiteral("Bad index");
        TFake *memo = form.Own(QStringLiteral("Memo1"));
        memo->Objects[QStringLiteral("lines")] = std::make_unique<TFake>(QStringLiteral("Lines"));
        memo->Objects[QStringLiteral("lines")]->List = std::make_unique<TStringList>();
        // Two lines, one of them with a blank, so that the comma text has to put quotes around "a
        // b".
        memo->Objects[QStringLiteral("lines")]->List->SetText(QStringLiteral("a b\r\nc\r\n"));
        app.Props[QStringLiteral("Title")] = QStringLiteral("Tool");
    }
};

class TGlobals : public IGlobalObjects
{
public:
    // Keeps a reference, so the tree must outlive this object.
    explicit TGlobals(TTree &t) : T(t) {}
    IPropObject *GlobalComponent(const QString &lowerCaseName) override
    {
        // The name arrives in lower case already, so a plain comparison is enough and "FORM1"
        // finds the form too.
        return lowerCaseName == QLatin1String("form1") ? &T.form : nullptr;
    }
    IPropObject *Application() override { return &T.app; }
    TTree &T;
};

TEST(PropertyPaths, ReadFromARoot)
{
    TTree t;
    // "Panel1.Font.Size" goes from the form to its component Panel1, from there to the object
    // property Font, and reads Size as 9. For Lines, Text and CommaText come from the string list
    // in any spelling, while Name is still an ordinary property.
    struct { const char *path, *value; } rows[] = {
        {"Caption", "Main"},
        {"Panel1.Caption", "P"},
        {"panel1.BUTTON1.Caption", "OK"},
        {"Panel1.Font.Size", "9"},
        {"Columns[2].Title", "Second"},
        {"Columns[two].Title", "Bad index"},   // not a number: item -1
        {"Columns[5].Title", ""},
        {"Missing.Caption", ""},               // through a missing component
        {"Panel1.Missing.Size", ""},
        {"Panel1.Boom", ""},                   // an error counts as unresolved
        {"Panel1.", ""},
        {"Memo1.Lines.Text", "a b\r\nc\r\n"},
        {"Memo1.Lines.commatext", "\"a b\",c"},
        {"Memo1.Lines.Name", "Lines"},
    };
    for (auto &r : rows)
        EXPECT_EQ(ReadPropertyStr(&t.form, QString::fromLatin1(r.path)), QString::fromLatin1(r.value)) << r.path;
    // The string version gives an empty text for an unresolved path as well as for an empty
    // property. The value version keeps them apart, since an unresolved path gives the kind Empty.
    EXPECT_EQ(ReadProperty(&t.form, QStringLiteral("Missing.Caption")).k, pscript::VK::Empty);
}

TEST(PropertyPaths, WriteThroughPaths)
{
    TTree t;
    WritePropertyStr(&t.form, QStringLiteral("Panel1.Button1.Caption"), QStringLiteral("Go"));
    // The number is stored as text by WriteProperty of the fake, so it reads back as "12".
    WriteProperty(&t.form, QStringLiteral("Panel1.Font.Size"), TPSValue::Int(12));
    // The comma text replaces the two old lines by two new ones, and the quotes keep "y z"
    // together as one line.
    WritePropertyStr(&t.form, QStringLiteral("Memo1.Lines.CommaText"), QStringLiteral("x,\"y z\""));
    WritePropertyStr(&t.form, QStringLiteral("Nope.Caption"), QStringLiteral("lost"));
    EXPECT_EQ(ReadPropertyStr(&t.form, QStringLiteral("Panel1.Button1.Caption")), QStringLiteral("Go"));
    EXPECT_EQ(ReadPropertyStr(&t.form, QStringLiteral("Panel1.Font.Size")), QStringLiteral("12"));
    EXPECT_EQ(ReadPropertyStr(&t.form, QStringLiteral("Memo1.Lines.Text")), QStringLiteral("x\r\ny z\r\n"));
    EXPECT_EQ(t.form.Props[QStringLiteral("Caption")], QStringLiteral("Main")); // the lost write went nowhere
}

TEST(PropertyPaths, GlobalRoots)
{
    TTree t;
    TGlobals g(t);
    // In "Unknown.Title" the first segment matches no component, so it is removed and Title is
    // read from the application.
    struct { const char *path, *value; } rows[] = {
        {"Form1.Caption", "Main"},
        {"FORM1.Panel1.Caption", "P"},
        {"Title", "Tool"},            // no ".": the application
        {"Unknown.Title", "Tool"},    // no such component: the application, first segment removed
    };
    for (auto &r : rows)
        EXPECT_EQ(ReadGlobalProperty(g, QString::fromLatin1(r.path)).toString(), QString::fromLatin1(r.value)) << r.path;
    // The first segment picks the form and the rest is written from there, so the same value must
    // be readable by the shorter path from the form.
    WriteGlobalProperty(g, QStringLiteral("Form1.Panel1.Button1.Caption"), TPSValue::Str(QStringLiteral("Yes")));
    EXPECT_EQ(ReadPropertyStr(&t.form, QStringLiteral("Panel1.Button1.Caption")), QStringLiteral("Yes"));

    // Without a point the name is not taken as a root and nothing is found. With "Form1." the rest
    // of the path is empty, so the root itself is the result.
    EXPECT_EQ(FindGlobalObject(g, QStringLiteral("Form1")), nullptr);
    EXPECT_EQ(FindGlobalObject(g, QStringLiteral("Form1.")), &t.form);
    EXPECT_EQ(FindGlobalObject(g, QStringLiteral("Form1.Panel1")), t.form.OwnedComponent(QStringLiteral("Panel1")));
    EXPECT_EQ(FindGlobalObject(g, QStringLiteral("Form1.Panel1.Font")),
              t.form.OwnedComponent(QStringLiteral("Panel1"))->ObjectProperty(QStringLiteral("Font")));
    // No global component is called Other, and the application owns no Panel1 either, so the
    // search ends with null.
    EXPECT_EQ(FindGlobalObject(g, QStringLiteral("Other.Panel1")), nullptr);
}

} // namespace
