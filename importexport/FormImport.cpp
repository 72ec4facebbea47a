// The form text import.
#include "importexport/FormImport.h"

#include "importexport/ClassLibrary.h"
#include "importexport/zelDFM.h"
#include "util/ErrorList.h"
#include "util/Masks.h"
#include "util/NameCompare.h"
#include "util/ShortCutText.h"

#include <QFileInfo>

#include <set>

// ---------------------------------------------------------------- batch

TFormImportBatch::TFormImportBatch(TMainState &state, TFormImportOptions options, bool ownsBatchFlag)
    : Options(options), FState(state), FCache(state), FOwnsBatchFlag(ownsBatchFlag)
{
    // Clearing the flag at both ends limits an "ignore all" answer to one batch. A batch that does
    // not own the flag leaves it alone, so an answer given earlier still holds.
    if (FOwnsBatchFlag)
        FormParserBatchFlag = false;
}

TFormImportBatch::~TFormImportBatch()
{
    if (FOwnsBatchFlag)
        FormParserBatchFlag = false;
}

QString TFormImportBatch::Key(QStringView prefix, int column)
{
    // The NUL keeps prefix and column apart: without it "Form1" column 2 and "Form" column 12
    // would both give "form12". Case folding lets the prefix match whatever its case.
    return prefix.toString().toCaseFolded() + QChar(0) + QString::number(column);
}

qint64 TFormImportBatch::OrdinalOf(TNodeHandle row)
{
    auto it = FOrdinals.find(row.Value);
    if (it == FOrdinals.end())
        it = FOrdinals.insert(row.Value, FNextOrdinal++); // rows added since are appended
    return it.value();
}

void TFormImportBatch::Enter(const QString &key, const TEntry &entry)
{
    // Keeps at most two rows per key, those with the lowest ordinals. Two are enough because
    // ProposeLangFile passes over at most one of them, the asking row itself. With ordinals 3 and
    // 7 stored, adding 5 leaves 3 and 5; a row already present is not entered again.
    std::vector<TEntry> &list = FIndex[key];
    for (const TEntry &e : list)
        if (e.Row == entry.Row)
            return;
    auto at = list.begin();
    while (at != list.end() && at->Ordinal < entry.Ordinal)
        ++at;
    list.insert(at, entry);
    if (list.size() > 2)
        list.pop_back();
}

void TFormImportBatch::BuildIndex()
{
    FIndexBuilt = true;
    FIndex.clear();
    FOrdinals.clear();
    FNextOrdinal = 0;
    for (TVTNode *n : FState.vstLangs.RootNode()->Children()) {
        const qint64 ordinal = OrdinalOf(n->Handle());
        const TLangItem &item = TVirtualTree<TLangItem>::DataOf(n);
        const qsizetype dot = item.ID.indexOf(u'.');
        if (item.Kind != likProperty || dot < 0)
            continue;
        // Values are counted from 0 and columns from 1, hence i + 1. The key takes the ID up to
        // its first dot, "form1" for "Form1.Button1.Caption".
        for (size_t i = 0; i < item.Values.size(); ++i)
            if (item.Values[i].LangFile)
                Enter(Key(QStringView(item.ID).left(dot), int(i) + 1), {ordinal, n->Handle(), item.Values[i].LangFile});
    }
}

void TFormImportBatch::NoteBound(TNodeHandle row, int column)
{
    if (!FIndexBuilt)
        return; // built from the grid when first needed
    const TLangItem *item = FState.Item(row);
    if (!item || item->Kind != likProperty || column < 1 || size_t(column) > item->Values.size())
        return;
    const qsizetype dot = item->ID.indexOf(u'.');
    const TNodeHandle file = item->Values[size_t(column - 1)].LangFile;
    if (dot >= 0 && file)
        Enter(Key(QStringView(item->ID).left(dot), column), {OrdinalOf(row), row, file});
}

// Proposes the language file for a row's value, from the index where it can. The value's own file
// comes first, then the file of the first other row of the same form, then the general proposal
// without a prefix. A prefix that is empty or holds a dot cannot be a key, so those calls go
// straight to FindValueLangFile.
TNodeHandle TFormImportBatch::ProposeLangFile(TNodeHandle row, int column, const QString &formPrefix)
{
    const TLangItem *item = FState.Item(row);
    if (!item || column < 1 || size_t(column) > item->Values.size() || formPrefix.isEmpty() ||
        formPrefix.contains(u'.'))
        return FState.FindValueLangFile(row, column, formPrefix);
    if (item->Values[size_t(column - 1)].LangFile)
        return item->Values[size_t(column - 1)].LangFile;
    if (!FIndexBuilt)
        BuildIndex();
    const auto it = FIndex.constFind(Key(formPrefix, column));
    if (it != FIndex.constEnd()) {
        for (const TEntry &e : it.value()) {
            if (e.Row == row)
                continue;
            const TLangItem *other = FState.Item(e.Row);
            if (!other || size_t(column) > other->Values.size() || other->Values[size_t(column - 1)].LangFile != e.File)
                return FState.FindValueLangFile(row, column, formPrefix); // changed behind the index
            return e.File;
        }
    }
    // No other row of the form: the rest of the proposal.
    return FState.FindValueLangFile(row, column, QString());
}

// ---------------------------------------------------------------- one form

namespace {

QString Framed(const QString &value)
{
    // A list of Caption and Hint becomes ",caption,hint,". The commas at both ends let InFramed
    // look for ",hint," without hitting "widehint". An empty list becomes ",,", which is why
    // InFramed asks for more than 2 characters.
    return u',' + SplitRuleValue(value).join(u',').toLower() + u',';
}

bool InFramed(const QString &framed, const QString &property)
{
    return framed.size() > 2 && framed.contains(u',' + property.toLower() + u',');
}

// Imports one form. Its lines are a work list: a line whose text has been cleared is settled, and
// one that still has text after a pass is an unknown property. SourceFile is used outside import
// mode, ImportFiles and ImportedTag within it.
class TFormImportRun
{
public:
    TFormImportRun(TFormImportBatch &batch, TNodeHandle sourceFile, const QString &fileName, TNodeHandle importedTag,
                   bool importMode)
        : B(batch), S(batch.State()), SourceFile(sourceFile), FileName(fileName), ImportedTag(importedTag),
          ImportMode(importMode)
    {
    }

    TNodeHandle Run(TFormLines &lines, const QString &formClassArg, TErrorList &errors);
    QString FormClass;

private:
    void SelectRules();
    QString Ancestor();
    // The rule line of a class, through the form's ancestor for the form
    // class and its collections; -1 when none.
    int LookupClass(int category, const QString &cls);
    // The framed lower-cased list of a class (class lookup), "" when none.
    const QString &FramedOf(int category, const QString &cls, bool *found = nullptr);
    void HandleLine(TFormLines &lines, qsizetype i, bool firstPass);
    void EmptyRun(TFormLines &lines, qsizetype i, const QString &prefix);
    void TreeLikeRename(const QString &cls, QString &object, QString &property, bool exactWide);
    TNodeHandle AddItem(const QString &object, const QString &property, const QString &value);
    void AddMissing();
    void BindImportFile(TLangItem *item, TNodeHandle row, int column);

    TFormImportBatch &B;
    TMainState &S;
    TNodeHandle SourceFile;
    QString FileName;
    TNodeHandle ImportedTag;
    bool ImportMode;
    QString FAncestor;
    bool FAncestorDone = false;
    int Platform = 0;
    TClassLibrary *Rules = nullptr;
    QString AllMasks;
    QString AllKnown, AllSkip;
    QHash<QString, QString> FFramed[3];
    std::vector<TNodeHandle> ImportFiles; // by column - 1
    TNodeHandle TranslateTag;
    std::set<QString> Recorded; // "Class|Object" with their own class.properties entry
    QSet<QString> SkippedObjects; // "Class|Object." of skipped objects
    // The object whose masks were last checked without a match, so its following lines skip the
    // scan.
    QString MaskCheckedPrefix;
    bool UnknownLeft = false;
    TNodeHandle First;
};

QString TFormImportRun::Ancestor()
{
    if (!FAncestorDone) {
        FAncestorDone = true;
        FAncestor = GetFormAncestorClass(FormClass, *Rules, FileName);
    }
    return FAncestor;
}

void TFormImportRun::SelectRules()
{
    // Runs before the first pass and again after the unknown-properties dialog saved new rules.
    // What was derived from the old rule lists is dropped here: the framed lists and the mask
    // check already made. The "*" entries apply to any class.
    Rules = &PlatformClassLibrary(Platform);
    for (auto &h : FFramed)
        h.clear();
    const int masks = SortedIndexOfName(Rules->List(0), QStringLiteral("*"), true);
    AllMasks = masks < 0 ? QString() : Rules->List(0).ValueFromIndex(masks);
    const int known = SortedIndexOfName(Rules->List(1), QStringLiteral("*"), true);
    AllKnown = known < 0 ? QString() : Framed(Rules->List(1).ValueFromIndex(known));
    const int skip = SortedIndexOfName(Rules->List(2), QStringLiteral("*"), true);
    AllSkip = skip < 0 ? QString() : Framed(Rules->List(2).ValueFromIndex(skip));
    MaskCheckedPrefix.clear();
}

int TFormImportRun::LookupClass(int category, const QString &cls)
{
    const TStringList &list = Rules->List(category);
    // A class's own entry wins. With FormClass "TMainForm" and ancestor "TForm", "TMainForm" is
    // then looked up as "TForm" and "TMainForm.Columns[]" as "TForm.Columns[]". Other classes get
    // no fallback.
    int index = SortedIndexOfName(list, cls, true);
    if (index >= 0)
        return index;
    if (SameName(cls, FormClass))
        return SortedIndexOfName(list, Ancestor(), true);
    const qsizetype dot = cls.indexOf(u'.');
    if (dot >= 0 && SameName(QStringView(cls).left(dot), FormClass))
        return SortedIndexOfName(list, Ancestor() + cls.mid(dot), true);
    return -1;
}

const QString &TFormImportRun::FramedOf(int category, const QString &cls, bool *found)
{
    static const QString none;
    // A class without an entry is cached as an empty string, while one listed with no properties
    // gives ",,", so found is true for the second. The result may refer into the cache: use it
    // before the next call for the same category, which can insert and move entries.
    QHash<QString, QString> &cache = FFramed[category - 1];
    auto it = cache.find(cls);
    if (it == cache.end()) {
        const int index = LookupClass(category, cls);
        it = cache.insert(cls, index < 0 ? QString() : Framed(Rules->List(category).ValueFromIndex(index)));
    }
    if (found)
        *found = !it.value().isEmpty();
    return it.value().isEmpty() ? none : it.value();
}

void TFormImportRun::EmptyRun(TFormLines &lines, qsizetype i, const QString &prefix)
{
    // Clears the unbroken run of the object's lines from i on. Lines of it that come later, after
    // other objects, are caught by the prefix stored in SkippedObjects.
    for (qsizetype j = i; j < lines.size() && lines[j].Text.startsWith(prefix); ++j)
        lines[j].Text.clear();
    SkippedObjects.insert(prefix);
}

void TFormImportRun::TreeLikeRename(const QString &cls, QString &object, QString &property, bool exactWide)
{
    if (VirtualTreeLikeClasses.IndexOf(cls) < 0)
        return;
    // The first test keeps an object that already has ".Header.Columns" from getting a second
    // ".Header".
    if (!object.contains(u".Header.Columns") && cls.toLower().contains(u".columns[]"))
        object.replace(QStringLiteral(".Columns"), QStringLiteral(".Header.Columns"));
    static const char *const wide[3][2] = {{"WideText", "Text"}, {"WideHint", "Hint"}, {"WideDefaultText", "DefaultText"}};
    for (const auto &w : wide)
        if (exactWide ? property == QLatin1String(w[0]) : property.compare(QLatin1String(w[0]), Qt::CaseInsensitive) == 0)
            property = QLatin1String(w[1]);
}

void TFormImportRun::BindImportFile(TLangItem *item, TNodeHandle row, int column)
{
    TLangItemTextValue &v = item->Values[size_t(column - 1)];
    if (v.LangFile || size_t(column) > ImportFiles.size())
        return;
    v.LangFile = ImportFiles[size_t(column - 1)];
    B.NoteBound(row, column);
}

TNodeHandle TFormImportRun::AddItem(const QString &object, const QString &property, const QString &value)
{
    bool added = false;
    const TNodeHandle row = S.CacheAddItemEx(likProperty, FormClass + u'.' + object + u'.' + property, added);
    TLangItem *item = S.Item(row);
    if (!item)
        return NoNode;
    if (!First)
        First = row;
    item->SourceValue = value;
    if (ImportMode) {
        for (int c = 1; c <= int(item->Values.size()); ++c) {
            if (added && ImportedTag)
                S.SetItemTag(item, ImportedTag, false, c);
            TLangItemTextValue &v = item->Values[size_t(c - 1)];
            // A value that already has a language file keeps its file and text. Without one it
            // gets the column's file, and the form's value if its text is empty. A known row gets
            // the imported tag just for texts filled in here; a new row was tagged for the column
            // above.
            if (!v.LangFile) {
                BindImportFile(item, row, c);
                if (v.Text.isEmpty()) {
                    v.Text = value;
                    if (!added && ImportedTag)
                        S.SetItemTag(item, ImportedTag, false, c);
                }
            }
        }
    } else {
        item->SourceFile = SourceFile;
    }
    if (added && TranslateTag)
        S.SetItemTag(item, TranslateTag, false, 0);
    return row;
}

// The order of the tests matters: skipped objects and classes first, then kinds, then known
// properties, then ignored ones. Skipped, dropped and added lines are cleared; a line no rule
// covers keeps its text and, in the first pass, sets UnknownLeft so that the dialog can ask about
// it.
void TFormImportRun::HandleLine(TFormLines &lines, qsizetype i, bool firstPass)
{
    TFormLine &line = lines[i];
    QString cls, object, property, value;
    if (!SplitFormLine(line.Text, cls, object, property, value)) {
        line.Text.clear();
        return;
    }
    const QString prefix = cls + u'|' + object + u'.';
    if (SkippedObjects.contains(prefix)) {
        line.Text.clear();
        return;
    }

    // Skipped classes: the whole object, or the objects whose properties
    // match a mask.
    const int skip = LookupClass(0, cls);
    const QString ownMasks = skip < 0 ? QString() : Rules->List(0).ValueFromIndex(skip);
    if (skip >= 0 && ownMasks.isEmpty()) {
        EmptyRun(lines, i, prefix);
        return;
    }
    if ((!ownMasks.isEmpty() || !AllMasks.isEmpty()) && prefix != MaskCheckedPrefix) {
        bool skipped = false;
        // Looks ahead over the object's lines on its first one, so that the whole object is
        // skipped before any of its properties becomes a row.
        for (qsizetype j = i; !skipped && j < lines.size() && lines[j].Text.startsWith(prefix); ++j) {
            const QString rest = lines[j].Text.mid(prefix.size());
            if (!ownMasks.isEmpty() && MatchesMasks(rest, ownMasks, u',')) {
                skipped = true;
            } else if (!AllMasks.isEmpty() && MatchesMasks(rest, AllMasks, u',')) {
                // A match of the general masks can be lifted for single classes. For the line rest
                // "Hint=x" the entry "*^Hint" is sought; if its value holds "TButton=", the framed
                // text contains ",TButton=," and a TButton is not skipped on account of this line.
                // The class's own masks have no such exception.
                const QString p = rest.left(rest.indexOf(u'='));
                const int exception = SortedIndexOfName(Rules->List(0), QStringLiteral("*^") + p, true);
                skipped = exception < 0 || !(u',' + Rules->List(0).ValueFromIndex(exception) + u',')
                                                .contains(u',' + cls + QStringLiteral("=,"));
            }
        }
        if (skipped) {
            EmptyRun(lines, i, prefix);
            return;
        }
        MaskCheckedPrefix = prefix;
    }

    // Kinds: identifiers never, integers only when listed (ShortCut aside).
    if (line.Kind == dpkIdent) {
        line.Text.clear();
        return;
    }
    if (line.Kind == dpkInteger && property != u"ShortCut") {
        const int own = SortedIndexOfName(Rules->List(1), cls, true);
        if (!InFramed(AllKnown, property) &&
            (own < 0 || !InFramed(Framed(Rules->List(1).ValueFromIndex(own)), property))) {
            line.Text.clear();
            return;
        }
    }

    bool ownEntry = false;
    const QString &known = FramedOf(1, cls, &ownEntry);
    // Noted before any renaming, so AddMissing can look the class up again under the same name.
    if (ownEntry)
        Recorded.insert(cls + u'|' + object);
    if (InFramed(known, property) || InFramed(AllKnown, property)) {
        TreeLikeRename(cls, object, property, false);
        if (property.compare(u"ShortCut", Qt::CaseInsensitive) == 0 && !value.isEmpty())
            value = menukeys::ShortCutToText(value.toInt());
        AddItem(object, property, value);
        line.Text.clear();
        return;
    }
    if (!firstPass)
        return;
    if (InFramed(AllSkip, property) || InFramed(FramedOf(2, cls), property)) {
        line.Text.clear();
        return;
    }
    UnknownLeft = true;
}

void TFormImportRun::AddMissing()
{
    // Adds rows for properties the rules list but the form text did not contain. If the rules list
    // Caption and Hint for a button and the form sets Caption alone, a row for Hint is added.
    // Names go through the same renaming as those from form lines, so a property added earlier is
    // found again instead of doubled.
    for (const QString &entry : Recorded) {
        const qsizetype bar = entry.indexOf(u'|');
        const QString cls = entry.left(bar);
        const int index = LookupClass(1, cls);
        if (index < 0)
            continue;
        for (const QString &element : SplitRuleValue(Rules->List(1).ValueFromIndex(index))) {
            if (element.contains(u".Strings") || element.contains(u'['))
                continue;
            QString object = entry.mid(bar + 1), property = element;
            TreeLikeRename(cls, object, property, true);
            bool added = false;
            const TNodeHandle row = S.CacheAddItemEx(likProperty, FormClass + u'.' + object + u'.' + property, added);
            TLangItem *item = S.Item(row);
            if (!item)
                continue;
            if (!added) {
                if (!ImportMode && !item->SourceFile)
                    item->SourceFile = SourceFile;
                continue;
            }
            if (!First)
                First = row;
            if (ImportMode) {
                for (int c = 1; c <= int(item->Values.size()); ++c) {
                    // The file is bound but the text is left alone, as there is no form value to
                    // put in.
                    BindImportFile(item, row, c);
                    if (ImportedTag)
                        S.SetItemTag(item, ImportedTag, false, c);
                }
            } else {
                item->SourceFile = SourceFile;
            }
            if (TranslateTag)
                S.SetItemTag(item, TranslateTag, false, 0);
        }
    }
}

TNodeHandle TFormImportRun::Run(TFormLines &lines, const QString &formClassArg, TErrorList &errors)
{
    if (ImportMode) {
        const TNodeHandle focused = S.vstLangs.FocusedNode();
        for (int c = 1; c <= S.LangColumnCount(); ++c) {
            TNodeHandle file = B.ProposeLangFile(focused, c, formClassArg);
            if (!file)
                file = S.LangFileList().FindLangFileByLangCode(S.ColumnLangCode(c), NoNode, QString());
            // Pushed whatever the search gave, so that position c - 1 belongs to column c.
            ImportFiles.push_back(file);
        }
    }
    TranslateTag = S.FindTagNode(TMainState::TagTranslate);
    if (FileName.isEmpty() || !PlatformFromFormExt(QFileInfo(FileName).suffix(), Platform))
        Platform = CurrentProject.APlatform;
    SelectRules();

    // The first pass settles what the rules cover. If unknown lines remain and the dialog may be
    // shown, its answer decides: saved rules are loaded and the remaining lines tried once more,
    // while an answer other than saving or ignoring all ends the loop. There is no third pass, so
    // the dialog appears at most once per form.
    for (int pass = 1; pass <= 2; ++pass) {
        UnknownLeft = false;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (!lines[i].Text.isEmpty())
                HandleLine(lines, i, pass == 1);
        if (pass == 2 || !UnknownLeft || FormParserBatchFlag || !B.Options.SolveUnknownProps)
            break;
        // The dialog works on a copy, so the lines keep their text for the second pass.
        TFormLines unknown = lines;
        const int answer = ShowUnknownProperties(unknown, FormClass, Ancestor(), FileName, S, Platform, errors);
        if (answer == kUnknownPropsSaved) {
            SelectRules();
            // Remaining lines are judged afresh under the new rules, but lines already cleared
            // stay settled.
            SkippedObjects.clear();
        } else if (answer == kUnknownPropsIgnoreAll) {
            FormParserBatchFlag = true;
        } else {
            break;
        }
    }
    if (B.Options.AddMissingProps)
        AddMissing();
    return First;
}

} // namespace

TNodeHandle ImportFormText(TMainState &state, const QByteArray &form, TNodeHandle sourceFile,
                           const QString &fileName, TNodeHandle importedTag,
                           const std::optional<QString> &formClass, TErrorList &errors, TFormImportBatch *batch)
{
    // Declared outside the if so that the temporary batch lives until return. It does not own the
    // flag, so an "ignore all" given before remains in force.
    std::optional<TFormImportBatch> own;
    if (!batch)
        batch = &own.emplace(state, TFormImportOptions{}, false);
    const bool importMode = formClass.has_value();
    // Without formClass the text belongs to a source file; with it, even as "?", this is an
    // import. "?" leaves the name empty for the parse, and a name still empty afterwards becomes
    // "TForm1".
    QString cls = importMode && *formClass != u"?" ? *formClass : QString();
    TFormLines lines;
    QString error;
    if (!FormTextToLines(form, lines, cls, error)) {
        errors.AddError(fileName, error);
        return NoNode;
    }
    if (cls.isEmpty())
        cls = QStringLiteral("TForm1");
    if (lines.isEmpty())
        return NoNode;

    TVTUpdateGuard items(state.vstLangs), navigator(state.vstNavig);
    TFormImportRun run(*batch, sourceFile, fileName, importedTag, importMode);
    run.FormClass = cls;
    const TNodeHandle first = run.Run(lines, importMode ? *formClass : QString(), errors);
    if (first)
        state.SetModified(true);
    return first;
}
