// ZelStrScan FILE: prints the string literals of one Object Pascal source
// file that are marked for translation by the function "_", as in
// _('Text'), one a line in the escaped form of language files.
//
// The file's encoding comes from its byte-order mark, else from the ANSI
// code page: the environment variable ZEL_ANSI_CODEPAGE ("windows-1252",
// the default, "utf-8", or any character set name iconv knows). Output is
// in the encoding of the locale.
//
// Exit code: 0 when the file was read and its literals written, 1 when the
// file could not be read, the output not written or memory ran out, 2 for a
// usage error (no file name, or a code page that is not known).
#include "Charsets.h"
#include "pasparse/PasSourceText.h"
#include "pasparse/StrScan.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

namespace {

const char *const ProgramName = "ZelStrScan";

bool ReadFileBytes(const char *path, std::string &bytes, std::string &error)
{
    std::FILE *f = std::fopen(path, "rb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    bytes.clear();
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (failed) {
        error = std::strerror(err);
        return false;
    }
    return true;
}

// The decoded text, or false with a message for an unknown code page.
bool DecodeFile(const std::string &bytes, std::u16string &text)
{
    const char *env = std::getenv("ZEL_ANSI_CODEPAGE");
    const std::string name = env && *env ? env : "windows-1252";
    TSourceCodePage codePage = TSourceCodePage::Windows1252;
    if (SourceCodePageFromName(name, codePage)) {
        text = DecodeSourceBytes(bytes, codePage);
        return true;
    }
    // Any other name goes to iconv, which must know it even when the file
    // has a byte-order mark.
    const bool marked = DetectByteOrderMark(bytes) != TSourceMark::None;
    if (!DecodeWithIconv(marked ? std::string_view() : std::string_view(bytes), name, text)) {
        std::fprintf(stderr, "%s: unknown code page in ZEL_ANSI_CODEPAGE: %s\n", ProgramName, name.c_str());
        return false;
    }
    if (marked)
        text = DecodeSourceBytes(bytes, codePage);
    return true;
}

// The run itself; exceptions (only a failed allocation can throw) are left
// to main.
int Run(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "Usage: %s FILE\n", ProgramName);
        return 2;
    }
    const char *path = argv[1];
    std::string bytes, error;
    if (!ReadFileBytes(path, bytes, error)) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", ProgramName, path, error.c_str());
        return 1;
    }
    std::u16string text;
    if (!DecodeFile(bytes, text))
        return 2;
    bytes.clear();
    bytes.shrink_to_fit();

    TConsoleEncoder encoder;
    std::string out;
    for (const std::u16string &line : ScanMarkedLiterals(JoinLinesCRLF(text))) {
        out += encoder.Encode(EncodeUtf8(line));
        out += '\n';
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write the output: %s\n", ProgramName, std::strerror(errno));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    try {
        return Run(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", ProgramName, e.what());
        return 1;
    }
}
