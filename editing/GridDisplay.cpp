/*
 * Works out what the items grid shows and in which order. A language cell's text starts at
 * CellSource, which picks value, source or nothing; RawText fetches that stored text, and
 * CellText, CellHint and CompareRows build on it. ShownID and IDPrefix are a pair: one cuts the
 * navigator's focus off a property ID, the other gives back what was cut. BeforePaint has to run
 * before ComputeSrcSyncState, which reads the DoNotSaveTag it sets. Sort records column and
 * direction in the grid header, from where Resort takes them.
 */
#include "editing/GridDisplay.h"

#include "core/LangConsts.h"
#include "core/LangFiles.h"
#include "util/NameCompare.h"
#include "util/StrUtilsEx.h"

#include <algorithm>
#include <numeric>
#include <string>

const QString GridLineBreakMark = QStringLiteral("\u00B6 ");
const QString GridTabMark = QStringLiteral("\u00AC ");

// Works on the stored form, where a line break is a backslash and an n: Open\nfile comes out as
// Open¶ file. MarksToPlainText is the way back, but to real characters, not to escapes.
QString LangTextToMarks(const QString &escaped)
{
    // Without a backslash there is no escape to replace, so the text goes back as it is.
    if (!escaped.contains(u'\\'))
        return escaped;
    QString s = escaped;
    s.replace(QStringLiteral("\\n"), GridLineBreakMark);
    s.replace(QStringLiteral("\\t"), GridTabMark);
    return s;
}

QString MarksToPlainText(const QString &text)
{
    QString s = text;
    // The mark with its space goes first. Were the lone mark replaced first, the space would stay
    // behind at the start of the next line. The same holds for the two tab replacements below.
    s.replace(GridLineBreakMark, QStringLiteral("\r\n"));
    s.replace(QChar(0x00B6), QStringLiteral("\r\n"));
    s.replace(GridTabMark, QStringLiteral("\t"));
    s.replace(QChar(0x00AC), QStringLiteral("\t"));
    return s;
}

// ---------------------------------------------------------------- cell text

TCellSource TGridDisplay::CellSource(const TLangItem &item, int column) const
{
    // Language columns count from 1, so column 1 reads Values[0]. The ID column and columns past
    // the row's values have no source.
    if (column < 1 || size_t(column) > item.Values.size())
        return TCellSource::csNothing;
    const TNodeHandle file = item.Values[size_t(column - 1)].LangFile;
    // The value's own file comes first. A value without a file, or whose file is not checked,
    // falls through to the source text, and that needs a checked source file in turn.
    if (file && FState.vstLangFiles.CheckState(file) == TCheckState::csCheckedNormal)
        return TCellSource::csValue;
    if (item.SourceFile && FState.vstVCL.CheckState(item.SourceFile) == TCheckState::csCheckedNormal)
        return TCellSource::csSource;
    return TCellSource::csNothing;
}

QString TGridDisplay::RawText(const TLangItem &item, int column, TCellSource *source) const
{
    // For column 0 the caller is told csNothing although a text, the ID, is returned.
    const TCellSource from = column == 0 ? TCellSource::csNothing : CellSource(item, column);
    if (source)
        *source = from;
    if (column == 0)
        return item.ID;
    switch (from) {
    case TCellSource::csValue:
        return item.Values[size_t(column - 1)].Text;
    case TCellSource::csSource:
        return item.SourceValue;
    default:
        return {};
    }
}

QString TGridDisplay::ShownID(const TLangItem &item) const
{
    if (!NavigFilterOn || item.Kind != likProperty)
        return item.ID;
    const TNavigItem *nav = FState.vstNavig.Data(FState.vstNavig.FocusedNode());
    if (!nav || (nav->Kind != nikForm && nav->Kind != nikComponent))
        return item.ID;
    // With Form1.Button1.Caption, a focused form cuts one part and leaves Button1.Caption; a
    // focused component cuts two and leaves Caption. An ID with fewer dots loses only the parts it
    // has.
    QString id = item.ID;
    for (int cuts = nav->Kind == nikForm ? 1 : 2; cuts > 0; --cuts) {
        const qsizetype dot = id.indexOf(u'.');
        if (dot < 0)
            break;
        id = id.mid(dot + 1);
    }
    return id;
}

// Builds the prefix from the focused navigator node, not from the item's own ID. It is empty in
// the cases where ShownID shortens nothing, so the caller can put it in front without asking.
QString TGridDisplay::IDPrefix(const TLangItem &item) const
{
    if (!NavigFilterOn || item.Kind != likProperty)
        return {};
    const TNodeHandle focused = FState.vstNavig.FocusedNode();
    const TNavigItem *nav = FState.vstNavig.Data(focused);
    if (!nav)
        return {};
    if (nav->Kind == nikForm)
        return nav->FormID + u'.';
    if (nav->Kind == nikComponent) {
        // The component node's own FormID serves only when its parent is not a form node. For
        // Button1 under Form1 the result is Form1.Button1. with the closing dot.
        QString form = nav->FormID;
        if (const TNavigItem *parent = FState.vstNavig.Data(FState.vstNavig.GetParent(focused));
            parent && parent->Kind == nikForm)
            form = parent->FormID;
        return form + u'.' + nav->CompID + u'.';
    }
    return {};
}

QString TGridDisplay::CellText(const TLangItem &item, int column, TCellSource *source) const
{
    // Set here because column 0 returns before RawText would set it.
    if (source)
        *source = TCellSource::csNothing;
    if (column == 0)
        return ShownID(item);
    const QString raw = RawText(item, column, source);
    return FState.vstLangs.UpdateCount() > 0 ? raw : LangTextToMarks(raw);
}

// ---------------------------------------------------------------- hints

QString TGridDisplay::CellHint(const TLangItem &item, int column, bool idTooWide) const
{
    QStringList titles;
    // The comment tag is left out of the titles, since the comment itself gets its own part of the
    // hint below. A tag without a title is named by its ID, and a handle without data is passed
    // over.
    auto addTitle = [&](TNodeHandle tag) {
        if (const TLangTag *t = FState.vstTags.Data(tag); t && !SameName(t->ID, TMainState::TagComment))
            titles << (t->Title.isEmpty() ? t->ID : t->Title);
    };
    if (column >= 1 && size_t(column) <= item.Values.size())
        for (TNodeHandle tag : item.Values[size_t(column - 1)].Tags)
            addTitle(tag);
    for (TNodeHandle tag : item.RowTags)
        addTitle(tag);

    QStringList parts;
    if (column == 0) {
        if (idTooWide)
            parts << ShownID(item);
    } else {
        QString text = RawText(item, column);
        // Only the first ampersand is taken out; later ones stay in the hint.
        const qsizetype amp = text.indexOf(u'&');
        if (amp >= 0)
            text.remove(amp, 1);
        // The length is measured on the stored text, before the escapes are turned into
        // characters. A text of 600 characters becomes its first 511 and three dots; one of
        // exactly 512 stays whole.
        if (text.size() > 512)
            text = text.left(511) + QStringLiteral("...");
        UnescapeLangText(text);
        if (!text.isEmpty())
            parts << text;
    }
    if (!titles.isEmpty())
        parts << QStringLiteral("@ ") + titles.join(QStringLiteral(", "));
    // The comment shows only while the row carries the comment tag, whatever item.Comment holds.
    const TNodeHandle comment = FState.FindTagNode(TMainState::TagComment);
    if (comment && item.RowTags.Contains(comment))
        parts << QStringLiteral("# ") + item.Comment;
    return parts.join(QStringLiteral("\r\n\r\n"));
}

std::vector<TNodeHandle> TGridDisplay::CellTags(const TLangItem &item, int column) const
{
    std::vector<TNodeHandle> tags;
    // Column 0 takes the row's tags, a language column those of its value; a column out of range
    // leaves refs null and the result empty. Handles that no longer name a tag are dropped below.
    const TTagRefs *refs = column == 0 ? &item.RowTags
                           : (column >= 1 && size_t(column) <= item.Values.size()) ? &item.Values[size_t(column - 1)].Tags
                                                                                   : nullptr;
    if (refs)
        for (TNodeHandle t : *refs)
            if (FState.vstTags.IsValid(t))
                tags.push_back(t);
    return tags;
}

// ---------------------------------------------------------------- source sync

bool TGridDisplay::SrcSyncDisplayOn() const
{
    return CurrentProject.ShowSrcSyncInfos && FState.vstVCL.RootNodeCount() > 0;
}

// The order of the tests matters: a row whose source file is gone is reported as removed even when
// it has no language file either, so sssNew is given only to rows with a valid source file.
TSrcSyncState TGridDisplay::ComputeSrcSyncState(const TLangItem &item) const
{
    if (!SrcSyncDisplayOn() || item.Kind == likMessage)
        return sssNone;
    // Of the constants, only those with an empty ID or an ID starting with @ take part in the
    // display.
    if (item.Kind == likConstant && !item.ID.isEmpty() && !item.ID.startsWith(u'@'))
        return sssNone;
    if (!FState.vstVCL.IsValid(item.SourceFile))
        return sssRemoved;
    // A row tagged with DoNotSaveTag is not called new, as it is meant to have no language file.
    // While DoNotSaveTag is NoNode this exception does not apply.
    if (!LangItemHasLangFile(&item) && !(DoNotSaveTag && item.RowTags.Contains(DoNotSaveTag)))
        return sssNew;
    return sssNone;
}

void TGridDisplay::BeforePaint() const
{
    // Looked up once per paint so that the rows need no tag search of their own.
    DoNotSaveTag = SrcSyncDisplayOn() ? FState.FindTagNode(TMainState::TagDoNotSave) : NoNode;
}

// ---------------------------------------------------------------- sorting

namespace {

// IDs in natural order; an empty ID by the plain comparison.
int CompareIDs(const QString &a, const QString &b)
{
    return (a.isEmpty() || b.isEmpty()) ? CompareNames(a, b) : CompareNatural(a, b);
}

// A key whose plain comparison orders IDs as CompareNatural does: each
// character lower-cased, each run of ASCII digits as "0", its length
// without leading zeros and its significant digits (a run then compares
// with any other character as a digit does, and with another run by
// length, then digit by digit). Equal keys fall back to CompareIDs.
QString NaturalKey(const QString &id)
{
    QString key;
    key.reserve(id.size() + 4);
    const QChar *p = id.constData(), *e = p + id.size();
    while (p < e) {
        const char16_t u = p->unicode();
        if (u >= u'0' && u <= u'9') {
            const QChar *s = p;
            // Leading zeros are skipped, so 007 and 7 give the same key part. A run of zeros alone
            // ends with length 0 and no digits, which puts it before any other number.
            while (s < e && s->unicode() == u'0')
                ++s;
            const QChar *d = s;
            while (d < e && d->unicode() >= u'0' && d->unicode() <= u'9')
                ++d;
            // Item7 becomes item, 0, a character of value 1, then 7; Item12 becomes item, 0, a
            // character of value 2, then 12. The lengths 1 and 2 decide, so Item7 comes first,
            // where a plain comparison would put Item12 first.
            key += u'0';
            key += QChar(char16_t(d - s));
            key.append(s, d - s);
            p = d;
            continue;
        }
        key += u < 0x80 ? QChar((u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u) : p->toLower();
        ++p;
    }
    return key;
}

// The code points of text folded as CompareNames folds them: two keys
// compare as CompareNames compares their texts.
std::u32string FoldedKey(QStringView text)
{
    std::u32string key;
    key.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text[i].unicode();
        ++i;
        // A surrogate pair is joined into one code point before folding; i already stands on the
        // second half here. A surrogate without its partner is kept as a unit of its own.
        if (QChar::isHighSurrogate(c) && i < text.size() && QChar::isLowSurrogate(text[i].unicode()))
            c = QChar::surrogateToUcs4(char16_t(c), text[i++].unicode());
        key.push_back(FoldNameChar(c));
    }
    return key;
}

} // namespace

int TGridDisplay::CompareRows(const TLangItem &a, const TLangItem &b, int column) const
{
    if (a.Kind != b.Kind)
        return int(a.Kind) - int(b.Kind);
    // Any negative column compares by ID as well.
    if (column <= 0)
        return CompareIDs(a.ID, b.ID);
    return CompareNames(RawText(a, column), RawText(b, column));
}

void TGridDisplay::Sort(int column, TSortDirection direction)
{
    TVirtualTree<TLangItem> &grid = FState.vstLangs;
    TVTUpdateGuard update(grid);
    // Recorded even when the column is out of range: the header then holds that column and the
    // rows keep their order.
    grid.Header().SortColumn = column;
    grid.Header().SortDirection = direction;
    if (column < 0 || column >= grid.Header().Count())
        return;
    // The keys are taken once per row, then ranked; the tree sorts by rank.
    // A node's Index() is its place before the sort, so it addresses the
    // rank while the tree reorders a copy of its children.
    struct TKey
    {
        // Points into the tree's own data, so no row may be added or removed while the keys are in
        // use.
        const TLangItem *Item;
        TLangItemKind Kind;
        QString IDKey;
        std::u32string TextKey;
    };
    // Refers to the tree's live list of children; it is read only before SortChildren starts.
    const std::vector<TVTNode *> &rows = grid.RootNode()->Children();
    std::vector<TKey> keys;
    keys.reserve(rows.size());
    for (TVTNode *n : rows) {
        const TLangItem &item = TVirtualTree<TLangItem>::DataOf(n);
        if (column == 0)
            keys.push_back({&item, item.Kind, NaturalKey(item.ID), {}});
        else
            keys.push_back({&item, item.Kind, {}, FoldedKey(RawText(item, column))});
    }
    std::vector<uint32_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0u);
    const bool descending = direction == TSortDirection::sdDescending;
    auto compare = [&](uint32_t x, uint32_t y) {
        const TKey &a = keys[x], &b = keys[y];
        int r;
        if (a.Kind != b.Kind)
            r = int(a.Kind) - int(b.Kind);
        else if (column == 0) {
            r = QStringView(a.IDKey).compare(QStringView(b.IDKey));
            // Different IDs can share a key, such as A1 and a01. CompareIDs then settles their
            // order.
            if (r == 0)
                r = CompareIDs(a.Item->ID, b.Item->ID);
        } else
            r = a.TextKey.compare(b.TextKey);
        // Descending asks for r > 0 instead of turning the finished order round, so rows that
        // compare equal keep their earlier order in both directions.
        return descending ? r > 0 : r < 0;
    };
    std::stable_sort(order.begin(), order.end(), compare);
    std::vector<uint32_t> rank(rows.size());
    // Turns the list of places into a rank per row. With order 2, 0, 1 the row at index 2 gets
    // rank 0, row 0 gets rank 1 and row 1 gets rank 2.
    for (uint32_t i = 0; i < order.size(); ++i)
        rank[order[i]] = i;
    grid.SortChildren(NoNode, [&rank](TVTNode *a, TVTNode *b) {
        return rank[size_t(a->Index())] < rank[size_t(b->Index())];
    });
}

void TGridDisplay::Resort()
{
    const TVTHeader &h = FState.vstLangs.Header();
    if (h.SortColumn >= 0 && h.SortColumn < h.Count())
        Sort(h.SortColumn, h.SortDirection);
}

// ---------------------------------------------------------------- menus and messages

std::vector<TLangMenuEntry> BuildLanguagesMenu(const TMainState &state, bool *allVisible)
{
    std::vector<TLangMenuEntry> entries;
    // Stays true when there is no language column at all.
    bool all = true;
    const TVTHeader &h = state.vstLangs.Header();
    for (int column : h.ColumnsInPositionOrder()) {
        if (column == 0)
            continue;
        const TVTColumn &c = h.Column(column);
        TLangMenuEntry e;
        e.Column = column;
        e.Caption = c.Text;
        e.Code = c.Hint;
        e.Visible = c.Visible;
        // Without the first test, a column with an empty hint could pass for the default while the
        // project has no default language.
        e.IsDefault = !CurrentProject.DefaultLangCode.isEmpty() && SameName(c.Hint, CurrentProject.DefaultLangCode);
        all = all && c.Visible;
        entries.push_back(e);
    }
    if (allVisible)
        *allVisible = all;
    return entries;
}

// The first case that fits wins: nothing when rows are showing, then a running progress, then the
// tip to create a project, then the note that the grid is empty, and last the tip to add a
// language.
QString EmptyGridMessage(const TMainState &state, const TEmptyGridTexts &texts, int visibleRows)
{
    const bool hasColumns = state.LangColumnCount() > 0;
    if (!CurrentProject.FileName.isEmpty() && hasColumns && visibleRows > 0)
        return {};
    if (!texts.ProgressText.isEmpty())
        return texts.ProgressText;
    if (CurrentProject.FileName.isEmpty())
        return texts.TipsHeading + QStringLiteral(": ") + texts.NewActionHint + QStringLiteral(" ...");
    if (hasColumns)
        return ls_empty;
    return texts.TipsHeading + QStringLiteral(": ") + texts.AddLangCaption + QStringLiteral(" ...");
}
