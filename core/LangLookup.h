#pragma once
// The language manager's run-time look-up of a text by name, made for
// speed: a look-up neither allocates nor copies the name, and most of them
// read one cache line of the index (a slot) and one or two of a record.
//
// - Slots: open addressing, one 64-bit word each (the upper half of the
//   name's hash as a tag, the record's place), at most 80 % full, so most
//   slots that are not the name are passed without reading a record.
// - Records: one after another in one block: the lengths, the place of the
//   text and the name folded for comparison (FoldNameChar per code point),
//   compared four UTF-16 units at a time.
// - Texts: one shared string holding every text, each followed by a NUL.
//   A text found is a part of that string (no copy; the shared count is
//   the one line every look-up touches), and the tables' own texts become
//   such parts too, so the texts are kept once. A text a caller keeps
//   keeps the whole string (every text of that build) until it goes.
//
// Names are one name when SameName says so; of several entries with one
// name the first (earlier table, then lower index) is found.
#include <QString>
#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <vector>

class TLangTable;

class TLangLookup
{
public:
    // Indexes the entries of the tables, earlier tables first, and makes
    // their texts parts of the shared string (same texts, other storage).
    // With ToBeSorted the entry found for a name is the one that comes
    // first once each table is sorted by key (TLangTable::Sort), so the
    // index can be built before the sort, while the entries still lie in
    // memory in the order they are listed. False, with nothing indexed, for
    // tables too large for the index (a name or text of 2^32 units or
    // more); Find then finds nothing.
    bool Build(std::initializer_list<TLangTable *> tables, bool toBeSorted = false);
    void Clear();
    bool IsBuilt() const { return FBuilt; }

    // The text of the first entry whose key is the same name as Name.
    bool Find(QStringView name, QString &text) const;

private:
    // The part of FTexts at Place (a null string for the null mark).
    QString Text(uint64_t place, qsizetype length) const;

    std::vector<uint64_t> FSlots;
    size_t FMask = 0;
    std::vector<uint64_t> FRecords;
    QString FTexts;
    bool FBuilt = false;
};
