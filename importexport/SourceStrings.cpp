/*
 * Turns the resource-string sections of Pascal text into constant items of the grid.
 * ScanSourceStrings walks the tokens and hands each name and literal to a callback; what is then
 * written depends on the caller: ExtractSourceStrings sets the source value and source file,
 * ImportSourceStrings fills language values. Both build the item ID the same way, so the same
 * string in the same unit leads to the same item. Both read the file before they open the cache
 * scope and the update guard, so an unreadable file leaves the grid untouched.
 */
#include "importexport/SourceStrings.h"

#include "core/MainState.h"
#include "pasparse/StrScan.h"
#include "pasparse/zkPasParser.h"
#include "util/FileUtilsEx.h"

#include <QFileInfo>

#include <exception>

namespace {

bool ReadUnitText(const QString &fileName, QString &text)
{
    return LoadTextFromFile(text, fileName);
}

// The tokenizer's UTF-16 as it stands: QString::fromStdU16String would take
// a leading U+FEFF or U+FFFE for a byte-order mark (dropping it, or
// swapping every character), but inside a text both are characters.
QString TextOf(std::u16string_view text)
{
    // The length is passed explicitly, so a zero character inside the text does not end it, and
    // the characters are copied out of the view.
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

} // namespace

QString SourceUnitName(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A name without a dot is the unit name as it stands, while ".pas" gives an empty one.
    return dot < 0 ? name : name.left(dot);
}

QString SourceStringID(const QString &unitName, const QString &ident)
{
    return u'@' + unitName + u'.' + ident;
}

void ScanSourceStrings(const QString &text, const TSourceStringSink &take)
{
    // The callback runs inside this try too, so a standard exception thrown by take ends the scan
    // quietly just as a tokenizer failure does.
    try {
        TzkPasParser parser;
        parser.SetOrigin(text.toStdU16String());
        // The last identifier seen: the name of the resource string whose
        // literal comes next.
        TzkPasToken remembered;
        bool inSection = false;
        for (;;) {
            const TzkPasToken &t = parser.Token();
            switch (t.ID) {
            case tkResourcestring:
                inSection = true;
                break;
            case tkConst:
            case tkVar:
                inSection = false;
                break;
            case tkImplementation:
            // The end of the text must leave here as well: the loop has no condition of its own,
            // and a unit need not have an implementation part.
            case tkNull:
                return;
            case tkIdentifier:
                // The name is kept apart from the current token because the parser has already
                // moved past it, and past the "=", when the literal arrives.
                remembered.Assign(t);
                break;
            case tkString:
            case tkAsciiChar:
                if (inSection && parser.Comments() == csNo) {
                    // The length test below sees the escaped text, so a lone TAB counts as the two
                    // characters \t and is taken, while 'a' is not.
                    const std::u16string literal = CollectLiteral(parser);
                    // A literal is taken only under a name that no earlier
                    // literal used: in 'a' + C + 'b' the tail must not
                    // replace the text of the resource string.
                    if (literal.size() > 1 && remembered.ID == tkIdentifier)
                        take(TextOf(remembered.DataView()), TextOf(literal));
                }
                // The name is used up even by a literal that was too short or outside a section.
                remembered.ID = tkNone;
                break;
            default:
                break;
            }
            parser.NextToken();
        }
    } catch (const std::exception &) {
        // A failed scan keeps what it took.
    }
}

TNodeHandle ExtractSourceStrings(TMainState &state, const QString &fileName, TNodeHandle sourceFile)
{
    QString text;
    if (!ReadUnitText(fileName, text))
        return NoNode;
    const QString unit = SourceUnitName(fileName);
    // When there is no such tag, new items are still added, just untagged.
    const TNodeHandle translate = state.FindTagNode(TMainState::TagTranslate);
    TItemCacheScope cache(state);
    TVTUpdateGuard update(state.vstLangs);
    TNodeHandle first = NoNode;
    ScanSourceStrings(text, [&](const QString &ident, const QString &literal) {
        bool added = false;
        const TNodeHandle row = state.CacheAddItemEx(likConstant, SourceStringID(unit, ident), added);
        TLangItem *item = state.Item(row);
        if (!item)
            return;
        if (!first)
            first = row;
        // Existing items are overwritten too, so a rescan picks up changed text; if an ID occurs
        // twice, the last literal and file win.
        item->SourceValue = literal;
        item->SourceFile = sourceFile;
        // Only new items are tagged, so that rescanning a file does not mark existing items for
        // translation again.
        if (added && translate)
            state.SetItemTag(item, translate, false, 0);
    });
    return first;
}

TNodeHandle LoadSourceStrings(TMainState &state, const QString &fileName, TNodeHandle sourceFile)
{
    if (!QFileInfo(fileName).isFile())
        return NoNode;
    return ExtractSourceStrings(state, fileName, sourceFile);
}

void ImportSourceStrings(TMainState &state, TImportState &import, const QString &fileName)
{
    // Columns count from 1 while Values counts from 0, hence the "- 1" wherever a value is
    // fetched. The range is checked before the file is read.
    const int column = import.ImportColumn;
    if (column < 1 || column > state.LangColumnCount())
        return;
    QString text;
    if (!ReadUnitText(fileName, text))
        return;
    const QString unit = SourceUnitName(fileName);
    TItemCacheScope cache(state);
    TVTUpdateGuard update(state.vstLangs);
    ScanSourceStrings(text, [&](const QString &ident, const QString &literal) {
        bool added = false;
        const TNodeHandle row = state.CacheAddItemEx(likConstant, SourceStringID(unit, ident), added);
        TLangItem *item = state.Item(row);
        if (!item)
            return;
        const int count = int(item->Values.size());
        // A new item has no text in any language, so the literal goes into every column. With
        // three columns and import column 2, all three get the text and the imported tag, and
        // columns 1 and 3 also get the translate tag.
        if (added) {
            for (int c = 1; c <= count; ++c) {
                TLangItemTextValue &v = item->Values[size_t(c - 1)];
                if (!v.LangFile)
                    v.LangFile = import.ImportLangFile(c);
                if (v.Text.isEmpty())
                    v.Text = literal;
                if (c != column && import.TranslateTag)
                    state.SetItemTag(item, import.TranslateTag, false, c);
                if (import.ImportedTag)
                    state.SetItemTag(item, import.ImportedTag, false, c);
            }
        } else if (column <= count) {
            // An existing item is touched in the import column only, and a text already there is
            // kept; the imported tag marks just the values filled here.
            TLangItemTextValue &v = item->Values[size_t(column - 1)];
            if (v.Text.isEmpty()) {
                v.Text = literal;
                if (import.ImportedTag)
                    state.SetItemTag(item, import.ImportedTag, false, column);
            }
            if (!v.LangFile)
                v.LangFile = import.ImportLangFile(column);
        }
        // Strings whose item already had a text count as well; only those without an item are left
        // out.
        ++import.ImportedCount;
    });
}
