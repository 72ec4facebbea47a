// Reader of binary form streams: an optional 16-bit resource header
// (0xFF, type 10, name, flags, size), the signature "TPF0" and one object,
// read into the same tree as the form's text gives.
#include "uDFMParser.h"

#include "PasSourceText.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Objects, lists and collections hand the same depth on, so this bounds the whole recursion and
// keeps deeply nested data from exhausting the stack.
constexpr int MaxDepth = 200;

// The position of each name is the type byte in the stream: vaNull is 0, vaList 1, vaInt8 2, up to
// vaQWord 22. Inserting or reordering names would change how streams are read.
enum TValueType : std::uint8_t {
    vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent,
    vaFalse, vaTrue, vaBinary, vaSet, vaLString, vaNil, vaCollection,
    vaSingle, vaCurrency, vaDate, vaWString, vaInt64, vaUTF8String,
    vaDouble, // Free Pascal writes a UTF-16 string with this number
    vaQWord,
};

// Reads front to back with one cursor, FPos, which never passes the end of FData. The size checks
// subtract FPos from the length and would wrap around if that rule were broken. Every failure
// throws through Error, which reports the current offset. The data and the options are only
// referenced and must outlive the reader.
class TBinaryDfmReader
{
public:
    TBinaryDfmReader(std::string_view data, const TDfmParseOptions &options)
        : FData(data), FOptions(options) {}

    void ReadForm(TDfmTree &tree)
    {
        if (!FData.empty() && FData[0] == '\xFF')
            SkipResourceHeader();
        // Near the end substr returns fewer than four characters, so a short stream fails the
        // comparison instead of being read past its end.
        if (FData.substr(FPos, 4) != "TPF0")
            Error();
        FPos += 4;
        ReadObject(tree, 0);
    }

private:
    [[noreturn]] void Error() const
    {
        throw EParserError("Invalid stream format at offset " + std::to_string(FPos), 0);
    }
    void Need(std::size_t count) const
    {
        if (FData.size() - FPos < count)
            Error();
    }
    std::uint8_t Byte()
    {
        Need(1);
        return static_cast<std::uint8_t>(FData[FPos++]);
    }
    // Builds a little-endian number starting from its last byte: the bytes 10 27 (hex) become
    // 0x27, then 0x2710, which is 10000.
    std::uint64_t Unsigned(int size)
    {
        Need(std::size_t(size));
        std::uint64_t v = 0;
        for (int i = size - 1; i >= 0; --i)
            v = (v << 8) | static_cast<std::uint8_t>(FData[FPos + std::size_t(i)]);
        FPos += std::size_t(size);
        return v;
    }
    std::string_view Bytes(std::uint64_t count)
    {
        // Comparing with what remains, rather than adding count to FPos, cannot overflow for a
        // large 64-bit count.
        if (count > FData.size() - FPos)
            Error();
        std::string_view s = FData.substr(FPos, std::size_t(count));
        FPos += std::size_t(count);
        return s;
    }
    std::u16string ShortString()
    {
        const std::string_view s = Bytes(Byte());
        return DecodeDfmStringBytes(s, FOptions);
    }
    std::u16string Utf16String()
    {
        const std::uint64_t count = Unsigned(4);
        // The count is in UTF-16 units of two bytes. It is checked before the string is allocated,
        // so a false count cannot ask for gigabytes.
        if (count > (FData.size() - FPos) / 2)
            Error();
        std::u16string s(std::size_t(count), u'\0');
        for (char16_t &c : s)
            c = char16_t(Unsigned(2));
        return s;
    }
    static void Enter(int depth, const TBinaryDfmReader &r)
    {
        // Depth 200 is still accepted, 201 is not; the root object has depth 0.
        if (depth > MaxDepth)
            r.Error();
    }

    void SkipResourceHeader();
    std::int64_t ReadInteger(std::uint8_t type);
    void ReadObject(TDfmObject &object, int depth);
    void ReadValue(TDfmProperty &prop, std::uint8_t type, int depth);
    void ReadProperties(std::vector<TDfmProperty> &props, int depth);

    std::string_view FData;
    const TDfmParseOptions &FOptions;
    std::size_t FPos = 0;
};

// The name is either 0xFF with a two-byte ordinal or characters up to a zero byte. The size at the
// end is skipped without being compared with the real length.
void TBinaryDfmReader::SkipResourceHeader()
{
    // type: 0xFF and the ordinal 10 (RCDATA)
    if (Byte() != 0xFF || Unsigned(2) != 10)
        Error();
    if (FPos < FData.size() && FData[FPos] == '\xFF') {
        Bytes(3); // name as an ordinal
    } else {
        const std::size_t end = FData.find('\0', FPos);
        if (end == std::string_view::npos)
            Error();
        FPos = end + 1;
    }
    Bytes(6); // memory flags and data size
}

std::int64_t TBinaryDfmReader::ReadInteger(std::uint8_t type)
{
    switch (type) {
    case vaInt8:
        // The cast through the narrow signed type restores the sign: byte 0xFE is 254 unsigned and
        // becomes -2.
        return std::int8_t(Unsigned(1));
    case vaInt16:
        return std::int16_t(Unsigned(2));
    case vaInt32:
        return std::int32_t(Unsigned(4));
    case vaInt64:
    case vaQWord:
        return std::int64_t(Unsigned(8));
    default:
        // Steps back over the type byte so that the error names its offset. This holds because
        // callers read that byte immediately before.
        --FPos;
        Error();
    }
}

// Converts an 80-bit extended value, whose mantissa has an explicit integer bit, as mantissa *
// 2^(exp - 16383 - 63). For 1.0 the mantissa is 2^63 and exp is 16383, so 2^63 * 2^-63 = 1. A zero
// exponent scales like exponent 1, as denormal numbers require.
long double ExtendedToLongDouble(std::uint64_t mantissa, std::uint16_t signExp)
{
    const bool negative = signExp & 0x8000;
    const int exp = signExp & 0x7FFF;
    long double v;
    // The shift drops the integer bit; a fraction that is not zero then means NaN, a zero one
    // infinity.
    if (exp == 0x7FFF)
        v = (mantissa << 1) ? std::numeric_limits<long double>::quiet_NaN()
                            : std::numeric_limits<long double>::infinity();
    else if (exp == 0 && mantissa == 0)
        v = 0;
    else
        v = std::ldexp(static_cast<long double>(mantissa), (exp ? exp : 1) - 16383 - 63);
    return negative ? -v : v;
}

// The caller has already consumed the type byte, so reading starts at the payload. Lists call this
// method again for each element; collections go through ReadProperties.
void TBinaryDfmReader::ReadValue(TDfmProperty &prop, std::uint8_t type, int depth)
{
    switch (type) {
    case vaList:
        Enter(depth + 1, *this);
        prop.Kind = dpkList;
        for (std::uint8_t t; (t = Byte()) != vaNull;) {
            prop.ListItems.emplace_back();
            ReadValue(prop.ListItems.back(), t, depth + 1);
        }
        return;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
    case vaQWord:
        prop.Kind = dpkInteger;
        prop.IntValue = ReadInteger(type);
        return;
    case vaExtended: {
        prop.Kind = dpkFloat;
        // Read in a statement of its own because C++ does not fix the order in which arguments are
        // evaluated, and the mantissa comes first in the stream.
        const std::uint64_t mantissa = Unsigned(8);
        prop.FloatValue = ExtendedToLongDouble(mantissa, std::uint16_t(Unsigned(2)));
        return;
    }
    case vaSingle: {
        prop.Kind = dpkFloat;
        prop.FloatType = u's';
        const std::uint32_t bits = std::uint32_t(Unsigned(4));
        float f;
        std::memcpy(&f, &bits, sizeof f);
        prop.FloatValue = f;
        return;
    }
    case vaCurrency:
        prop.Kind = dpkFloat;
        prop.FloatType = u'c';
        // Currency is stored as an integer in ten-thousandths: 12345 gives 1.2345. The conversion
        // comes before the division to keep the fraction.
        prop.FloatValue = static_cast<long double>(std::int64_t(Unsigned(8))) / 10000;
        return;
    case vaDate:
    case vaDouble: {
        // The byte alone cannot tell the two meanings apart, so the option decides. A wrong
        // setting would also misplace the cursor for everything after this value.
        if (type == vaDouble && FOptions.FreePascalBinary) {
            prop.Kind = dpkString;
            prop.StringValue = Utf16String();
            return;
        }
        prop.Kind = dpkFloat;
        prop.FloatType = type == vaDate ? u'd' : u'f';
        const std::uint64_t bits = Unsigned(8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        prop.FloatValue = d;
        return;
    }
    case vaString:
        prop.Kind = dpkString;
        // The length here is one byte, so at most 255 bytes follow; vaLString has a four-byte
        // length instead.
        prop.StringValue = DecodeDfmStringBytes(Bytes(Byte()), FOptions);
        return;
    case vaLString:
        prop.Kind = dpkString;
        prop.StringValue = DecodeDfmStringBytes(Bytes(Unsigned(4)), FOptions);
        return;
    case vaUTF8String:
        prop.Kind = dpkString;
        // The encoding is fixed by the type, so the options are not consulted.
        prop.StringValue = DecodeUtf8(Bytes(Unsigned(4)));
        return;
    case vaWString:
        prop.Kind = dpkString;
        prop.StringValue = Utf16String();
        return;
    case vaIdent:
        prop.Kind = dpkIdent;
        prop.StringValue = ShortString();
        return;
    case vaFalse:
        prop.Kind = dpkIdent;
        prop.StringValue = u"False";
        return;
    case vaTrue:
        prop.Kind = dpkIdent;
        prop.StringValue = u"True";
        return;
    case vaNil:
        prop.Kind = dpkIdent;
        prop.StringValue = u"nil";
        return;
    case vaBinary: {
        prop.Kind = dpkBinary;
        const std::string_view bytes = Bytes(Unsigned(4));
        prop.BinaryValue.assign(bytes.data(), bytes.size());
        return;
    }
    case vaSet:
        prop.Kind = dpkSet;
        // The set has no count; a name of length zero ends it.
        for (;;) {
            std::u16string element = ShortString();
            if (element.empty())
                break;
            prop.SetElements.push_back(std::move(element));
        }
        return;
    case vaCollection:
        Enter(depth + 1, *this);
        prop.Kind = dpkCollection;
        for (std::uint8_t t; (t = Byte()) != vaNull;) {
            prop.CollectionItems.emplace_back();
            TDfmCollectionItem &item = prop.CollectionItems.back();
            // An item may start with its index: the bytes 02 05 01 mean index 5 and then the list
            // marker. Without an index the first byte must be that marker.
            if (t == vaInt8 || t == vaInt16 || t == vaInt32) {
                item.Index = std::int32_t(ReadInteger(t));
                t = Byte();
            }
            if (t != vaList) {
                --FPos;
                Error();
            }
            ReadProperties(item.Properties, depth + 1);
        }
        return;
    default:
        --FPos;
        Error();
    }
}

void TBinaryDfmReader::ReadProperties(std::vector<TDfmProperty> &props, int depth)
{
    // The byte is only looked at: zero ends the list, anything else is the length of the next
    // property name, which ShortString has to read itself.
    while (Need(1), FData[FPos] != '\0') {
        props.emplace_back();
        TDfmProperty &prop = props.back();
        prop.Name = ShortString();
        ReadValue(prop, Byte(), depth);
    }
    ++FPos;
}

void TBinaryDfmReader::ReadObject(TDfmObject &object, int depth)
{
    Enter(depth, *this);
    Need(1);
    const std::uint8_t prefix = static_cast<std::uint8_t>(FData[FPos]);
    // A high half of F marks a flags byte, so 0xF2 gives flags 2. Any other byte, such as 0x06, is
    // the length of the class name and stays unread for ShortString.
    if ((prefix & 0xF0) == 0xF0) {
        ++FPos;
        object.Flags = prefix & 0x0F;
        if (object.Flags & dofChildPos) {
            const std::int64_t index = ReadInteger(Byte());
            // The index may come as a 64-bit integer, so its range is checked before it is
            // narrowed.
            if (index < INT32_MIN || index > INT32_MAX)
                Error();
            object.Index = std::int32_t(index);
        }
    }
    object.ClassName = ShortString();
    object.Name = ShortString();
    ReadProperties(object.Properties, depth);
    // Child objects follow the properties as a second list with its own closing zero byte.
    while (Need(1), FData[FPos] != '\0') {
        object.Objects.emplace_back();
        ReadObject(object.Objects.back(), depth + 1);
    }
    ++FPos;
}

} // namespace

// Fills the tree in place, so when EParserError is thrown it still holds what was read up to that
// point. Bytes after the root object are not looked at.
void ReadBinaryDfm(std::string_view data, TDfmTree &tree, const TDfmParseOptions &options)
{
    TBinaryDfmReader(data, options).ReadForm(tree);
}
