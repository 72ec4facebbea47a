// The class rules: value splitting, the ancestor of a form class and the
// editing model of the rules.
#include "importexport/ClassLibrary.h"

#include "core/LangFileList.h"
#include "core/LibraryFiles.h"
#include "core/MainState.h"
#include "util/CodePageUtils.h"
#include "util/ErrorList.h"
#include "util/IniFiles.h"
#include "util/Masks.h"
#include "util/NameCompare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <unordered_map>

using namespace libraryfile;

// Splits form lines and rule values, finds the ancestor a form class is treated as, and keeps the
// class rules of one platform as editable trees. In the unknown-properties question
// ShowUnknownProperties runs the whole path: LoadLibraries fills the trees, FillUnknownProperties
// groups the unknown lines, the prompt moves entries with AddFromUnknown, and SaveLibraries writes
// the libraries and rebuilds the shared rules. LoadLibraries has to come before SaveLibraries,
// which relies on the Platform, SystemNames and LoadedNames it sets. Nodes live in vectors, so a
// pointer or reference to one lasts only until its vector grows or shrinks.
TClassLibrary &PlatformClassLibrary(int platform)
{
    return platform == 1 ? ClassLibraryFMX : ClassLibraryVCL;
}

QStringList SplitRuleValue(const QString &value)
{
    TStringList list;
    list.SetDelimitedText(value); // "," and '"', not strict
    return list.List();
}

void SplitSkipElement(const QString &element, QString &property, QString &mask)
{
    // Later "=" characters belong to the mask: "Tag=a=b" gives the property "Tag" and the mask
    // "a=b".
    const qsizetype eq = element.indexOf(u'=');
    property = eq < 0 ? element : element.left(eq);
    mask = eq < 0 ? QString() : element.mid(eq + 1);
}

bool SplitFormLine(const QString &line, QString &cls, QString &object, QString &property, QString &value)
{
    // Each separator is searched behind the one before it, so the class may contain dots and the
    // value any of the three characters. "TButton|Button1.Caption=a.b=c" gives TButton, Button1,
    // Caption and "a.b=c".
    const qsizetype bar = line.indexOf(u'|');
    if (bar < 0)
        return false;
    const qsizetype dot = line.indexOf(u'.', bar + 1);
    if (dot < 0)
        return false;
    const qsizetype eq = line.indexOf(u'=', dot + 1);
    if (eq < 0)
        return false;
    cls = line.left(bar);
    object = line.mid(bar + 1, dot - bar - 1);
    property = line.mid(dot + 1, eq - dot - 1);
    value = line.mid(eq + 1);
    if (object.isEmpty() || property.isEmpty())
        return false;
    if (cls.contains(u'[')) {
        // The first dot after the bar has left "Columns[0].Caption" as the property. The last "]."
        // is at 9, so ten characters, "Columns[0]", go to the object and the text from 11,
        // "Caption", remains. Searching from the end moves nested items over as a whole.
        const qsizetype close = property.lastIndexOf(u"].");
        if (close >= 0) {
            object += QChar(u'.') + property.left(close + 1);
            property = property.mid(close + 2);
            if (property.isEmpty())
                return false;
        }
    }
    const qsizetype strings = property.indexOf(u".Strings");
    // ".Strings" has 8 characters, so the sum equals the size only when it ends the property: in
    // "Items.Strings" it starts at 5 and 5 + 8 = 13. Elsewhere in the path it is kept.
    if (strings >= 0 && strings + 8 == property.size())
        property = property.left(strings) + QStringLiteral(".Text");
    return true;
}

QString GetFormAncestorClass(const QString &formClass, const TClassLibrary &library, const QString &formFile)
{
    // An entry has the ancestor as its name and a comma list of masks as its value:
    // "TBaseForm=TMain*,TDlg*" maps TMainWindow to TBaseForm. The first matching entry wins, so
    // the order of the rules counts.
    const TStringList &masks = library.List(3);
    for (int i = 0; i < masks.Count(); ++i)
        if (MatchesMasks(formClass, masks.ValueFromIndex(i), u','))
            return masks.Names(i);
    if (!formFile.isEmpty() && QFileInfo(formFile).isFile()) {
        const QFileInfo info(formFile);
        // completeBaseName drops the last suffix only, so "Main.en.dfm" looks for "Main.en.pas".
        const QString base = info.path() + u'/' + info.completeBaseName();
        for (const char *ext : {".pas", ".pp"}) {
            const QString unit = base + QLatin1String(ext);
            if (!QFileInfo::exists(unit))
                continue;
            // The first unit that exists decides. If it is no regular file or cannot be opened,
            // ".pp" is not tried and the result is "TForm".
            if (!QFileInfo(unit).isFile())
                break;
            QFile file(unit);
            if (!file.open(QIODevice::ReadOnly))
                break;
            const QString text = DecodeText(file.read(8192), TTextEncoding::ansi());
            QString probe = formClass + QStringLiteral(" = class(");
            qsizetype at = text.indexOf(probe);
            // The declaration is searched as spelled first, then without regard to case. The
            // lower-cased copy serves the search only; the ancestor is cut from the original text
            // and keeps its spelling.
            if (at < 0) {
                probe = probe.toLower();
                at = text.toLower().indexOf(probe);
            }
            if (at >= 0) {
                const qsizetype start = at + probe.size();
                // "TMain = class(TBaseForm)" gives "TBaseForm". Without a closing parenthesis in
                // the bytes read, the result falls back to "TForm".
                const qsizetype close = text.indexOf(u')', start);
                if (close >= 0)
                    return text.mid(start, close - start);
            }
            break;
        }
    }
    return QStringLiteral("TForm");
}

// ---------------------------------------------------------------- the rule trees

namespace {

// Returns a pointer into the vector, which the next push_back or erase on that vector may
// invalidate.
TClassLibItem *FindChild(std::vector<TClassLibItem> &list, const QString &name)
{
    for (TClassLibItem &c : list)
        if (SameName(c.Name, name))
            return &c;
    return nullptr;
}

// The elements of a class node as a rule value.
QString JoinChildren(const TClassLibItem &node, int category)
{
    QStringList parts;
    // Ignored classes keep the "=" even without a mask: Tag with mask 0 and Hint without one
    // become "Tag=0,Hint=". Children without a name are dropped, and a node without children gives
    // an empty value.
    for (const TClassLibItem &c : node.Children)
        if (!c.Name.isEmpty())
            parts << (category == 0 ? c.Name + u'=' + c.Value : c.Name);
    return parts.join(u',');
}

QString TemplatesPath(const QString &name)
{
    return QDir(AppSettings.Folders.TemplatesFolder).absoluteFilePath(name);
}

} // namespace

// Name and library must both match; an empty library asks for the user library's node.
TClassLibItem *TClassLibManager::FindClass(int category, const QString &name, const QString &library)
{
    if (category < 0 || category >= TClassLibrary::CategoryCount)
        return nullptr;
    for (TClassLibItem &c : Trees[size_t(category)])
        if (SameName(c.Name, name) && SameName(c.Library, library))
            return &c;
    return nullptr;
}

// Discards the rules held so far, edits included, and reads them again from the library files.
// Entries of one class in one library end up in one node; the same class in two libraries gets two
// nodes. Unknown is left alone.
void TClassLibManager::LoadLibraries(const TMainState &state, int platform)
{
    Platform = platform;
    for (auto &tree : Trees)
        tree.clear();
    OfferedNames = QStringList{QString()};
    LoadedNames.clear();
    SystemNames = SystemLibraryNames();
    // The class nodes of each tree by class and library, so that large
    // libraries load in one pass.
    std::array<std::unordered_map<QString, size_t, TNameHasher, TNameEqual>, TClassLibrary::CategoryCount> index;
    for (TVTNode *n : state.vstLib.RootNode()->Children()) {
        // Only the plain unchecked state keeps a library out; any other check state lets it in.
        if (n->CheckState() == TCheckState::csUncheckedNormal)
            continue;
        const QString fileName = TVirtualTree<TLibraryInfo>::DataOf(n).FileName;
        if (!QFileInfo(fileName).isFile())
            continue;
        TMemIniFile ini;
        if (!LoadLibraryIni(fileName, ini, nullptr))
            continue;
        QString library = QFileInfo(fileName).completeBaseName();
        // The user library goes by the empty name from here on, which is what SaveLibraries and
        // TargetClass test for.
        if (SameName(QFileInfo(fileName).fileName(), kUserClassLibFile))
            library.clear();
        bool system = false;
        for (const QString &s : SystemNames)
            system = system || SameName(s, library);
        bool hasRules = false;
        for (int category = 0; category < TClassLibrary::CategoryCount; ++category) {
            for (const QString &line : ini.ReadSectionValues(ClassRuleSection(platform, category))) {
                const qsizetype eq = line.indexOf(u'=');
                const QString name = eq < 0 ? line : line.left(eq);
                if (name.isEmpty())
                    continue;
                hasRules = true;
                auto &tree = Trees[size_t(category)];
                // The zero character keeps name and library apart, so that "AB" with "C" and "A"
                // with "BC" are different keys. The map holds positions, not pointers, because the
                // tree moves its nodes when it grows.
                const auto [it, isNew] = index[size_t(category)].try_emplace(name + QChar(0) + library, tree.size());
                if (isNew)
                    tree.push_back({name, library, QString(), system, QString(), {}});
                TClassLibItem *node = &tree[it->second];
                for (const QString &element : SplitRuleValue(eq < 0 ? QString() : line.mid(eq + 1))) {
                    TClassLibItem child;
                    child.System = system;
                    // A property may occur several times among the ignored classes, with a
                    // different mask each time, so these children are all kept. In the other
                    // categories a repeated element is dropped.
                    if (category == 0)
                        SplitSkipElement(element, child.Name, child.Value);
                    else if (FindChild(node->Children, element))
                        continue;
                    else
                        child.Name = element;
                    node->Children.push_back(child);
                }
            }
        }
        if (hasRules && !system && !LoadedNames.contains(library, Qt::CaseInsensitive))
            LoadedNames << library;
        // The user library is not added here, since OfferedNames already starts with its empty
        // name.
        if (hasRules && !system && !library.isEmpty() && !OfferedNames.contains(library, Qt::CaseInsensitive))
            OfferedNames << library;
    }
    Modified = false;
}

// Works in stages: the user's nodes go into ini files held in memory, libraries that lost their
// rules are opened too, all opened files are saved, and only then are the platform's rules
// rebuilt.
bool TClassLibManager::SaveLibraries(TMainState &state, TErrorList &errors)
{
    QDir().mkpath(AppSettings.Folders.TemplatesFolder);
    std::map<QString, TMemIniFile> opened; // by lower-cased library name
    bool ok = true;
    // The first call for a library loads it and erases its rule sections; later calls return the
    // same ini. Erasing just once matters, because a second pass would delete rules that this save
    // has already written.
    auto open = [&](const QString &library) -> TMemIniFile * {
        const QString key = library.toLower();
        if (auto it = opened.find(key); it != opened.end())
            return &it->second;
        const QString file = TemplatesPath(library.isEmpty() ? kUserClassLibFile : library + QStringLiteral(".zlb"));
        TMemIniFile &ini = opened[key];
        QString error;
        const bool existed = QFileInfo::exists(file);
        if (!LoadLibraryIni(file, ini, &error)) {
            // A library that failed to load must not stay in the map, or the save loop at the end
            // would write an empty ini over it.
            opened.erase(key);
            errors.AddError(file, error);
            ok = false;
            return nullptr;
        }
        if (!existed) {
            const QString title =
                library.isEmpty() ? kUserClassLibTitle : library + QStringLiteral(" (") + kUserClassLibTitle + u')';
            ini.WriteString(kHeader, kTitle, title);
            ini.WriteString(kHeader, kDescription, kUserClassLibDescription);
            if (!FindLibraryNode(state, file)) {
                TNodeHandle node;
                TLibraryInfo *info = state.vstLib.AddChild(NoNode, &node);
                info->FileName = file;
                info->Title = title;
                info->Description = kUserClassLibDescription;
                state.vstLib.SetCheckType(node, TCheckType::ctCheckBox);
                state.vstLib.SetCheckState(node, TCheckState::csCheckedNormal);
            }
        }
        for (int category = 0; category < TClassLibrary::CategoryCount; ++category)
            ini.EraseSection(ClassRuleSection(Platform, category));
        return &ini;
    };

    for (int category : {0, 1, 2, 3}) {
        const QString section = ClassRuleSection(Platform, category);
        for (const TClassLibItem &node : Trees[size_t(category)]) {
            // System nodes stay out of the files but still take part when the rules are rebuilt
            // below.
            if (node.System)
                continue;
            QString library = node.Library;
            // A user node must not end up in a system library, so one that carries such a name
            // goes to the user library.
            for (const QString &s : SystemNames)
                if (SameName(s, library))
                    library.clear();
            TMemIniFile *ini = open(library);
            // SaveLibraryIni has not run for any library yet, so stopping here leaves the existing
            // rule files as they were.
            if (!ini)
                return false;
            QString value = JoinChildren(node, category);
            // Among the ignored classes an empty value means that the whole class is skipped, so
            // it is written. In the other categories a class without elements says nothing and is
            // omitted.
            if (value.isEmpty() && category != 0)
                continue;
            // Two nodes of one class in one library share the key.
            const QString before = ini->ReadString(section, node.Name);
            // With "Left" stored and "Top" to add, the key becomes "Left,Top". For an ignored
            // class an empty value stays empty and replaces the masks stored before, as skipping
            // the whole class covers them.
            if (!before.isEmpty() && !value.isEmpty())
                value = before + u',' + value;
            else if (!before.isEmpty() && category != 0)
                value = before;
            ini->WriteString(section, node.Name, value);
        }
    }
    // A library whose rules were all deleted loses its platform sections.
    if (!opened.count(QString()) && QFileInfo::exists(TemplatesPath(kUserClassLibFile)) && !open(QString()))
        return false;
    // These calls are made for the erasing that open does; the emptied ini then sits in opened and
    // is saved with the others.
    for (const QString &library : LoadedNames)
        if (!library.isEmpty() && !opened.count(library.toLower()) &&
            QFileInfo::exists(TemplatesPath(library + QStringLiteral(".zlb"))) && !open(library))
            return false;
    // A failed save does not end the loop, so the remaining libraries are still written and every
    // failure is reported.
    for (auto &[name, ini] : opened) {
        QString error;
        if (!SaveLibraryIni(ini, &error)) {
            errors.AddError(error);
            ok = false;
        }
    }
    // After a failure the platform's rules are not rebuilt and Modified keeps its value.
    if (!ok)
        return false;

    TClassLibrary &rules = PlatformClassLibrary(Platform);
    rules.BeginUpdate();
    rules.Clear();
    for (int category = 0; category < TClassLibrary::CategoryCount; ++category)
        for (const TClassLibItem &node : Trees[size_t(category)]) {
            const QString value = JoinChildren(node, category);
            if (category == 0 || !value.isEmpty())
                rules.AddEntries(nullptr, category, value, node.Name);
        }
    rules.EndUpdate();
    Modified = false;
    return true;
}

// Groups the lines by class, then by property, and collects sample values for each property.
// Repeated calls add to Unknown.
void TClassLibManager::FillUnknownProperties(TFormLines &lines, const QString &formClass,
                                             const QString &ancestorClass)
{
    for (TFormLine &line : lines) {
        if (line.Text.isEmpty())
            continue;
        QString cls, object, property, value;
        if (!SplitFormLine(line.Text, cls, object, property, value)) {
            line.Text.clear();
            continue;
        }
        // The form's own class is replaced by its ancestor, so that a rule made from it fits other
        // forms too. With TMain descending from TForm, "TMain.Columns[]" becomes
        // "TForm.Columns[]".
        if (SameName(cls, formClass))
            cls = ancestorClass;
        else if (const qsizetype dot = cls.indexOf(u'.'); dot >= 0 && SameName(cls.left(dot), formClass))
            cls = ancestorClass + cls.mid(dot);
        TClassLibItem *node = FindChild(Unknown, cls);
        if (!node) {
            Unknown.push_back({cls, QString(), QString(), true, QString(), {}});
            node = &Unknown.back();
        }
        TClassLibItem *prop = FindChild(node->Children, property);
        if (!prop) {
            node->Children.push_back({property, QString(), QString(), true, QString(), {}});
            prop = &node->Children.back();
        }
        if (value.size() > 128)
            value = value.left(128) + QStringLiteral(" ...");
        // A sample is added while the text is below 512 characters and the result is then cut to
        // 512, so the last sample may be incomplete. One sample reads "TMain.Button1.Caption =
        // OK".
        if (prop->Samples.size() < 512) {
            if (!prop->Samples.isEmpty())
                prop->Samples += QStringLiteral("\r\n---\r\n");
            prop->Samples += formClass + u'.' + object + u'.' + property + QStringLiteral(" = ") + value;
            prop->Samples.truncate(512);
        }
    }
}

// The returned reference points into the tree and is good only until a class is added to or
// removed from it.
TClassLibItem &TClassLibManager::TargetClass(int category, const QString &name)
{
    auto &tree = Trees[size_t(category)];
    TClassLibItem *any = nullptr;
    for (TClassLibItem &c : tree) {
        if (c.System || !SameName(c.Name, name))
            continue;
        if (c.Library.isEmpty())
            return c;
        if (!any)
            any = &c;
    }
    if (any)
        return *any;
    tree.push_back({name, QString(), QString(), false, QString(), {}});
    return tree.back();
}

bool TClassLibManager::AddFromUnknown(int unknownClass, int property, int category)
{
    if (unknownClass < 0 || size_t(unknownClass) >= Unknown.size() || category < 0 || category > 2)
        return false;
    // This refers into Unknown while the target lies in Trees, so growing the target does not move
    // it. A negative property index passes the next check and stands for the whole class.
    TClassLibItem &from = Unknown[size_t(unknownClass)];
    if (property >= int(from.Children.size()))
        return false;
    TClassLibItem &target = TargetClass(category, from.Name);
    auto addOne = [&](const TClassLibItem &p) {
        if (category == 0) {
            // The mask takes the value of the first sample.
            target.Children.push_back({p.Name, QString(), FirstSampleValue(p.Samples), false, QString(), {}});
        } else if (!FindChild(target.Children, p.Name)) {
            target.Children.push_back({p.Name, QString(), QString(), false, QString(), {}});
        }
    };
    // Without children the class is saved with an empty value, which skips it entirely; masks it
    // had before would narrow that and are removed.
    if (property < 0) {
        if (category == 0)
            target.Children.clear(); // the whole class is skipped
        else
            for (const TClassLibItem &p : from.Children)
                addOne(p);
        // Erased last, because from refers to this very element. The classes behind it move down
        // by one index.
        Unknown.erase(Unknown.begin() + unknownClass);
    } else {
        addOne(from.Children[size_t(property)]);
        from.Children.erase(from.Children.begin() + property);
        // A class whose last property was moved disappears from the unknown tree, which again
        // shifts the indices behind it.
        if (from.Children.empty())
            Unknown.erase(Unknown.begin() + unknownClass);
    }
    Modified = true;
    return true;
}

// ---------------------------------------------------------------- the question

namespace {
IUnknownPropsPrompt *CurrentUnknownPropsPrompt = nullptr;
}

IUnknownPropsPrompt *SetUnknownPropsPrompt(IUnknownPropsPrompt *prompt)
{
    IUnknownPropsPrompt *previous = CurrentUnknownPropsPrompt;
    CurrentUnknownPropsPrompt = prompt;
    return previous;
}

IUnknownPropsPrompt *UnknownPropsPrompt()
{
    return CurrentUnknownPropsPrompt;
}

// The manager lives for one question only, so each call reads the rules afresh from the libraries.
int ShowUnknownProperties(TFormLines &lines, const QString &formClass, const QString &ancestorClass,
                          const QString &fileName, TMainState &state, int platform, TErrorList &errors)
{
    IUnknownPropsPrompt *prompt = UnknownPropsPrompt();
    // Without a prompt neither the libraries are read nor the lines changed.
    if (!prompt)
        return kUnknownPropsCancel;
    TClassLibManager manager;
    manager.LoadLibraries(state, platform);
    manager.FillUnknownProperties(lines, formClass, ancestorClass);
    const int result = prompt->Ask(manager, formClass, fileName);
    // Changes the prompt made to the trees are dropped with the manager here, as on Cancel.
    if (result == kUnknownPropsIgnoreAll)
        return kUnknownPropsIgnoreAll;
    if (result != kUnknownPropsSaved)
        return kUnknownPropsCancel;
    // A prompt that saved the rules itself leaves nothing to write.
    if (!manager.Modified)
        return kUnknownPropsSaved;
    return manager.SaveLibraries(state, errors) ? kUnknownPropsSaved : kUnknownPropsCancel;
}
