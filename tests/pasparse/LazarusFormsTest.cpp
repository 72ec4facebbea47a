// The form parser over every form of the Lazarus sources (Debian package
// lazarus-src-2.2, installed by scripts/deps.sh).
#include "tests/pasparse/LazarusForms.h"
#include "pasparse/uDFMParser.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Parses every .lfm file below the Lazarus source root and expects a root class name and no
// EParserError. Failures are collected per file, so one bad form does not hide the others.
TEST(LazarusForms, EveryFormParses)
{
    ASSERT_TRUE(fs::is_directory(lazarusforms::SourceRoot))
        << "the Lazarus sources are missing: run scripts/deps.sh (Debian package lazarus-src-2.2)";
    const std::vector<fs::path> files = lazarusforms::FormFiles();
    ASSERT_GT(files.size(), 500u);

    std::vector<std::string> failures;
    for (const fs::path &path : files) {
        const std::string bytes = lazarusforms::ReadBytes(path);
        TDfmTree tree;
        try {
            ParseFormFile(bytes, tree);
            if (tree.ClassName.empty())
                failures.push_back(path.string() + ": no root class");
        } catch (const EParserError &e) {
            failures.push_back(path.string() + ": " + e.what());
        }
    }
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(failures.empty()) << failures.size() << " forms failed, first: " << failures.front();
}

} // namespace
