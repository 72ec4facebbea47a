// Reading and writing the project file.
#include "core/ProjectFile.h"

#include "core/LangFiles.h"
#include "core/MainState.h"
#include "util/CodePageUtils.h"
#include "util/ErrorList.h"
#include "util/FileUtilsEx.h"
#include "util/NameCompare.h"
#include "util/StrUtilsEx.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unordered_map>

using namespace projectfile;

// For the code "de" this gives "c_de_width". BuildProjectFileText writes it beside the matching
// position key, once per language column.
QString projectfile::ColumnWidthKey(const QString &code)
{
    return QStringLiteral("c_") + code + QStringLiteral("_width");
}

QString projectfile::ColumnPosKey(const QString &code)
{
    return QStringLiteral("c_") + code + QStringLiteral("_pos");
}

// ---------------------------------------------------------------- reading

namespace {

// Keys are folded the same way when stored and when looked up, so "Author" and "author" meet in
// one FIndex entry. Folding on one side only would make lookups miss.
QString FoldKey(const QString &key)
{
    return key.toCaseFolded();
}

// The byte offset of the first sequence that is not valid UTF-8, or -1.
qsizetype FirstInvalidUtf8(const QByteArray &bytes, qsizetype from)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = from;
    while (i < n) {
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        unsigned min;
        // Lead bytes 80 to C1 and F5 to FF match no branch and are invalid at once: they are
        // continuation bytes, could only start an overlong form, or lie beyond Unicode. min is the
        // smallest code point that needs this many bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            min = 0x10000;
        } else
            return i;
        // The shifted mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one,
        // two or three further bytes. E2 82 AC starts with 2, becomes 0x82 after the second byte
        // and 0x20AC after the third.
        unsigned cp = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            // A sequence cut off by the end of the data counts as invalid too, and the offset
            // returned is that of its lead byte, not of the byte that broke it.
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Rejects what the byte patterns alone let through: overlong forms (E0 80 80 gives 0,
        // below 0x800), values past the end of Unicode (F4 90 80 80 gives 0x110000) and
        // surrogates.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += extra + 1;
    }
    return -1;
}

// The line, counted from 1, that holds a byte offset. CR LF counts once, at its LF, and a lone CR
// or LF counts as well, which matches how ParseProjectFileBytes splits the text, so both report
// the same numbers.
int LineOfOffset(const QByteArray &bytes, qsizetype offset)
{
    int line = 1;
    for (qsizetype i = 0; i < offset && i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    return line;
}

// Any integer other than 0 is true, so "2" and "-1" are too. An empty, missing or non-numeric
// value gives def.
bool ParseBool(const QString &value, bool def)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    return ok ? v != 0 : def;
}

} // namespace

// TProjectFileSection names this class as a friend, so adding and finding lines go through here
// and Lines and FIndex stay in step.
class TProjectFileParser
{
public:
    static void AddLine(TProjectFileSection &section, const QString &key, const QString &value, int line)
    {
        const QString folded = FoldKey(key);
        // A repeated key takes over the new value and line number but keeps its place and the
        // spelling of its first use, so the positions held in FIndex stay right.
        auto it = section.FIndex.constFind(folded);
        if (it != section.FIndex.constEnd()) {
            TProjectFileLine &l = section.Lines[size_t(*it)];
            l.Value = value;
            l.Line = line;
            return;
        }
        // The index is taken before the push, when the size equals the position the new line will
        // get. FIndex holds positions rather than pointers because Lines may move its elements as
        // it grows.
        section.FIndex.insert(folded, int(section.Lines.size()));
        section.Lines.push_back({key, value, line});
    }
    static const TProjectFileLine *Find(const TProjectFileSection &section, const QString &key)
    {
        // The pointer returned points into Lines and is valid only until a line is added to the
        // section.
        auto it = section.FIndex.constFind(FoldKey(key));
        return it == section.FIndex.constEnd() ? nullptr : &section.Lines[size_t(*it)];
    }
};

const TProjectFileLine *TProjectFileSection::Find(const QString &key) const
{
    return TProjectFileParser::Find(*this, key);
}

// Null when there is no such section. The pointer refers to an element of Sections, so adding a
// section can invalidate it.
const TProjectFileSection *TProjectFileContent::Section(const QString &name) const
{
    auto it = SectionIndex.find(name);
    return it == SectionIndex.end() ? nullptr : &Sections[it->second];
}

// A missing key and an empty value both read as an empty string; found tells them apart, as
// ReadHeader needs for the platform.
QString TProjectFileContent::HeaderValue(const QString &key, bool *found) const
{
    const TProjectFileSection *header = Section(kHeader);
    const TProjectFileLine *line = header ? header->Find(key) : nullptr;
    if (found)
        *found = line != nullptr;
    return line ? line->Value : QString();
}

int TProjectFileContent::HeaderInt(const QString &key, int def) const
{
    bool found = false;
    const QString v = HeaderValue(key, &found);
    bool ok = false;
    const int r = v.toInt(&ok);
    // The whole value must be a number: "120" gives 120, while "120px" gives def.
    return found && ok ? r : def;
}

namespace {

void ReadEntries(const TProjectFileContent &content, const QString &sectionName,
                 std::vector<TProjectFileEntry> &entries)
{
    const TProjectFileSection *section = content.Section(sectionName);
    if (!section)
        return;
    // Numbering stops at the first missing number.
    for (int n = 0;; ++n) {
        // Entries are looked up by number, so their order in the file does not matter. With the
        // keys 0, 1 and 3, only the first two are read.
        const TProjectFileLine *line = section->Find(QString::number(n));
        if (!line)
            break;
        TProjectFileEntry e;
        QString value = line->Value.trimmed();
        const qsizetype semi = value.indexOf(u';');
        // Only the first semicolon separates, so a path may hold more of them. "0;src/Main.pas" is
        // unchecked with the path src/Main.pas; a prefix that is not a number counts as checked
        // and is still cut off. Without a semicolon the whole value is the path and the entry
        // stays checked.
        if (semi >= 0) {
            bool ok = false;
            const int check = value.left(semi).trimmed().toInt(&ok);
            e.Checked = !ok || check != 0;
            value.remove(0, semi + 1);
        }
        e.Path = value;
        entries.push_back(e);
    }
}

void ReadHeader(TProjectFileContent &c)
{
    TProjectInfo &p = c.Info;
    // Clearing comes first so that fields not set below hold no leftovers.
    ClearProjectInfo(&p);
    bool found = false;
    p.Version = c.HeaderValue(kFileVersion);
    p.Author = c.HeaderValue(kAuthor);
    p.Description = c.HeaderValue(kDescription);
    p.ConstsFile = c.HeaderValue(kConstsFile);
    // The defaults apply to files that lack the key: texts of constants and source sync infos are
    // on, the other flags off.
    p.ConstsTexts = ParseBool(c.HeaderValue(kConstsLC), true);
    p.ConstsUTF8 = ParseBool(c.HeaderValue(kConstsUTF8), false);
    p.DefaultLangCode = c.HeaderValue(kDefLC);
    // Semicolons in the file become line breaks in memory, and BuildProjectFileText turns them
    // back. "a; ;b" gives two lines, a and b, because parts that are blank after trimming are
    // removed.
    QStringList folders = c.HeaderValue(kSaveLocations).split(u';', Qt::SkipEmptyParts);
    for (QString &f : folders)
        f = f.trimmed();
    folders.removeAll(QString());
    p.AdditionalSavePaths = folders.join(QStringLiteral("\r\n"));
    p.ZipFiles = ParseBool(c.HeaderValue(kZipFiles), false);
    p.ExecBeforeOpen = c.HeaderValue(kBeforeOpen);
    p.ExecAfterSave = c.HeaderValue(kAfterSave);
    const QString platform = c.HeaderValue(kPlatform, &found);
    // PlatformFromName is asked only when the key exists; without it the platform is 0.
    p.APlatform = uint8_t(found ? PlatformFromName(platform) : 0);
    p.ShowSrcSyncInfos = ParseBool(c.HeaderValue(kSrcSyncInfos), true);
}

} // namespace

bool ParseProjectFileBytes(const QByteArray &bytes, const QString &fileName, TProjectFileContent &content,
                           TErrorList &errors)
{
    // Resetting first keeps sections, entries and bookmarks of an earlier read out of the result.
    // When parsing fails, content may hold some sections already, but neither the header fields
    // nor the file lists are filled in.
    content = TProjectFileContent();
    content.FileName = fileName;
    const TTextEncoding encoding = DetectEncoding(bytes);
    if (encoding.kind == TTextEncoding::Utf8) {
        // The check starts after the three bytes of the mark and works on the raw bytes, since
        // LineOfOffset needs a byte offset to name the line.
        const qsizetype bad = FirstInvalidUtf8(bytes, 3);
        if (bad >= 0) {
            errors.AddError(fileName, LineOfOffset(bytes, bad),
                            QStringLiteral("not a project file: bytes that are not valid UTF-8 "
                                           "(the file begins with a UTF-8 byte-order mark)"));
            return false;
        }
    }
    const QString text = DecodeText(bytes, TTextEncoding());

    const QChar *p = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    int lineNo = 0;
    int firstContentLine = 0;
    QString firstSection;
    TProjectFileSection *current = nullptr;
    auto &sectionIndex = content.SectionIndex;
    while (i < n) {
        // Counted before any line is skipped, so blank lines and comments are included and the
        // numbers agree with a text editor.
        ++lineNo;
        qsizetype e = i;
        while (e < n && p[e] != u'\r' && p[e] != u'\n')
            ++e;
        QStringView raw(p + i, e - i);
        // CR LF is stepped over as one break, a lone CR or LF as one too. The last line may end
        // without a break, and then i reaches n and ends the loop.
        if (e < n && p[e] == u'\r' && e + 1 < n && p[e + 1] == u'\n')
            i = e + 2;
        else
            i = e < n ? e + 1 : e;
        // This has to look at the untrimmed line: the trimming below drops characters up to 0x20,
        // NUL among them, and would hide binary data at either end. It also covers comment lines.
        for (QChar c : raw)
            if (c.unicode() == 0) {
                errors.AddError(fileName, lineNo, QStringLiteral("not a project file: it holds binary data"));
                return false;
            }
        // Trimmed of blanks and control characters, as every INI line.
        qsizetype a = 0, b = raw.size();
        while (a < b && raw[a].unicode() <= 0x20)
            ++a;
        while (b > a && raw[b - 1].unicode() <= 0x20)
            --b;
        const QStringView line = raw.mid(a, b - a);
        if (line.isEmpty() || line[0] == u';')
            continue;
        // Remembered for the error about a missing header, which points at the first line that is
        // neither blank nor a comment.
        if (!firstContentLine)
            firstContentLine = lineNo;
        if (line[0] == u'[' && line.back() == u']') {
            const QString name = line.mid(1, line.size() - 2).trimmed().toString();
            if (firstSection.isNull())
                firstSection = name;
            // A name seen before continues its existing section, so keys from both places end up
            // together and the section keeps its first line number.
            auto it = sectionIndex.find(name);
            if (it == sectionIndex.end()) {
                it = sectionIndex.emplace(name, content.Sections.size()).first;
                content.Sections.push_back({});
                content.Sections.back().Name = name;
                content.Sections.back().Line = lineNo;
            }
            // Set after the push above, which may move the elements of Sections. Since sections
            // are added only just before this line, current does not go stale while lines are
            // being read.
            current = &content.Sections[it->second];
            continue;
        }
        if (!current)
            continue; // lines before the first section
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue; // a line without "=" holds nothing for a project
        TProjectFileParser::AddLine(*current, line.left(eq).trimmed().toString(),
                                    line.mid(eq + 1).trimmed().toString(), lineNo);
    }
    if (!content.Section(kHeader)) {
        const int at = firstContentLine ? firstContentLine : 1;
        if (firstSection.isNull())
            errors.AddError(fileName, at,
                            QStringLiteral("not a project file: the section [%1] is missing").arg(kHeader));
        else
            errors.AddError(fileName, at,
                            QStringLiteral("not a project file: found [%1] where [%2] was expected")
                                .arg(firstSection.left(80), kHeader));
        return false;
    }
    // The fields are read only now that the whole text is parsed, because a later line or a
    // repeated section can still change a value.
    ReadHeader(content);
    ReadEntries(content, kVCLFiles, content.SourceFiles);
    ReadEntries(content, kFiles, content.LangFiles);
    // The section is optional, and slots without a line stay empty.
    if (const TProjectFileSection *bm = content.Section(kBookmarks))
        for (int slot = 0; slot < BookmarkCount; ++slot)
            if (const TProjectFileLine *l = bm->Find(QString::number(slot)))
                content.Bookmarks[size_t(slot)] = l->Value.trimmed();
    return true;
}

bool ReadProjectFile(const QString &fileName, TProjectFileContent &content, TErrorList &errors)
{
    // The checks run from general to specific so that each case gets its own message. QFileInfo
    // follows links, so a link to a regular file passes and a dangling one counts as missing.
    // content is left untouched until the bytes are parsed.
    const QFileInfo info(fileName);
    if (!info.exists()) {
        errors.AddError(fileName, QStringLiteral("cannot open the project: the file does not exist"));
        return false;
    }
    if (info.isDir()) {
        errors.AddError(fileName, QStringLiteral("cannot open the project: it is a folder, not a file"));
        return false;
    }
    // Pipes and devices would block or never end.
    if (!info.isFile()) {
        errors.AddError(fileName, QStringLiteral("cannot open the project: it is not a regular file"));
        return false;
    }
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        errors.AddError(fileName, QStringLiteral("cannot open the project: %1").arg(f.errorString()));
        return false;
    }
    const QByteArray bytes = f.readAll();
    // readAll returns whatever it got and does not report a failure itself, so the error state
    // must be checked or a cut-off file would be parsed as if complete.
    if (f.error() != QFileDevice::NoError) {
        errors.AddError(fileName, QStringLiteral("cannot read the project: %1").arg(f.errorString()));
        return false;
    }
    return ParseProjectFileBytes(bytes, fileName, content, errors);
}

// ---------------------------------------------------------------- writing

QString EscapeProjectComment(const QString &comment)
{
    QString r;
    r.reserve(comment.size() + 8);
    const qsizetype n = comment.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = comment[i];
        // CR LF becomes a single \n, as do a lone CR and a lone LF. A real line break would end
        // the INI line, and the rest of the comment would be read as another line.
        if (c == u'\r') {
            if (i + 1 < n && comment[i + 1] == u'\n')
                ++i;
            r += QStringLiteral("\\n");
        } else if (c == u'\n')
            r += QStringLiteral("\\n");
        else if (c == u'\t')
            r += QStringLiteral("\\t");
        else
            r += c;
    }
    return r;
}

QString UnescapeProjectComment(const QString &text)
{
    // UnescapeLangText changes its argument in place, so it works on a copy.
    QString r = text;
    UnescapeLangText(r);
    return r;
}

namespace {

// Sections in the order they are first written.
class TSectionWriter
{
public:
    // The text collected for a section, which is created on first use. The reference is valid only
    // until the next call, since a new section may move the others; callers append to it at once.
    QString &Section(const QString &name)
    {
        auto it = FIndex.find(name);
        if (it == FIndex.end()) {
            it = FIndex.emplace(name, FSections.size()).first;
            FSections.push_back({name, {}});
        }
        return FSections[it->second].second;
    }
    void AppendTo(QString &out) const
    {
        for (const auto &s : FSections) {
            out += u'[' + s.first + QStringLiteral("]\r\n");
            out += s.second;
            out += QStringLiteral("\r\n");
        }
    }

private:
    std::vector<std::pair<QString, QString>> FSections;
    std::unordered_map<QString, size_t, TNameHasher, TNameEqual> FIndex;
};

// The value goes out as it is, so it must not hold a line break; item comments are escaped before
// they get here.
void AppendLine(QString &out, const QString &key, const QString &value)
{
    out += key;
    out += u'=';
    out += value;
    out += QStringLiteral("\r\n");
}

QString Flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Gathers the text from CurrentProject, the trees and grid in state, and the global bookmarks. The
// fixed sections go straight to out, while tags and comments are collected per section first and
// appended last.
QString BuildProjectFileText(TMainState &state, const QString &target)
{
    const TProjectInfo &p = CurrentProject;
    QString out;
    out.reserve(1 << 16);

    // Header, keys in their fixed order.
    out += u'[' + kHeader + QStringLiteral("]\r\n");
    AppendLine(out, kFileVersion, p.Version);
    AppendLine(out, kAuthor, p.Author);
    AppendLine(out, kDescription, p.Description);
    AppendLine(out, kConstsFile, p.ConstsFile);
    AppendLine(out, kConstsLC, Flag(p.ConstsTexts));
    AppendLine(out, kConstsUTF8, Flag(p.ConstsUTF8));
    AppendLine(out, kDefLC, p.DefaultLangCode);
    {
        QStringList folders;
        // The reverse of ReadHeader: one folder per line becomes a list joined by semicolons, with
        // blank lines dropped.
        for (const QString &f : p.AdditionalSavePaths.split(QRegularExpression(QStringLiteral("[\r\n]+")),
                                                            Qt::SkipEmptyParts))
            if (!f.trimmed().isEmpty())
                folders << f.trimmed();
        AppendLine(out, kSaveLocations, folders.join(u';'));
    }
    AppendLine(out, kZipFiles, Flag(p.ZipFiles));
    AppendLine(out, kBeforeOpen, p.ExecBeforeOpen);
    AppendLine(out, kAfterSave, p.ExecAfterSave);
    // A platform value outside the three names is written as the first one, which keeps the index
    // inside the table.
    AppendLine(out, kPlatform, QString::fromLatin1(PlatformNames[p.APlatform < 3 ? p.APlatform : 0]));
    AppendLine(out, kSrcSyncInfos, Flag(p.ShowSrcSyncInfos));
    const TVTHeader &header = state.vstLangs.Header();
    // Column 0 shows the item IDs and has no language code, so it gets a key of its own and no
    // position. The language columns start at 1.
    if (header.Count() > 0)
        AppendLine(out, kIDWidth, QString::number(header.Column(0).Width));
    for (int c = 1; c < header.Count(); ++c) {
        const QString code = state.ColumnLangCode(c);
        AppendLine(out, ColumnWidthKey(code), QString::number(header.Column(c).Width));
        AppendLine(out, ColumnPosKey(code), QString::number(header.Column(c).Position));
    }
    out += QStringLiteral("\r\n");

    out += u'[' + kVCLFiles + QStringLiteral("]\r\n");
    // The numbers must run from 0 without gaps, because ReadEntries stops at the first one
    // missing.
    int n = 0;
    for (TVTNode *node : state.vstVCL.RootNode()->Children()) {
        const TVCLFileInfo &f = TVirtualTree<TVCLFileInfo>::DataOf(node);
        // Every state other than plainly unchecked is written as 1.
        const bool checked = node->CheckState() != TCheckState::csUncheckedNormal;
        // replace works in place, so it is given a copy; the name in the tree keeps its
        // separators.
        AppendLine(out, QString::number(n++), Flag(checked) + u';' + QString(f.FileName).replace(u'\\', u'/'));
    }
    out += QStringLiteral("\r\n");

    out += u'[' + kFiles + QStringLiteral("]\r\n");
    n = 0;
    for (TVTNode *node : state.vstLangFiles.RootNode()->Children()) {
        TLangFileInfo &f = TVirtualTree<TLangFileInfo>::DataOf(node);
        // Worked out afresh for target, so the paths still fit when the project is saved to
        // another folder.
        f.FileRelativePath = LangFileRelativePath(f.FileName, target);
        const bool checked = node->CheckState() != TCheckState::csUncheckedNormal;
        AppendLine(out, QString::number(n++), Flag(checked) + u';' + QString(f.FileRelativePath).replace(u'\\', u'/'));
    }
    out += QStringLiteral("\r\n");

    out += u'[' + kBookmarks + QStringLiteral("]\r\n");
    for (int slot = 0; slot < BookmarkCount; ++slot)
        if (const TLangItem *item = state.Item(Bookmarks[size_t(slot)]))
            AppendLine(out, QString::number(slot), item->ID);
    out += QStringLiteral("\r\n");

    // Tags and comments, item by item in grid order.
    TSectionWriter sections;
    const TNodeHandle commentTag = state.FindTagNode(TMainState::TagComment);
    const TNodeHandle importedTag = state.FindTagNode(TMainState::TagImported);
    const int columns = state.LangColumnCount();
    // Indexed by column number, so element 0 stays unused. Fetching the codes once spares a lookup
    // for each item.
    std::vector<QString> codes(size_t(columns) + 1);
    for (int c = 1; c <= columns; ++c)
        codes[size_t(c)] = state.ColumnLangCode(c);
    QString value;
    for (TVTNode *node : state.vstLangs.RootNode()->Children()) {
        const TLangItem &item = TVirtualTree<TLangItem>::DataOf(node);
        // The first dot parts the form from the rest: "Form1.Button1.Caption" goes to section
        // Form1 under the key Button1.Caption. Constants are not split even if their ID holds a
        // dot, and an ID without a dot is filed with them.
        const qsizetype dot = item.Kind == likConstant ? -1 : item.ID.indexOf(u'.');
        const bool hasRow = !item.Comment.isEmpty() || !item.RowTags.IsEmpty();
        bool hasValueTags = false;
        for (const TLangItemTextValue &v : item.Values)
            if (!v.Tags.IsEmpty()) {
                hasValueTags = true;
                break;
            }
        // Items with neither tags nor a comment leave no trace in the file.
        if (!hasRow && !hasValueTags)
            continue;
        const QString section = dot < 0 ? kConstants : item.ID.left(dot);
        const QString key = dot < 0 ? item.ID : item.ID.mid(dot + 1);
        if (hasRow) {
            value.clear();
            for (TNodeHandle t : item.RowTags) {
                // The comment tag is left out of the list; the comment text itself is written
                // below.
                if (t == commentTag)
                    continue;
                // Tags whose node no longer yields data are skipped.
                if (const TLangTag *tag = state.vstTags.Data(t)) {
                    value += u';';
                    value += tag->ID;
                }
            }
            if (!item.Comment.isEmpty()) {
                value += u';';
                value += kComment;
                value += EscapeProjectComment(item.Comment);
            }
            // Each part was added with a semicolon in front, which mid(1) removes:
            // ";a;b;comment=x" becomes "a;b;comment=x". An item with only the comment tag and no
            // text gives nothing and gets no line.
            if (!value.isEmpty())
                AppendLine(sections.Section(section), key, value.mid(1));
        }
        if (!hasValueTags)
            continue;
        // Values counts from 0 and columns from 1, so column 1 uses Values[0] and codes[1]. The
        // second limit covers items holding fewer values than there are columns.
        for (int c = 1; c <= columns && size_t(c) <= item.Values.size(); ++c) {
            const TTagRefs &tags = item.Values[size_t(c - 1)].Tags;
            if (tags.IsEmpty())
                continue;
            value.clear();
            for (TNodeHandle t : tags) {
                // The imported tag is not saved, so a value that carries no other tag gets no
                // line.
                if (t == importedTag)
                    continue;
                if (const TLangTag *tag = state.vstTags.Data(t)) {
                    if (!value.isEmpty())
                        value += u';';
                    value += tag->ID;
                }
            }
            if (!value.isEmpty())
                AppendLine(sections.Section(section + u'.' + codes[size_t(c)]), key, value);
        }
    }
    // Appended only now because items of one form need not be neighbours in the grid, and each
    // section must come out in one piece.
    sections.AppendTo(out);
    return out;
}

bool WriteProjectFileText(const QString &text, const QString &fileName, bool utf8, TErrorList &errors)
{
    QByteArray bytes;
    if (!utf8) {
        QString missing;
        bytes = EncodeText(text, TTextEncoding::ansi(), &missing);
        if (!missing.isEmpty()) {
            errors.AddWarning(fileName, QStringLiteral("the ANSI code page %1 cannot hold the characters \"%2\"; "
                                                       "the project file was written in UTF-8")
                                            .arg(QString::fromLatin1(AnsiCodePage()), missing.left(40)));
            // Setting the flag makes the block below replace the ANSI bytes. The loss is only a
            // warning, and the file is still written.
            utf8 = true;
        }
    }
    if (utf8)
        bytes = TTextEncoding::utf8().Preamble() + text.toUtf8();
    QString error;
    if (!SaveBytesToFile(bytes, fileName, &error)) {
        errors.AddError(fileName, QStringLiteral("cannot write the project file: %1").arg(error));
        return false;
    }
    return true;
}
