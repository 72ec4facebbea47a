// The tokenizer over the Free Pascal sources (Debian package
// fpc-source-3.2.2): every file ends, and its tokens give its text back.
#include "pasparse/PasSourceText.h"
#include "tests/pasparse/FpcSources.h"
#include "pasparse/StrScan.h"
#include "pasparse/zkPasParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using fpcsources::PascalFiles;
using fpcsources::ReadBytes;
using fpcsources::SourceRoot;

// Empty when the file's tokens give its text back, else what went wrong.
std::string CheckFile(const fs::path &path)
{
    const std::string bytes = ReadBytes(path);
    std::u16string text = DecodeSourceBytes(bytes, TSourceCodePage::Windows1252);

    TzkPasParser parser;
    parser.SetOrigin(text);
    std::u16string joined;
    joined.reserve(text.size());
    std::int32_t expected = 1;
    std::size_t count = 0;
    for (;;) {
        parser.NextToken();
        const TzkPasToken &t = parser.Token();
        if (t.Position != expected) {
            std::ostringstream os;
            os << "token " << TokenKindName(t.ID) << " at " << t.Position << ", expected at " << expected;
            return os.str();
        }
        if (t.ID == tkNull)
            break;
        if (t.Length <= 0 || ++count > text.size())
            return "no progress at " + std::to_string(t.Position);
        joined += t.DataView();
        expected = t.Position + t.Length;
    }
    if (joined != text)
        return "tokens do not give the text back";
    // The string scan of the tool must end on every file, too.
    ScanMarkedLiterals(JoinLinesCRLF(text));
    return {};
}

TEST(FreePascalSources, TokensGiveEveryFileBack)
{
    // scripts/deps.sh installs them, so missing sources are a failure.
    ASSERT_TRUE(fs::is_directory(SourceRoot))
        << "the Free Pascal sources are not installed (Debian package fpc-source-3.2.2; scripts/deps.sh installs it)";
    const std::vector<fs::path> files = PascalFiles();
    ASSERT_GT(files.size(), 1000u);

    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::vector<std::string> failures;
    auto work = [&] {
        for (std::size_t i; (i = next++) < files.size();) {
            const std::string error = CheckFile(files[i]);
            if (!error.empty()) {
                std::lock_guard<std::mutex> lock(mutex);
                failures.push_back(files[i].string() + ": " + error);
            }
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(work);
    for (std::thread &t : pool)
        t.join();

    EXPECT_TRUE(failures.empty()) << failures.size() << " files failed, first: " << failures.front();
}

} // namespace
