#pragma once
// Decoding of source files for the programs that link only the tokenizer:
// the encoding comes from a byte-order mark (UTF-8, UTF-16 LE, UTF-16 BE,
// tested in this order), else from the ANSI code page.
#include <cstdint>
#include <string>
#include <string_view>

enum class TSourceCodePage { Windows1252, Utf8 };

// "windows-1252" (also "cp1252", "1252") or "utf-8" (also "utf8",
// "65001"), without regard to case; false for any other name.
bool SourceCodePageFromName(std::string_view name, TSourceCodePage &codePage);

// Bytes that are no valid character of the encoding become U+FFFD.
// Appends one code point as UTF-16 (a surrogate pair above U+FFFF;
// U+FFFD for a value beyond U+10FFFF).
void AppendCodePoint(std::u16string &out, std::uint32_t code);

std::u16string DecodeWindows1252(std::string_view bytes);
std::u16string DecodeUtf8(std::string_view bytes);
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian);

enum class TSourceMark { None, Utf8, Utf16LE, Utf16BE };
TSourceMark DetectByteOrderMark(std::string_view bytes);

// The text of a file's bytes: the mark's encoding (the mark itself left
// out), else the ANSI code page.
std::u16string DecodeSourceBytes(std::string_view bytes, TSourceCodePage ansi);

// UTF-8 of a UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view text);
