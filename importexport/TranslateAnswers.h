#pragma once
// The answers of web translation services, read by their markers (the
// markers are the format: no JSON or XML parser is involved), and the
// decoders they share. Every routine ends on any input, also a truncated
// or hostile one.
#include <QString>

namespace translateanswer {

inline const QString kTrans = QStringLiteral("{\"trans\":\"");
inline const QString kOrig = QStringLiteral("\",\"orig\":\"");
inline const QString kTranslatedText = QStringLiteral("\"translatedText\":");
inline const QString kResponseDetails = QStringLiteral("\"responseDetails\":");
inline const QString kAccessToken = QStringLiteral("\",\"access_token\":\"");
inline const QString kEscapedQuote = QStringLiteral("\\\"");
inline const QString kStringStart = QStringLiteral("<string ");
inline const QString kStringEnd = QStringLiteral("</string>");
inline const QString kErrors = QStringLiteral("<errors>");
// The error text of an answer whose text cannot be decoded.
inline const QString kUndecodableAnswer =
    QStringLiteral("The answer of the translation service holds text that cannot be decoded");

} // namespace translateanswer

// Each "\u00" followed by two characters XX becomes the character of code
// XX when XX is hexadecimal, else XX alone, until none is left (a
// replacement can form a new escape with the characters before it). An
// escape cut off at the end of the text stays as it is.
void DecodeU00Escapes(QString &text);

// "&amp;", "&lt;", "&gt;", "&quot;" and "&#" decimal ";" decoded; any
// other "&" sequence (also one cut off at the end) fails: false, and
// result is left empty.
bool DecodeHtmlEntities(const QString &text, QString &result);

// What a parser made of an answer: 1 translated (Text), 0 nothing, -1 the
// service answered with an error (Text).
struct TAnswerResult
{
    int Code = 0;
    QString Text;
};

// The web translator's answer (segments between the trans and orig
// markers). sentText is the text that was sent: a double quote in it
// turns escaped quotes back into quotes, and it drives the first-letter
// rule.
TAnswerResult ParseGoogleAnswer(const QString &answer, const QString &sentText);
// An answer holding "translatedText":"...", else its responseDetails.
TAnswerResult ParseTranslatedTextAnswer(const QString &answer);
// An XML answer <string ...>text</string>, or one holding <errors>.
TAnswerResult ParseMicrosoftAnswer(const QString &answer);
// The access token of a token answer, or empty.
QString ParseAccessToken(const QString &answer);

// The first character of result follows the case of text's first one:
// upper when text begins with an upper-case letter, else lower.
void ApplyFirstLetterRule(const QString &text, QString &result);
