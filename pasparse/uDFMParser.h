#pragma once
// The tree of one form file (the text or binary form of a .dfm, .fmx or
// .lfm file): objects with their properties, every value kind of the form
// stream kept, and the readers that fill it.
//
// ParseDfm reads form text, ReadBinaryDfm the binary form stream (with or
// without its resource header), ParseFormFile picks one of them by the
// first bytes. All three throw EParserError on malformed input; the tree
// then holds what was read up to the error.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Value kinds; the numbers are stored with each form line.
enum TDfmPropertyKind : std::uint8_t {
    dpkIdent = 0,      // identifier, possibly dotted (clBtnFace, True)
    dpkString = 1,     // quoted parts and #nn codes joined by +
    dpkInteger = 2,
    dpkFloat = 3,      // with its suffix letter in FloatType
    dpkSet = 4,
    dpkList = 5,       // nameless elements
    dpkBinary = 6,
    dpkCollection = 7,
};

// Filer flags of an object header.
enum : std::uint8_t {
    dofInherited = 1, // the block began with `inherited`
    dofChildPos = 2,  // the header carried an index in brackets
    dofInline = 4,    // the block began with `inline`
};

class TDfmCollectionItem;

class TDfmProperty
{
public:
    std::u16string Name;        // path as written ("Font.Name"); empty in lists
    TDfmPropertyKind Kind = dpkIdent;
    std::vector<TDfmProperty> ListItems;      // dpkList
    char16_t FloatType = 0;                   // dpkFloat: 0, 's', 'c', 'd' or 'f'
    long double FloatValue = 0;               // dpkFloat
    std::int64_t IntValue = 0;                // dpkInteger
    std::u16string StringValue;               // dpkIdent, dpkString
    std::string BinaryValue;                  // dpkBinary: the bytes
    std::vector<std::u16string> SetElements;  // dpkSet, in file order
    std::vector<TDfmCollectionItem> CollectionItems; // dpkCollection
    std::int32_t Line = 0;                    // text line of the name; 0 in binary forms
};

class TDfmCollectionItem
{
public:
    std::int32_t Index = -1; // the number in brackets after `item`, else -1
    std::vector<TDfmProperty> Properties;
};

class TDfmObject
{
public:
    std::u16string ClassName;
    std::u16string Name;       // empty when the header has no colon
    std::uint8_t Flags = 0;    // dofInherited, dofChildPos, dofInline
    std::int32_t Index = -1;   // the number in brackets, else -1
    std::vector<TDfmObject> Objects;
    std::vector<TDfmProperty> Properties;
    std::int32_t Line = 0;     // text line of the header; 0 in binary forms
};

// The root object of one form.
class TDfmTree : public TDfmObject
{
};

// A malformed form. Message() is the whole text ("'=' expected on line 3");
// Line() is 0 for the binary form, whose errors name a byte offset instead.
class EParserError : public std::runtime_error
{
public:
    EParserError(const std::string &message, int line)
        : std::runtime_error(message), FLine(line) {}
    int Line() const { return FLine; }

private:
    int FLine;
};

// Decodes the bytes of a string that is not valid UTF-8 (and the text has
// no byte-order mark): the ANSI code page. Windows-1252 when empty.
using TAnsiDecoder = std::function<std::u16string(std::string_view bytes)>;

struct TDfmParseOptions
{
    TAnsiDecoder AnsiDecoder;
    // The binary value type 21 is a double in streams written by Delphi and
    // a UTF-16 string in streams written by Free Pascal.
    bool FreePascalBinary = false;
};

// Parses form text (a UTF-8 or UTF-16 byte-order mark is honoured) into
// the given empty tree.
void ParseDfm(std::string_view text, TDfmTree &tree, const TDfmParseOptions &options = {});

// Reads a binary form: the resource header (first byte 0xFF) if present,
// the signature "TPF0" and one object.
void ReadBinaryDfm(std::string_view data, TDfmTree &tree, const TDfmParseOptions &options = {});

// True when the bytes are a binary form (resource header or signature).
bool IsBinaryDfm(std::string_view data);

// ReadBinaryDfm for a binary form, else ParseDfm.
void ParseFormFile(std::string_view data, TDfmTree &tree, const TDfmParseOptions &options = {});

// The text of string bytes: valid UTF-8 as UTF-8, else the ANSI decoder.
std::u16string DecodeDfmStringBytes(std::string_view bytes, const TDfmParseOptions &options);
