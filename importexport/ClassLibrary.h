#pragma once
// The class rules of the form import, as the checked libraries define them
// (sections "<platform>.skip.classes", ".class.properties",
// ".skip.properties" and ".form.classes.masks"), and the editing model
// behind the unknown-properties question.
//
// TClassLibManager holds the rules of one platform per library, the way
// the class library dialog shows them: one tree per category, a class node
// per class and library, a child per element of its comma list. Nodes of
// the libraries listed in syszlb.lst (and every unknown node) are system
// nodes: shown, never written. SaveLibraries writes the user's nodes back
// into their libraries (cprops.zlb for the user library) and rebuilds the
// platform's TClassLibrary from all nodes.
#include "core/GlobalDefs.h"
#include "importexport/zelDFM.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class TErrorList;
class TMainState;

// The rules of a platform (0 VCL, 1 FMX, 2 LCL): LCL uses VCL's.
TClassLibrary &PlatformClassLibrary(int platform);

// A rule value split into its elements: at commas and at characters at or
// below the blank, leading blanks skipped, double quotes grouping.
QStringList SplitRuleValue(const QString &value);
// A skip.classes element "Prop=mask" split at its first "="; "Prop" and
// "Prop=" give an empty mask.
void SplitSkipElement(const QString &element, QString &property, QString &mask);

// A form line "Class|Object.Prop=value" taken apart: a collection line
// moves the item part into the object ("TListView.Columns[]|LV.Columns[0]
// .Caption" gives the object "LV.Columns[0]" and the property "Caption"),
// and a trailing ".Strings" of the property becomes ".Text". False when the
// line lacks a part, its object is empty or its property is.
bool SplitFormLine(const QString &line, QString &cls, QString &object, QString &property, QString &value);

// The class a form class is treated as: the key of the first form class
// mask entry matching it; else the ancestor that the unit beside the form
// file (".pas", else ".pp") declares in its first 8192 bytes; else "TForm".
QString GetFormAncestorClass(const QString &formClass, const TClassLibrary &library, const QString &formFile);

// One node of the rule trees.
struct TClassLibItem
{
    QString Name;    // class, or property path / mask property / form class mask
    QString Library; // of a class node: library base name, empty for cprops.zlb
    QString Value;   // of a property node of the ignored-classes tree: the value mask
    bool System = false;
    QString Samples; // of an unknown property: "ID = value" occurrences
    std::vector<TClassLibItem> Children;
};

class TClassLibManager
{
public:
    // Trees by TClassLibrary category: 0 ignored classes (skip.classes),
    // 1 known properties, 2 ignored properties, 3 form classes.
    std::array<std::vector<TClassLibItem>, TClassLibrary::CategoryCount> Trees;
    // The unknown properties of one form: classes with their properties.
    std::vector<TClassLibItem> Unknown;
    int Platform = 0;
    bool Modified = false;
    // The library names offered for new rules: "" (the user library), then
    // each non-system library with rules for the platform.
    QStringList OfferedNames;
    QStringList SystemNames;
    // The non-system libraries ("" for the user library) that had rules
    // for the platform when loaded: a save rewrites each of them, so that
    // rules deleted in the meantime stay deleted.
    QStringList LoadedNames;

    // Fills the trees from the checked libraries of state.vstLib.
    void LoadLibraries(const TMainState &state, int platform);
    // Writes the non-system nodes into their libraries (a library file
    // that does not exist yet is created and added to state.vstLib as a
    // checked entry) and rebuilds the platform's TClassLibrary. False when
    // a file could not be read or written; the in-memory rules are then
    // left as far as the save got.
    bool SaveLibraries(TMainState &state, TErrorList &errors);
    // The unknown tree from the lines left unknown by an import. Lines that
    // cannot be split are emptied in lines.
    void FillUnknownProperties(TFormLines &lines, const QString &formClass, const QString &ancestorClass);

    // Moves an unknown property (or, with property -1, every property of
    // the unknown class) into a tree: known (1) or ignored properties (2)
    // as a property, ignored classes (0) as a mask with the value of the
    // first sample, or, with property -1, as a class without masks. The
    // rule goes under the class node of the user library, else of another
    // non-system library, else a new user-library node. False when the
    // indices or the tree are out of range.
    bool AddFromUnknown(int unknownClass, int property, int category);

    // The class node of a library in a tree, or null.
    TClassLibItem *FindClass(int category, const QString &name, const QString &library);

    // ------------------------------------------------ editing (ClassLibEdit.cpp)
    // A node is addressed by its tree, its class index and its property
    // index (-1 for the class node itself). Every change sets Modified.
    enum TField { fName, fValue, fLibrary };
    bool IsLibrarySystem(const QString &library) const;
    bool IsSystemNode(int category, int cls, int prop) const;
    // A new class "TNewClass" with the library of the focused class unless
    // that is a system library; its index.
    int AddClass(int category, int focusedClass);
    // A new child "NewProperty" ("NewFormClass" in the form classes)
    // under the focused class, or, when that class is a system one, under
    // the user's node of that class. False without a class.
    bool AddProperty(int category, int focusedClass, int &cls, int &prop);
    // Deletes a non-system node with its children.
    bool Remove(int category, int cls, int prop);
    // Known properties only: a property goes to the ignored properties, a
    // class to the ignored classes as a class without masks. Returns the
    // tree to show (0 when the class is listed there with masks), else -1;
    // moved is set when the node left the known tree.
    int MoveIntoIgnored(int cls, int prop, bool &moved);
    // A known property added as a mask without value under its class in
    // the ignored classes (the known property stays). False for a class.
    bool IgnoreClassWhere(int cls, int prop);
    // Ignored properties: the property, or every property of the class
    // that the known tree lacks, goes to the known tree and leaves the
    // ignored one. Returns 1 when the class had known properties, else -1.
    int MoveIntoKnown(int cls, int prop, bool &moved);
    // Every unknown class into the tree.
    bool AddAllFromUnknown(int category);
    bool CanEdit(int category, int cls, int prop, TField field) const;
    // An in-place edit. False (error empty: refused silently) when the
    // node or field cannot be edited, a system library name is typed into
    // the library field, or (error "Identifier "%s" already exists.") when
    // a sibling already has the name.
    bool Rename(int category, int cls, int prop, TField field, const QString &text, QString &error);
    // The siblings of a node sorted by name (the classes when prop < 0).
    void SortSiblings(int category, int cls, int prop);
    // The value mask of a property from its first sample.
    static QString FirstSampleValue(const QString &samples);

private:
    TClassLibItem &TargetClass(int category, const QString &name);
    // The class node where a rule of class name goes: the node of ownLibrary
    // when it is not a system one, else the user library's, else any
    // non-system node, else a new node of ownLibrary (of the user library
    // when that is a system one). Its index.
    int RuleClass(int category, const QString &name, const QString &ownLibrary);
};

// The results of the unknown-properties question.
constexpr int kUnknownPropsSaved = 1;     // the rules were saved: import again
constexpr int kUnknownPropsCancel = 2;    // go on without asking again for this form
constexpr int kUnknownPropsIgnoreAll = 9; // stop asking for the rest of the batch

// Who answers the unknown-properties question: the dialog in the program,
// a script in tests. Ask may change the manager's trees (AddFromUnknown)
// and returns one of the three results; on kUnknownPropsSaved the caller
// saves the manager's rules.
class IUnknownPropsPrompt
{
public:
    virtual ~IUnknownPropsPrompt() = default;
    virtual int Ask(TClassLibManager &manager, const QString &formClass, const QString &fileName) = 0;
};
// The prompt in use (none: the question is answered with Cancel). Returns
// the previous one; the caller keeps ownership.
IUnknownPropsPrompt *SetUnknownPropsPrompt(IUnknownPropsPrompt *prompt);
IUnknownPropsPrompt *UnknownPropsPrompt();

// Shows the unknown properties of a form (lines holds only the unknown
// lines) and returns kUnknownPropsSaved when the user saved new rules,
// kUnknownPropsIgnoreAll or kUnknownPropsCancel. A save that fails is
// reported in errors and answered with Cancel.
int ShowUnknownProperties(TFormLines &lines, const QString &formClass, const QString &ancestorClass,
                          const QString &fileName, TMainState &state, int platform, TErrorList &errors);
