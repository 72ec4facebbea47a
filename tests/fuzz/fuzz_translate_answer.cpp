// Fuzz target of the web translation answer parsers and their decoders.
// The first byte picks the routine, the rest is the answer as UTF-8. Every
// routine must end, and the decoders must keep their promises: no whole
// "\u00" escape left, entity decoding never longer than its input and
// empty when it fails.
#include "importexport/TranslateAnswers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const QString sent = QStringLiteral("Sent \"text\"");
    TAnswerResult r;
    switch (data[0] % 5) {
    case 0:
        r = ParseGoogleAnswer(text, sent);
        break;
    case 1:
        r = ParseTranslatedTextAnswer(text);
        break;
    case 2:
        r = ParseMicrosoftAnswer(text);
        break;
    case 3:
        if (ParseAccessToken(text).contains(u'"'))
            std::abort();
        break;
    default: {
        QString s = text;
        DecodeU00Escapes(s);
        const qsizetype at = s.indexOf(QStringLiteral("\\u00"));
        if (s.size() > text.size() || (at >= 0 && at + 6 <= s.size()))
            std::abort();
        QString decoded = QStringLiteral("x");
        const bool ok = DecodeHtmlEntities(text, decoded);
        if (ok ? decoded.size() > text.size() : !decoded.isEmpty())
            std::abort();
        break;
    }
    }
    if (r.Code < -1 || r.Code > 1 || (r.Code == 0 && !r.Text.isEmpty()))
        std::abort();
    return 0;
}
