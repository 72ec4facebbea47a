#include "core/LangFiles.h"

#include "core/LangFileList.h"
#include "core/LangFilePrompts.h"
#include "core/MainState.h"
#include "util/FileBckUtils.h"
#include "util/FileUtilsEx.h"
#include "util/IniFiles.h"
#include "util/StrUtilsEx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <bit>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const QString LangFileHeaderSection = QStringLiteral("quorvel language file");
const QString LangFileConstantsSection = QStringLiteral("constants");
const QString LangFileMessagesSection = QStringLiteral("messages");

namespace {

const QString kLanguageName = QStringLiteral("languagename");
const QString kRtl = QStringLiteral("rtl");
const QString kDescription = QStringLiteral("description");
const QString kFileVersion = QStringLiteral("fileversion");
const QString kAuthor = QStringLiteral("author");

void SetError(QString *errorText, const QString &text)
{
    if (errorText)
        *errorText = text;
}

inline bool IsBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

// The folder part of a path written with "\" or "/".
int LastSeparator(const QString &path)
{
    return int(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')));
}

QString BareName(const QString &path)
{
    return path.mid(LastSeparator(path) + 1);
}

// ------------------------------------------------------------ fast scans

// The first unit of p[from, n) that is a, b or c; n when none.
qsizetype FindAny(const char16_t *p, qsizetype from, qsizetype n, char16_t a, char16_t b, char16_t c)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(short(a)), vb = _mm_set1_epi16(short(b)), vc = _mm_set1_epi16(short(c));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i m =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)), _mm_cmpeq_epi16(v, vc));
        if (const unsigned bits = unsigned(_mm_movemask_epi8(m)))
            return i + qsizetype(std::countr_zero(bits) >> 1);
    }
#endif
    for (; i < n; ++i)
        if (p[i] == a || p[i] == b || p[i] == c)
            return i;
    return n;
}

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

// ------------------------------------------------------------ encoding checks

// The 1-based line of byte offset pos (a line ends at LF, CR LF or CR).
int LineOfOffset(const QByteArray &bytes, qsizetype pos)
{
    int line = 1;
    const char *p = bytes.constData();
    for (qsizetype i = 0; i < pos && i < bytes.size(); ++i) {
        if (p[i] == '\n')
            ++line;
        else if (p[i] == '\r' && (i + 1 >= bytes.size() || p[i + 1] != '\n'))
            ++line;
    }
    return line;
}

// Offset of the first byte that does not start a valid UTF-8 sequence, or
// -1 when all of [from, end) is valid.
qsizetype FirstInvalidUtf8(const QByteArray &bytes, qsizetype from)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = from;
    while (i < n) {
#if defined(__SSE2__)
        // Runs of ASCII sixteen bytes at a time.
        while (i + 16 <= n && !_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i))))
            i += 16;
        if (i >= n)
            break;
#endif
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return i;
        }
        if (i + len > n)
            return i;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        static constexpr uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += len;
    }
    return -1;
}

// Checks UTF-16 text for a cut-off last unit and unpaired surrogates;
// the line of the fault in line.
bool CheckUtf16(const QByteArray &bytes, bool bigEndian, int &line, QString &what)
{
    const qsizetype n = bytes.size();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    line = 1;
    bool lastCR = false;
    for (qsizetype i = 2; i < n; i += 2) {
        if (i + 1 >= n) {
            what = QStringLiteral("the UTF-16 text ends in the middle of a character");
            return false;
        }
        const uint16_t u = bigEndian ? uint16_t(p[i] << 8 | p[i + 1]) : uint16_t(p[i + 1] << 8 | p[i]);
        if (u >= 0xD800 && u <= 0xDBFF) {
            const qsizetype j = i + 2;
            uint16_t low = 0;
            if (j + 1 < n)
                low = bigEndian ? uint16_t(p[j] << 8 | p[j + 1]) : uint16_t(p[j + 1] << 8 | p[j]);
            if (low < 0xDC00 || low > 0xDFFF) {
                what = QStringLiteral("an unpaired UTF-16 surrogate");
                return false;
            }
            i += 2;
            lastCR = false;
            continue;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) {
            what = QStringLiteral("an unpaired UTF-16 surrogate");
            return false;
        }
        if (u == '\n') {
            if (!lastCR)
                ++line;
        } else if (u == '\r') {
            ++line;
        }
        lastCR = u == '\r';
    }
    return true;
}

// ------------------------------------------------------------ natural order

int CompareNatural(const QString &a, const QString &b)
{
    const QChar *pa = a.constData(), *ea = pa + a.size();
    const QChar *pb = b.constData(), *eb = pb + b.size();
    while (pa < ea && pb < eb) {
        if (pa->isDigit() && pb->isDigit() && pa->unicode() < 0x80 && pb->unicode() < 0x80) {
            const QChar *sa = pa, *sb = pb;
            while (sa < ea && sa->unicode() == '0')
                ++sa;
            while (sb < eb && sb->unicode() == '0')
                ++sb;
            const QChar *da = sa, *db = sb;
            while (da < ea && da->unicode() >= '0' && da->unicode() <= '9')
                ++da;
            while (db < eb && db->unicode() >= '0' && db->unicode() <= '9')
                ++db;
            if (da - sa != db - sb)
                return (da - sa) < (db - sb) ? -1 : 1;
            for (; sa < da; ++sa, ++sb)
                if (*sa != *sb)
                    return sa->unicode() < sb->unicode() ? -1 : 1;
            pa = da;
            pb = db;
            continue;
        }
        const char16_t ca = pa->toLower().unicode(), cb = pb->toLower().unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++pa;
        ++pb;
    }
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    return a.compare(b, Qt::CaseInsensitive);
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
    if (key.front() == u'[')
        return QStringLiteral("its ID begins with \"[\"");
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
    if (line[b] == u'[')
        return QStringLiteral("its ID begins with \"[\"");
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
    if (section.compare(LangFileConstantsSection, Qt::CaseInsensitive) == 0 ||
        section.compare(LangFileMessagesSection, Qt::CaseInsensitive) == 0 ||
        section.compare(LangFileHeaderSection, Qt::CaseInsensitive) == 0)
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
    bool Blank = true;           // nothing that survives the trim
    bool OuterBlanks = false;    // leading or trailing blanks
    char16_t First = 0;          // first character kept
    bool BlanksAroundEq = false; // blanks next to the first "=" of the trimmed text
};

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
    qsizetype eq = -1;
    for (qsizetype i = FindAny(p, b, e, u'=', u'\r', u'\n'); i < e; i = FindAny(p, i + 1, e, u'=', u'\r', u'\n')) {
        if (p[i] != u'=')
            r.LineBreak = true;
        else if (eq < 0)
            eq = i;
        if (eq >= 0 && r.LineBreak)
            break;
    }
    if (eq >= 0)
        r.BlanksAroundEq = (eq > b && IsTrimmedBlank(p[eq - 1])) || (eq + 1 < e && IsTrimmedBlank(p[eq + 1]));
    return r;
}

// A value the layout cannot hold at all (message texts only).
QString ValueProblem(TLangItemKind kind, const TValueScan &scan)
{
    if (kind != likMessage)
        return {};
    if (scan.Blank)
        return QStringLiteral("its text is empty");
    if (scan.First == u';')
        return QStringLiteral("its text begins with \";\"");
    if (scan.First == u'[')
        return QStringLiteral("its text begins with \"[\"");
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
    return r;
}

QString LangNameOf(const QString &code)
{
    return LCNames.Values(code);
}

} // namespace

// ---------------------------------------------------------------- names

TLangFileNameParts ParseLangFileName(const QString &fileName)
{
    TLangFileNameParts r;
    const QString name = BareName(fileName);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString ext = dot >= 0 ? name.mid(dot).toLower() : QString();
    const QString stem = dot >= 0 ? name.left(dot) : name;
    const qsizetype dot2 = stem.lastIndexOf(u'.');
    if (dot2 >= 0) {
        r.LangCode = stem.mid(dot2 + 1).toLower();
        r.FileID = stem.left(dot2);
    } else {
        r.FileID = stem;
    }
    r.IsUserFile = ext == QLatin1String(".lngu");
    r.NotNative = ext != QLatin1String(".lng") && ext != QLatin1String(".lngu");
    return r;
}

QString LangFileRelativePath(const QString &fileName, const QString &projectFile)
{
    if (projectFile.isEmpty() || fileName.isEmpty())
        return fileName;
    const QString folder = QFileInfo(projectFile).absolutePath();
    return QDir(folder).relativeFilePath(fileName);
}

QString LangFileAbsolutePath(const QString &fileName, const QString &projectFile)
{
    if (fileName.isEmpty())
        return {};
    if (projectFile.isEmpty())
        return QDir::cleanPath(QFileInfo(QString(fileName).replace(u'\\', u'/')).absoluteFilePath());
    return QDir::cleanPath(GetRealFilePath(QFileInfo(projectFile).absoluteFilePath(), fileName));
}

void SetLangFileInfoName(TLangFileInfo &info, const QString &fileName, const QString &projectFile)
{
    const TLangFileNameParts parts = ParseLangFileName(fileName);
    info.FileName = fileName;
    info.FileRelativePath = LangFileRelativePath(fileName, projectFile);
    info.FileID = parts.FileID;
    info.LangCode = parts.LangCode;
    info.IsUserFile = parts.IsUserFile;
    info.NotNative = parts.NotNative;
}

bool IsRtlLangCode(const QString &code)
{
    const QString c = code.toLower();
    return c == QLatin1String("fa") || c == QLatin1String("ar") || c == QLatin1String("he");
}

// ---------------------------------------------------------------- reading

namespace {

// One section of a file while it is read: its lines as views into the
// decoded text (key empty and raw set for a line without "=").
struct TReadLine
{
    QStringView Key;
    QStringView Value;
    bool Raw;
};
struct TReadSection
{
    QStringView Name;
    std::vector<TReadLine> Lines;
};

inline QStringView Trimmed(const QChar *b, const QChar *e)
{
    while (b < e && IsBlank(*b))
        ++b;
    while (e > b && IsBlank(e[-1]))
        --e;
    return QStringView(b, e - b);
}

// Splits the text into sections by the INI reading rules: lines trimmed,
// empty and ";" lines skipped, "[name]" opens a section (a repeated name,
// compared without case, continues the first), lines before the first
// section ignored, key and value split at the first "=" and trimmed.
// firstContentLine receives the first line that is neither empty nor a
// comment (0 when none).
void SplitSections(const QString &text, std::vector<TReadSection> &sections, int &firstContentLine)
{
    QHash<QString, int> byName;
    firstContentLine = 0;
    const QChar *const data = text.constData();
    const char16_t *const p = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    TReadSection *current = nullptr;
    qsizetype pos = 0;
    int line = 0;
    while (pos < n) {
        ++line;
        // The line's end and its first "=".
        qsizetype eqAt = -1;
        qsizetype end = FindAny(p, pos, n, u'\n', u'\r', u'=');
        if (end < n && p[end] == u'=') {
            eqAt = end;
            end = FindAny(p, end + 1, n, u'\n', u'\r', u'\n');
        }
        const QStringView l = Trimmed(data + pos, data + end);
        pos = end + 1;
        if (end < n && p[end] == u'\r' && end + 1 < n && p[end + 1] == u'\n')
            ++pos;
        if (l.isEmpty() || l.front() == u';')
            continue;
        if (!firstContentLine)
            firstContentLine = line;
        if (l.front() == u'[' && l.back() == u']' && l.size() >= 2) {
            const QStringView name = Trimmed(l.data() + 1, l.data() + l.size() - 1);
            const QString key = name.toString().toUpper();
            auto it = byName.constFind(key);
            if (it == byName.constEnd()) {
                it = byName.insert(key, int(sections.size()));
                sections.push_back(TReadSection{name, {}});
            }
            current = &sections[size_t(it.value())];
            continue;
        }
        if (!current)
            continue;
        if (eqAt < 0) {
            current->Lines.push_back(TReadLine{QStringView(), l, true});
        } else {
            const QChar *eq = data + eqAt;
            current->Lines.push_back(
                TReadLine{Trimmed(l.data(), eq), Trimmed(eq + 1, l.data() + l.size()), false});
        }
    }
}

// "1", "true" or another non-zero number; anything else is off.
bool ReadFlag(QStringView v)
{
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n != 0;
}

// A text of up to two pieces joined by one character (an ID made of its
// form class and key, a message line split at its "="), built only when
// it is needed.
struct TJoined
{
    QStringView A;
    QStringView B;
    char16_t Sep = 0; // 0: A alone

    qsizetype Size() const { return Sep ? A.size() + 1 + B.size() : A.size(); }
    // Into an existing string, which keeps its buffer when it can.
    void AssignTo(QString &s) const
    {
        s.resize(Size());
        if (s.isEmpty())
            return;
        char16_t *d = reinterpret_cast<char16_t *>(s.data());
        if (!A.isEmpty())
            std::memcpy(d, A.utf16(), size_t(A.size()) * sizeof(char16_t));
        if (Sep) {
            d[A.size()] = Sep;
            if (!B.isEmpty())
                std::memcpy(d + A.size() + 1, B.utf16(), size_t(B.size()) * sizeof(char16_t));
        }
    }
    QString ToString() const
    {
        if (!Sep)
            return A.toString();
        QString s;
        AssignTo(s);
        return s;
    }
};

TJoined WholeLine(const TReadLine &l)
{
    if (l.Raw)
        return {l.Value, {}, 0};
    return {l.Key, l.Value, u'='};
}

// A language file decoded and split; the views point into Text.
struct TParsedLangFile
{
    QString Text;
    TTextEncoding Encoding;
    std::vector<TReadSection> Sections;
    const TReadSection *Header = nullptr;
    const TReadSection *Constants = nullptr;
    const TReadSection *Messages = nullptr;
    std::vector<const TReadSection *> Forms; // alphabetical, without regard to case
    size_t LineCount = 0;

    // Every entry in the order it is applied to the grid: constants, form
    // sections, messages in pairs (a last ID without its text is dropped).
    template <typename F> void ForEachEntry(F &&f) const
    {
        if (Constants)
            for (const TReadLine &l : Constants->Lines)
                if (!l.Raw && !l.Key.isEmpty())
                    f(likConstant, TJoined{l.Key, {}, 0}, TJoined{l.Value, {}, 0});
        for (const TReadSection *s : Forms)
            for (const TReadLine &l : s->Lines)
                if (!l.Raw && !l.Key.isEmpty())
                    f(likProperty, TJoined{s->Name, l.Key, u'.'}, TJoined{l.Value, {}, 0});
        if (Messages)
            for (size_t i = 0; i + 1 < Messages->Lines.size(); i += 2)
                f(likMessage, WholeLine(Messages->Lines[i]), WholeLine(Messages->Lines[i + 1]));
    }
};

bool ParseLangFile(const QByteArray &bytes, const QString &fileName, TParsedLangFile &parsed, QString *errorText)
{
    const TTextEncoding encoding = DetectEncoding(bytes);
    if (encoding.kind == TTextEncoding::Utf8) {
        const qsizetype bad = FirstInvalidUtf8(bytes, 3);
        if (bad >= 0) {
            SetError(errorText, QStringLiteral("%1: line %2: the bytes are not valid UTF-8 although the file "
                                               "begins with a UTF-8 byte-order mark")
                                    .arg(fileName)
                                    .arg(LineOfOffset(bytes, bad)));
            return false;
        }
    } else if (encoding.kind == TTextEncoding::Utf16LE || encoding.kind == TTextEncoding::Utf16BE) {
        int line = 1;
        QString what;
        if (!CheckUtf16(bytes, encoding.kind == TTextEncoding::Utf16BE, line, what)) {
            SetError(errorText, QStringLiteral("%1: line %2: %3").arg(fileName).arg(line).arg(what));
            return false;
        }
    }
    parsed.Text = DecodeText(bytes, encoding);
    int firstContentLine = 0;
    SplitSections(parsed.Text, parsed.Sections, firstContentLine);
    if (parsed.Sections.empty() && firstContentLine) {
        SetError(errorText, QStringLiteral("%1: line %2: expected a section such as \"[%3]\"; this is not "
                                           "a language file")
                                .arg(fileName)
                                .arg(firstContentLine)
                                .arg(LangFileHeaderSection));
        return false;
    }
    parsed.Encoding = encoding;
    for (const TReadSection &s : parsed.Sections) {
        parsed.LineCount += s.Lines.size();
        if (s.Name.compare(LangFileHeaderSection, Qt::CaseInsensitive) == 0)
            parsed.Header = &s;
        else if (s.Name.compare(LangFileConstantsSection, Qt::CaseInsensitive) == 0)
            parsed.Constants = &s;
        else if (s.Name.compare(LangFileMessagesSection, Qt::CaseInsensitive) == 0)
            parsed.Messages = &s;
        else
            parsed.Forms.push_back(&s);
    }
    std::stable_sort(parsed.Forms.begin(), parsed.Forms.end(), [](const TReadSection *a, const TReadSection *b) {
        return a->Name.compare(b->Name, Qt::CaseInsensitive) < 0;
    });
    return true;
}

void ReadHeader(const TParsedLangFile &parsed, TLangFileContent &content)
{
    content.Encoding = parsed.Encoding;
    content.HasHeader = parsed.Header != nullptr;
    if (!parsed.Header)
        return;
    // The last line of a key wins.
    for (const TReadLine &l : parsed.Header->Lines) {
        if (l.Raw)
            continue;
        if (l.Key.compare(kLanguageName, Qt::CaseInsensitive) == 0)
            content.LangName = l.Value.toString();
        else if (l.Key.compare(kRtl, Qt::CaseInsensitive) == 0)
            content.BiDiRTL = ReadFlag(l.Value);
        else if (l.Key.compare(kFileVersion, Qt::CaseInsensitive) == 0)
            content.Version = l.Value.toString();
        else if (l.Key.compare(kAuthor, Qt::CaseInsensitive) == 0)
            content.Author = l.Value.toString();
        else if (l.Key.compare(kDescription, Qt::CaseInsensitive) == 0)
            content.Description = l.Value.toString();
    }
}

bool ReadLangFileBytes(const QString &fileName, QByteArray &bytes, QString *errorText)
{
    QFile f(fileName);
    const QFileInfo info(fileName);
    if (info.isDir()) {
        SetError(errorText, QStringLiteral("%1: cannot read the file: it is a folder").arg(fileName));
        return false;
    }
    // Pipes and devices would block or never end.
    if (info.exists() && !info.isFile()) {
        SetError(errorText, QStringLiteral("%1: cannot read the file: it is not a regular file").arg(fileName));
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        SetError(errorText, QStringLiteral("%1: cannot read the file: %2").arg(fileName, f.errorString()));
        return false;
    }
    bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        SetError(errorText, QStringLiteral("%1: cannot read the file: %2").arg(fileName, f.errorString()));
        return false;
    }
    return true;
}

} // namespace

bool ParseLangFileBytes(const QByteArray &bytes, const QString &fileName, TLangFileContent &content,
                        QString *errorText)
{
    content = TLangFileContent();
    TParsedLangFile parsed;
    if (!ParseLangFile(bytes, fileName, parsed, errorText))
        return false;
    ReadHeader(parsed, content);
    content.Entries.reserve(parsed.LineCount);
    parsed.ForEachEntry([&](TLangItemKind kind, const TJoined &id, const TJoined &value) {
        content.Entries.push_back({kind, id.ToString(), value.ToString()});
    });
    return true;
}

bool ReadLangFileContent(const QString &fileName, TLangFileContent &content, QString *errorText)
{
    QByteArray bytes;
    if (!ReadLangFileBytes(fileName, bytes, errorText))
        return false;
    return ParseLangFileBytes(bytes, fileName, content, errorText);
}

bool LoadLangFile(TMainState &state, TNodeHandle row, QString *errorText)
{
    TLangFileInfo *info = state.vstLangFiles.Data(row);
    if (!info)
        return false;
    const QString fileName = info->FileName;
    const bool exists = QFileInfo(fileName).isFile();
    info->NotFound = !exists;
    if (!exists) {
        info->LangName.clear();
        info->Description.clear();
        info->Version.clear();
        info->Author.clear();
    }
    if (!state.FireAppEvent(QStringLiteral("OnBeforeLoadLangFile"), fileName, row) || !exists)
        return false;

    TParsedLangFile parsed;
    QString error;
    bool read;
    {
        QByteArray bytes;
        read = ReadLangFileBytes(fileName, bytes, &error) && ParseLangFile(bytes, fileName, parsed, &error);
    }
    info = state.vstLangFiles.Data(row);
    if (!info)
        return false;
    if (!read) {
        info->NotFound = true;
        SetError(errorText, error);
        state.FireAppEvent(QStringLiteral("OnAfterLoadLangFile"), fileName, row);
        return false;
    }

    TLangFileContent header;
    ReadHeader(parsed, header);
    info->LangName = header.LangName;
    info->BiDiRTL = header.BiDiRTL;
    info->Version = header.Version;
    info->Author = header.Author;
    info->Description = header.Description;
    {
        TVTUpdateGuard gridUpdate(state.vstLangs);
        TVTUpdateGuard navigUpdate(state.vstNavig);
        QString caption = info->LangName;
        if (caption.isEmpty())
            caption = LangNameOf(info->LangCode);
        if (caption.isEmpty())
            caption = info->LangCode;
        const int column = state.AddLangColumn(info->LangCode, caption, info->BiDiRTL, false);
        const size_t index = size_t(column - 1);
        TItemCacheScope cache(state);
        QString id; // reused: only a new row keeps (shares) it
        parsed.ForEachEntry([&](TLangItemKind kind, const TJoined &entryID, const TJoined &value) {
            entryID.AssignTo(id);
            TLangItem *item = state.Item(state.CacheAddItem(kind, id));
            if (!item)
                return;
            if (item->Values.size() <= index)
                item->Values.resize(index + 1);
            TLangItemTextValue &v = item->Values[index];
            v.Text = value.ToString();
            v.LangFile = row;
        });
    }
    state.FireAppEvent(QStringLiteral("OnAfterLoadLangFile"), fileName, row);
    return true;
}

// ---------------------------------------------------------------- writing

QString LangLineProblem(TLangItemKind kind, const QString &id, const QString &value)
{
    const QString p = PlaceProblem(kind, ItemPlace(kind, id));
    if (!p.isEmpty())
        return p;
    return ValueProblem(kind, ScanValue(value));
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
// classes by name as the reader merges them (upper-cased), so that a class
// spelt in two ways shares one section in every file.
class TSectionNumbers
{
public:
    int Of(TLangItemKind kind, const TItemPlace &place)
    {
        if (!place.Form)
            return kind == likMessage ? 1 : 0;
        if (FLastNumber >= 0 && place.Section == FLastName)
            return FLastNumber;
        // A look-up key over the ID's own characters, without a copy.
        const QString raw = QString::fromRawData(reinterpret_cast<const QChar *>(place.Section.utf16()),
                                                 place.Section.size());
        auto it = FByName.constFind(raw);
        if (it == FByName.constEnd()) {
            const QString name = place.Section.toString();
            const QString upper = name.toUpper();
            auto u = FByUpper.constFind(upper);
            if (u == FByUpper.constEnd())
                u = FByUpper.insert(upper, FNext++);
            it = FByName.insert(name, u.value());
        }
        FLastName = it.key();
        FLastNumber = it.value();
        return FLastNumber;
    }

private:
    QHash<QString, int> FByName, FByUpper;
    QString FLastName;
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
            const QString problem = ValueProblem(item.Kind, scan);
            if (!problem.isEmpty()) {
                w.Refused << QStringLiteral("item \"%1\" not written: %2").arg(item.ID, problem);
                continue;
            }
            if (scan.OuterBlanks || scan.BlanksAroundEq) {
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

QString BuildLangFileText(TMainState &state, TNodeHandle row, const TLangSaveOptions &options, QStringList *refused,
                          QStringList *warnings)
{
    if (!state.vstLangFiles.IsValid(row))
        return {};
    std::vector<TFileWriter> writers(1);
    writers[0].Row = row;
    FillDocuments(state, options, writers, false);
    if (refused)
        *refused = writers[0].Refused;
    if (warnings)
        *warnings = writers[0].Warnings;
    return writers[0].Text();
}

TLangSaveResult SaveLangFiles(TMainState &state, const TLangSaveOptions &options, QStringList *errors)
{
    TLangSaveResult result;
    QStringList &problems = result.Errors;
    std::vector<TFileWriter> writers;
    for (TVTNode *n = state.vstLangFiles.FirstNode(); n; n = state.vstLangFiles.NextNode(n)) {
        TLangFileInfo &info = TVirtualTree<TLangFileInfo>::DataOf(n);
        info.SaveIni = nullptr; // the writer keeps its own buffers
        const QString folder = QFileInfo(info.FileName).absolutePath();
        if (info.FileName.isEmpty() || !QDir().mkpath(folder)) {
            problems << QStringLiteral("%1: cannot create the folder \"%2\"; the file was not written")
                            .arg(info.FileName, folder);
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
            problems << fileName + QStringLiteral(": ") + r;
        QByteArray bytes;
        QString error;
        bool written = false;
        {
            const QString text = w.Text();
            w.Sections.clear();
            written = EncodeLangFile(text, options.SaveUtf8, bytes, error);
        }
        if (!written) {
            problems << fileName + QStringLiteral(": ") + error;
        } else {
            BackupLangFile(fileName);
            written = SaveBytesToFile(bytes, fileName, &error);
            if (!written) {
                problems << fileName + QStringLiteral(": ") + error;
            } else {
                for (const QString &folder : folders) {
                    if (!QDir().mkpath(folder)) {
                        problems << QStringLiteral("%1: cannot create the save location \"%2\"").arg(fileName, folder);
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
                        problems << QStringLiteral("%1: cannot copy to the save location: %2").arg(fileName, error);
                }
            }
        }
        // A file left as it was changes nothing on reading back.
        if (written)
            for (const QString &warning : std::as_const(w.Warnings))
                result.Warnings << fileName + QStringLiteral(": ") + warning;
    }
    for (const QString &archive : std::as_const(zipOrder)) {
        const TZip &z = zips[archive];
        QString error;
        if (!WriteLangZipArchive(archive, z.Comment, z.Files, &error))
            problems << archive + QStringLiteral(": ") + error;
    }
    state.Window().SetStatusProgress(90);
    if (errors)
        *errors = problems;
    return result;
}

// ---------------------------------------------------------------- headers

void BackupLangFile(const QString &fileName)
{
    if (!AppSettings.BackupFiles || !QFileInfo(fileName).isFile())
        return;
    if (AppSettings.BackupTrashold > 1)
        BackupFileNumbered(fileName, AppSettings.BackupTrashold);
    else if (AppSettings.BackupTrashold == 1)
        BackupFileBak(fileName);
}

bool WriteLangFileHeader(const TLangFileInfo &info, QString *errorText)
{
    TMemIniFile ini;
    const bool exists = QFileInfo(info.FileName).isFile();
    TTextEncoding encoding = TTextEncoding::ansi();
    if (exists) {
        QString error;
        if (!ini.LoadFromFile(info.FileName, &error)) {
            SetError(errorText, QStringLiteral("%1: %2").arg(info.FileName, error));
            return false;
        }
        encoding = ini.Encoding();
    }
    ini.WriteString(LangFileHeaderSection, kLanguageName, info.LangName);
    ini.WriteBool(LangFileHeaderSection, kRtl, info.BiDiRTL);
    ini.WriteString(LangFileHeaderSection, kFileVersion, info.Version);
    ini.WriteString(LangFileHeaderSection, kAuthor, info.Author);
    ini.WriteString(LangFileHeaderSection, kDescription, info.Description);
    const QString text = ini.Text();
    QByteArray bytes;
    if (encoding.kind == TTextEncoding::Ansi) {
        QString missing;
        bytes = EncodeText(text, encoding, &missing);
        if (!missing.isEmpty())
            encoding = TTextEncoding::utf8();
    }
    if (encoding.kind != TTextEncoding::Ansi)
        bytes = encoding.Preamble() + EncodeText(text, encoding);
    if (!QDir().mkpath(QFileInfo(info.FileName).absolutePath())) {
        SetError(errorText, QStringLiteral("%1: cannot create the folder").arg(info.FileName));
        return false;
    }
    QString error;
    if (!SaveBytesToFile(bytes, info.FileName, &error)) {
        SetError(errorText, error);
        return false;
    }
    return true;
}

TNodeHandle NewLangFile(TMainState &state, const QString &fileName, bool forceRTL, const QString &version,
                        const QString &author, const QString &description, QString *errorText)
{
    const QString name = LangFileAbsolutePath(fileName, CurrentProject.FileName);
    if (name.isEmpty())
        return NoNode;
    if (TNodeHandle existing = FindLangFileNode(state, name))
        return existing;
    if (!state.FireAppEvent(QStringLiteral("OnBeforeNewLangFile"), name))
        return NoNode;

    TNodeHandle row;
    {
        TVTUpdateGuard update(state.vstLangFiles);
        TLangFileInfo *info = state.vstLangFiles.AddChild(NoNode, &row);
        state.vstLangFiles.SetCheckType(row, TCheckType::ctCheckBox);
        state.vstLangFiles.SetCheckState(row, TCheckState::csCheckedNormal);
        SetLangFileInfoName(*info, name, CurrentProject.FileName);
        info->LangName = LangNameOf(info->LangCode);
        if (info->LangName.isEmpty())
            info->LangName = info->FileID;
        info->Version = version;
        info->Author = author;
        info->Description = description;
        info->GroupBand = 0;
        info->BiDiRTL = forceRTL || IsRtlLangCode(info->LangCode);
        if (!WriteLangFileHeader(*info, errorText)) {
            state.vstLangFiles.DeleteNode(row);
            return NoNode;
        }
        info->NotFound = !QFileInfo(name).isFile();
        if (!info->NotFound)
            state.AddLangColumn(info->LangCode, info->LangName, info->BiDiRTL, true);
        state.vstLangFiles.SetVisible(row, true);
    }
    RefreshLangFileList(state);
    state.SetModified(true);
    state.FireAppEvent(QStringLiteral("OnAfterNewLangFile"), name, row);
    return row;
}

int CreateLanguageFile(TMainState &state, const QString &langCode, const QString &langName, bool updateTips,
                       bool setTranslateTag, QString *errorText)
{
    const QString code = langCode.trimmed().toLower();
    // The code becomes part of a file name: only a plain code may.
    if (!IsFileNameLangCode(code)) {
        SetError(errorText, QStringLiteral("\"%1\" cannot be part of a file name").arg(langCode));
        return -1;
    }
    QString name = langName;
    if (name.isEmpty())
        name = LangNameOf(code);
    if (name.isEmpty())
        name = code;

    QString fileID, folder;
    if (const TLangFileInfo *focused = state.vstLangFiles.Data(state.vstLangFiles.FocusedNode())) {
        fileID = focused->FileID;
        folder = QFileInfo(focused->FileName).absolutePath();
    } else {
        fileID = StripChars(CurrentProject.Title, QStringLiteral("\\/:*?\"<>|;,"));
        if (fileID.isEmpty())
            fileID = QStringLiteral("LanguageFile");
        if (!CurrentProject.FileName.isEmpty())
            folder = QFileInfo(CurrentProject.FileName).absolutePath();
    }
    if (folder.isEmpty()) {
        ILangFilePrompts *prompts = LangFilePrompts();
        QString chosen = fileID + u'.' + code + QStringLiteral(".lng");
        if (!prompts || !prompts->SaveLangFile(QString(), QString(), chosen) || chosen.isEmpty())
            return -1;
        chosen = LangFileAbsolutePath(chosen, QString());
        if (FindLangFileNode(state, chosen))
            return -1;
        folder = QFileInfo(chosen).absolutePath();
        QString stem = BareName(chosen);
        for (int i = 0; i < 2; ++i) {
            const qsizetype dot = stem.lastIndexOf(u'.');
            if (dot >= 0)
                stem.truncate(dot);
        }
        fileID = stem;
    }

    const QString fileName = folder + u'/' + fileID + u'.' + code + QStringLiteral(".lng");
    if (FindLangFileNode(state, fileName))
        return -1;
    if (!state.FireAppEvent(QStringLiteral("OnBeforeNewLangFile"), fileName))
        return -1;

    TNodeHandle row;
    int column = -1;
    {
        TVTUpdateGuard update(state.vstLangFiles);
        TLangFileInfo *info = state.vstLangFiles.AddChild(NoNode, &row);
        state.vstLangFiles.SetCheckType(row, TCheckType::ctCheckBox);
        state.vstLangFiles.SetCheckState(row, TCheckState::csCheckedNormal);
        SetLangFileInfoName(*info, fileName, CurrentProject.FileName);
        info->LangName = name;
        info->Version = QStringLiteral("1.0");
        info->Author = CurrentProject.Author;
        info->Description = CurrentProject.Description;
        info->GroupBand = 0;
        info->BiDiRTL = IsRtlLangCode(code);
        if (!WriteLangFileHeader(*info, errorText)) {
            state.vstLangFiles.DeleteNode(row);
            return -1;
        }
        info->NotFound = !QFileInfo(fileName).isFile();
        if (!info->NotFound)
            column = state.AddLangColumn(code, name, info->BiDiRTL, setTranslateTag);
    }
    if (updateTips) {
        state.SetModified(true);
        state.RecountTagUsage();
        state.vstLangFiles.SetVisible(row, true);
        RefreshLangFileList(state);
        state.vstLangFiles.ClearSelection();
        state.vstLangFiles.SetFocusedNode(row);
        state.vstLangFiles.SetSelected(row, true);
        if (column > 0)
            state.vstLangs.SetFocusedColumn(column);
        state.Window().ArrangeTipsPanel();
    } else {
        RefreshLangFileList(state);
    }
    state.FireAppEvent(QStringLiteral("OnAfterNewLangFile"), fileName, row);
    return column;
}

// ---------------------------------------------------------------- zip copies

bool WriteLangZipArchive(const QString &archiveName, const QString &comment, const QStringList &fileNames,
                         QString *errorText)
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!buffer) {
        SetError(errorText, QString::fromUtf8(zip_error_strerror(&ze)));
        zip_error_fini(&ze);
        return false;
    }
    zip_t *za = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
    if (!za) {
        SetError(errorText, QString::fromUtf8(zip_error_strerror(&ze)));
        zip_error_fini(&ze);
        zip_source_free(buffer);
        return false;
    }
    zip_error_fini(&ze);
    zip_source_keep(buffer);
    auto fail = [&](const QString &text) {
        SetError(errorText, text);
        zip_discard(za);
        zip_source_free(buffer);
        return false;
    };

    for (const QString &fileName : fileNames) {
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read \"%1\": %2").arg(fileName, f.errorString()));
        const QByteArray data = f.readAll();
        const QFileInfo fi(fileName);
        void *copy = std::malloc(size_t(std::max<qsizetype>(data.size(), 1)));
        if (!copy)
            return fail(QStringLiteral("out of memory"));
        std::memcpy(copy, data.constData(), size_t(data.size()));
        zip_source_t *src = zip_source_buffer(za, copy, zip_uint64_t(data.size()), 1);
        if (!src) {
            std::free(copy);
            return fail(QString::fromUtf8(zip_strerror(za)));
        }
        const QByteArray name = EncodeText(BareName(fileName), TTextEncoding::named(OemCodePage()));
        const zip_int64_t index = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_CP437 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            return fail(QString::fromUtf8(zip_strerror(za)));
        }
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
        zip_file_set_mtime(za, zip_uint64_t(index), time_t(fi.lastModified().toSecsSinceEpoch()), 0);
        const QFileDevice::Permissions p = fi.permissions();
        unsigned mode = 0;
        if (p & QFileDevice::ReadOwner)
            mode |= 0400;
        if (p & QFileDevice::WriteOwner)
            mode |= 0200;
        if (p & QFileDevice::ReadGroup)
            mode |= 0040;
        if (p & QFileDevice::WriteGroup)
            mode |= 0020;
        if (p & QFileDevice::ReadOther)
            mode |= 0004;
        if (p & QFileDevice::WriteOther)
            mode |= 0002;
        zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(0100000u | mode) << 16);
    }
    const QByteArray commentBytes = comment.toUtf8();
    if (zip_set_archive_comment(za, commentBytes.constData(), zip_uint16_t(commentBytes.size())) < 0)
        return fail(QString::fromUtf8(zip_strerror(za)));
    if (zip_close(za) < 0)
        return fail(QString::fromUtf8(zip_strerror(za)));

    QByteArray bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_open(buffer) < 0) {
        zip_source_free(buffer);
        SetError(errorText, QStringLiteral("cannot read the archive built in memory"));
        return false;
    }
    if (zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        bytes.resize(qsizetype(st.size));
        const zip_int64_t got = zip_source_read(buffer, bytes.data(), st.size);
        if (got != zip_int64_t(st.size))
            bytes.clear();
    }
    zip_source_close(buffer);
    zip_source_free(buffer);
    if (bytes.isEmpty()) {
        SetError(errorText, QStringLiteral("cannot read the archive built in memory"));
        return false;
    }
    return SaveBytesToFile(bytes, archiveName, errorText);
}
