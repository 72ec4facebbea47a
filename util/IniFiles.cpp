/*
 * Reads, edits and writes INI documents whose names and values lie together in one growing block
 * of UTF-16 text, a line being just an offset and two lengths into it. Loading detects the
 * encoding, fills a second document through ParseLines and moves it into place; the parser is a
 * template over bytes or UTF-16 units, and a sink puts the pieces into the block. A lookup goes
 * from the section map to a position in FSections, then through a hash index built on first use.
 * Edits that shift lines must drop that index, and replaced text stays in the block unused.
 */
#include "util/IniFiles.h"

#include "util/ErrorList.h"
#include "util/FileUtilsEx.h"

#include <QFileInfo>

#include <climits>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace {

// Blanks and control characters: everything up to the space.
template <typename Ch>
inline void Trim(const Ch *&b, const Ch *&e)
{
    // The cast to unsigned matters for bytes: where char is signed, a byte such as 0xE4 would
    // compare as negative and an accented letter at the end of a value would be trimmed like a
    // blank.
    while (b < e && static_cast<std::make_unsigned_t<Ch>>(*b) <= 0x20)
        ++b;
    while (e > b && static_cast<std::make_unsigned_t<Ch>>(e[-1]) <= 0x20)
        --e;
}

// Both overloads give an offset from p, or -1 when the character is absent, so ParseLines can
// treat text and bytes alike.
inline qsizetype Find(const char16_t *p, qsizetype n, char c)
{
    return QStringView(p, n).indexOf(QChar(c));
}

inline qsizetype Find(const char *p, qsizetype n, char c)
{
    const void *at = std::memchr(p, c, size_t(n));
    return at ? static_cast<const char *>(at) - p : -1;
}

// Integers as the suite writes and reads them: decimal with an optional
// sign, or hexadecimal after "$" or "0x".
bool ParseInt(const QString &s, int &out)
{
    // The sign is taken off first and applied after the conversion, which lets it stand before a
    // hexadecimal prefix: "-$10" gives -16. On failure out keeps its old value.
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
    // Converted in 64 bits, so that a number too large for an int is refused by the range checks
    // below instead of wrapping.
    const qint64 n = v.toLongLong(&ok, base);
    if (!ok)
        return false;
    const qint64 value = negative ? -n : n;
    if (base == 10 && (value < INT_MIN || value > INT_MAX))
        return false;
    // Hexadecimal covers the 32 bits: up to $FFFFFFFF, or down to -$80000000.
    if (base == 16 && (negative ? n > qint64(INT_MAX) + 1 : n > qint64(UINT_MAX)))
        return false;
    // Hexadecimal without a minus is taken as a 32-bit pattern: "$FFFFFFFF" is 4294967295 in n and
    // comes out as -1.
    out = int(base == 16 && !negative ? quint32(n) : value);
    return true;
}

// ParseLines ends a line at a lone CR as well as at LF, so either one would split a stored value
// when read back.
bool HasLineBreak(QStringView s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

// Where the parser puts names and values: decoded straight into the
// document's text block, or into a string (section names).
struct TUtf16Sink
{
    TPodBuffer<char16_t> &text;
    size_t Append(const char16_t *p, qsizetype n)
    {
        // The source must lie outside this block, since Extend may move it.
        std::memcpy(text.Extend(size_t(n)), p, size_t(n) * sizeof(char16_t));
        return size_t(n);
    }
    QString Make(const char16_t *p, qsizetype n) const
    {
        return QString(reinterpret_cast<const QChar *>(p), n);
    }
};

struct TByteSink
{
    TPodBuffer<char16_t> &text;
    const TTextDecoder &decoder;
    size_t Append(const char *p, qsizetype n)
    {
        const size_t before = text.size();
        // The decoded length is not known beforehand, so room for the worst case is taken and the
        // unused tail cut off again. Without the cut a value would no longer follow its key
        // directly, as Value expects.
        char16_t *at = text.Extend(size_t(TTextDecoder::MaxUnits(n)));
        const qsizetype got = decoder.DecodeInto(p, n, at);
        text.Truncate(before + size_t(got));
        return size_t(got);
    }
    QString Make(const char *p, qsizetype n) const { return decoder.Decode(p, n); }
};

// The limit also keeps real key lengths apart from KRaw, which is 0xFFFFFFFF.
constexpr size_t KMaxText = 0xFFFFFFF0u; // offsets are 32 bits

} // namespace

// --- the lines of a section ------------------------------------------------

QStringView TMemIniFile::TSectionLines::Key(size_t i) const
{
    // For a raw line keyLen is a marker and not a length, so it is tested before use. The view
    // points into the shared block and must not be kept across an append, which may move the
    // block.
    const TEntry &e = FEntries[i];
    if (e.keyLen == KRaw)
        return {};
    return QStringView(FText->data() + e.offset, qsizetype(e.keyLen));
}

QStringView TMemIniFile::TSectionLines::Value(size_t i) const
{
    const TEntry &e = FEntries[i];
    // The value follows its key with no separator: offset 100 and keyLen 4 put it at 104. A raw
    // line's text starts at the offset itself.
    const size_t at = e.offset + (e.keyLen == KRaw ? 0 : e.keyLen);
    return QStringView(FText->data() + at, qsizetype(e.valueLen));
}

TMemIniFile::TLine TMemIniFile::TSectionLines::operator[](size_t i) const
{
    return TLine{Key(i).toString(), Value(i).toString(), IsRaw(i)};
}

// Needed whenever line numbers shift or keyed lines are added without Indexed; the next Find then
// builds the index anew.
void TMemIniFile::TSectionLines::DropIndex() const
{
    FIndex.Clear();
    FIndexedKeys = 0;
    FIndexBuilt = false;
}

void TMemIniFile::TSectionLines::BuildIndex() const
{
    // Lines with equal keys are counted one by one, so this can exceed the number of slots used
    // but not fall short of it.
    size_t keys = 0;
    for (size_t i = 0; i < FEntries.size(); ++i)
        keys += IsRaw(i) ? 0 : 1;
    // A power of two at least half as large again as the keys.
    size_t capacity = 16;
    // Ten keys need 10 + 5 + 1 = 16 slots and fit the smallest table; eleven need 17 and get 32.
    // Some slots must stay free, because probing for an absent key ends at a free one, and the
    // power of two lets a mask replace the remainder.
    while (capacity < keys + keys / 2 + 1)
        capacity *= 2;
    FIndex.Assign(capacity, 0);
    FIndexedKeys = 0;
    FIndexBuilt = true;
    // Document order matters here: the last of several equal keys is entered last and so wins.
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (!IsRaw(i))
            Indexed(i);
}

// Enters a line into the index; a later line with the same key takes the
// earlier one's place.
void TMemIniFile::TSectionLines::Indexed(size_t line) const
{
    // Expects a keyed line and a table that has been assigned and still has a free slot.
    const QStringView key = Key(line);
    const size_t mask = FIndex.size() - 1;
    size_t at = NameHash(key) & mask;
    for (;;) {
        const quint32 slot = FIndex[at];
        if (slot == 0) {
            FIndex[at] = quint32(line + 1);
            ++FIndexedKeys;
            return;
        }
        if (SameName(Key(slot - 1), key)) {
            FIndex[at] = quint32(line + 1);
            return;
        }
        // Linear probing that wraps round: in a table of 16, slot 15 is followed by slot 0.
        at = (at + 1) & mask;
    }
}

qsizetype TMemIniFile::TSectionLines::Find(QStringView key) const
{
    if (!FIndexBuilt)
        BuildIndex();
    // The walk takes the same path as in Indexed, so reaching a free slot proves the key absent.
    // That holds only if NameHash gives equal values for names that SameName calls equal.
    const size_t mask = FIndex.size() - 1;
    size_t at = NameHash(key) & mask;
    for (;;) {
        const quint32 slot = FIndex[at];
        if (slot == 0)
            return -1;
        if (SameName(Key(slot - 1), key))
            return qsizetype(slot - 1);
        at = (at + 1) & mask;
    }
}

// --- the document ------------------------------------------------------------

TMemIniFile::TMemIniFile()
    : FText(std::make_shared<TText>())
{
}

TMemIniFile::TMemIniFile(const QString &fileName)
    : FText(std::make_shared<TText>()), FFileName(fileName)
{
    // A missing file leaves an empty document that remembers the name, so UpdateFile can create
    // the file later.
    if (QFileInfo::exists(fileName))
        LoadFromFile(fileName);
}

bool TMemIniFile::LoadFromFile(const QString &fileName, QString *errorText)
{
    QByteArray bytes;
    if (!LoadBytesFromFile(bytes, fileName, errorText))
        return false;
    const TTextEncoding found = DetectEncoding(bytes);
    // The byte path starts behind the encoding's mark, while DecodeText is given the bytes whole.
    const qsizetype skip = found.Preamble().size();
    const TTextDecoder decoder(found);
    // The new content is built aside, so that a failure keeps the old.
    TMemIniFile next;
    try {
        if (decoder.AsciiCompatible()) {
            // Lines are found in the bytes and only the names and values
            // are decoded, straight into the text block: no copy of the
            // whole file as text. The room reserved for the worst case is
            // given back once the file is read; pages never written cost
            // nothing meanwhile.
            next.FText->Reserve(size_t(bytes.size()) + 16);
            TByteSink sink{*next.FText, decoder};
            next.ParseLines(bytes.constData() + skip, bytes.size() - skip, sink);
            bytes = QByteArray();
        } else {
            QString text = DecodeText(bytes, found);
            bytes = QByteArray();
            next.SetText(text);
        }
    } catch (const std::length_error &) {
        // Thrown by ParseLines when the text would pass KMaxText. Only the document built aside is
        // lost; this one is still untouched.
        if (errorText)
            *errorText = QStringLiteral("Cannot read \"%1\": the file is too large").arg(fileName);
        return false;
    }
    next.FText->Shrink();
    for (TSectionLines &s : next.FSections)
        s.FEntries.Shrink();
    // Name and encoding are remembered so that UpdateFile writes to the same place in the same
    // encoding.
    next.FFileName = fileName;
    next.FEncoding = found;
    *this = std::move(next);
    return true;
}

void TMemIniFile::SetText(const QString &text)
{
    // File name and encoding stay as they were. The old content is gone before parsing starts, and
    // a text that is too large lets std::length_error out to the caller.
    Clear();
    FText->Reserve(size_t(text.size()) + 16);
    TUtf16Sink sink{*FText};
    ParseLines(reinterpret_cast<const char16_t *>(text.constData()), text.size(), sink);
    FText->Shrink();
}

// The reading rules, over UTF-16 text or over the bytes of an
// ASCII-compatible encoding; the sink decodes the pieces.
template <typename Ch, typename Sink>
void TMemIniFile::ParseLines(const Ch *data, qsizetype n, Sink &sink)
{
    // Points into FSections, which AddSection may reallocate. It is set again at each header and
    // no section is added in between, so it stays valid.
    TSectionLines *current = nullptr;
    qsizetype pos = 0;
    qsizetype lf = -1; // the next LF at or after pos (n when none is left)
    while (pos < n) {
        // The line ends at CR LF, LF or CR.
        if (lf < pos) {
            // The position of the LF is kept while lines ending in a lone CR are taken before it,
            // so such a file is not searched to its end again for each line.
            lf = Find(data + pos, n - pos, '\n');
            lf = lf < 0 ? n : pos + lf;
        }
        qsizetype lineEnd = lf;
        qsizetype next = lf + 1;
        if (lf > pos) {
            // A CR directly before the LF belongs to it, an earlier one ends a line by itself. In
            // "a", CR, "b", LF the LF is at 3 and the CR at 1: the line is "a" and the next one
            // starts at 2.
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
        // The bracket must close the trimmed line. Something like "[name] x" is no header and is
        // handled as an ordinary line.
        if (*b == Ch('[') && e[-1] == Ch(']') && e - b >= 2) {
            const Ch *nb = b + 1;
            const Ch *ne = e - 1;
            Trim(nb, ne);
            // A repeated section continues the first.
            current = &AddSection(sink.Make(nb, ne - nb));
            // The lines that follow go into FEntries without passing through Indexed, so no index
            // may survive this point.
            current->DropIndex();
            continue;
        }
        if (!current)
            continue;
        // Checked before anything is appended, because the offset and lengths below are narrowed
        // to 32 bits.
        if (FText->size() + size_t(e - b) + 16 > KMaxText)
            throw std::length_error("INI text too large");
        // Only the first "=" splits the line: "a = b = c" gives the key "a" and the value "b = c".
        const qsizetype eqAt = Find(b, e - b, '=');
        TSectionLines::TEntry entry;
        // Taken before the sink appends, so it marks where the key, or the raw line, will begin.
        // The key has to go in before the value.
        entry.offset = quint32(FText->size());
        if (eqAt < 0) {
            entry.keyLen = TSectionLines::KRaw;
            entry.valueLen = quint32(sink.Append(b, e - b));
        } else {
            const Ch *kb = b;
            const Ch *ke = b + eqAt;
            const Ch *vb = ke + 1;
            const Ch *ve = e;
            Trim(kb, ke);
            Trim(vb, ve);
            entry.keyLen = quint32(sink.Append(kb, ke - kb));
            entry.valueLen = quint32(sink.Append(vb, ve - vb));
        }
        current->FEntries.PushBack(entry);
    }
}

QString TMemIniFile::Text() const
{
    // The length is added up first so that the string need not regrow. The 6 per section are two
    // brackets, the CR LF after the name and that of the empty line; "[ab]" with the line "k=v"
    // makes 8 + 5 = 13.
    qsizetype size = 0;
    for (const TSectionLines &s : FSections) {
        size += s.FName.size() + 6;
        for (const TSectionLines::TEntry &e : s.FEntries)
            size += qsizetype(e.valueLen) + (e.keyLen == TSectionLines::KRaw ? 0 : qsizetype(e.keyLen) + 1) + 2;
    }
    QString out;
    out.reserve(size);
    for (const TSectionLines &s : FSections) {
        out += u'[';
        out += s.FName;
        out += QLatin1String("]\r\n");
        for (size_t i = 0; i < s.size(); ++i) {
            if (!s.IsRaw(i)) {
                out += s.Key(i);
                out += u'=';
            }
            out += s.Value(i);
            out += QLatin1String("\r\n");
        }
        out += QLatin1String("\r\n");
    }
    return out;
}

bool TMemIniFile::SaveToFile(const QString &fileName, const TTextEncoding &encoding, bool writePreamble,
                             TErrorList &errors) const
{
    QString error;
    QString unencodable;
    if (!SaveTextToFile(Text(), fileName, writePreamble, encoding, &error, &unencodable)) {
        errors.AddError(fileName, error);
        return false;
    }
    if (!unencodable.isEmpty())
        errors.AddWarning(fileName, QStringLiteral("The encoding cannot hold these characters; they were "
                                                   "written as \"?\": %1")
                                        .arg(unencodable));
    return true;
}

bool TMemIniFile::SaveToFile(const QString &fileName, const TTextEncoding &encoding, bool writePreamble,
                             QString *errorText, QString *unencodable) const
{
    return SaveTextToFile(Text(), fileName, writePreamble, encoding, errorText, unencodable);
}

bool TMemIniFile::UpdateFile(TErrorList &errors) const
{
    if (FFileName.isEmpty()) {
        errors.AddError(QStringLiteral("The INI document has no file name"));
        return false;
    }
    return SaveToFile(FFileName, FEncoding, !FEncoding.Preamble().isEmpty(), errors);
}

bool TMemIniFile::UpdateFile(QString *errorText) const
{
    // Only the first error is passed on; a warning about replaced characters does not reach this
    // caller.
    TErrorList errors;
    const bool ok = UpdateFile(errors);
    if (!ok && errorText)
        *errorText = errors.FirstError();
    return ok;
}

void TMemIniFile::Clear()
{
    // A new block is made instead of emptying the old one, because copies of the document may
    // share it and their lines still point there.
    FSections.clear();
    FSectionIndex.clear();
    FText = std::make_shared<TText>();
}

QStringList TMemIniFile::Sections() const
{
    QStringList r;
    r.reserve(qsizetype(FSections.size()));
    for (const TSectionLines &s : FSections)
        r.append(s.FName);
    return r;
}

bool TMemIniFile::SectionExists(const QString &section) const
{
    return FindSection(section) != nullptr;
}

QStringList TMemIniFile::ReadSection(const QString &section) const
{
    // A key that occurs twice is listed twice, although lookups see just its last line.
    QStringList r;
    if (const TSectionLines *s = FindSection(section)) {
        for (size_t i = 0; i < s->size(); ++i)
            if (!s->IsRaw(i))
                r.append(s->Key(i).toString());
    }
    return r;
}

QStringList TMemIniFile::ReadSectionValues(const QString &section) const
{
    QStringList r;
    if (const TSectionLines *s = FindSection(section)) {
        r.reserve(qsizetype(s->size()));
        for (size_t i = 0; i < s->size(); ++i)
            r.append(s->IsRaw(i) ? s->Value(i).toString()
                                 : QString(s->Key(i).toString() + u'=').append(s->Value(i)));
    }
    return r;
}

const TMemIniFile::TSectionLines *TMemIniFile::SectionLines(const QString &section) const
{
    // The pointer goes into FSections: adding or erasing a section, clearing or reloading can make
    // it invalid.
    return FindSection(section);
}

bool TMemIniFile::ValueExists(const QString &section, const QString &key) const
{
    const TSectionLines *s = FindSection(section);
    return s && s->Find(key) >= 0;
}

QString TMemIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const TSectionLines *s = FindSection(section);
    if (!s)
        return def;
    const qsizetype at = s->Find(key);
    if (at < 0)
        return def;
    return s->Value(size_t(at)).toString();
}

int TMemIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    // A missing key reads as an empty string, which ParseInt refuses, so absent and malformed
    // values both give def.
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
    // Numbers count as well: "2" and "$1" are true, "0" is false, while a word such as "yes" gives
    // def.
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

void TMemIniFile::AddLine(TSectionLines &s, QStringView key, QStringView value, bool raw)
{
    // key and value never point into the text block: it may move here.
    const size_t need = size_t(key.size()) + size_t(value.size());
    if (FText->size() + need + 16 > KMaxText)
        throw std::length_error("INI text too large");
    TSectionLines::TEntry entry;
    entry.offset = quint32(FText->size());
    entry.keyLen = raw ? TSectionLines::KRaw : quint32(key.size());
    entry.valueLen = quint32(value.size());
    char16_t *at = FText->Extend(need);
    if (!raw)
        std::copy_n(key.utf16(), key.size(), at);
    std::copy_n(value.utf16(), value.size(), at + (raw ? 0 : key.size()));
    s.FEntries.PushBack(entry);
}

bool TMemIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    // Refused before AddSection, so a rejected write does not leave an empty section behind.
    if (HasLineBreak(key) || HasLineBreak(value))
        return false;
    TSectionLines &s = AddSection(section);
    const qsizetype at = s.Find(key);
    if (at < 0)
        return AppendValue(section, key, value);
    // The line keeps its place and its key as written; the new value goes
    // to the end of the text block.
    const QString oldKey = s.Key(size_t(at)).toString();
    // The key is passed as a copy because AddLine may move the block under a view.
    AddLine(s, oldKey, value, false);
    s.FEntries[size_t(at)] = s.FEntries[s.size() - 1];
    s.FEntries.Truncate(s.size() - 1);
    return true;
}

bool TMemIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TMemIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TMemIniFile::AppendValue(const QString &section, const QString &key, const QString &value)
{
    if (HasLineBreak(key) || HasLineBreak(value))
        return false;
    TSectionLines &s = AddSection(section);
    AddLine(s, key, value, false);
    if (s.FIndexBuilt) {
        // Keeps the table at most two thirds full. With 16 slots the tenth key gives 30 against 32
        // and is entered; the eleventh gives 33 and drops the index.
        if ((s.FIndexedKeys + 1) * 3 > s.FIndex.size() * 2)
            s.DropIndex(); // built again, larger, on the next lookup
        else
            s.Indexed(s.size() - 1);
    }
    return true;
}

bool TMemIniFile::AppendRawLine(const QString &section, const QString &line)
{
    if (HasLineBreak(line))
        return false;
    TSectionLines &s = AddSection(section);
    // The index can stay: raw lines are not in it, and the earlier lines keep their numbers.
    AddLine(s, {}, line, true);
    return true;
}

void TMemIniFile::EraseSection(const QString &section)
{
    auto it = FSectionIndex.find(QStringView(section));
    if (it == FSectionIndex.end())
        return;
    // The sections behind the erased one move down by one, so the positions in the map are all
    // entered again.
    FSections.erase(FSections.begin() + qsizetype(it->second));
    FSectionIndex.clear();
    for (size_t i = 0; i < FSections.size(); ++i)
        FSectionIndex.emplace(FSections[i].FName, i);
}

void TMemIniFile::DeleteKey(const QString &section, const QString &key)
{
    TSectionLines *s = FindSection(section);
    if (!s || s->Find(key) < 0)
        return;
    // Every line of the key goes, so that no earlier one comes back.
    size_t kept = 0;
    for (size_t i = 0; i < s->size(); ++i) {
        if (!s->IsRaw(i) && SameName(s->Key(i), key))
            continue;
        // kept never runs ahead of i, so no unread entry is overwritten and the order is
        // preserved.
        s->FEntries[kept++] = s->FEntries[i];
    }
    s->FEntries.Truncate(kept);
    // The remaining lines may have new numbers, which the old slots would miss.
    s->DropIndex();
}

TMemIniFile::TSectionLines *TMemIniFile::FindSection(QStringView name)
{
    // The map holds positions and not pointers, since FSections may move its elements as it grows.
    auto it = FSectionIndex.find(name);
    return it == FSectionIndex.end() ? nullptr : &FSections[it->second];
}

const TMemIniFile::TSectionLines *TMemIniFile::FindSection(QStringView name) const
{
    auto it = FSectionIndex.find(name);
    return it == FSectionIndex.end() ? nullptr : &FSections[it->second];
}

TMemIniFile::TSectionLines &TMemIniFile::AddSection(const QString &name)
{
    if (TSectionLines *s = FindSection(name))
        return *s;
    // The size before push_back is the position the new section will get.
    FSectionIndex.emplace(name, FSections.size());
    TSectionLines s;
    s.FName = name;
    // A plain pointer is enough: the document owns the block, and a copy holds the same block
    // through its own shared pointer.
    s.FText = FText.get();
    FSections.push_back(std::move(s));
    return FSections.back();
}

QString ReadIniString(const QString &fileName, const QString &section, const QString &key,
                      const QString &def)
{
    // The whole file is read and parsed on each call; for several values, keep one TMemIniFile.
    const TMemIniFile ini(fileName);
    return ini.ReadString(section, key, def);
}
