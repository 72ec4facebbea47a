// The form parser: object headers, every value kind, the encodings of
// string bytes and the messages of malformed forms.
#include "pasparse/PasSourceText.h"
#include "pasparse/uDFMParser.h"
#include "tests/common/DfmTreeDump.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds form text to ParseDfm and checks the tree it fills, or the message of the EParserError it
// throws. Parse returns the tree for tests that look at its fields, and DumpOf turns the same tree
// into one string so that nested values can be compared whole. Neither catches the error, so
// malformed forms go straight to ParseDfm inside a check for the exception. A call starts from a
// fresh tree, so no result carries over from one case to the next.
TDfmTree Parse(const std::string &text, const TDfmParseOptions &options = {})
{
    TDfmTree tree;
    ParseDfm(text, tree, options);
    return tree;
}

std::string DumpOf(const std::string &text)
{
    return dfmdump::Dump(Parse(text));
}

TEST(DfmParser, ObjectHeaders)
{
    // A single identifier after the keyword is the class, and Name stays empty. Index is -1 when
    // no bracketed position is given; [0] yields index 0 plus dofChildPos, so the flag tells a
    // real position from a missing one. Keywords match in any letter case, as INLINE and Object
    // show.
    struct { const char *text; const char *name; const char *cls; int flags; int index; } cases[] = {
        {"object Form1: TForm1\nend", "Form1", "TForm1", 0, -1},
        {"object TForm1 end", "", "TForm1", 0, -1},
        {"inherited Form1: TForm1 [2]\nend", "Form1", "TForm1", dofInherited | dofChildPos, 2},
        {"inline Frame1: TFrame1\nend", "Frame1", "TFrame1", dofInline, -1},
        {"INLINE Frame1: TFrame1 [0] END", "Frame1", "TFrame1", dofInline | dofChildPos, 0},
        {"Object TPanel [3] end", "", "TPanel", dofChildPos, 3},
    };
    for (const auto &c : cases) {
        const TDfmTree tree = Parse(c.text);
        EXPECT_EQ(EncodeUtf8(tree.Name), c.name) << c.text;
        EXPECT_EQ(EncodeUtf8(tree.ClassName), c.cls) << c.text;
        EXPECT_EQ(int(tree.Flags), c.flags) << c.text;
        EXPECT_EQ(tree.Index, c.index) << c.text;
    }
}

TEST(DfmParser, ValueKinds)
{
    // The digit after k in the dump is the kind of the value. 'a'#13#10'b' is a single string, and
    // + joins further parts to it even across a line break, so the result is one k1 entry.
    // Collection items without a bracketed number get -1. Nested lists and items show up as deeper
    // indentation, which makes the structure part of the comparison.
    struct { const char *value; const char *dump; } cases[] = {
        {"clBtnFace", " k0 'clBtnFace'\n"},
        {"Form2.Button1", " k0 'Form2.Button1'\n"},
        {"'a'#13#10'b'\n    + 'c'", " k1 'a\r\nb" "c'\n"},
        {"'a' +\n'b' + #65", " k1 'abA'\n"},
        {"-12", " k2 -12\n"},
        {"$7FFFFFFF", " k2 2147483647\n"},
        {"1.5", " k3 1.5\n"},
        {"2.5s", " k3 2.5s\n"},
        {"[]", " k4 \n"},
        {"[akLeft, 3]", " k4 akLeft,3,\n"},
        {"(\n'one'\n'two')", " k5 (\n     k1 'one'\n     k1 'two'\n"},
        {"()", " k5 (\n"},
        {"(1 (a) 'x')", " k5 (\n     k2 1\n     k5 (\n       k0 'a'\n     k1 'x'\n"},
        {"{0aFF}", " k6 0AFF\n"},
        {"{}", " k6 \n"},
        {"<>", " k7 <\n"},
        {"<item end item [3] A = 1 end>", " k7 <\n    item -1\n    item 3\n      A = k2 1\n"},
        {"<item Sub = <item B = 'x' end> end>", " k7 <\n    item -1\n      Sub = k7 <\n        item -1\n          B = k1 'x'\n"},
    };
    for (const auto &c : cases) {
        // The value becomes property P of a small form, so the header of the dump is the same for
        // the whole table. The expected dumps start with the space that follows "P =".
        const std::string dump = DumpOf(std::string("object F: TF\n  P = ") + c.value + "\nend");
        EXPECT_EQ(dump, std::string("object F: TF flags 0 index -1\n  P =") + c.dump) << c.value;
    }
}

TEST(DfmParser, PropertiesThenChildrenInFileOrder)
{
    // Properties have to be read before the child objects. Reading stops at the end that closes
    // the root, so the words after it raise no error.
    const TDfmTree tree = Parse("object F: TF\n"
                                "  Font . Name = 'Tahoma'\n"
                                "  Lines.Strings = ('a')\n"
                                "  object A: TA\n"
                                "  end\n"
                                "  inherited B: TB\n"
                                "    X = 1\n"
                                "  end\n"
                                "end\n"
                                "trailing text is ignored");
    // The size is asserted, not just expected, because the next lines index the vector and would
    // read past its end if a property were missing.
    ASSERT_EQ(tree.Properties.size(), 2u);
    EXPECT_EQ(tree.Properties[0].Name, u"Font.Name");
    EXPECT_EQ(tree.Properties[1].Name, u"Lines.Strings");
    ASSERT_EQ(tree.Objects.size(), 2u);
    EXPECT_EQ(tree.Objects[0].Name, u"A");
    EXPECT_EQ(tree.Objects[1].Name, u"B");
    EXPECT_EQ(tree.Objects[1].Flags, dofInherited);
    ASSERT_EQ(tree.Objects[1].Properties.size(), 1u);
}

TEST(DfmParser, StringBytesByByteOrderMarkElseUtf8ElseAnsi)
{
    // The euro sign is there on purpose: Windows-1252 has it at 0x80, where Latin-1 has a control
    // character, so the ANSI case can tell the two apart.
    const std::u16string groesse = u"Gr\u00F6\u00DFe \u20AC";
    // at(0) throws when the form gave no property, so a failed parse ends the test instead of
    // reading outside the vector.
    auto caption = [](const std::string &bytes, const TDfmParseOptions &options = {}) {
        const TDfmTree tree = Parse(bytes, options);
        return tree.Properties.at(0).StringValue;
    };
    // The literal is split before the e because a hex escape takes in as many hex digits as
    // follow; unsplit, \x9F and e would be read as one escape.
    const std::string utf8Body = "object F: TF\nC = 'Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC'\nend";
    const std::string ansiBody = "object F: TF\nC = 'Gr\xF6\xDF" "e \x80'\nend";
    EXPECT_EQ(caption(utf8Body), groesse);
    EXPECT_EQ(caption("\xEF\xBB\xBF" + utf8Body), groesse);
    // The byte 0xF6 cannot occur in UTF-8, so the text falls back to the ANSI decoder, which by
    // default gives U+00F6 for 0xF6 and U+20AC for 0x80.
    EXPECT_EQ(caption(ansiBody), groesse);
    // With a UTF-8 mark the bytes are UTF-8 even when they are not valid.
    EXPECT_EQ(caption("\xEF\xBB\xBF" + ansiBody), u"Gr\uFFFD\uFFFDe \uFFFD");

    TDfmParseOptions cyrillic;
    // Maps 0xC0 to 0xFF onto U+0410 to U+044F and leaves lower bytes as they are. For example 0xCF
    // gives 0x0410 + 0x0F = U+041F.
    cyrillic.AnsiDecoder = [](std::string_view bytes) {
        std::u16string out;
        // The loop variable is unsigned because a plain char may be signed; 0xCF would then be
        // negative and fail the comparison with 0xC0.
        for (unsigned char b : bytes)
            out += b >= 0xC0 ? char16_t(0x0410 + (b - 0xC0)) : char16_t(b);
        return out;
    };
    EXPECT_EQ(caption("object F: TF\nC = '\xCF\xF0\xE8'\nend", cyrillic), u"\u041F\u0440\u0438");
    EXPECT_EQ(caption(utf8Body, cyrillic), groesse) << "valid UTF-8 needs no ANSI decoder";

    std::u16string wide = u"object F: TF\nC = '" + groesse + u"'\nend";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    // Writes the code units after the mark, low byte first for le and high byte first for be:
    // U+20AC becomes AC 20 in le and 20 AC in be.
    for (char16_t c : wide) {
        le += char(c & 0xFF);
        le += char(c >> 8);
        be += char(c >> 8);
        be += char(c & 0xFF);
    }
    EXPECT_EQ(caption(le), groesse);
    EXPECT_EQ(caption(be), groesse);
}

TEST(DfmParser, MalformedFormsReportMessageAndLine)
{
    // No parenthesis is closed, so the depth limit must be reached before the text ends. Otherwise
    // the case would report an invalid property value, as the unclosed list in the table does.
    std::string deep = "object F: TF\n P = ";
    for (int i = 0; i < 300; ++i)
        deep += "(";
    struct { std::string text; const char *message; } cases[] = {
        {"objekt Form1: TForm1\nend", "OBJECT expected on line 1"},
        {"", "OBJECT expected on line 1"},
        {"object\n'Form1'", "Identifier expected on line 2"},
        {"object Form1:\n\n 12", "Identifier expected on line 3"},
        {"object F: TF [x]\nend", "Number expected on line 1"},
        {"object F: TF [1\nend", "']' expected on line 2"},
        {"object F: TF\n  Caption 'x'\nend", "'=' expected on line 2"},
        {"object F: TF\n  Font. = 1\nend", "Identifier expected on line 2"},
        {"object F: TF\n  Left = ;\nend", "Invalid property value on line 2"},
        {"object F: TF\n  Left = )\nend", "Invalid property value on line 2"},
        {"object F: TF\n  C = 'a' +\n  12\nend", "String expected on line 3"},
        {"object F: TF\n  S = ['a']\nend", "Identifier expected on line 2"},
        {"object F: TF\n  S = [a b]\nend", "',' expected on line 2"},
        {"object F: TF\n  C = <\n    thing end>\nend", "item expected on line 3"},
        {"object F: TF\n  D = {ABC}\nend", "Invalid binary value on line 2"},
        {"object F: TF\n  L = ('a'\n", "Invalid property value on line 3"},
        {"object F: TF\n  Left = 1\n", "Identifier expected on line 3"},
        {"object F: TF\r  Left = 1\r  Top = ?\rend", "Invalid property value on line 3"},
        {"object F: TF\n  Left = 99999999999999999999\nend", "Invalid numeric value on line 2"},
        {"object F: TF [9999999999]\nend", "Invalid numeric value on line 1"},
        {deep, "Form nested too deeply on line 2"},
    };
    for (const auto &c : cases) {
        TDfmTree tree;
        try {
            ParseDfm(c.text, tree);
            // Reached only when ParseDfm returns. Without it an accepted malformed form would pass
            // unnoticed, since the message is compared in the handler alone.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EParserError &e) {
            // what() returns a char pointer, so the texts need a string comparison; EXPECT_EQ
            // would compare addresses.
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}

TEST(DfmParser, DeeplyNestedObjectsAreRefused)
{
    // No end comes between the lines, so each object opens inside the one before it, 1000 levels
    // deep.
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "object A: TA\n";
    TDfmTree tree;
    EXPECT_THROW(ParseDfm(text, tree), EParserError);
}

} // namespace
