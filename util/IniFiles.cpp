#include "util/IniFiles.h"

#include "util/FileUtilsEx.h"

#include <QFileInfo>

#include <climits>
#include <cstring>
#include <type_traits>

namespace {

// Blanks and control characters: everything up to the space.
template <typename Ch>
inline void Trim(const Ch *&b, const Ch *&e)
{
    while (b < e && static_cast<std::make_unsigned_t<Ch>>(*b) <= 0x20)
        ++b;
    while (e > b && static_cast<std::make_unsigned_t<Ch>>(e[-1]) <= 0x20)
        --e;
}

inline qsizetype Find(const char16_t *p, qsizetype n, char c)
{
    return QStringView(p, n).indexOf(QChar(c));
}

inline qsizetype Find(const char *p, qsizetype n, char c)
{
    const void *at = std::memchr(p, c, size_t(n));
    return at ? static_cast<const char *>(at) - p : -1;
}

// Names compare without regard to case; keys are mostly ASCII, which is
// upper-cased here without the Unicode tables.
QString Upper(const QString &s)
{
    const char16_t *d = reinterpret_cast<const char16_t *>(s.constData());
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool lower = false;
    for (; i < n; ++i) {
        const char16_t c = d[i];
        if (c >= 0x80)
            return s.toUpper();
        lower |= (c >= 'a' && c <= 'z');
    }
    if (!lower)
        return s;
    QString r(n, Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(r.data());
    for (i = 0; i < n; ++i) {
        const char16_t c = d[i];
        o[i] = (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
    }
    return r;
}

// Integers as the suite writes and reads them: decimal with an optional
// sign, or hexadecimal after "$" or "0x".
bool ParseInt(const QString &s, int &out)
{
    QStringView v(s);
    v = v.trimmed();
    bool negative = false;
    if (v.startsWith(u'-') || v.startsWith(u'+')) {
        negative = v.startsWith(u'-');
        v = v.mid(1);
    }
    int base = 10;
    if (v.startsWith(u'$')) {
        base = 16;
        v = v.mid(1);
    } else if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        v = v.mid(2);
    }
    // One sign only, in front of everything.
    if (v.isEmpty() || v.startsWith(u'-') || v.startsWith(u'+'))
        return false;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok, base);
    if (!ok)
        return false;
    const qint64 value = negative ? -n : n;
    if (base == 10 && (value < INT_MIN || value > INT_MAX))
        return false;
    // Hexadecimal covers the 32 bits: up to $FFFFFFFF, or down to -$80000000.
    if (base == 16 && (negative ? n > qint64(INT_MAX) + 1 : n > qint64(UINT_MAX)))
        return false;
    out = int(base == 16 && !negative ? quint32(n) : value);
    return true;
}

} // namespace

TMemIniFile::TMemIniFile(const QString &fileName)
    : FFileName(fileName)
{
    if (QFileInfo::exists(fileName))
        LoadFromFile(fileName);
}

bool TMemIniFile::LoadFromFile(const QString &fileName, QString *errorText)
{
    QByteArray bytes;
    if (!LoadBytesFromFile(bytes, fileName, errorText))
        return false;
    const TTextEncoding found = DetectEncoding(bytes);
    const qsizetype skip = found.Preamble().size();
    const TTextDecoder decoder(found);
    if (decoder.AsciiCompatible()) {
        // Lines are found in the bytes and only the names and values are
        // decoded: no copy of the whole file as text.
        Clear();
        ParseLines(bytes.constData() + skip, bytes.size() - skip,
                   [&decoder](const char *p, qsizetype len) { return decoder.Decode(p, len); });
    } else {
        SetText(DecodeText(bytes, found));
    }
    FFileName = fileName;
    FEncoding = found;
    return true;
}

void TMemIniFile::SetText(const QString &text)
{
    Clear();
    ParseLines(reinterpret_cast<const char16_t *>(text.constData()), text.size(),
               [](const char16_t *p, qsizetype len) { return QString(reinterpret_cast<const QChar *>(p), len); });
}

// The reading rules, over UTF-16 text or over the bytes of an
// ASCII-compatible encoding; make turns a piece into a string.
template <typename Ch, typename Make>
void TMemIniFile::ParseLines(const Ch *data, qsizetype n, const Make &make)
{
    TSection *current = nullptr;
    qsizetype pos = 0;
    qsizetype lf = -1; // the next LF at or after pos (n when none is left)
    while (pos < n) {
        // The line ends at CR LF, LF or CR.
        if (lf < pos) {
            lf = Find(data + pos, n - pos, '\n');
            lf = lf < 0 ? n : pos + lf;
        }
        qsizetype lineEnd = lf;
        qsizetype next = lf + 1;
        if (lf > pos) {
            const qsizetype cr = Find(data + pos, lf - pos, '\r');
            if (cr >= 0 && pos + cr < lf - 1) {
                lineEnd = pos + cr;
                next = lineEnd + 1;
            } else if (cr >= 0) {
                lineEnd = lf - 1;
            }
        }
        const Ch *b = data + pos;
        const Ch *e = data + lineEnd;
        pos = next;

        Trim(b, e);
        if (b == e || *b == Ch(';'))
            continue;
        if (*b == Ch('[') && e[-1] == Ch(']') && e - b >= 2) {
            const Ch *nb = b + 1;
            const Ch *ne = e - 1;
            Trim(nb, ne);
            const QString name = make(nb, ne - nb);
            const QString key = Upper(name);
            auto it = FSectionIndex.constFind(key);
            int at;
            if (it != FSectionIndex.constEnd()) {
                at = it.value(); // a repeated section continues the first
            } else {
                at = int(FSections.size());
                FSections.push_back(TSection{name, {}, {}});
                FSectionIndex.insert(key, at);
            }
            current = &FSections[size_t(at)];
            current->index.clear();
            current->indexed = false;
            continue;
        }
        if (!current)
            continue;
        const qsizetype eqAt = Find(b, e - b, '=');
        TLine line;
        if (eqAt < 0) {
            line.value = make(b, e - b);
            line.raw = true;
        } else {
            const Ch *kb = b;
            const Ch *ke = b + eqAt;
            const Ch *vb = ke + 1;
            const Ch *ve = e;
            Trim(kb, ke);
            Trim(vb, ve);
            line.key = make(kb, ke - kb);
            line.value = make(vb, ve - vb);
        }
        current->lines.push_back(std::move(line));
    }
}

QString TMemIniFile::Text() const
{
    qsizetype size = 0;
    for (const TSection &s : FSections) {
        size += s.name.size() + 6;
        for (const TLine &l : s.lines)
            size += l.key.size() + l.value.size() + 3;
    }
    QString out;
    out.reserve(size);
    for (const TSection &s : FSections) {
        out += u'[';
        out += s.name;
        out += QLatin1String("]\r\n");
        for (const TLine &l : s.lines) {
            if (!l.raw) {
                out += l.key;
                out += u'=';
            }
            out += l.value;
            out += QLatin1String("\r\n");
        }
        out += QLatin1String("\r\n");
    }
    return out;
}

bool TMemIniFile::SaveToFile(const QString &fileName, const TTextEncoding &encoding, bool writePreamble,
                             QString *errorText, QString *unencodable) const
{
    return SaveTextToFile(Text(), fileName, writePreamble, encoding, errorText, unencodable);
}

bool TMemIniFile::UpdateFile(QString *errorText) const
{
    if (FFileName.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("The INI document has no file name");
        return false;
    }
    const bool preamble = !FEncoding.Preamble().isEmpty();
    return SaveToFile(FFileName, FEncoding, preamble, errorText);
}

void TMemIniFile::Clear()
{
    FSections.clear();
    FSectionIndex.clear();
}

QStringList TMemIniFile::Sections() const
{
    QStringList r;
    r.reserve(qsizetype(FSections.size()));
    for (const TSection &s : FSections)
        r.append(s.name);
    return r;
}

bool TMemIniFile::SectionExists(const QString &section) const
{
    return FindSection(section) != nullptr;
}

QStringList TMemIniFile::ReadSection(const QString &section) const
{
    QStringList r;
    if (const TSection *s = FindSection(section)) {
        for (const TLine &l : s->lines)
            if (!l.raw)
                r.append(l.key);
    }
    return r;
}

QStringList TMemIniFile::ReadSectionValues(const QString &section) const
{
    QStringList r;
    if (const TSection *s = FindSection(section)) {
        r.reserve(qsizetype(s->lines.size()));
        for (const TLine &l : s->lines)
            r.append(l.raw ? l.value : l.key + u'=' + l.value);
    }
    return r;
}

const std::vector<TMemIniFile::TLine> *TMemIniFile::SectionLines(const QString &section) const
{
    const TSection *s = FindSection(section);
    return s ? &s->lines : nullptr;
}

bool TMemIniFile::ValueExists(const QString &section, const QString &key) const
{
    const TSection *s = FindSection(section);
    return s && s->Index().contains(Upper(key));
}

QString TMemIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const TSection *s = FindSection(section);
    if (!s)
        return def;
    const QHash<QString, int> &index = s->Index();
    auto it = index.constFind(Upper(key));
    if (it == index.constEnd())
        return def;
    return s->lines[size_t(it.value())].value;
}

int TMemIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    int v = def;
    if (!ParseInt(ReadString(section, key), v))
        return def;
    return v;
}

bool TMemIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    const QString s = ReadString(section, key).trimmed();
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    int v = 0;
    if (!ParseInt(s, v))
        return def;
    return v != 0;
}

double TMemIniFile::ReadFloat(const QString &section, const QString &key, double def) const
{
    QString s = ReadString(section, key).trimmed();
    if (s.isEmpty())
        return def;
    bool ok = false;
    double v = s.toDouble(&ok);
    if (!ok) {
        // Files written under a locale with a decimal comma.
        v = s.replace(u',', u'.').toDouble(&ok);
    }
    return ok ? v : def;
}

void TMemIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    TSection &s = AddSection(section);
    const QHash<QString, int> &index = s.Index();
    auto it = index.constFind(Upper(key));
    if (it != index.constEnd()) {
        s.lines[size_t(it.value())].value = value;
        return;
    }
    AppendValue(section, key, value);
}

void TMemIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TMemIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TMemIniFile::AppendValue(const QString &section, const QString &key, const QString &value)
{
    TSection &s = AddSection(section);
    if (s.indexed)
        s.index.insert(Upper(key), int(s.lines.size()));
    s.lines.push_back(TLine{key, value, false});
}

void TMemIniFile::AppendRawLine(const QString &section, const QString &line)
{
    TSection &s = AddSection(section);
    s.lines.push_back(TLine{QString(), line, true});
}

void TMemIniFile::EraseSection(const QString &section)
{
    auto it = FSectionIndex.find(Upper(section));
    if (it == FSectionIndex.end())
        return;
    const int at = it.value();
    FSections.erase(FSections.begin() + at);
    FSectionIndex.clear();
    for (int i = 0; i < int(FSections.size()); ++i)
        FSectionIndex.insert(Upper(FSections[size_t(i)].name), i);
}

void TMemIniFile::DeleteKey(const QString &section, const QString &key)
{
    TSection *s = FindSection(section);
    if (!s)
        return;
    const QString k = Upper(key);
    if (!s->Index().contains(k))
        return;
    // Every line of the key goes, so that no earlier one comes back.
    std::vector<TLine> kept;
    kept.reserve(s->lines.size());
    for (TLine &l : s->lines) {
        if (!l.raw && Upper(l.key) == k)
            continue;
        kept.push_back(std::move(l));
    }
    s->lines = std::move(kept);
    s->index.clear();
    s->indexed = false;
}

const QHash<QString, int> &TMemIniFile::TSection::Index() const
{
    if (!indexed) {
        index.clear();
        index.reserve(qsizetype(lines.size()));
        for (size_t i = 0; i < lines.size(); ++i)
            if (!lines[i].raw)
                index.insert(Upper(lines[i].key), int(i));
        indexed = true;
    }
    return index;
}

TMemIniFile::TSection *TMemIniFile::FindSection(const QString &name)
{
    auto it = FSectionIndex.constFind(Upper(name));
    return it == FSectionIndex.constEnd() ? nullptr : &FSections[size_t(it.value())];
}

const TMemIniFile::TSection *TMemIniFile::FindSection(const QString &name) const
{
    auto it = FSectionIndex.constFind(Upper(name));
    return it == FSectionIndex.constEnd() ? nullptr : &FSections[size_t(it.value())];
}

TMemIniFile::TSection &TMemIniFile::AddSection(const QString &name)
{
    if (TSection *s = FindSection(name))
        return *s;
    FSectionIndex.insert(Upper(name), int(FSections.size()));
    FSections.push_back(TSection{name, {}, {}});
    return FSections.back();
}

QString ReadIniString(const QString &fileName, const QString &section, const QString &key,
                      const QString &def)
{
    const TMemIniFile ini(fileName);
    return ini.ReadString(section, key, def);
}
