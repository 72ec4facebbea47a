// Writing language files from the grid: the checks of each line, the
// text of each file and the save with its copies.
#include "core/LangFiles.h"

#include "core/LangFilesInternal.h"
#include "core/MainState.h"
#include "util/FileUtilsEx.h"
#include "util/NameCompare.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>

using namespace langfiles;

namespace {

// Whether text holds a UTF-16 surrogate (paired or not).
bool HasSurrogate(QStringView text)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi16(short(0xF800)), surrogate = _mm_set1_epi16(short(0xD800));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, mask), surrogate)))
            return true;
    }
#endif
    for (; i < n; ++i)
        if ((p[i] & 0xF800) == 0xD800)
            return true;
    return false;
}

inline bool IsLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// A blank that the reader trims. Line breaks are not: a stored text's
// lone CR or LF is written as "\n".
inline bool IsTrimmedBlank(char16_t c)
{
    return c <= 0x20 && !IsLineBreak(c);
}

QString KeyProblem(QStringView key)
{
    if (key.isEmpty())
        return QStringLiteral("its ID is empty");
    if (key.contains(u'\r') || key.contains(u'\n'))
        return QStringLiteral("its ID holds a line break");
    if (IsBlank(key.front()) || IsBlank(key.back()))
        return QStringLiteral("its ID begins or ends with a blank");
    if (key.front() == u';')
        return QStringLiteral("its ID begins with \";\"");
    return {};
}

// A message ID line is read back trimmed, skipped when empty or a
// comment, taken as a section when bracketed, and with blanks around its
// first "=" removed.
QString MessageIDProblem(QStringView line)
{
    qsizetype b = 0, e = line.size();
    while (b < e && IsBlank(line[b]))
        ++b;
    while (e > b && IsBlank(line[e - 1]))
        --e;
    if (b == e)
        return QStringLiteral("its ID is empty");
    if (line[b] == u';')
        return QStringLiteral("its ID begins with \";\"");
    if (line[b] == u'[' && line[e - 1] == u']' && e - b >= 2)
        return QStringLiteral("its ID begins with \"[\" and ends with \"]\"");
    if (line.contains(u'\r') || line.contains(u'\n'))
        return QStringLiteral("its ID holds a line break");
    if (b != 0 || e != line.size())
        return QStringLiteral("its ID begins or ends with a blank");
    const qsizetype eq = line.indexOf(u'=');
    if (eq >= 0 && ((eq > 0 && IsBlank(line[eq - 1])) || (eq + 1 < line.size() && IsBlank(line[eq + 1]))))
        return QStringLiteral("its ID has blanks around \"=\"");
    return {};
}

// Where an item goes: section and key, views into its ID or the section
// names. Form is set when the section comes from the ID.
struct TItemPlace
{
    QStringView Section;
    QStringView Key;
    bool Form = false;
};

TItemPlace ItemPlace(TLangItemKind kind, const QString &id)
{
    if (kind == likMessage)
        return {LangFileMessagesSection, id, false};
    if (kind == likProperty) {
        const qsizetype dot = id.indexOf(u'.');
        if (dot >= 0)
            return {QStringView(id).left(dot), QStringView(id).mid(dot + 1), true};
    }
    return {LangFileConstantsSection, id, false};
}

QString SectionProblem(QStringView section)
{
    if (SameName(section, LangFileConstantsSection) || SameName(section, LangFileMessagesSection) ||
        SameName(section, LangFileHeaderSection))
        return QStringLiteral("its form class is the name of a reserved section");
    if (!section.isEmpty() && (IsBlank(section.front()) || IsBlank(section.back())))
        return QStringLiteral("its form class begins or ends with a blank");
    if (section.contains(u'\r') || section.contains(u'\n'))
        return QStringLiteral("its ID holds a line break");
    return {};
}

// Why the item's lines cannot be written, whatever its values; empty when
// they can.
QString PlaceProblem(TLangItemKind kind, const TItemPlace &place)
{
    if (kind == likMessage)
        return MessageIDProblem(place.Key);
    if (place.Form) {
        // Also a form class spelt "constants": its lines would come back as
        // constants without the class.
        const QString p = SectionProblem(place.Section);
        if (!p.isEmpty())
            return p;
    }
    QString p = KeyProblem(place.Key);
    if (p.isEmpty() && place.Key.contains(u'='))
        p = QStringLiteral("its ID holds \"=\"");
    return p;
}

// What reading a written value back does to it, found in one pass.
struct TValueScan
{
    bool LineBreak = false;      // holds CR or LF (written as "\n")
    bool LoneLineBreak = false;  // a CR or LF that is not part of CR LF (reads back as CR LF)
    bool LoneSurrogate = false;  // a UTF-16 surrogate without its partner (written as "?")
    bool Blank = true;           // nothing that survives the trim
    bool OuterBlanks = false;    // leading or trailing blanks
    char16_t First = 0;          // first character kept, as written
    char16_t Last = 0;           // last character kept, as written
    bool BlanksAroundEq = false; // blanks next to the first "=" of the trimmed text
};

// Whether text holds a surrogate without its partner.
bool HasLoneSurrogate(QStringView text)
{
    if (!HasSurrogate(text))
        return false;
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (QChar::isHighSurrogate(p[i]) && i + 1 < n && QChar::isLowSurrogate(p[i + 1]))
            ++i;
        else if (QChar::isSurrogate(p[i]))
            return true;
    }
    return false;
}

TValueScan ScanValue(QStringView value)
{
    TValueScan r;
    const char16_t *p = value.utf16();
    const qsizetype n = value.size();
    qsizetype b = 0, e = n;
    while (b < e && IsTrimmedBlank(p[b]))
        ++b;
    while (e > b && IsTrimmedBlank(p[e - 1]))
        --e;
    r.OuterBlanks = b > 0 || e < n;
    if (b == e)
        return r;
    r.Blank = false;
    r.First = IsLineBreak(p[b]) ? u'\\' : p[b];
    r.Last = IsLineBreak(p[e - 1]) ? u'n' : p[e - 1];
    r.LoneSurrogate = HasLoneSurrogate(value);
    qsizetype eq = -1;
    for (qsizetype i = FindAny(p, b, e, u'=', u'\r', u'\n'); i < e; i = FindAny(p, i + 1, e, u'=', u'\r', u'\n')) {
        if (p[i] == u'=') {
            if (eq < 0)
                eq = i;
            continue;
        }
        r.LineBreak = true;
        if (p[i] == u'\r' && i + 1 < e && p[i + 1] == u'\n')
            ++i;
        else
            r.LoneLineBreak = true;
    }
    if (eq >= 0)
        r.BlanksAroundEq = (eq > b && IsTrimmedBlank(p[eq - 1])) || (eq + 1 < e && IsTrimmedBlank(p[eq + 1]));
    return r;
}

// A value the layout cannot hold at all: a message text that would read
// back as nothing, a comment or a section, and a constant or property
// whose line would read back as a section (key beginning with "[", value
// ending with "]").
QString ValueProblem(TLangItemKind kind, QStringView key, const TValueScan &scan)
{
    if (kind != likMessage) {
        if (!key.isEmpty() && key.front() == u'[' && !scan.Blank && scan.Last == u']')
            return QStringLiteral("its ID begins with \"[\" and its text ends with \"]\": the line would "
                                  "read back as a section");
        return {};
    }
    if (scan.Blank)
        return QStringLiteral("its text is empty");
    if (scan.First == u';')
        return QStringLiteral("its text begins with \";\"");
    if (scan.First == u'[' && scan.Last == u']')
        return QStringLiteral("its text begins with \"[\" and ends with \"]\"");
    return {};
}

// A value that is written but comes back changed.
QString ValueWarning(TLangItemKind kind, const TValueScan &scan)
{
    QString r;
    if (scan.OuterBlanks && !(kind == likMessage && scan.Blank))
        r = QStringLiteral("leading or trailing blanks are not kept");
    if (kind == likMessage && scan.BlanksAroundEq) {
        if (!r.isEmpty())
            r += QStringLiteral("; ");
        r += QStringLiteral("the blanks around the first \"=\" of its text are not kept");
    }
    const auto add = [&r](const QString &what) {
        if (!r.isEmpty())
            r += QStringLiteral("; ");
        r += what;
    };
    if (scan.LoneLineBreak)
        add(QStringLiteral("a lone CR or LF is written as \"\\n\" and reads back as CR LF"));
    if (scan.LoneSurrogate)
        add(QStringLiteral("a lone UTF-16 surrogate is written as \"?\""));
    return r;
}

// Whether the value reads back otherwise than it stands.
inline bool ValueChanges(const TValueScan &scan)
{
    return scan.OuterBlanks || scan.BlanksAroundEq || scan.LoneLineBreak || scan.LoneSurrogate;
}

} // namespace

// ---------------------------------------------------------------- writing

QString LangLineProblem(TLangItemKind kind, const QString &id, const QString &value)
{
    const TItemPlace place = ItemPlace(kind, id);
    const QString p = PlaceProblem(kind, place);
    if (!p.isEmpty())
        return p;
    return ValueProblem(kind, place.Key, ScanValue(value));
}

QString LangLineWarning(TLangItemKind kind, const QString &id, const QString &value)
{
    if (!LangLineProblem(kind, id, value).isEmpty())
        return {};
    return ValueWarning(kind, ScanValue(value));
}

namespace {

// A growing UTF-16 buffer for one section of a file being written.
class TTextBuffer
{
public:
    qsizetype Size() const { return FSize; }
    const char16_t *Data() const { return FData.get(); }
    void Append(const char16_t *p, qsizetype n)
    {
        if (n <= 0)
            return;
        Room(n);
        std::memcpy(FData.get() + FSize, p, size_t(n) * sizeof(char16_t));
        FSize += n;
    }
    void Append(QStringView s) { Append(s.utf16(), s.size()); }
    void Append(char16_t c)
    {
        Room(1);
        FData[size_t(FSize++)] = c;
    }
    void AppendLineEnd() { Append(u"\r\n", 2); }
    // A stored text on one line: a lone CR or LF, or CR LF, becomes "\n".
    void AppendOneLine(QStringView s, bool hasLineBreak)
    {
        if (!hasLineBreak) {
            Append(s);
            return;
        }
        const char16_t *p = s.utf16();
        const qsizetype n = s.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = p[i];
            if (c == u'\r' || c == u'\n') {
                Append(u"\\n", 2);
                if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n')
                    ++i;
            } else {
                Append(c);
            }
        }
    }

private:
    void Room(qsizetype n)
    {
        if (FSize + n > FCapacity) [[unlikely]]
            Grow(n);
    }
    void Grow(qsizetype n)
    {
        qsizetype capacity = std::max<qsizetype>(FCapacity * 2, 4096);
        while (capacity < FSize + n)
            capacity *= 2;
        std::unique_ptr<char16_t[]> data(new char16_t[size_t(capacity)]);
        if (FSize)
            std::memcpy(data.get(), FData.get(), size_t(FSize) * sizeof(char16_t));
        FData = std::move(data);
        FCapacity = capacity;
    }
    std::unique_ptr<char16_t[]> FData;
    qsizetype FSize = 0;
    qsizetype FCapacity = 0;
};

struct TSectionText
{
    QString Name;
    TTextBuffer Text;
};

// One language file being written: its sections in the order of their
// first line (the header first), and what was left out or will read back
// changed, one line per item.
struct TFileWriter
{
    TNodeHandle Row;
    std::vector<TSectionText> Sections;
    std::vector<int> SectionOf; // section number of the save -> index in Sections, -1
    QStringList Refused;
    QStringList Warnings;

    TTextBuffer &Section(int number, QStringView name)
    {
        if (size_t(number) >= SectionOf.size())
            SectionOf.resize(size_t(number) + 1, -1);
        int &at = SectionOf[size_t(number)];
        if (at < 0) {
            at = int(Sections.size());
            Sections.push_back(TSectionText{name.toString(), {}});
        }
        return Sections[size_t(at)].Text;
    }
    void AppendHeader(const QString &key, const QString &value)
    {
        if (Sections.empty())
            Sections.push_back(TSectionText{LangFileHeaderSection, {}});
        TTextBuffer &b = Sections.front().Text;
        b.Append(key);
        b.Append(u'=');
        b.AppendOneLine(value, value.contains(u'\r') || value.contains(u'\n'));
        b.AppendLineEnd();
    }
    // The whole file: "[name]", the lines, an empty line, per section.
    QString Text() const
    {
        qsizetype size = 0;
        for (const TSectionText &s : Sections)
            size += s.Name.size() + 6 + s.Text.Size();
        QString out(size, Qt::Uninitialized);
        char16_t *d = reinterpret_cast<char16_t *>(out.data());
        auto put = [&d](const char16_t *p, qsizetype n) {
            if (n <= 0)
                return;
            std::memcpy(d, p, size_t(n) * sizeof(char16_t));
            d += n;
        };
        for (const TSectionText &s : Sections) {
            put(u"[", 1);
            put(reinterpret_cast<const char16_t *>(s.Name.constData()), s.Name.size());
            put(u"]\r\n", 3);
            put(s.Text.Data(), s.Text.Size());
            put(u"\r\n", 2);
        }
        return out;
    }
};

// Numbers the sections of one save: 0 constants, 1 messages, then form
// classes by name as the reader merges them (compared as names), so that
// a class spelt in two ways shares one section in every file.
class TSectionNumbers
{
public:
    int Of(TLangItemKind kind, const TItemPlace &place)
    {
        if (!place.Form)
            return kind == likMessage ? 1 : 0;
        if (FLastNumber >= 0 && place.Section == FLastName)
            return FLastNumber;
        auto it = FByName.find(place.Section);
        if (it == FByName.end()) {
            // The key is a view of a name kept here, which does not move.
            FNames.push_back(place.Section.toString());
            it = FByName.emplace(QStringView(FNames.back()), FNext++).first;
        }
        FLastName = it->first;
        FLastNumber = it->second;
        return FLastNumber;
    }

private:
    std::deque<QString> FNames;
    std::unordered_map<QStringView, int, TNameHasher, TNameEqual> FByName;
    QStringView FLastName;
    int FLastNumber = -1;
    int FNext = 2;
};

// Opens the writers' documents, writes their headers and fills them from
// the grid.
void FillDocuments(TMainState &state, const TLangSaveOptions &options, std::vector<TFileWriter> &writers,
                   bool reportProgress)
{
    QHash<uint32_t, int> byRow;
    for (int i = 0; i < int(writers.size()); ++i)
        byRow.insert(writers[size_t(i)].Row.Value, i);

    for (TFileWriter &w : writers) {
        const TLangFileInfo *info = state.vstLangFiles.Data(w.Row);
        w.AppendHeader(kLanguageName, info->LangName);
        w.AppendHeader(kRtl, info->BiDiRTL ? QStringLiteral("1") : QStringLiteral("0"));
        w.AppendHeader(kDescription, info->Description.isEmpty() ? CurrentProject.Description : info->Description);
        w.AppendHeader(kFileVersion, info->Version.isEmpty() ? CurrentProject.Version : info->Version);
        w.AppendHeader(kAuthor, info->Author.isEmpty() ? CurrentProject.Author : info->Author);
    }

    const TNodeHandle doNotSave = state.FindTagNode(TMainState::TagDoNotSave);
    std::vector<TVTNode *> rows(state.vstLangs.RootNode()->Children());
    if (options.SaveByIDs)
        std::stable_sort(rows.begin(), rows.end(), [](TVTNode *a, TVTNode *b) {
            const TLangItem &ia = TVirtualTree<TLangItem>::DataOf(a);
            const TLangItem &ib = TVirtualTree<TLangItem>::DataOf(b);
            if (ia.Kind != ib.Kind)
                return ia.Kind < ib.Kind;
            return CompareNatural(ia.ID, ib.ID) < 0;
        });

    // The file of each column is usually the one of the row before.
    struct TLastFile
    {
        uint32_t Row = 0;
        int Writer = -1;
    };
    std::vector<TLastFile> lastFile;
    auto writerOf = [&](size_t column, TNodeHandle file) -> int {
        if (column >= lastFile.size())
            lastFile.resize(column + 1);
        TLastFile &last = lastFile[column];
        if (last.Row != file.Value) {
            last.Row = file.Value;
            last.Writer = byRow.value(file.Value, -1);
        }
        return last.Writer;
    };

    TSectionNumbers numbers;
    const int total = int(rows.size());
    int done = 0;
    for (TVTNode *n : rows) {
        const TLangItem &item = TVirtualTree<TLangItem>::DataOf(n);
        if (++done % 50 == 0 && reportProgress)
            state.Window().SetStatusProgress(20 + int(std::lround(double(done) / total * 70)));
        if (doNotSave && state.ItemHasTag(&item, 0, false, QString(), doNotSave))
            continue;
        bool placed = false;
        TItemPlace place;
        QString placeProblem;
        int section = 0;
        for (size_t col = 0; col < item.Values.size(); ++col) {
            const TLangItemTextValue &v = item.Values[col];
            if (!v.LangFile)
                continue;
            const int at = writerOf(col, v.LangFile);
            if (at < 0)
                continue;
            TFileWriter &w = writers[size_t(at)];
            if (!placed) {
                place = ItemPlace(item.Kind, item.ID);
                placeProblem = PlaceProblem(item.Kind, place);
                if (placeProblem.isEmpty())
                    section = numbers.Of(item.Kind, place);
                placed = true;
            }
            if (!placeProblem.isEmpty()) {
                w.Refused << QStringLiteral("item \"%1\" not written: %2").arg(item.ID, placeProblem);
                continue;
            }
            const TValueScan scan = ScanValue(v.Text);
            const QString problem = ValueProblem(item.Kind, place.Key, scan);
            if (!problem.isEmpty()) {
                w.Refused << QStringLiteral("item \"%1\" not written: %2").arg(item.ID, problem);
                continue;
            }
            if (ValueChanges(scan)) {
                const QString change = ValueWarning(item.Kind, scan);
                if (!change.isEmpty())
                    w.Warnings << QStringLiteral("item \"%1\": %2").arg(item.ID, change);
            }
            TTextBuffer &b = w.Section(section, place.Section);
            b.Append(place.Key);
            if (item.Kind == likMessage) {
                b.AppendLineEnd();
                b.AppendOneLine(v.Text, scan.LineBreak);
                b.AppendLineEnd();
                b.AppendLineEnd();
            } else {
                b.Append(u'=');
                b.AppendOneLine(v.Text, scan.LineBreak);
                b.AppendLineEnd();
            }
        }
    }
}

bool EncodeLangFile(const QString &text, bool utf8, QByteArray &bytes, QString &error)
{
    if (utf8) {
        // Without surrogates there is nothing the plain conversion could get
        // wrong; else the encoder replaces unpaired ones.
        const QByteArray encoded = HasSurrogate(text) ? EncodeText(text, TTextEncoding::utf8()) : text.toUtf8();
        const QByteArray mark = TTextEncoding::utf8().Preamble();
        bytes.reserve(mark.size() + encoded.size());
        bytes = mark;
        bytes += encoded;
        return true;
    }
    QString missing;
    bytes = EncodeText(text, TTextEncoding::ansi(), &missing);
    if (!missing.isEmpty()) {
        error = QStringLiteral("the ANSI code page %1 cannot hold the characters \"%2\"; the file was not "
                               "written (save in UTF-8 to keep them)")
                    .arg(QString::fromLatin1(AnsiCodePage()), missing.left(40));
        return false;
    }
    return true;
}

QStringList AdditionalFolders()
{
    QStringList r;
    const QStringList lines = CurrentProject.AdditionalSavePaths.split(QRegularExpression(QStringLiteral("[\r\n]+")),
                                                                       Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QString folder = line.trimmed();
        if (folder.isEmpty())
            continue;
        const QString dummy = LangFileAbsolutePath(folder + QStringLiteral("/dummy.txt"), CurrentProject.FileName);
        r << QFileInfo(dummy).absolutePath();
    }
    return r;
}

} // namespace

QString BuildLangFileText(TMainState &state, TNodeHandle row, const TLangSaveOptions &options, TErrorList *problems)
{
    if (!state.vstLangFiles.IsValid(row))
        return {};
    std::vector<TFileWriter> writers(1);
    writers[0].Row = row;
    FillDocuments(state, options, writers, false);
    if (problems) {
        const QString fileName = state.vstLangFiles.Data(row)->FileName;
        for (const QString &r : std::as_const(writers[0].Refused))
            problems->AddError(fileName, r);
        for (const QString &w : std::as_const(writers[0].Warnings))
            problems->AddWarning(fileName, w);
    }
    return writers[0].Text();
}

bool SaveLangFiles(TMainState &state, const TLangSaveOptions &options, TErrorList *errors)
{
    TErrorList own;
    TErrorList &problems = errors ? *errors : own;
    const size_t before = problems.Entries().size();
    std::vector<TFileWriter> writers;
    for (TVTNode *n = state.vstLangFiles.FirstNode(); n; n = state.vstLangFiles.NextNode(n)) {
        TLangFileInfo &info = TVirtualTree<TLangFileInfo>::DataOf(n);
        info.SaveIni = nullptr; // the writer keeps its own buffers
        const QString folder = QFileInfo(info.FileName).absolutePath();
        if (info.FileName.isEmpty() || !QDir().mkpath(folder)) {
            problems.AddError(info.FileName,
                              QStringLiteral("cannot create the folder \"%1\"; the file was not written").arg(folder));
            continue;
        }
        TFileWriter w;
        w.Row = n->Handle();
        writers.push_back(std::move(w));
    }

    FillDocuments(state, options, writers, true);

    const QStringList folders = AdditionalFolders();
    const QString projectBase = QFileInfo(CurrentProject.FileName).completeBaseName();
    struct TZip
    {
        QString Comment;
        QStringList Files;
    };
    QMap<QString, TZip> zips;
    QStringList zipOrder;

    for (TFileWriter &w : writers) {
        const TLangFileInfo *info = state.vstLangFiles.Data(w.Row);
        const QString fileName = info->FileName;
        for (const QString &r : std::as_const(w.Refused))
            problems.AddError(fileName, r);
        QByteArray bytes;
        QString error;
        bool written = false;
        {
            const QString text = w.Text();
            w.Sections.clear();
            written = EncodeLangFile(text, options.SaveUtf8, bytes, error);
        }
        if (!written) {
            problems.AddError(fileName, error);
        } else {
            BackupLangFile(fileName);
            written = SaveBytesToFile(bytes, fileName, &error);
            if (!written) {
                problems.AddError(fileName, error);
            } else {
                for (const QString &folder : folders) {
                    if (!QDir().mkpath(folder)) {
                        problems.AddError(fileName, QStringLiteral("cannot create the save location \"%1\"").arg(folder));
                        continue;
                    }
                    if (CurrentProject.ZipFiles) {
                        const QString archive = folder + u'/' + projectBase + u'.' + info->LangCode +
                                                QStringLiteral(".lngz");
                        auto it = zips.find(archive);
                        if (it == zips.end()) {
                            it = zips.insert(archive, TZip{info->LangName, {}});
                            zipOrder << archive;
                        }
                        it->Files << fileName;
                        continue;
                    }
                    const QString target = folder + u'/' + BareName(fileName);
                    if (target.compare(QFileInfo(fileName).absoluteFilePath(), Qt::CaseInsensitive) == 0)
                        continue;
                    if (!SaveBytesToFile(bytes, target, &error))
                        problems.AddError(fileName, QStringLiteral("cannot copy to the save location: %1").arg(error));
                }
            }
        }
        // A file left as it was changes nothing on reading back.
        if (written)
            for (const QString &warning : std::as_const(w.Warnings))
                problems.AddWarning(fileName, warning);
    }
    for (const QString &archive : std::as_const(zipOrder)) {
        const TZip &z = zips[archive];
        WriteLangZipArchive(archive, z.Comment, z.Files, &problems);
    }
    state.Window().SetStatusProgress(90);
    const auto &entries = problems.Entries();
    return std::none_of(entries.begin() + qsizetype(before), entries.end(),
                        [](const TErrorEntry &e) { return e.Kind == TErrorEntry::Error; });
}
