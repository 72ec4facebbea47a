// Tokenizer speed over the Free Pascal sources (Debian package
// fpc-source-3.2.2), and the string-scan tool on the largest of them next
// to grep -c reading the same files.
#include "pasparse/PasSourceText.h"
#include "tests/pasparse/FpcSources.h"
#include "pasparse/zkPasParser.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace fs = std::filesystem;

namespace {

using fpcsources::PascalFiles;
using fpcsources::ReadBytes;
using fpcsources::SourceRoot;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Runs a program (searched in PATH when usePath) with its output thrown
// away; the wall time in seconds, or a negative value when it failed to
// start or was killed.
double TimeProcess(const std::vector<std::string> &args, bool usePath)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t pid;
    const int rc = usePath ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                           : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1; // grep -c exits 1 when nothing matched
    return Seconds(start);
}

// The best of a few runs, to keep the page cache and start-up noise out.
double BestOf(int runs, const std::vector<std::string> &args, bool usePath)
{
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        const double t = TimeProcess(args, usePath);
        if (t < 0)
            return t;
        if (best < 0 || t < best)
            best = t;
    }
    return best;
}

} // namespace

int main()
{
    if (!fs::is_directory(SourceRoot)) {
        std::printf("The Free Pascal sources are missing: install the Debian package fpc-source-3.2.2.\n");
        return 1;
    }
    const std::vector<fs::path> files = PascalFiles();
    if (files.empty()) {
        std::printf("No Pascal files under %s: install the Debian package fpc-source-3.2.2.\n", SourceRoot);
        return 1;
    }

    Clock::time_point start = Clock::now();
    std::vector<std::string> contents;
    std::size_t bytes = 0, largest = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        contents.push_back(ReadBytes(files[i]));
        bytes += contents.back().size();
        if (contents.back().size() > contents[largest].size())
            largest = i;
    }
    const double readTime = Seconds(start);
    const double mb = double(bytes) / 1e6;

    start = Clock::now();
    std::vector<std::u16string> texts;
    texts.reserve(contents.size());
    for (const std::string &c : contents)
        texts.push_back(DecodeSourceBytes(c, TSourceCodePage::Windows1252));
    const double decodeTime = Seconds(start);

    // One core: the texts one after the other through one tokenizer.
    std::size_t tokens = 0;
    TzkPasParser parser;
    start = Clock::now();
    for (std::u16string &text : texts) { // each text is handed over
        parser.SetOrigin(std::move(text));
        parser.SetComments(csNo);
        do {
            parser.NextToken();
            ++tokens;
        } while (parser.Token().ID != tkNull);
    }
    const double tokenizeTime = Seconds(start);

    std::printf("files: %zu files\n", files.size());
    std::printf("source: %.1f MB\n", mb);
    std::printf("tokens: %zu tokens\n", tokens);
    std::printf("read: %.3f s\n", readTime);
    std::printf("decode: %.0f MB/s\n", mb / decodeTime);
    std::printf("tokenize: %.3f s\n", tokenizeTime);
    std::printf("tokenize: %.0f MB/s\n", mb / tokenizeTime);
    std::printf("read+decode+tokenize: %.0f MB/s\n", mb / (readTime + decodeTime + tokenizeTime));

    // grep over the whole tree, one process reading every file.
    std::vector<std::string> grepTree = {"grep", "-c", "-F", "_("};
    for (const fs::path &f : files)
        grepTree.push_back(f.string());
    const double grepTreeTime = BestOf(3, grepTree, true);
    if (grepTreeTime > 0) {
        std::printf("grep -c tree: %.3f s\n", grepTreeTime);
        std::printf("ratio read+decode+tokenize/grep tree: %.2f\n", (decodeTime + tokenizeTime + readTime) / grepTreeTime);
    } else {
        std::printf("grep -c tree: failed to run (Debian package grep)\n");
    }

    const std::string big = files[largest].string();
    std::printf("largest file: %.1f MB (%s)\n", double(contents[largest].size()) / 1e6, big.c_str());
    const double scanTime = BestOf(5, {ZEL_STRSCAN_PATH, big}, false);
    const double grepTime = BestOf(5, {"grep", "-c", "-F", "_(", big}, true);
    if (scanTime > 0)
        std::printf("strscan largest: %.3f s\n", scanTime);
    else
        std::printf("strscan largest: failed to run %s\n", ZEL_STRSCAN_PATH);
    if (grepTime > 0)
        std::printf("grep -c largest: %.3f s\n", grepTime);
    if (scanTime > 0 && grepTime > 0)
        std::printf("ratio strscan/grep largest: %.2f\n", scanTime / grepTime);
    return 0;
}
