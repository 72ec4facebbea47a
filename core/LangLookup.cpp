#include "core/LangLookup.h"

#include "core/zelLangMan.h"
#include "util/NameCompare.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr uint64_t kTagMask = 0xFFFFFFFF00000000ull;
// A record's text place for a null text (kept null, not made empty).
constexpr uint64_t kNullText = ~0ull;
// Longest name or text a record can describe.
constexpr qsizetype kMaxLength = 0xFFFFFFFF;

// Four UTF-16 units, the first in the low bits.
inline uint64_t LoadUnits(const char16_t *p) noexcept
{
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return qFromLittleEndian(w);
}

// Four units below 0x80 folded as FoldNameChar folds them ('A'-'Z' to
// 'a'-'z'): bit 7 of unit + 0x3F is set from 'A' on, bit 7 of unit + 0x25
// from '[' on, and no sum reaches the next unit.
inline uint64_t FoldAsciiUnits(uint64_t w) noexcept
{
    const uint64_t fromA = w + 0x003F003F003F003Full;
    const uint64_t pastZ = w + 0x0025002500250025ull;
    return w | ((fromA & ~pastZ & 0x0080008000800080ull) >> 2);
}

// Passes Name folded for comparison (FoldNameChar per code point, as
// SameName reads it, written back as UTF-16) on to Sink four units at a
// time, the first unit in the low bits and the last word padded with
// zeros; returns the number of folded units. Two names are one name
// exactly when their folded units are equal.
template <class TSink>
inline qsizetype FoldWords(QStringView name, TSink &&sink) noexcept
{
    const char16_t *p = name.utf16();
    const qsizetype n = name.size();
    qsizetype i = 0, count = 0;
    uint64_t word = 0;
    int fill = 0;
    const auto put = [&](char32_t unit) {
        word |= uint64_t(unit) << (16 * fill);
        ++count;
        if (++fill == 4) {
            sink(word);
            word = 0;
            fill = 0;
        }
    };
    while (i < n) {
        if (fill == 0) {
            // ASCII four units at a time while the words line up.
            while (n - i >= 4) {
                const uint64_t w = LoadUnits(p + i);
                if (w & 0xFF80FF80FF80FF80ull)
                    break;
                sink(FoldAsciiUnits(w));
                i += 4;
                count += 4;
            }
            if (i == n)
                break;
        }
        const char16_t u = p[i];
        if (u < 0x80) {
            put(u >= u'A' && u <= u'Z' ? u + 32 : u);
            ++i;
            continue;
        }
        const char32_t c = FoldNameChar(NextNameCodePoint(name, i));
        if (QChar::requiresSurrogates(c)) {
            put(QChar::highSurrogate(c));
            put(QChar::lowSurrogate(c));
        } else {
            put(c);
        }
    }
    if (fill)
        sink(word);
    return count;
}

// A name folded, with its hash; the words of names of up to 128 units are
// kept for the comparison.
struct TFoldedName
{
    static constexpr qsizetype kKeptWords = 32;
    uint64_t hash;
    qsizetype count; // folded units
    uint64_t words[kKeptWords];

    TFoldedName() = default;
    explicit TFoldedName(QStringView name) noexcept { Fold(name); }

    void Fold(QStringView name) noexcept
    {
        uint64_t h = 0x243F6A8885A308D3ull;
        qsizetype k = 0;
        count = FoldWords(name, [&](uint64_t w) {
            h = (h ^ w) * 0x9E3779B97F4A7C15ull;
            h = (h << 29) | (h >> 35);
            if (k < kKeptWords)
                words[k] = w;
            ++k;
        });
        // The finaliser of MurmurHash3 spreads every bit over the word: the
        // slot takes the low bits, the tag the high ones.
        h ^= uint64_t(count);
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 33;
        hash = h;
    }

    // True when the key at Key, as long as the name folded here, is the
    // same name (Name itself is folded again when it was too long to keep).
    bool SameAs(QStringView name, const uint64_t *key) const noexcept
    {
        uint64_t diff = 0;
        if (count <= 4 * kKeptWords) {
            for (qsizetype k = 0; k < (count + 3) / 4; ++k)
                diff |= words[k] ^ key[k];
        } else {
            FoldWords(name, [&diff, &key](uint64_t w) { diff |= w ^ *key++; });
        }
        return diff == 0;
    }
};

// The place of Name's record (folded) among the slots, or 0, with Slot
// at the free slot where the probe ended.
inline size_t FindRecord(const std::vector<uint64_t> &slotWords, size_t mask,
                         const std::vector<uint64_t> &records, QStringView name,
                         const TFoldedName &folded, size_t &slot) noexcept
{
    for (slot = size_t(folded.hash) & mask; slotWords[slot]; slot = (slot + 1) & mask) {
        if ((slotWords[slot] ^ folded.hash) & kTagMask)
            continue;
        const size_t at = uint32_t(slotWords[slot]);
        if (qsizetype(uint32_t(records[at])) == folded.count && folded.SameAs(name, records.data() + at + 2))
            return at;
    }
    return 0;
}

} // namespace

void TLangLookup::Clear()
{
    std::vector<uint64_t>().swap(FSlots);
    std::vector<uint64_t>().swap(FRecords);
    FTexts = QString();
    FMask = 0;
    FBuilt = false;
}

bool TLangLookup::Build(std::initializer_list<TLangTable *> tables, bool toBeSorted)
{
    Clear();
    size_t entries = 0, words = 1; // a record place of 0 marks a free slot
    qsizetype units = 0;
    for (const TLangTable *table : tables) {
        for (const TLangTable::TEntry &e : *table) {
            if (e.key.size() > kMaxLength || e.text.size() > kMaxLength)
                return false;
            ++entries;
            words += 2 + size_t(e.key.size() + 3) / 4; // as long as folded
            if (!e.text.isNull())
                units += e.text.size() + 1;
        }
    }
    // Entry n of all the tables, earlier tables first.
    const auto entryAt = [&tables](size_t n, TLangTable *&table) -> int {
        for (TLangTable *t : tables) {
            table = t;
            if (n < size_t(t->Count()))
                break;
            n -= size_t(t->Count());
        }
        return int(n);
    };
    size_t size = 8;
    while (size * 4 < entries * 5) // at most 80 % full
        size *= 2;
    FSlots.assign(size, 0);
    FMask = size - 1;
    FRecords.reserve(words);
    FRecords.push_back(0);
    char16_t *out = nullptr;
    if (units > 0) {
        FTexts = QString(units, Qt::Uninitialized);
        out = reinterpret_cast<char16_t *>(FTexts.data()); // the only write access
    }
    // For ToBeSorted: the place of each record and the entry (n) it holds.
    std::vector<std::pair<uint32_t, uint32_t>> recordEntries;

    // The names are folded a few entries ahead, and their slots and texts
    // read ahead: the slots are visited in no order.
    constexpr size_t kAhead = 8;
    TFoldedName ahead[kAhead];
    const auto foldAhead = [&](size_t n) {
        if (n < entries) {
            TLangTable *table = nullptr;
            const int index = entryAt(n, table);
            const TLangTable::TEntry &e = (*table)[index];
            TFoldedName &f = ahead[n % kAhead];
            f.Fold(e.key);
            __builtin_prefetch(&FSlots[size_t(f.hash) & FMask]);
            __builtin_prefetch(e.text.constData());
        }
    };
    for (size_t n = 0; n < kAhead; ++n)
        foldAhead(n);

    qsizetype textAt = 0;
    for (size_t n = 0; n < entries; foldAhead(kAhead + n++)) {
        TLangTable *table = nullptr;
        const int index = entryAt(n, table);
        const TLangTable::TEntry &e = (*table)[index];
        uint64_t place = kNullText;
        const qsizetype length = e.text.size();
        if (!e.text.isNull()) {
            std::memcpy(out + textAt, e.text.constData(), size_t(length) * sizeof(char16_t));
            out[textAt + length] = 0; // the parts end like every string
            place = uint64_t(textAt);
            table->SetText(index, Text(place, length));
            textAt += length + 1;
        }
        const TFoldedName &folded = ahead[n % kAhead];
        size_t s;
        if (const size_t at = FindRecord(FSlots, FMask, FRecords, e.key, folded, s)) {
            // The first of one name is the one found: in a table to be
            // sorted, the first by key (and order among equal keys).
            if (toBeSorted) {
                const auto known = std::lower_bound(
                    recordEntries.begin(), recordEntries.end(), at,
                    [](const std::pair<uint32_t, uint32_t> &r, size_t place) { return r.first < place; });
                TLangTable *knownTable = nullptr;
                const int knownIndex = entryAt(known->second, knownTable);
                if (knownTable == table && TLangTable::KeyLess(e.key, (*table)[knownIndex].key)) {
                    FRecords[at] = uint64_t(folded.count) | (uint64_t(length) << 32);
                    FRecords[at + 1] = place;
                    known->second = uint32_t(n);
                }
            }
            continue;
        }
        if (FRecords.size() > 0xFFFFFFFFu) {
            Clear(); // record places are 32-bit
            return false;
        }
        FSlots[s] = (folded.hash & kTagMask) | uint64_t(FRecords.size());
        if (toBeSorted)
            recordEntries.emplace_back(uint32_t(FRecords.size()), uint32_t(n));
        FRecords.push_back(uint64_t(folded.count) | (uint64_t(length) << 32));
        FRecords.push_back(place);
        if (folded.count <= 4 * TFoldedName::kKeptWords)
            FRecords.insert(FRecords.end(), folded.words, folded.words + (folded.count + 3) / 4);
        else
            FoldWords(e.key, [this](uint64_t w) { FRecords.push_back(w); });
    }
    FBuilt = true;
    return true;
}

QString TLangLookup::Text(uint64_t place, qsizetype length) const
{
    if (place == kNullText)
        return QString();
    // A copy of the shared string's handle (counted), narrowed to the part.
    QStringPrivate part = FTexts.data_ptr();
    part.ptr += place;
    part.size = length;
    return QString(std::move(part));
}

bool TLangLookup::Find(QStringView name, QString &text) const
{
    if (FSlots.empty())
        return false;
    size_t slot;
    const size_t at = FindRecord(FSlots, FMask, FRecords, name, TFoldedName(name), slot);
    if (!at)
        return false;
    text = Text(FRecords[at + 1], qsizetype(FRecords[at] >> 32));
    return true;
}
