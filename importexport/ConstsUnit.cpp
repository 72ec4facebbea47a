// The constants unit generator and its file writer.
#include "importexport/ConstsUnit.h"

#include "core/GlobalDefs.h"
#include "core/LangFiles.h"
#include "core/MainState.h"
#include "util/ErrorList.h"
#include "util/FileUtilsEx.h"
#include "util/NameCompare.h"
#include "util/StrUtilsEx.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <exception>
#include <map>
#include <vector>

namespace {

// Generates the source of a Pascal unit with a string variable or array per constant and a
// LanguageChanged procedure that loads their texts through LangText. CollectEntries filters, sorts
// and classifies the items, and the Write methods turn the entries into declarations and
// statements, held in separate buffers that Build joins at the end. The order is fixed: the unit
// name comes before CollectEntries, which checks against it, and the value column before the first
// entry is written. Array elements are gathered until another entry arrives, so they depend on the
// sorting. WriteConstsUnitFile replaces the file on disk only when the build reported no error.
const QString CRLF = QStringLiteral("\r\n");
const QString kDefaultUnitName = QStringLiteral("LangConsts");

// Load and registration statements are cut into procedures of a little
// over this many characters each.
constexpr qsizetype ChunkLimit = 8192;
// "Msg_1024" can be an array element, while "Msg_1025" stays a plain constant. The limit also
// bounds how many empty elements a gap in the numbering can produce.
constexpr int MaxArrayIndex = 1024;
// Free Pascal takes identifiers of up to 127 characters.
constexpr qsizetype MaxIdentifierLength = 127;
// What the table of taken names holds for each.
constexpr TNodeHandle TakenMark{1};

// The message-box texts the run-time manager keeps for itself: never
// constants of the unit.
const char *const kMessageKeys[] = {
    "lng_msgdlgwarning", "lng_msgdlgerror",   "lng_msgdlginformation", "lng_msgdlgconfirm",
    "lng_msgbtnyes",     "lng_msgbtnno",      "lng_msgbtnok",          "lng_msgbtncancel",
    "lng_msgbtnabort",   "lng_msgbtnretry",   "lng_msgbtnignore",      "lng_msgbtnall",
    "lng_msgbtnnotoall", "lng_msgbtnyestoall", "lng_msgbtnhelp",        "lng_msgbtnclose",
};

// Reserved words of Delphi and of Free Pascal's Delphi and ObjFPC modes.
const char *const kReservedWords[] = {
    "and",        "array",          "as",             "asm",          "begin",     "bitpacked",
    "case",       "class",          "const",          "constructor",  "destructor", "dispinterface",
    "div",        "do",             "downto",         "else",         "end",       "except",
    "exports",    "file",           "finalization",   "finally",      "for",       "function",
    "generic",    "goto",           "if",             "implementation", "in",      "inherited",
    "initialization", "inline",     "interface",      "is",           "label",     "library",
    "mod",        "nil",            "not",            "object",       "of",        "on",
    "operator",   "or",             "out",            "packed",       "procedure", "program",
    "property",   "raise",          "record",         "reintroduce",  "repeat",    "resourcestring",
    "self",       "set",            "shl",            "shr",          "specialize", "string",
    "then",       "threadvar",      "to",             "try",          "type",      "unit",
    "until",      "uses",           "var",            "while",        "with",      "xor",
};

// Names the generated code itself refers to, and the public members of the
// language manager (the loads run inside "with LanguageManager do", where a
// constant of one of these names would be the manager's member instead).
const char *const kUsedNames[] = {
    // the unit's own code
    "LanguageChanged", "zelLangMan", "SysUtils", "System", "LangText", "LangResourceStr",
    "LanguageManager", "IntToStr", "Integer", "PChar",
    // TLanguageManager
    "AllowSpecialProps", "OnLanguageChanged", "RecursiveFolder", "ActiveFiles", "FileNames", "Folder",
    "LanguageCode", "LanguageName", "BiDiMode", "Properties", "Constants", "ResourceStrings",
    "LastError", "ClearTables", "FilterFileNames", "GetLanguages", "LoadFromIni",
    "LoadLanguageFile", "SetLanguageCode", "TranslateComponent",
    // TPersistent and TObject
    "Assign", "GetNamePath", "Create", "Destroy", "Free", "InitInstance", "CleanupInstance",
    "ClassType", "ClassInfo", "ClassName", "ClassNameIs", "ClassParent", "InstanceSize",
    "InheritsFrom", "StringMessageTable", "MethodAddress", "MethodName", "FieldAddress",
    "AfterConstruction", "BeforeDestruction", "DefaultHandlerStr", "Dispatch", "DispatchStr",
    "DefaultHandler", "FreeInstance", "NewInstance", "SafeCallException", "GetInterface",
    "GetInterfaceByStr", "GetInterfaceWeak", "GetInterfaceEntry", "GetInterfaceEntryByStr",
    "GetInterfaceTable", "UnitName", "QualifiedClassName", "Equals", "GetHashCode", "ToString",
    "DisposeOf", "CheckDisposed", "Disposed",
};

// The words are stored in lower case, so a look-up has to pass a lower-cased key.
QSet<QString> MakeSet(const char *const *first, const char *const *last)
{
    QSet<QString> set;
    for (; first != last; ++first)
        set.insert(QString::fromLatin1(*first).toLower());
    return set;
}

const QSet<QString> &MessageKeys()
{
    static const QSet<QString> set = MakeSet(std::begin(kMessageKeys), std::end(kMessageKeys));
    return set;
}

const QSet<QString> &ReservedWords()
{
    static const QSet<QString> set = MakeSet(std::begin(kReservedWords), std::end(kReservedWords));
    return set;
}

// Identifiers are ASCII, so lower case is their case-blind key.
inline QString Key(QStringView identifier)
{
    return identifier.toString().toLower();
}

// A quick test before the checks of names that all begin with "l".
inline bool StartsWithL(const QString &name)
{
    // Setting bit 0x20 turns "L" (0x4C) into "l" (0x6C), so one comparison covers both cases.
    return !name.isEmpty() && (name.front().unicode() | 0x20) == u'l';
}

// "LanguageChanged1", "LanguageChangedRes2": the generated procedures.
bool IsProcedureName(QStringView name)
{
    static const QString base = QStringLiteral("languagechanged");
    const QString key = Key(name);
    if (!key.startsWith(base))
        return false;
    // What follows the base must be digits, with or without "res" before them. "LanguageChanged"
    // and "LanguageChangedRes" alone do not count here; the first is taken through kUsedNames
    // instead.
    QStringView rest = QStringView(key).mid(base.size());
    if (rest.startsWith(u"res"))
        rest = rest.mid(3);
    return !rest.isEmpty() && std::all_of(rest.begin(), rest.end(), [](QChar c) { return c.isDigit(); });
}

// Letters, digits and "_" separated by single dots, each part an
// identifier.
bool IsDottedIdentifier(QStringView name)
{
    if (name.isEmpty())
        return false;
    // tokenize keeps empty parts, so "A..B" and "A." fail on the part that has no characters.
    for (QStringView part : name.tokenize(u'.'))
        if (!IsPascalIdentifier(part))
            return false;
    return true;
}

QString BareFileName(const QString &path)
{
    // Both separators are accepted, because a project may hold a path written on another platform.
    // Without a separator the index is -1 and the whole text is returned.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

// One constant item as the unit sees it.
struct TEntry
{
    // Plain becomes a string variable of its own, Element one slot of an array, and Resource a
    // resource string of another unit, written as "@Unit.Name".
    enum TKind { Plain, Element, Resource };
    // Points into the grid's data, so the grid must not change while a unit is being built.
    const TLangItem *Item = nullptr;
    TKind Kind = Plain;
    QString Name; // the identifier; for an element the array's name
    int Index = 0;
    QString Unit, Ident; // of a resource string
};

// Builds one unit and is then used up, since its buffers are not cleared. It keeps references to
// the state, the project and the error list, which must outlive it.
class TUnitBuilder
{
public:
    TUnitBuilder(const TMainState &state, const TProjectInfo &project, TErrorList &errors)
        : FState(state), FProject(project), FErrors(errors)
    {
    }
    // Appends the unit to out as it is built.
    void Build(QString &out);

private:
    void CollectEntries();
    void ClassifyIdentifier(TEntry &e);
    bool ClassifyResource(TEntry &e);
    void LeaveOut(const TLangItem *item, const QString &reason);
    // False (with a message) when name is already declared or used.
    bool Declare(const TLangItem *item, const QString &name);
    QString Value(const TLangItem *item) const;
    void WritePlain(const TEntry &e);
    void WriteResource(const TEntry &e);
    void WriteElement(const TEntry &e);
    void WriteConstsArray();
    static void CloseIfFull(std::vector<QString> &chunks);
    void WriteProcedure(QString &out, const QString &name, const QString &chunk, bool load) const;

    const TMainState &FState;
    const TProjectInfo &FProject;
    TErrorList &FErrors;
    QString FUnitName;
    // The grid column whose texts become initial values, counted so that column 1 is the first
    // language; -1 declares the variables without initial values.
    int FValueColumn = -1;
    std::vector<TEntry> FEntries;
    // Every identifier taken, compared without regard to case as Pascal
    // does (the grid's ID table: no allocation per look-up).
    TItemIDTable FDeclared;
    std::map<QString, QString, TNameLess> FUnits; // used units, sorted
    QString FDecl, FResVars;
    // Both lists start with one empty chunk, so that back() is valid before the first statement is
    // written.
    std::vector<QString> FLoad{QString()}, FReg{QString()};
    // The array being gathered.
    bool FPending = false;
    // FArrInit collects the quoted initial values of the pending array, from FArrFirst to FArrLast
    // without a gap.
    QString FArrName, FArrInit;
    int FArrFirst = 0, FArrLast = 0;
    bool FAnyArray = false;
};

// Reports a warning and not an error, so that one unusable constant does not keep the rest of the
// unit from being written.
void TUnitBuilder::LeaveOut(const TLangItem *item, const QString &reason)
{
    FErrors.AddWarning(QStringLiteral("The constant \"%1\" is left out of the constants unit: %2.")
                           .arg(item->ID, reason));
}

bool TUnitBuilder::Declare(const TLangItem *item, const QString &name)
{
    // Entries arrive in sorted order and the first one to claim a name gets it; a later one is
    // left out with a warning. IsProcedureName covers the numbered procedures, whose final count
    // is not known yet at this point.
    if ((StartsWithL(name) && IsProcedureName(name)) || FDeclared.Find(name)) {
        LeaveOut(item, QStringLiteral("the name \"%1\" is already taken").arg(name));
        return false;
    }
    FDeclared.Insert(name, TakenMark, false);
    return true;
}

QString TUnitBuilder::Value(const TLangItem *item) const
{
    const size_t i = size_t(FValueColumn - 1);
    // The column is tested first, as for -1 the unsigned index would be a huge number. A row with
    // fewer values than columns gives an empty text.
    return FValueColumn >= 1 && i < item->Values.size() ? item->Values[i].Text : QString();
}

bool TUnitBuilder::ClassifyResource(TEntry &e)
{
    const QString &id = e.Item->ID;
    // The last dot separates the name, since unit names may contain dots: "@Vcl.Consts.SOKButton"
    // gives the unit "Vcl.Consts" and the name "SOKButton".
    const qsizetype dot = id.lastIndexOf(u'.');
    if (dot < 0) {
        LeaveOut(e.Item, QStringLiteral("a resource string needs a unit name and a name, joined by \".\""));
        return false;
    }
    e.Unit = id.mid(1, dot - 1);
    e.Ident = id.mid(dot + 1);
    if (!IsDottedIdentifier(e.Unit) || !IsPascalIdentifier(e.Ident)) {
        LeaveOut(e.Item, QStringLiteral("\"%1\" is not a Pascal unit name and identifier").arg(id.mid(1)));
        return false;
    }
    // A Pascal unit cannot list itself in its uses clause.
    if (SameName(e.Unit, FUnitName)) {
        LeaveOut(e.Item, QStringLiteral("the unit \"%1\" is the constants unit itself").arg(e.Unit));
        return false;
    }
    e.Kind = TEntry::Resource;
    return true;
}

void TUnitBuilder::ClassifyIdentifier(TEntry &e)
{
    const QString &id = e.Item->ID;
    // Only the characters are tested here. Length and reserved words are left to CollectEntries,
    // which reports them, and an empty ID passes so that it is reported there as well.
    const bool isIdentifier = std::all_of(id.begin(), id.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_';
    }) && !(id.size() && id.front().isDigit());
    // An ID with other characters gets a derived name for its variable, while the ID itself stays
    // the key for LangText.
    e.Name = isIdentifier ? id : MakeIdentifier(id);
    e.Kind = TEntry::Plain;
    // An element's key at run time is the array's name, "_" and the index
    // in decimal, so only an ID written exactly that way (an identifier
    // already, no leading zero) can be one.
    if (!isIdentifier)
        return;
    const qsizetype us = id.lastIndexOf(u'_');
    const qsizetype digits = id.size() - us - 1;
    // "Msg_12" has its underscore at 3 and two digits behind it. "Msg_", "_5" and "Msg_07" stay
    // plain constants: the first has no index, the second no array name and the third a leading
    // zero that IntToStr would not reproduce. Four digits at most also keep the index within an
    // int.
    if (us < 1 || digits < 1 || digits > 4 || (digits > 1 && id.at(us + 1) == u'0'))
        return;
    int index = 0;
    for (qsizetype i = us + 1; i < id.size(); ++i) {
        if (!id.at(i).isDigit())
            return;
        // For "Msg_12" the index goes from 0 to 1 and then to 1 * 10 + 2 = 12.
        index = index * 10 + (id.at(i).unicode() - u'0');
    }
    if (index > MaxArrayIndex)
        return;
    const QString prefix = id.left(us);
    // "begin_1" is a valid identifier, but "begin" could not name an array, so such an ID stays a
    // plain constant.
    if (!IsPascalIdentifier(prefix))
        return;
    e.Kind = TEntry::Element;
    e.Name = prefix;
    e.Index = index;
}

void TUnitBuilder::CollectEntries()
{
    // A tag that does not exist gives a null handle, and the test on it further down is then
    // skipped.
    const TNodeHandle noConsts = FState.FindTagNode(TMainState::TagNoConsts);
    const TNodeHandle doNotSave = FState.FindTagNode(TMainState::TagDoNotSave);
    // The IDs are copied side by side for the sort: its comparisons then
    // read neighbouring memory instead of one block per item.
    struct TSortItem
    {
        qsizetype Offset, Size;
        const TLangItem *Item;
    };
    std::vector<TSortItem> items;
    QString arena;
    FState.vstLangs.ForEach([&](TVTNode *, const TLangItem &item) {
        if (item.Kind != likConstant)
            return;
        if ((noConsts && item.RowTags.Contains(noConsts)) || (doNotSave && item.RowTags.Contains(doNotSave)))
            return;
        // The offset is read before the ID is appended, so it marks where the ID starts. Offsets
        // are stored because the arena may move while it grows; views into it are made after the
        // loop.
        items.push_back({arena.size(), item.ID.size(), &item});
        arena += item.ID;
    });
    // The order of the grid sorted by its ID column.
    const QStringView ids(arena);
    // WriteElement needs this order: the elements of an array have to be neighbours with rising
    // indices, Msg_2 before Msg_10. The sort is stable, so equal IDs keep their order in the grid
    // and the first of them is the one declared.
    std::stable_sort(items.begin(), items.end(), [ids](const TSortItem &a, const TSortItem &b) {
        return CompareNatural(ids.mid(a.Offset, a.Size), ids.mid(b.Offset, b.Size)) < 0;
    });

    FEntries.reserve(items.size());
    bool anyElement = false;
    for (const TSortItem &sorted : items) {
        const TLangItem *item = sorted.Item;
        TEntry e;
        e.Item = item;
        if (!item->ID.isEmpty() && item->ID.front() == u'@') {
            if (!ClassifyResource(e))
                continue;
            // These units need no entry in FUnits: Build writes SysUtils and zelLangMan into the
            // uses clause itself, and Pascal uses System implicitly. Naming a unit twice would not
            // compile.
            static const QString own[] = {QStringLiteral("SysUtils"), QStringLiteral("zelLangMan"),
                                          QStringLiteral("System")};
            if (std::none_of(std::begin(own), std::end(own), [&](const QString &u) { return SameName(u, e.Unit); }))
                FUnits.emplace(e.Unit, e.Unit);
        } else {
            ClassifyIdentifier(e);
            if (e.Name.isEmpty()) {
                LeaveOut(item, QStringLiteral("an empty name is not a Pascal identifier"));
                continue;
            }
            // The longest key, "lng_msgdlginformation", has 21 characters, so longer names skip
            // the look-up; a longer key added to the list needs a larger limit. These constants
            // are left out without a warning.
            if (StartsWithL(e.Name) && e.Name.size() <= 21 && MessageKeys().contains(e.Name.toLower()))
                continue;
            if (!IsPascalIdentifier(e.Name)) {
                LeaveOut(item, QStringLiteral("\"%1\" is not a Pascal identifier (too long or a reserved word)")
                                   .arg(e.Name));
                continue;
            }
            anyElement = anyElement || e.Kind == TEntry::Element;
        }
        FEntries.push_back(std::move(e));
    }

    // Names the unit's code needs: its own, the routines it calls, the
    // first part of every unit it uses (a constant of that name would hide
    // the unit), and the loop counter of the array loads.
    FDeclared.Reserve(FEntries.size() + std::size(kUsedNames) + FUnits.size() + 2);
    for (const char *name : kUsedNames)
        FDeclared.Insert(QString::fromLatin1(name), TakenMark, false);
    // For a dotted name the part before the first dot counts: a unit "Vcl.Consts" takes the name
    // "Vcl".
    FDeclared.Insert(FUnitName.section(u'.', 0, 0), TakenMark, false);
    for (const auto &u : FUnits)
        FDeclared.Insert(u.first.section(u'.', 0, 0), TakenMark, false);
    // The counter is reserved only when there are array elements, so without them a constant may
    // be named "i".
    if (anyElement)
        FDeclared.Insert(QStringLiteral("i"), TakenMark, false);
}

// Called after a complete statement was added, so a chunk may exceed the limit but a statement is
// never cut in two. The new chunk can remain empty, and Build skips empty ones.
void TUnitBuilder::CloseIfFull(std::vector<QString> &chunks)
{
    if (chunks.back().size() > ChunkLimit)
        chunks.emplace_back();
}

// A constant "Greeting" with the text "Hi" gives the declaration "Greeting : string = 'Hi';" and
// the statement "Greeting := LangText('Greeting',Greeting);".
void TUnitBuilder::WritePlain(const TEntry &e)
{
    if (!Declare(e.Item, e.Name))
        return;
    FDecl += u"  ";
    FDecl += e.Name;
    if (FValueColumn < 0) {
        FDecl += u" : string;\r\n";
    } else {
        FDecl += u" : string = '";
        AppendQuoted(FDecl, Value(e.Item));
        FDecl += u"';\r\n";
    }
    QString &load = FLoad.back();
    load += u"    ";
    load += e.Name;
    load += u" := LangText('";
    // The key is the ID from the grid and not e.Name, because the two differ when MakeIdentifier
    // had to change the name.
    AppendQuoted(load, e.Item->ID);
    load += u"',";
    load += e.Name;
    load += u");\r\n";
    CloseIfFull(FLoad);
}

void TUnitBuilder::WriteResource(const TEntry &e)
{
    // The ID (checked to be "@" and a qualified identifier) is the address
    // of the resource string.
    const QString &id = e.Item->ID;
    const QString source = e.Unit + u'.' + e.Ident;
    const QString quotedID = QuotePascalString(id);
    // On platform 2 the result of LangText is passed on directly. The other platforms store it in
    // a global variable first, so that the string behind the PChar lives on after the statement.
    if (FProject.APlatform == 2) {
        FReg.back() += QStringLiteral("    LangResourceStr(") + id + QStringLiteral(", PChar(LangText('") + quotedID
                       + QStringLiteral("',") + source + QStringLiteral(")));") + CRLF;
    } else {
        QString var = QStringLiteral("zel_") + e.Unit + u'_' + e.Ident;
        // "Vcl.Consts" and "SOKButton" give "zel_Vcl_Consts_SOKButton". Different IDs can meet
        // here, such as "@A.B.C" and "@A_B.C", which both become "zel_A_B_C"; Declare then leaves
        // out the second.
        var.replace(u'.', u'_');
        // Unit part and name were each checked against the limit, but joined with the prefix they
        // can exceed it.
        if (var.size() > MaxIdentifierLength) {
            LeaveOut(e.Item, QStringLiteral("the variable name \"%1\" would be too long").arg(var));
            return;
        }
        if (!Declare(e.Item, var))
            return;
        FResVars += QStringLiteral("  ") + var + QStringLiteral(" : string;") + CRLF;
        FReg.back() += QStringLiteral("    ") + var + QStringLiteral(" := LangText('") + quotedID + QStringLiteral("',")
                       + source + QStringLiteral(");") + CRLF + QStringLiteral("    LangResourceStr(") + id
                       + QStringLiteral(", PChar(") + var + QStringLiteral("));") + CRLF;
    }
    CloseIfFull(FReg);
}

// Extends the pending array or starts a new one. Nothing is written to FDecl or FLoad until
// WriteConstsArray closes the array, because its upper bound is not known earlier.
void TUnitBuilder::WriteElement(const TEntry &e)
{
    if (FPending && SameName(FArrName, e.Name)) {
        // Indices rise in the sorted order, so one that is not above the last is a repetition.
        if (e.Index <= FArrLast) {
            LeaveOut(e.Item, QStringLiteral("the array \"%1\" has an element %2 already").arg(FArrName).arg(e.Index));
            return;
        }
        if (FValueColumn >= 0) {
            // Missing indices get empty texts, because a Pascal array constant must list a value
            // for each element. Elements 1 and 4 put two '' between them and give array[1..4].
            for (int k = FArrLast + 1; k < e.Index; ++k)
                FArrInit += QStringLiteral(",") + CRLF + QStringLiteral("    ''");
            FArrInit += QStringLiteral(",") + CRLF + QStringLiteral("    '") + QuotePascalString(Value(e.Item))
                        + QStringLiteral("'");
        }
        FArrLast = e.Index;
        return;
    }
    // The previous array has to be written before its name, bounds and values are overwritten
    // below.
    WriteConstsArray();
    // When the name is taken, FPending stays false, so each further element of that array comes
    // through here again and gets its own warning.
    if (!Declare(e.Item, e.Name))
        return;
    FPending = true;
    FArrName = e.Name;
    // The array starts at its lowest index and not at 0: elements 3 to 5 give array[3..5].
    FArrFirst = FArrLast = e.Index;
    FArrInit = FValueColumn < 0 ? QString()
                                : QStringLiteral("    '") + QuotePascalString(Value(e.Item)) + QStringLiteral("'");
    FAnyArray = true;
}

// Writes the gathered array and does nothing when none is pending, so it can be called before any
// other entry.
void TUnitBuilder::WriteConstsArray()
{
    if (!FPending)
        return;
    FPending = false;
    const QString range = QString::number(FArrFirst) + QStringLiteral("..") + QString::number(FArrLast);
    FDecl += QStringLiteral("  ") + FArrName + QStringLiteral(" : array[") + range + QStringLiteral("] of string");
    if (FValueColumn < 0)
        FDecl += QStringLiteral(";") + CRLF;
    else
        FDecl += QStringLiteral(" = ") + CRLF + QStringLiteral("    (") + CRLF + FArrInit + CRLF
                 + QStringLiteral("    );") + CRLF;
    // One loop loads the whole array: for Msg with the range 1..3 it runs i from 1 to 3 and asks
    // for 'Msg_'+IntToStr(i). This rebuilds the element IDs, which is why ClassifyIdentifier
    // accepts only indices in plain decimal form.
    FLoad.back() += QStringLiteral("    for i:=") + QString::number(FArrFirst) + QStringLiteral(" to ")
                    + QString::number(FArrLast) + QStringLiteral(" do") + CRLF + QStringLiteral("      ") + FArrName
                    + QStringLiteral("[i] := LangText('") + QuotePascalString(FArrName + u'_')
                    + QStringLiteral("'+IntToStr(i),") + FArrName + QStringLiteral("[i]);") + CRLF;
    CloseIfFull(FLoad);
}

void TUnitBuilder::WriteProcedure(QString &out, const QString &name, const QString &chunk, bool load) const
{
    out += CRLF + QStringLiteral("procedure ") + name + u';' + CRLF;
    // FAnyArray speaks for the whole unit, so every load procedure declares the counter once there
    // is an array, whether or not its own chunk has a loop.
    if (load && FAnyArray)
        out += QStringLiteral("var") + CRLF + QStringLiteral("  i:Integer;") + CRLF;
    out += QStringLiteral("begin") + CRLF + QStringLiteral("  with LanguageManager do") + CRLF
           + QStringLiteral("  begin") + CRLF + chunk + QStringLiteral("  end;") + CRLF + QStringLiteral("end;")
           + CRLF;
}

// Sets the name and value column, routes the entries through the Write methods, and then puts the
// buffers together in the order Pascal demands: interface, declarations, uses clause, procedures.
void TUnitBuilder::Build(QString &out)
{
    FUnitName = ConstsUnitName(FProject);
    if (!IsDottedIdentifier(FUnitName)) {
        const QString name = MakeIdentifier(FUnitName);
        FErrors.AddWarning(QStringLiteral("The constants file name \"%1\" is not a Pascal unit name; the unit is "
                                          "named \"%2\", so the file must be renamed to compile.")
                               .arg(FUnitName, name));
        // The replacement is used from here on, including for the names that CollectEntries
        // reserves.
        FUnitName = name;
    }
    if (FProject.ConstsTexts || FProject.FileName.isEmpty()) {
        // Initial texts are written when the project asks for them or has not been saved yet. A
        // default language without a column falls back to the first language column; with no
        // language column at all the variables get no initial value.
        FValueColumn = FState.ColumnOfLangCode(FProject.DefaultLangCode);
        if (FValueColumn < 1)
            FValueColumn = FState.vstLangs.Header().Count() > 1 ? 1 : -1;
    }

    out += QStringLiteral("unit ") + FUnitName + u';' + CRLF + CRLF + QStringLiteral("interface") + CRLF;

    CollectEntries();
    // A rough guess per entry that only spares reallocations; the buffer still grows when it is
    // too small.
    FDecl.reserve(qsizetype(FEntries.size()) * 64);
    for (const TEntry &e : FEntries) {
        switch (e.Kind) {
        case TEntry::Plain:
            // An entry of another kind ends the pending array, which thus keeps its place in the
            // sorted order.
            WriteConstsArray();
            WritePlain(e);
            break;
        case TEntry::Resource:
            WriteConstsArray();
            WriteResource(e);
            break;
        case TEntry::Element:
            WriteElement(e);
            break;
        }
    }
    // No entry follows the last array to trigger its output, so it is written here.
    WriteConstsArray();

    qsizetype size = FDecl.size() + FResVars.size() + 4096;
    for (const QString &chunk : FLoad)
        size += chunk.size() + 128;
    for (const QString &chunk : FReg)
        size += chunk.size() + 128;
    out.reserve(out.size() + size);
    // A "var" without declarations would not compile, so the word is written only when something
    // follows it.
    if (!FDecl.isEmpty())
        out += CRLF + QStringLiteral("var") + CRLF + FDecl;
    out += CRLF + QStringLiteral("procedure LanguageChanged;") + CRLF + CRLF + QStringLiteral("implementation") + CRLF
           + CRLF + QStringLiteral("uses") + CRLF + QStringLiteral("  zelLangMan, SysUtils");
    int k = 0;
    for (const auto &u : FUnits) {
        ++k;
        // Units are separated by ", ", with a line break before every tenth one to keep the lines
        // short. The leading comma is right for the first unit too, as it follows SysUtils.
        out += k % 10 == 0 ? QStringLiteral(",") + CRLF + QStringLiteral("  ") : QStringLiteral(", ");
        out += u.second;
    }
    out += u';' + CRLF;
    if (!FUnits.empty() && !FResVars.isEmpty())
        out += CRLF + QStringLiteral("var") + CRLF + FResVars;

    // With a single chunk of one kind its statements go straight into LanguageChanged. Otherwise
    // they are spread over numbered procedures, and LanguageChanged only calls these.
    const bool single = FLoad.size() == 1 && FReg.size() == 1 && (FLoad[0].isEmpty() || FReg[0].isEmpty());
    if (single) {
        if (!FLoad[0].isEmpty())
            WriteProcedure(out, QStringLiteral("LanguageChanged"), FLoad[0], true);
        if (!FReg[0].isEmpty())
            WriteProcedure(out, QStringLiteral("LanguageChanged"), FReg[0], false);
        out += CRLF;
        // The interface part declares LanguageChanged in any case, so a unit without constants
        // still needs an empty body for it.
        if (FLoad[0].isEmpty() && FReg[0].isEmpty())
            out += QStringLiteral("procedure LanguageChanged;") + CRLF + QStringLiteral("begin") + CRLF
                   + QStringLiteral("end;") + CRLF + CRLF;
    } else {
        for (size_t i = 0; i < FLoad.size(); ++i)
            if (!FLoad[i].isEmpty())
                WriteProcedure(out, QStringLiteral("LanguageChanged") + QString::number(i + 1), FLoad[i], true);
        for (size_t i = 0; i < FReg.size(); ++i)
            if (!FReg[i].isEmpty())
                WriteProcedure(out, QStringLiteral("LanguageChangedRes") + QString::number(i + 1), FReg[i], false);
        out += CRLF + QStringLiteral("procedure LanguageChanged;") + CRLF + QStringLiteral("begin") + CRLF;
        // The conditions and numbers must match those of the loops above, or a procedure would be
        // called that was not written. Loads run before the resource strings.
        for (size_t i = 0; i < FLoad.size(); ++i)
            if (!FLoad[i].isEmpty())
                out += QStringLiteral("  LanguageChanged") + QString::number(i + 1) + u';' + CRLF;
        for (size_t i = 0; i < FReg.size(); ++i)
            if (!FReg[i].isEmpty())
                out += QStringLiteral("  LanguageChangedRes") + QString::number(i + 1) + u';' + CRLF;
        out += QStringLiteral("end;") + CRLF + CRLF;
    }
    out += QStringLiteral("end.") + CRLF;
}

} // namespace

// ---------------------------------------------------------------- names

bool IsPascalReservedWord(QStringView name)
{
    // Longer names are rejected without building a key. A longer word added to kReservedWords
    // needs a larger value here, or it would not be recognised.
    constexpr qsizetype longest = 14; // "implementation", "initialization"
    return name.size() <= longest && ReservedWords().contains(Key(name));
}

bool IsPascalIdentifier(QStringView name)
{
    if (name.isEmpty() || name.size() > MaxIdentifierLength)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        // Digits are accepted from the second character on. Only ASCII letters count, which is
        // what lets Key compare by lower case.
        if (!letter && !(i > 0 && c >= u'0' && c <= u'9'))
            return false;
    }
    return !IsPascalReservedWord(name);
}

QString ConstsUnitName(const TProjectInfo &project)
{
    const QString name = BareFileName(project.ConstsFile);
    // Only the last extension is cut, so "My.Consts.pas" gives the dotted unit name "My.Consts".
    // An empty path or a bare ".pas" leaves nothing and gives the default name.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString unit = dot < 0 ? name : name.left(dot);
    return unit.isEmpty() ? kDefaultUnitName : unit;
}

QString ConstsUnitFilePath(const TProjectInfo &project)
{
    return GetRealFilePath(project.FileName, project.ConstsFile);
}

// ---------------------------------------------------------------- literal

QString QuotePascalString(QStringView text)
{
    // The result has no quotes around it; the caller writes them. "it's" comes back as "it''s".
    QString out;
    AppendQuoted(out, text);
    return out;
}

// Expects out to end inside an open literal: the caller has written the opening quote and adds the
// closing one afterwards. Breaks and character codes close and reopen the literal themselves.
void AppendQuoted(QString &out, QStringView text)
{
    // Pieces: 128 characters, then 125 (136 with the break) each.
    static const QString Break = QStringLiteral("'+\r\n      '");
    // Most texts are short and plain: nothing to double, break or encode.
    if (text.size() <= 128
        && std::none_of(text.begin(), text.end(), [](QChar c) { return c == u'\'' || c.unicode() < 0x20; })) {
        out += text;
        return;
    }
    const qsizetype start = out.size();
    if (start == 0)
        out.reserve(text.size() + text.size() / 8 + 16);
    // Counted from where this text begins, so what out already holds does not affect the breaks.
    qsizetype nextBreak = start + 128;
    const qsizetype n = text.size();
    bool afterCode = false; // out ends with a character code and its "'"
    for (qsizetype i = 0; i < n; ++i) {
        // A break never splits a doubled quote, a character code or a
        // surrogate pair: it comes after the piece it would cut.
        if (out.size() >= nextBreak) {
            // Taken before the break is appended. With a start of 0 and 128 characters written,
            // the next limit is 264; the break has 11 characters and brings the size to 139, which
            // leaves 125 for text.
            nextBreak = out.size() + 136;
            out += Break;
            afterCode = false;
        }
        const QChar c = text[i];
        const bool code = c.unicode() < 0x20;
        if (c == u'\'') {
            out += QStringLiteral("''");
        } else if (code) {
            // Control characters (a lone CR or LF would end the line)
            // leave the literal: 'a'#13#10'b'.
            if (afterCode)
                out.chop(1);
            else
                out += u'\'';
            // For a, CR, LF, b the text grows from a'#13' to a'#13#10' and then to a'#13#10'b. The
            // second code removes the quote the first had reopened, so that no empty literal
            // stands between them.
            out += u'#' + QString::number(c.unicode()) + u'\'';
        } else {
            out += c;
            if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate())
                out += text[++i];
        }
        afterCode = code;
    }
}

// ---------------------------------------------------------------- unit

QString BuildLangConstsUnit(const TMainState &state, const TProjectInfo &project, TErrorList &errors)
{
    // Declared outside the try block, so after an exception the text built so far is returned. The
    // error in the list is what tells the caller that it is incomplete.
    QString out;
    try {
        TUnitBuilder(state, project, errors).Build(out);
    } catch (const std::exception &e) {
        errors.AddError(QStringLiteral("The constants unit could not be built: %1").arg(QString::fromUtf8(e.what())));
    }
    return out;
}

QString BuildLangConstsUnit(const TMainState &state, TErrorList &errors)
{
    return BuildLangConstsUnit(state, CurrentProject, errors);
}

// Checks the target first, then builds the text, and touches the old file only when the new text
// is complete.
bool WriteConstsUnitFile(const TMainState &state, const TProjectInfo &project, TErrorList &errors)
{
    if (project.ConstsFile.isEmpty()) {
        errors.AddError(QStringLiteral("The project names no constants file."));
        return false;
    }
    const QString path = ConstsUnitFilePath(project);
    if (QDir::isRelativePath(path)) {
        errors.AddError(path, QStringLiteral("The constants file needs a saved project or an absolute path."));
        return false;
    }
    // A folder of that name, for example, cannot be overwritten and is refused before any work is
    // done.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        errors.AddError(path, QStringLiteral("The constants file is not a regular file."));
        return false;
    }
    if (!QDir().mkpath(info.absolutePath())) {
        errors.AddError(path, QStringLiteral("Cannot create the folder \"%1\".").arg(info.absolutePath()));
        return false;
    }
    // A separate list, so that only errors of this build stop the writing and not those the
    // caller's list already holds. Its warnings are passed on in either case.
    TErrorList buildErrors;
    const QString text = BuildLangConstsUnit(state, project, buildErrors);
    errors.Append(buildErrors);
    if (buildErrors.HasErrors())
        return false; // a unit cut short would not compile: keep the old one
    // Has to run before the save, while the previous unit is still in place.
    BackupLangFile(path);
    QString errorText, unencodable;
    const TTextEncoding encoding = project.ConstsUTF8 ? TTextEncoding::utf8() : TTextEncoding::ansi();
    if (!SaveTextToFile(text, path, true, encoding, &errorText, &unencodable)) {
        errors.AddError(path, errorText);
        return false;
    }
    // The file has been written at this point, so lost characters give a warning and the result
    // stays true.
    if (!unencodable.isEmpty())
        errors.AddWarning(path, QStringLiteral("The ANSI code page cannot hold \"%1\"; written as \"?\".")
                                    .arg(unencodable));
    return true;
}

bool TConstsUnitWriter::WriteConstsUnit(TMainState &state, TErrorList &errors)
{
    return WriteConstsUnitFile(state, CurrentProject, errors);
}
