// Reading language files: the checks of the bytes against their
// encoding, the split into sections and the load into the grid.
#include "core/LangFiles.h"

#include "core/LangFilesInternal.h"
#include "core/MainState.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstring>

using namespace langfiles;

namespace {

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

// ---------------------------------------------------------------- reading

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
