#pragma once
// The state one Import command keeps while it reads the chosen files.
#include "platform/vtree/VirtualTree.h"

#include <vector>

struct TImportState
{
    // Grid column that the current file fills (formats that fill one column).
    int ImportColumn = 0;
    // The import language file of each language column: LangFiles[c - 1]
    // belongs to grid column c; none when the column has no file yet.
    std::vector<TNodeHandle> LangFiles;
    // The "translate" tag row (none when the project has no such tag) and the
    // "imported" tag row (none unless imported values are to be tagged).
    TNodeHandle TranslateTag = NoNode;
    TNodeHandle ImportedTag = NoNode;
    // Values and forms imported so far.
    int ImportedCount = 0;
    int ImportedForms = 0;

    TNodeHandle ImportLangFile(int column) const
    {
        return column >= 1 && size_t(column) <= LangFiles.size() ? LangFiles[size_t(column - 1)] : NoNode;
    }
    void SetImportLangFile(int column, TNodeHandle file)
    {
        if (column < 1)
            return;
        if (LangFiles.size() < size_t(column))
            LangFiles.resize(size_t(column));
        LangFiles[size_t(column - 1)] = file;
    }
};
