#pragma once
// The forms of the Lazarus sources (Debian package lazarus-src-2.2) as a
// corpus of real form text, shared by the form parser test and the forms
// benchmark.
#include "tests/pasparse/FpcSources.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace lazarusforms {

inline const char *const SourceRoot = "/usr/lib/lazarus/2.2.6";

// Every .lfm file below the source root, sorted; empty when the package is
// not installed.
inline std::vector<std::filesystem::path> FormFiles()
{
    return fpcsources::FilesBelow(SourceRoot, {".lfm"});
}

using fpcsources::ReadBytes;

} // namespace lazarusforms
