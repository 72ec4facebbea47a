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
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(SourceRoot, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext == ".lfm")
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

using fpcsources::ReadBytes;

} // namespace lazarusforms
