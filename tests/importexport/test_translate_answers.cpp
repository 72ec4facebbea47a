// The answer parsers, decoders and clean-up of web translations.
#include "importexport/TranslateAnswers.h"
#include "importexport/zelTranslate.h"


#include <gtest/gtest.h>

TEST(TranslateAnswers, U00Escapes)
{
    struct TCase
    {
        const char *In;
        const char *Out;
    };
    const TCase cases[] = {
        {"caf\\u00e9", "caf\u00e9"},
        {"\\u00zz", "zz"},
        {"\\u00E9\\u0041", "\u00e9A"},
        {"x\\u00\\u005cu00e9y", "x\u00e9y"}, // replacements form new escapes
        {"\\u005cu00e9", "\u00e9"},           // "\" from an escape starts another
        {"end \\u00e", "end \\u00e"},          // cut off: stays
        {"end \\u00", "end \\u00"},
        {"\\u00", "\\u00"},
    };
    for (const TCase &c : cases) {
        QString s = QString::fromUtf8(c.In);
        DecodeU00Escapes(s);
        EXPECT_EQ(s, QString::fromUtf8(c.Out)) << c.In;
    }
}

// Decoding is all or nothing: one unreadable entity makes the call return false with empty output.
// Numbers are decimal only, so &#233; gives é and &#xD; fails; 55296 is 0xD800, the first
// surrogate. The text is decoded once, so &amp;amp; ends as &amp;.
TEST(TranslateAnswers, HtmlEntities)
{
    struct TCase
    {
        const char *In;
        bool Ok;
        const char *Out;
    };
    const TCase cases[] = {
        {"a &amp; b &lt;c&gt; &quot;d&quot;", true, "a & b <c> \"d\""},
        {"&#233;t&#233; &#128512;", true, "\u00e9t\u00e9 \U0001F600"},
        {"&amp;amp;", true, "&amp;"},
        {"no entities", true, "no entities"},
        {"&apos;", false, ""},
        {"a & b", false, ""},
        {"&#;", false, ""},
        {"&#12", false, ""},
        {"&#xD;", false, ""},
        {"&#55296;", false, ""},           // a surrogate
        {"&#99999999999999;", false, ""},  // too big
        {"trailing &", false, ""},
        {"&am", false, ""},
    };
    for (const TCase &c : cases) {
        // Starts with old text so that the failing cases show the output being cleared, not merely
        // left alone.
        QString out = QStringLiteral("old");
        EXPECT_EQ(DecodeHtmlEntities(QString::fromUtf8(c.In), out), c.Ok) << c.In;
        EXPECT_EQ(out, QString::fromUtf8(c.Out)) << c.In;
    }
}

// Code 1 means a translation, 0 that the answer held none, and -1 an error with its message in
// Text. Only the Google parser takes the sent text, because the first letter and the unescaping of
// quotes depend on it.
TEST(TranslateAnswers, Parsers)
{
    enum TParser { pGoogle, pTranslatedText, pMicrosoft };
    struct TCase
    {
        const char *Name;
        TParser Parser;
        const char *Answer;
        const char *Sent;
        int Code;
        const char *Text;
    };
    // A stray ampersand passes through the Google parser (R&D) but is an error for the other two.
    // A trans value counts only with its orig marker behind it, so the cut off one gives 0, while
    // a cut off opening string tag gives 1 with empty text.
    const TCase cases[] = {
        {"google: two segments joined", pGoogle,
         "{\"sentences\":[{\"trans\":\"Hallo \",\"orig\":\"Hello \",\"x\":1},{\"trans\":\"Welt\",\"orig\":\"world\"}]}",
         "Hello world", 1, "Hallo Welt"},
        {"google: escapes, entities, quotes", pGoogle,
         "[{\"trans\":\"caf\\u00e9 &amp; \\\"Bar\\\"\",\"orig\":\"x\"}]", "cafe & \"bar\"", 1,
         "caf\u00e9 & \"Bar\""},
        {"google: escaped quotes stay without a quote sent", pGoogle, "{\"trans\":\"a\\\"b\",\"orig\":\"\"}", "ab", 1,
         "a\\\"b"},
        {"google: a bad entity leaves the text", pGoogle, "{\"trans\":\"R&D\",\"orig\":\"x\"}", "R&D", 1, "R&D"},
        {"google: first letter follows the sent text", pGoogle, "{\"trans\":\"Welt\",\"orig\":\"w\"}", "world", 1,
         "welt"},
        {"google: nothing", pGoogle, "{\"error\":1}", "x", 0, ""},
        {"google: marker without orig", pGoogle, "{\"trans\":\"cut", "x", 0, ""},
        {"translatedText", pTranslatedText,
         "{\"responseData\": {\"translatedText\":\"Hallo &amp; \\u00e9\"}, \"responseDetails\": null, "
         "\"responseStatus\": 200}",
         "", 1, "Hallo & \u00e9"},
        {"translatedText: undecodable is an error", pTranslatedText,
         "{\"translatedText\":\"a & b\"}", "", -1,
         "The answer of the translation service holds text that cannot be decoded"},
        {"translatedText: error details", pTranslatedText,
         "{\"responseData\": null, \"responseDetails\": \"invalid language pair\", \"responseStatus\": 400}", "", -1,
         "invalid language pair"},
        {"translatedText: other answers whole", pTranslatedText, "Service down", "", -1, "Service down"},
        {"microsoft", pMicrosoft,
         "<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">Hallo &apos;Welt&apos; &amp; "
         "mehr</string>",
         "", 1, "Hallo 'Welt' & mehr"},
        {"microsoft: undecodable is an error", pMicrosoft, "<string x=\"1\">a & b</string>", "", -1,
         "The answer of the translation service holds text that cannot be decoded"},
        {"microsoft: errors", pMicrosoft, "<html><ERRORS>bad</ERRORS></html>", "", -1,
         "<html><ERRORS>bad</ERRORS></html>"},
        {"microsoft: nothing", pMicrosoft, "<html>nothing</html>", "", 0, ""},
        {"microsoft: truncated", pMicrosoft, "<string ", "", 1, ""},
    };
    for (const TCase &c : cases) {
        const QString answer = QString::fromUtf8(c.Answer);
        TAnswerResult r;
        switch (c.Parser) {
        case pGoogle:
            r = ParseGoogleAnswer(answer, QString::fromUtf8(c.Sent));
            break;
        case pTranslatedText:
            r = ParseTranslatedTextAnswer(answer);
            break;
        case pMicrosoft:
            r = ParseMicrosoftAnswer(answer);
            break;
        }
        EXPECT_EQ(r.Code, c.Code) << c.Name;
        EXPECT_EQ(r.Text, QString::fromUtf8(c.Text)) << c.Name;
    }
}

// The token is found behind another member; as the first member of the object it gives an empty
// result. A value without its closing quote runs to the end of the answer.
TEST(TranslateAnswers, AccessToken)
{
    EXPECT_EQ(ParseAccessToken(QStringLiteral("{\"token_type\":\"x\",\"access_token\":\"abc.def\",\"expires_in\":\"600\"}")),
              QStringLiteral("abc.def"));
    EXPECT_EQ(ParseAccessToken(QStringLiteral("{\"token_type\":\"x\",\"access_token\":\"cut")), QStringLiteral("cut"));
    EXPECT_TRUE(ParseAccessToken(QStringLiteral("{\"access_token\":\"first\"}")).isEmpty());
}

// The result's first letter takes the case of the text's first letter, beyond ASCII too. A text
// that is empty or starts with a digit leaves the result alone.
TEST(TranslateAnswers, FirstLetterRule)
{
    struct TCase
    {
        const char *Text;
        const char *Result;
        const char *Out;
    };
    const TCase cases[] = {
        {"ok", "Ja", "ja"},      {"OK", "ja", "Ja"},        {"\u00e9t\u00e9", "Sommer", "sommer"},
        {"1 file", "1 Datei", "1 Datei"}, {"", "Ja", "Ja"}, {"Ok", "", ""},
        {"\u00c9t\u00e9", "\u00e9t\u00e9", "\u00c9t\u00e9"},
    };
    for (const TCase &c : cases) {
        QString r = QString::fromUtf8(c.Result);
        ApplyFirstLetterRule(QString::fromUtf8(c.Text), r);
        EXPECT_EQ(r, QString::fromUtf8(c.Out)) << c.Text << " / " << c.Result;
    }
}

// A blank becomes a plus sign; characters outside the kept set become the lower-case hex of their
// UTF-8 bytes, so é gives %c3%a9. The web tests compare request targets in this spelling.
TEST(TranslateAnswers, UrlEncoding)
{
    EXPECT_EQ(TranslateUrlEncode(QStringLiteral("Az09!$'()*-.@_ ~&=+/\u00e9\t")),
              QStringLiteral("Az09!$'()*-.@_+%7e%26%3d%2b%2f%c3%a9%09"));
}

TEST(TranslateAnswers, PostProcessing)
{
    struct TCase
    {
        const char *Sent;
        const char *In;
        const char *Out;
    };
    // The blank inside "% s" moves in front of the percent sign, so "% d von % s" ends with two
    // blanks before %s. This needs a format specifier in the sent text; without that condition
    // "100% sicher", which also contains "% s", would be changed. Tags for line breaks and list
    // items swallow the blanks around them.
    const TCase cases[] = {
        {"a", "one<br>two", "one\r\ntwo"},
        {"a<li>b", "eins<li>zwei</li>", "eins\tzwei"},
        {"Copied %s files", "% s Dateien kopiert", " %s Dateien kopiert"},
        {"%d of %S", "% d von % s", " %d von  %s"},
        {"no specifier", "100% sicher", "100% sicher"},
        {"a", "one <br> two", "one\r\ntwo"},
        {"a", "x <li> y", "x\ty"},
        {"&a", "& Datei", "&Datei"},
        {"a", "&&x", "&&x"},
    };
    for (const TCase &c : cases) {
        QString r = QString::fromUtf8(c.In);
        PostProcessWebResult(QString::fromUtf8(c.Sent), r);
        EXPECT_EQ(r, QString::fromUtf8(c.Out)) << c.In;
    }
}
