/*
 * Turns form text into an object tree by recursive descent, and picks the text or the binary
 * reader for a whole file. TDfmBuilder pulls tokens from one TDfmTextParser: ParseObject recurses
 * for child objects and passes each property through ParseProperty to ParseValue, which recurses
 * for lists and, by way of ParseCollection, for collection items. Results go straight into the
 * caller's tree. String bytes are decoded by a separate function that tries strict UTF-8 first.
 */
#include "uDFMParser.h"

#include "DfmTextParser.h"
#include "PasSourceText.h"

namespace {

// Deeper nesting of objects, lists or collections than any real form has;
// the limit keeps hostile input from exhausting the stack.
constexpr int MaxDepth = 200;

// The methods share one token position. Each Parse method expects the first token of its construct
// to be current and leaves the token after it current, except ParseCollection, which stops on the
// closing bracket.
class TDfmBuilder
{
public:
    TDfmBuilder(std::string_view text, const TDfmParseOptions &options) : FParser(text, options) {}

    void ParseObject(TDfmObject &object, int depth);

private:
    // The root object has depth 0, so depth 200 still passes and 201 raises the error. Objects,
    // lists and collections all count towards the same depth.
    void Enter(int depth) const
    {
        if (depth > MaxDepth)
            FParser.Error("Form nested too deeply");
    }
    // These words end the property part of an object: `end` closes the block, the other three open
    // a child.
    bool AtBlockSymbol() const
    {
        return FParser.TokenSymbolIs("end") || FParser.TokenSymbolIs("object")
               || FParser.TokenSymbolIs("inherited") || FParser.TokenSymbolIs("inline");
    }
    std::int32_t ParseIndex();
    void ParseProperty(TDfmProperty &prop, int depth);
    void ParseValue(TDfmProperty &prop, int depth);
    void ParseCollection(TDfmProperty &prop, int depth);

    TDfmTextParser FParser;
};

// The index is optional: without an opening bracket nothing is consumed and the result is -1.
std::int32_t TDfmBuilder::ParseIndex()
{
    if (FParser.Token() != '[')
        return -1;
    FParser.NextToken();
    FParser.CheckToken(toInteger);
    const std::int64_t value = FParser.TokenInt();
    // Checked while the value still has 64 bits, because the cast below would silently change a
    // number that does not fit.
    if (value < INT32_MIN || value > INT32_MAX)
        FParser.Error("Invalid numeric value");
    FParser.NextToken();
    FParser.CheckToken(']');
    FParser.NextToken();
    return std::int32_t(value);
}

void TDfmBuilder::ParseObject(TDfmObject &object, int depth)
{
    Enter(depth);
    object.Line = FParser.SourceLine();
    if (FParser.TokenSymbolIs("inherited"))
        object.Flags = dofInherited;
    else if (FParser.TokenSymbolIs("inline"))
        object.Flags = dofInline;
    else if (FParser.TokenSymbolIs("object"))
        object.Flags = 0;
    else
        FParser.CheckTokenSymbol("OBJECT");
    FParser.NextToken();

    FParser.CheckToken(toSymbol);
    std::u16string first = FParser.TokenString();
    FParser.NextToken();
    // Only the colon tells whether the first symbol was the name or the class: `object Button1:
    // TButton` gives both, `object TButton` gives a class and leaves Name empty.
    if (FParser.Token() == ':') {
        FParser.NextToken();
        FParser.CheckToken(toSymbol);
        object.Name = std::move(first);
        object.ClassName = FParser.TokenString();
        FParser.NextToken();
    } else {
        object.ClassName = std::move(first);
    }
    object.Index = ParseIndex();
    // Index 0 is a real position and sets the flag; -1 means there was none.
    if (object.Index >= 0)
        object.Flags |= dofChildPos;

    // All properties must precede the first child. Once a block word is met, the second loop takes
    // nothing but objects up to `end`.
    while (!AtBlockSymbol()) {
        object.Properties.emplace_back();
        ParseProperty(object.Properties.back(), depth);
    }
    while (!FParser.TokenSymbolIs("end")) {
        object.Objects.emplace_back();
        ParseObject(object.Objects.back(), depth + 1);
    }
    FParser.NextToken();
}

void TDfmBuilder::ParseProperty(TDfmProperty &prop, int depth)
{
    FParser.CheckToken(toSymbol);
    prop.Line = FParser.SourceLine();
    prop.Name = FParser.TokenString();
    FParser.NextToken();
    while (FParser.Token() == '.') {
        FParser.NextToken();
        FParser.CheckToken(toSymbol);
        prop.Name += u'.';
        prop.Name += FParser.TokenString();
        FParser.NextToken();
    }
    FParser.CheckToken('=');
    FParser.NextToken();
    ParseValue(prop, depth);
}

void TDfmBuilder::ParseValue(TDfmProperty &prop, int depth)
{
    switch (FParser.Token()) {
    case toString:
        prop.Kind = dpkString;
        prop.StringValue = FParser.TokenString();
        // Every part after a plus must be a string: 'ab' + 'cd' is stored as abcd, while 'ab' + 5
        // is an error.
        while (FParser.NextToken() == '+') {
            FParser.NextToken();
            FParser.CheckToken(toString);
            prop.StringValue += FParser.TokenString();
        }
        return; // the token after the last part is current already
    case toSymbol:
        prop.Kind = dpkIdent;
        prop.StringValue = FParser.TokenComponentIdent();
        break;
    case toInteger:
        prop.Kind = dpkInteger;
        prop.IntValue = FParser.TokenInt();
        break;
    case toFloat:
        prop.Kind = dpkFloat;
        prop.FloatValue = FParser.TokenFloat();
        prop.FloatType = FParser.FloatType();
        break;
    case '(':
        Enter(depth + 1);
        prop.Kind = dpkList;
        FParser.NextToken();
        // List elements have no separator; each ParseValue call leaves either the next element or
        // the closing bracket current.
        while (FParser.Token() != ')') {
            prop.ListItems.emplace_back();
            ParseValue(prop.ListItems.back(), depth + 1);
        }
        break;
    case '<':
        ParseCollection(prop, depth + 1);
        break;
    case '[':
        prop.Kind = dpkSet;
        FParser.NextToken();
        if (FParser.Token() != ']') {
            for (;;) {
                // The check runs only for a token of neither kind, so its purpose is to raise the
                // error. `[a,]` fails here too, since an element must follow a comma.
                if (FParser.Token() != toInteger && FParser.Token() != toSymbol)
                    FParser.CheckToken(toSymbol);
                prop.SetElements.push_back(FParser.TokenString());
                FParser.NextToken();
                if (FParser.Token() == ']')
                    break;
                FParser.CheckToken(',');
                FParser.NextToken();
            }
        }
        break;
    case '{':
        prop.Kind = dpkBinary;
        prop.BinaryValue = FParser.HexToBinary();
        break;
    default:
        FParser.Error("Invalid property value");
    }
    // Steps over the last token of the value, which for a list, set or collection is its closing
    // bracket.
    FParser.NextToken();
}

void TDfmBuilder::ParseCollection(TDfmProperty &prop, int depth)
{
    Enter(depth);
    prop.Kind = dpkCollection;
    FParser.NextToken();
    while (FParser.Token() != '>') {
        FParser.CheckTokenSymbol("item");
        FParser.NextToken();
        prop.CollectionItems.emplace_back();
        TDfmCollectionItem &item = prop.CollectionItems.back();
        item.Index = ParseIndex();
        // Items hold properties only, and pass on the collection's own depth without adding a
        // level.
        while (!FParser.TokenSymbolIs("end")) {
            item.Properties.emplace_back();
            ParseProperty(item.Properties.back(), depth);
        }
        FParser.NextToken();
    }
}

// Also rejects overlong forms: lead bytes C0 and C1 could only start those, and bytes above F4
// would exceed the Unicode range.
bool IsValidUtf8(std::string_view bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        std::uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and all its continuation bytes must fit: E2 82 at the end leaves 2 bytes
        // where 3 are needed.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 0x29
            // = 0xE9.
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // The lead byte alone cannot rule these out: E0 80 80 is an overlong 0, ED A0 80 is the
        // surrogate D800, and F4 90 80 80 is 0x110000.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

} // namespace

std::u16string DecodeDfmStringBytes(std::string_view bytes, const TDfmParseOptions &options)
{
    if (IsValidUtf8(bytes))
        return DecodeUtf8(bytes);
    // Calling an empty std::function would throw, so it is tested first.
    if (options.AnsiDecoder)
        return options.AnsiDecoder(bytes);
    return DecodeWindows1252(bytes);
}

void ParseDfm(std::string_view text, TDfmTree &tree, const TDfmParseOptions &options)
{
    TDfmBuilder builder(text, options);
    // A tree is itself the root object. Parsing appends to its vectors, so a tree that already has
    // content would end up mixed with the new form.
    builder.ParseObject(tree, 0);
}

bool IsBinaryDfm(std::string_view data)
{
    // Both bytes are compared because UTF-16 little-endian text begins with FF FE and must go to
    // the text reader.
    if (data.size() >= 2 && data[0] == '\xFF' && data[1] == '\x0A')
        return true;
    // With fewer than four bytes substr returns what there is, and the comparison is simply false.
    return data.substr(0, 4) == "TPF0";
}

void ParseFormFile(std::string_view data, TDfmTree &tree, const TDfmParseOptions &options)
{
    if (IsBinaryDfm(data))
        ReadBinaryDfm(data, tree, options);
    else
        ParseDfm(data, tree, options);
}
