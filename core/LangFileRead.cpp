// Reading language files: the checks of the bytes against their
// encoding, the split into sections and the load into the grid.
#include "core/LangFiles.h"

#include "core/LangFilesInternal.h"
#include "core/MainState.h"
#include "util/ErrorList.h"
#include "util/NameCompare.h"
#include "util/SharedTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <unordered_map>

#include <algorithm>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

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

// One line as the INI reading rules see it: trimmed, key and value split
// at the first "=" and trimmed (key empty and Raw set without "=").
struct TReadLine
{
    QStringView Key;
    QStringView Value;
    bool Raw;
};

inline bool IsBlankUnit(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}
inline bool IsBlankUnit(char16_t c)
{
    return c <= 0x20;
}

template <typename Ch> inline void TrimUnits(const Ch *&b, const Ch *&e)
{
    while (b < e && IsBlankUnit(*b))
        ++b;
    while (e > b && IsBlankUnit(e[-1]))
        --e;
}

// Calls f(lineNumber, begin, end, firstEqualSign or nullptr) for every
// line of data[from, to) that is neither empty nor a comment, the line
// trimmed. Lines end at LF, CR LF or CR. Over UTF-16 text or over UTF-8
// bytes (whose multi-byte characters hold no byte below 0x80).
template <typename Ch, typename F>
void ForEachTextLine(const Ch *data, qsizetype from, qsizetype to, int firstLine, F &&f)
{
    qsizetype pos = from;
    int line = firstLine - 1;
    while (pos < to) {
        ++line;
        qsizetype eqAt = -1;
        qsizetype end = FindAny(data, pos, to, Ch('\n'), Ch('\r'), Ch('='));
        if (end < to && data[end] == Ch('=')) {
            eqAt = end;
            end = FindAny(data, end + 1, to, Ch('\n'), Ch('\r'), Ch('\n'));
        }
        const Ch *b = data + pos, *e = data + end;
        TrimUnits(b, e);
        pos = end + 1;
        if (end < to && data[end] == Ch('\r') && end + 1 < to && data[end + 1] == Ch('\n'))
            ++pos;
        if (b == e || *b == Ch(';'))
            continue;
        f(line, b, e, eqAt < 0 ? nullptr : data + eqAt);
    }
}

inline QStringView View(const char16_t *b, const char16_t *e)
{
    return QStringView(b, e - b);
}

inline TReadLine SplitLine(const char16_t *b, const char16_t *e, const char16_t *eq)
{
    if (!eq)
        return TReadLine{QStringView(), View(b, e), true};
    const char16_t *kb = b, *ke = eq, *vb = eq + 1, *ve = e;
    TrimUnits(kb, ke);
    TrimUnits(vb, ve);
    return TReadLine{View(kb, ke), View(vb, ve), false};
}

// The text of a language file while it is read: the decoded text, or for
// UTF-8 the bytes themselves, decoded a piece at a time when the lines
// are applied, so that the whole text never lies in memory twice.
struct TLangFileSource
{
    QString Text;
    QByteArray Utf8; // set instead of Text for UTF-8
    // The bytes are read once more at most (the entries applied once):
    // each piece's memory goes back to the system once it is decoded, so
    // that the file and what is made of it do not add up.
    bool ReleaseDecoded = false;

    // At most this many bytes are decoded at once.
    static constexpr qsizetype PieceSize = 256 * 1024;

    bool IsUtf8() const { return !Utf8.isNull(); }
    // The end of the piece of [begin, end) that starts at begin: after a
    // line feed (never inside a character nor between CR and LF).
    qsizetype PieceEnd(qsizetype begin, qsizetype end) const
    {
        if (end - begin <= PieceSize)
            return end;
        const char *p = Utf8.constData();
        if (const void *lf = memrchr(p + begin, '\n', size_t(PieceSize)))
            return static_cast<const char *>(lf) - p + 1;
        const void *lf = std::memchr(p + begin + PieceSize, '\n', size_t(end - begin - PieceSize));
        return lf ? static_cast<const char *>(lf) - p + 1 : end;
    }
    QString Decode(qsizetype begin, qsizetype end) const
    {
        if (end <= begin)
            return QString();
        // A U+FEFF inside the text is text: keep it.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        QString text = decoder(QByteArrayView(Utf8.constData() + begin, end - begin));
        if (ReleaseDecoded)
            ReleasePages(begin, end);
        return text;
    }

private:
    // The whole pages inside bytes [begin, end) are handed back (they read
    // as zeros afterwards); only while nothing else shares the bytes.
    void ReleasePages(qsizetype begin, qsizetype end) const
    {
        if (!Utf8.isDetached())
            return;
        static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
        const uintptr_t b = (reinterpret_cast<uintptr_t>(Utf8.constData() + begin) + page - 1) & ~(page - 1);
        const uintptr_t e = reinterpret_cast<uintptr_t>(Utf8.constData() + end) & ~(page - 1);
        if (e > b)
            madvise(reinterpret_cast<void *>(b), e - b, MADV_DONTNEED);
    }
};

// One section of a file while it is read: where its lines are (a repeated
// name, compared as names, continues the first, so a section can have
// several stretches), and how many lines it has. Lines are split again
// when they are applied, so that reading keeps no record per line.
struct TTextRange
{
    qsizetype Begin;
    qsizetype End;
    int FirstLine;
};
struct TReadSection
{
    QString NameText;
    QStringView Name; // of NameText
    std::vector<TTextRange> Ranges;
    size_t LineCount = 0;

    template <typename F> void ForEachLine(const TLangFileSource &source, F &&f) const
    {
        const auto each = [&f](int, const char16_t *b, const char16_t *e, const char16_t *eq) {
            f(SplitLine(b, e, eq));
        };
        if (!source.IsUtf8()) {
            const char16_t *p = reinterpret_cast<const char16_t *>(source.Text.constData());
            for (const TTextRange &r : Ranges)
                ForEachTextLine(p, r.Begin, r.End, r.FirstLine, each);
            return;
        }
        // A line handed out stays valid until the next stretch is done (a
        // message ID may wait for its text in the next stretch).
        // Stretches are decoded in pieces of whole lines; the line numbers
        // given to each are those of the stretch's first line (unused).
        QString texts[2];
        int last = 0; // the piece whose lines were handed out last
        for (const TTextRange &r : Ranges)
            for (qsizetype from = r.Begin; from < r.End;) {
                const qsizetype to = source.PieceEnd(from, r.End);
                QString &text = texts[last ^ 1];
                text = source.Decode(from, to);
                from = to;
                bool any = false;
                const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
                ForEachTextLine(p, 0, text.size(), r.FirstLine,
                                [&](int line, const char16_t *b, const char16_t *e, const char16_t *eq) {
                                    any = true;
                                    each(line, b, e, eq);
                                });
                if (any)
                    last ^= 1;
            }
    }
};

// Splits the text into sections by the INI reading rules: lines trimmed,
// empty and ";" lines skipped, "[name]" opens a section (a repeated name
// continues the first), lines before the first section ignored.
// firstContentLine receives the first line that is neither empty nor a
// comment (0 when none). name turns a section name's units into text.
template <typename Ch, typename MakeName>
void SplitSections(const Ch *data, qsizetype n, std::vector<TReadSection> &sections, int &firstContentLine,
                   MakeName &&name)
{
    std::unordered_map<QStringView, size_t, TNameHasher, TNameEqual> byName;
    firstContentLine = 0;
    size_t current = size_t(-1);
    // Sections are found first and their stretches closed at the next one.
    ForEachTextLine(data, 0, n, 1, [&](int line, const Ch *b, const Ch *e, const Ch *) {
        if (!firstContentLine)
            firstContentLine = line;
        if (!(e - b >= 2 && *b == Ch('[') && e[-1] == Ch(']'))) {
            if (current != size_t(-1))
                ++sections[current].LineCount;
            return;
        }
        if (current != size_t(-1))
            sections[current].Ranges.back().End = b - data;
        const Ch *nb = b + 1, *ne = e - 1;
        TrimUnits(nb, ne);
        QString text = name(nb, ne);
        auto it = byName.find(QStringView(text));
        if (it == byName.end()) {
            current = sections.size();
            sections.push_back(TReadSection{std::move(text), {}, {}, 0});
            TReadSection &s = sections.back();
            s.Name = QStringView(s.NameText); // the characters stay put when the vector grows
            byName.emplace(s.Name, current);
        } else {
            current = it->second;
        }
        // The stretch starts after the header line (the rest of this line
        // is the header itself).
        sections[current].Ranges.push_back(TTextRange{e - data, n, line});
    });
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
    // Size() units into d.
    void CopyTo(char16_t *d) const
    {
        if (!A.isEmpty())
            std::memcpy(d, A.utf16(), size_t(A.size()) * sizeof(char16_t));
        if (Sep) {
            d[A.size()] = Sep;
            if (!B.isEmpty())
                std::memcpy(d + A.size() + 1, B.utf16(), size_t(B.size()) * sizeof(char16_t));
        }
    }
    // Into an existing string, which keeps its buffer when it can.
    void AssignTo(QString &s) const
    {
        s.resize(Size());
        if (!s.isEmpty())
            CopyTo(reinterpret_cast<char16_t *>(s.data()));
    }
    // A text that shares a block of texts.
    QString MakeIn(TSharedTexts &texts) const
    {
        return texts.Make(Size(), [this](char16_t *d) { CopyTo(d); });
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

// A language file split into sections; the lines are read from Source.
struct TParsedLangFile
{
    TLangFileSource Source;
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
            Constants->ForEachLine(Source, [&](const TReadLine &l) {
                if (!l.Raw && !l.Key.isEmpty())
                    f(likConstant, TJoined{l.Key, {}, 0}, TJoined{l.Value, {}, 0});
            });
        for (const TReadSection *s : Forms)
            s->ForEachLine(Source, [&](const TReadLine &l) {
                if (!l.Raw && !l.Key.isEmpty())
                    f(likProperty, TJoined{s->Name, l.Key, u'.'}, TJoined{l.Value, {}, 0});
            });
        if (Messages) {
            bool pending = false;
            TReadLine id{};
            Messages->ForEachLine(Source, [&](const TReadLine &l) {
                if (!pending) {
                    id = l;
                    pending = true;
                    return;
                }
                pending = false;
                f(likMessage, WholeLine(id), WholeLine(l));
            });
        }
    }
};

// The text after the byte-order mark. Only the first bytes of a file can
// be a mark: a U+FEFF after it is part of the text and stays.
QString DecodeLangFileText(const QByteArray &bytes, const TTextEncoding &encoding)
{
    QStringConverter::Encoding unicode;
    switch (encoding.kind) {
    case TTextEncoding::Utf8: unicode = QStringConverter::Utf8; break;
    case TTextEncoding::Utf16LE: unicode = QStringConverter::Utf16LE; break;
    case TTextEncoding::Utf16BE: unicode = QStringConverter::Utf16BE; break;
    default: return DecodeText(bytes, encoding);
    }
    const qsizetype mark = bytes.startsWith(encoding.Preamble()) ? encoding.Preamble().size() : 0;
    QStringDecoder decoder(unicode, QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(bytes).sliced(mark));
}

bool ParseLangFile(const QByteArray &bytes, const QString &fileName, TParsedLangFile &parsed, TErrorList *errors,
                   bool anyText = false)
{
    const TTextEncoding encoding = DetectEncoding(bytes);
    if (encoding.kind == TTextEncoding::Utf8) {
        const qsizetype bad = FirstInvalidUtf8(bytes, 3);
        if (bad >= 0) {
            if (errors)
                errors->AddError(fileName, LineOfOffset(bytes, bad),
                                 QStringLiteral("the bytes are not valid UTF-8 although the file begins with a "
                                                "UTF-8 byte-order mark"));
            return false;
        }
    } else if (encoding.kind == TTextEncoding::Utf16LE || encoding.kind == TTextEncoding::Utf16BE) {
        int line = 1;
        QString what;
        if (!CheckUtf16(bytes, encoding.kind == TTextEncoding::Utf16BE, line, what)) {
            if (errors)
                errors->AddError(fileName, line, what);
            return false;
        }
    }
    int firstContentLine = 0;
    if (encoding.kind == TTextEncoding::Utf8) {
        // Split on the bytes; the mark's bytes are blanks to none of the
        // rules, so they are skipped by offset.
        parsed.Source.Utf8 = bytes;
        const qsizetype mark = bytes.startsWith(encoding.Preamble()) ? encoding.Preamble().size() : 0;
        const char *p = bytes.constData();
        const TLangFileSource &source = parsed.Source;
        SplitSections(p + mark, bytes.size() - mark, parsed.Sections, firstContentLine,
                      [&](const char *b, const char *e) { return source.Decode(b - p, e - p); });
        for (TReadSection &s : parsed.Sections)
            for (TTextRange &r : s.Ranges) {
                r.Begin += mark;
                r.End += mark;
            }
    } else {
        parsed.Source.Text = DecodeLangFileText(bytes, encoding);
        const char16_t *p = reinterpret_cast<const char16_t *>(parsed.Source.Text.constData());
        SplitSections(p, parsed.Source.Text.size(), parsed.Sections, firstContentLine,
                      [](const char16_t *b, const char16_t *e) { return QString(reinterpret_cast<const QChar *>(b), e - b); });
    }
    if (parsed.Sections.empty() && firstContentLine && !anyText) {
        if (errors)
            errors->AddError(fileName, firstContentLine,
                             QStringLiteral("expected a section such as \"[%1]\"; this is not a language file")
                                 .arg(LangFileHeaderSection));
        return false;
    }
    parsed.Encoding = encoding;
    for (const TReadSection &s : parsed.Sections) {
        parsed.LineCount += s.LineCount;
        if (SameName(s.Name, LangFileHeaderSection))
            parsed.Header = &s;
        else if (SameName(s.Name, LangFileConstantsSection))
            parsed.Constants = &s;
        else if (SameName(s.Name, LangFileMessagesSection))
            parsed.Messages = &s;
        else
            parsed.Forms.push_back(&s);
    }
    std::stable_sort(parsed.Forms.begin(), parsed.Forms.end(), [](const TReadSection *a, const TReadSection *b) {
        return CompareNames(a->Name, b->Name) < 0;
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
    parsed.Header->ForEachLine(parsed.Source, [&](const TReadLine &l) {
        if (l.Raw)
            return;
        if (SameName(l.Key, kLanguageName))
            content.LangName = l.Value.toString();
        else if (SameName(l.Key, kRtl))
            content.BiDiRTL = ReadFlag(l.Value);
        else if (SameName(l.Key, kFileVersion))
            content.Version = l.Value.toString();
        else if (SameName(l.Key, kAuthor))
            content.Author = l.Value.toString();
        else if (SameName(l.Key, kDescription))
            content.Description = l.Value.toString();
    });
}

bool ReadLangFileBytes(const QString &fileName, QByteArray &bytes, TErrorList *errors)
{
    const auto fail = [&](const QString &why) {
        if (errors)
            errors->AddError(fileName, QStringLiteral("cannot read the file: %1").arg(why));
        return false;
    };
    QFile f(fileName);
    const QFileInfo info(fileName);
    if (info.isDir())
        return fail(QStringLiteral("it is a folder"));
    // Pipes and devices would block or never end.
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("it is not a regular file"));
    if (!f.open(QIODevice::ReadOnly))
        return fail(f.errorString());
    bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return fail(f.errorString());
    return true;
}

} // namespace

namespace {

// The header and the entries of a parsed file into content.
void FillContent(TParsedLangFile &parsed, TLangFileContent &content)
{
    ReadHeader(parsed, content);
    content.Entries.reserve(parsed.LineCount);
    // The entries are read once: the bytes of the file can go as they are.
    parsed.Source.ReleaseDecoded = true;
    TSharedTexts texts;
    parsed.ForEachEntry([&](TLangItemKind kind, const TJoined &id, const TJoined &value) {
        content.Entries.push_back({kind, id.MakeIn(texts), value.MakeIn(texts)});
    });
}

} // namespace

bool ParseLangFileBytes(const QByteArray &bytes, const QString &fileName, TLangFileContent &content,
                        TErrorList *errors, bool anyText)
{
    content = TLangFileContent();
    TParsedLangFile parsed;
    if (!ParseLangFile(bytes, fileName, parsed, errors, anyText))
        return false;
    FillContent(parsed, content);
    return true;
}

bool ReadLangFileContent(const QString &fileName, TLangFileContent &content, TErrorList *errors, bool anyText)
{
    content = TLangFileContent();
    TParsedLangFile parsed;
    {
        QByteArray bytes;
        if (!ReadLangFileBytes(fileName, bytes, errors) || !ParseLangFile(bytes, fileName, parsed, errors, anyText))
            return false;
    }
    FillContent(parsed, content);
    return true;
}

bool ReadLangFileHeader(const QString &fileName, TLangFileContent &content, TErrorList *errors, bool anyText)
{
    content = TLangFileContent();
    TParsedLangFile parsed;
    {
        QByteArray bytes;
        if (!ReadLangFileBytes(fileName, bytes, errors) || !ParseLangFile(bytes, fileName, parsed, errors, anyText))
            return false;
    }
    ReadHeader(parsed, content);
    return true;
}

bool LoadLangFile(TMainState &state, TNodeHandle row, TErrorList *errors)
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
    bool read;
    {
        QByteArray bytes;
        read = ReadLangFileBytes(fileName, bytes, errors) && ParseLangFile(bytes, fileName, parsed, errors);
    }
    info = state.vstLangFiles.Data(row);
    if (!info)
        return false;
    if (!read) {
        info->NotFound = true;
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
    // The entries are applied once: the bytes of the file can go as they are.
    parsed.Source.ReleaseDecoded = true;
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
        // The rows' texts share large blocks (a text of its own costs some
        // 30 bytes more, and a file can make millions).
        TSharedTexts texts;
        QString id; // reused for the look-ups
        parsed.ForEachEntry([&](TLangItemKind kind, const TJoined &entryID, const TJoined &value) {
            entryID.AssignTo(id);
            TNodeHandle found = state.CacheFindItem(id);
            if (!found)
                found = state.CacheAddItem(kind, entryID.MakeIn(texts));
            TLangItem *item = state.Item(found);
            if (!item)
                return;
            if (item->Values.size() <= index)
                item->Values.resize(index + 1);
            TLangItemTextValue &v = item->Values[index];
            v.Text = value.MakeIn(texts);
            v.LangFile = row;
        });
    }
    state.FireAppEvent(QStringLiteral("OnAfterLoadLangFile"), fileName, row);
    return true;
}
