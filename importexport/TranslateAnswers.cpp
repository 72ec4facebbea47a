// Reading the answers of web translation services.
#include "importexport/TranslateAnswers.h"

#include <algorithm>

using namespace translateanswer;

namespace {

// Gives -1 for anything but an ASCII hex digit, which lets the caller tell a broken escape from
// the digit 0.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Text from the end of the first marker on; false when the marker is
// missing.
bool DeleteThrough(QString &s, const QString &marker)
{
    // A missing marker leaves s unchanged. ParseTranslatedTextAnswer relies on this when it
    // searches the same string for a second marker.
    const qsizetype at = s.indexOf(marker);
    if (at < 0)
        return false;
    s.remove(0, at + marker.size());
    return true;
}

void CutAt(QString &s, const QString &marker)
{
    const qsizetype at = s.indexOf(marker);
    if (at >= 0)
        s.truncate(at);
}

} // namespace

// Decodes in place until no complete escape is left. Each pass shortens the text by four or five
// characters, so the loop ends.
void DecodeU00Escapes(QString &text)
{
    static const QString escape = QStringLiteral("\\u00");
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(escape, from);
        // Only the last escape can lack its two characters.
        if (at < 0 || at + 6 > text.size())
            return;
        const int hi = HexDigit(text[at + 4]);
        const int lo = HexDigit(text[at + 5]);
        if (hi >= 0 && lo >= 0)
            text.replace(at, 6, QChar(char16_t(hi * 16 + lo)));
        else
            text.remove(at, 4);
        // A new escape can begin at most three characters earlier.
        from = std::max<qsizetype>(0, at - 3);
    }
}

// All or nothing: on false, result is empty. The two arguments must be different strings, because
// result is cleared before text is read. Decoded output is not scanned again, so "&amp;lt;" gives
// "&lt;" and not "<".
bool DecodeHtmlEntities(const QString &text, QString &result)
{
    result.clear();
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'&') {
            out += c;
            continue;
        }
        const QStringView rest = QStringView(text).mid(i);
        struct TNamed
        {
            const char16_t *Name;
            qsizetype Size;
            char16_t Ch;
        };
        static const TNamed named[] = {{u"&amp;", 5, u'&'}, {u"&lt;", 4, u'<'}, {u"&gt;", 4, u'>'},
                                       {u"&quot;", 6, u'"'}};
        bool done = false;
        for (const TNamed &e : named) {
            if (rest.startsWith(QStringView(e.Name, e.Size))) {
                out += QChar(e.Ch);
                // One less than the entity's length, since the loop's own ++i steps over the last
                // character.
                i += e.Size - 1;
                done = true;
                break;
            }
        }
        if (done)
            continue;
        // A bare "&" or a name outside the table, such as "&nbsp;", fails the whole text.
        if (!rest.startsWith(u"&#"))
            return false;
        qsizetype j = i + 2;
        char32_t code = 0;
        // isDigit also accepts digits of other scripts, for which subtracting '0' would give a
        // wrong value; the ASCII test keeps them out.
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
            code = code * 10 + char32_t(text[j].unicode() - u'0');
            // Checking after each digit keeps code small enough that the next multiplication by
            // ten cannot overflow, however long the number is.
            if (code > 0x10FFFF)
                return false;
            ++j;
        }
        // At least one digit and the closing ";" are required. The hexadecimal form "&#x27;" has
        // no decimal digit after "#" and is refused here.
        if (j == i + 2 || j >= n || text[j] != u';')
            return false;
        // Surrogate values are no characters by themselves. Valid codes above 0xFFFF become two
        // QChars below.
        if (code >= 0xD800 && code <= 0xDFFF)
            return false;
        out += QString::fromUcs4(&code, 1);
        i = j;
    }
    result = out;
    return true;
}

TAnswerResult ParseGoogleAnswer(const QString &answer, const QString &sentText)
{
    TAnswerResult r;
    QString s = answer;
    QString text;
    // An answer can hold several translated pieces, each between kTrans and kOrig; they are joined
    // in order without a separator.
    while (DeleteThrough(s, kTrans)) {
        const qsizetype at = s.indexOf(kOrig);
        if (at >= 0) {
            text += s.left(at);
            s.remove(0, at + kOrig.size());
        }
    }
    const qsizetype at = s.indexOf(kOrig);
    if (at >= 0)
        text += s.left(at);
    if (text.isEmpty())
        return r;
    DecodeU00Escapes(text);
    QString decoded;
    // A text that is not valid as entities, such as one with a bare "&", is kept undecoded here;
    // the other two parsers report an error instead.
    if (DecodeHtmlEntities(text, decoded))
        text = decoded;
    if (sentText.contains(u'"'))
        text.replace(kEscapedQuote, QStringLiteral("\""));
    if (!sentText.isEmpty())
        ApplyFirstLetterRule(sentText, text);
    r.Code = 1;
    r.Text = text;
    return r;
}

TAnswerResult ParseTranslatedTextAnswer(const QString &answer)
{
    TAnswerResult r;
    QString s = answer;
    if (DeleteThrough(s, kTranslatedText)) {
        CutAt(s, kResponseDetails);
        // Cutting at the last quote and then through the first keeps quotes inside the
        // translation: ': "a "b" c",' gives 'a "b" c'.
        const qsizetype last = s.lastIndexOf(u'"');
        if (last >= 0)
            s.truncate(last);
        const qsizetype first = s.indexOf(u'"');
        if (first >= 0)
            s.remove(0, first + 1);
        DecodeU00Escapes(s);
        if (!DecodeHtmlEntities(s, r.Text)) {
            r.Code = -1;
            r.Text = kUndecodableAnswer;
            return r;
        }
        r.Code = 1;
        return r;
    }
    // Without a translation the quoted details become the error text, or the whole answer when
    // that marker is missing too.
    r.Code = -1;
    if (DeleteThrough(s, kResponseDetails)) {
        const qsizetype open = s.indexOf(u'"');
        if (open >= 0)
            s.remove(0, open + 1);
        CutAt(s, QStringLiteral("\""));
    }
    r.Text = s;
    return r;
}

TAnswerResult ParseMicrosoftAnswer(const QString &answer)
{
    TAnswerResult r;
    QString s = answer;
    if (DeleteThrough(s, kStringStart)) {
        // The start marker need not include the end of the opening tag, so everything through the
        // next ">" is dropped.
        const qsizetype close = s.indexOf(u'>');
        if (close >= 0)
            s.remove(0, close + 1);
        CutAt(s, kStringEnd);
        // This must precede the decoding, which does not know "&apos;" and would refuse the whole
        // text.
        s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
        if (!DecodeHtmlEntities(s, r.Text)) {
            r.Code = -1;
            r.Text = kUndecodableAnswer;
            return r;
        }
        r.Code = 1;
        return r;
    }
    // The search runs on a lowered copy, so kErrors itself has to be lower case; the error text
    // keeps the original case.
    if (answer.toLower().contains(kErrors)) {
        r.Code = -1;
        r.Text = answer;
    }
    return r;
}

QString ParseAccessToken(const QString &answer)
{
    const qsizetype at = answer.indexOf(kAccessToken);
    if (at < 0)
        return {};
    const qsizetype from = at + kAccessToken.size();
    const qsizetype end = answer.indexOf(u'"', from);
    // A token without a closing quote runs to the end of the answer.
    return end < 0 ? answer.mid(from) : answer.mid(from, end - from);
}

void ApplyFirstLetterRule(const QString &text, QString &result)
{
    if (text.isEmpty() || result.isEmpty())
        return;
    const QChar first = result[0];
    // Sent "Open", the answer "öffnen" becomes "Öffnen". A text that starts with a digit or sign
    // counts as not upper case, so the result's first letter is lowered.
    if (text[0].isUpper()) {
        if (!first.isUpper())
            result[0] = first.toUpper();
    } else if (!first.isLower()) {
        result[0] = first.toLower();
    }
}
