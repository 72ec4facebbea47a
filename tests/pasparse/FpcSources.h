#pragma once
// The Free Pascal sources (Debian package fpc-source-3.2.2) as a corpus of
// real Pascal text, shared by the tokenizer test and its benchmark.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fpcsources {

inline const char *const SourceRoot = "/usr/share/fpcsrc/3.2.2";

// Every regular file below root whose lower-cased extension is one of
// extensions, sorted; empty when the folder is missing.
inline std::vector<std::filesystem::path> FilesBelow(const char *root, const std::vector<std::string> &extensions)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every .pp, .pas and .inc file below the source root, sorted; empty when
// the package is not installed.
inline std::vector<std::filesystem::path> PascalFiles()
{
    return FilesBelow(SourceRoot, {".pp", ".pas", ".inc"});
}

// The whole file; empty when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes;
    if (!in)
        return bytes;
    bytes.resize(std::size_t(in.tellg()));
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(in.gcount()));
    return bytes;
}

} // namespace fpcsources
