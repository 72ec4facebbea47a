// Form parsing speed over every form of the Lazarus sources (Debian package
// lazarus-src-2.2): the files are read into memory first, then parsed into
// form lines on one core. Prints the best of three runs.
#include "importexport/zelDFM.h"
#include "tests/pasparse/LazarusForms.h"

#include <chrono>
#include <cstdio>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

} // namespace

int main()
{
    if (!fs::is_directory(lazarusforms::SourceRoot)) {
        std::printf("The Lazarus sources are missing: install the Debian package lazarus-src-2.2.\n");
        return 1;
    }
    std::vector<QByteArray> forms;
    double bytes = 0;
    for (const fs::path &path : lazarusforms::FormFiles()) {
        const std::string data = lazarusforms::ReadBytes(path);
        forms.emplace_back(data.data(), qsizetype(data.size()));
        bytes += double(data.size());
    }
    if (forms.empty()) {
        std::printf("No forms found below %s.\n", lazarusforms::SourceRoot);
        return 1;
    }

    double bestParse = -1, bestTotal = -1;
    int failed = 0;
    for (int run = 0; run < 3; ++run) {
        Clock::time_point start = Clock::now();
        for (const QByteArray &form : forms) {
            TDfmTree tree;
            try {
                ParseFormFile(std::string_view(form.constData(), std::size_t(form.size())), tree);
            } catch (const EParserError &) {
            }
        }
        const double parse = Seconds(start);

        start = Clock::now();
        failed = 0;
        for (const QByteArray &form : forms) {
            TFormLines lines;
            QString formClass, error;
            if (!FormTextToLines(form, lines, formClass, error))
                ++failed;
        }
        const double total = Seconds(start);
        if (bestParse < 0 || parse < bestParse)
            bestParse = parse;
        if (bestTotal < 0 || total < bestTotal)
            bestTotal = total;
    }
    std::printf("forms: %zu\n", forms.size());
    std::printf("failed: %d\n", failed);
    std::printf("parse: %.3f s\n", bestParse);
    std::printf("total: %.3f s\n", bestTotal);
    std::printf("forms/s: %.0f\n", double(forms.size()) / bestTotal);
    std::printf("MB/s: %.1f\n", bytes / 1e6 / bestTotal);
    return failed ? 1 : 0;
}
