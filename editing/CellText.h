#pragma once
// The text a cell of the items grid shows: a value only when its language
// file is checked in the language-file list; otherwise the item's source
// value when its source file is checked in the source-file list; otherwise
// nothing. Column 0 shows the ID. Display, sorting, hints and the file
// filter all go by this rule.
#include "core/MainState.h"

#include <QString>

#include <cstdint>
#include <vector>

QString GetCellDisplayText(const TMainState &state, TNodeHandle row, int column);

// A small set of node handles (open addressing), for the checked files and
// tags of one filter pass.
class THandleSet
{
public:
    void Reserve(size_t count);
    void Insert(TNodeHandle h);
    bool Contains(TNodeHandle h) const
    {
        if (FCount == 0 || !h)
            return false;
        for (uint32_t i = Home(h.Value);; i = (i + 1) & FMask) {
            if (FKeys[i] == h.Value)
                return true;
            if (FKeys[i] == 0)
                return false;
        }
    }
    size_t Size() const { return FCount; }

private:
    uint32_t Home(uint32_t key) const { return (key * 0x9E3779B1u) >> 8 & FMask; }
    std::vector<uint32_t> FKeys;
    uint32_t FMask = 0;
    size_t FCount = 0;
};

// The same rule for passes over many cells: the check states of the file
// lists are read once.
class TCellTextRule
{
public:
    explicit TCellTextRule(const TMainState &state);
    bool LangFileChecked(TNodeHandle file) const { return file && (FAllLang ? FLangValid(file) : FLang.Contains(file)); }
    bool SourceFileChecked(TNodeHandle file) const { return file && (FAllSrc ? FSrcValid(file) : FSrc.Contains(file)); }
    // The text shown in a language column (1...), or null for nothing.
    const QString *Shown(const TLangItem &item, int column) const
    {
        if (column >= 1 && size_t(column) <= item.Values.size()) {
            const TLangItemTextValue &v = item.Values[size_t(column - 1)];
            // The values of a column mostly share one file: the last
            // answer per column is kept.
            if (size_t(column) >= FLast.size())
                FLast.resize(size_t(column) + 1);
            TLastFile &last = FLast[size_t(column)];
            if (v.LangFile.Value != last.File) {
                last.File = v.LangFile.Value;
                last.Checked = LangFileChecked(v.LangFile);
            }
            if (last.Checked)
                return &v.Text;
        }
        return SourceFileChecked(item.SourceFile) ? &item.SourceValue.Get() : nullptr;
    }

private:
    bool FLangValid(TNodeHandle file) const { return FState.vstLangFiles.IsValid(file); }
    bool FSrcValid(TNodeHandle file) const { return FState.vstVCL.IsValid(file); }
    struct TLastFile
    {
        uint32_t File = 0;
        bool Checked = false;
    };
    const TMainState &FState;
    mutable std::vector<TLastFile> FLast;
    THandleSet FLang, FSrc;
    bool FAllLang = true, FAllSrc = true;
};
