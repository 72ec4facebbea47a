// TranslateText: the search over the source rows, and translator-script
// rows through the callback.
#include "importexport/zelTranslate.h"

#include "importexport/TranslateAnswers.h"
#include "util/StrUtilsEx.h"

#include <QFileInfo>

#include <exception>

namespace {

enum TSourceKind { skDictionary, skWebService, skScript };

TSourceKind KindOfRow(const TranslationSource &row)
{
    // The case of the extension is ignored, and any other extension, or none, makes the row a
    // script.
    const QString ext = QFileInfo(row.SubItems[0]).suffix().toLower();
    if (ext == u"zpj")
        return skDictionary;
    if (ext == u"ini")
        return skWebService;
    return skScript;
}

int TranslateByScript(const QString &text, const QString &sourceLang, const QString &targetLang,
                      const TTranslateCallback &callback, TranslationSource &row, QString &resultText)
{
    if (!callback)
        return trNothing;
    // The script receives plain text: escapes are undone and one leading "&" is taken off. For
    // "&Open" it gets "Open", and an answer "Abrir" comes back as "&Abrir". A "&" further inside
    // is sent as it is.
    QString sent = text;
    UnescapeLangText(sent);
    const bool accelerator = sent.startsWith(u'&');
    if (accelerator)
        sent.remove(0, 1);
    int result;
    switch (callback(sourceLang, targetLang, &row, row.SubItems[0], resultText, sent)) {
    case 0:
        // Success with an empty text counts as no answer, so the search goes on to the next row.
        result = resultText.isEmpty() ? trNothing : trTranslated;
        break;
    case 1:
        result = trError;
        break;
    case 3:
        result = trKeyMissing;
        break;
    default:
        result = trNothing;
        break;
    }
    // Error texts stay as the script gave them.
    if (result == trTranslated && !sent.isEmpty()) {
        ApplyFirstLetterRule(sent, resultText);
        if (accelerator && !resultText.startsWith(u'&'))
            resultText.prepend(u'&');
    }
    return result;
}

} // namespace

int TranslateText(const QString &text, const QString &sourceLang, const QString &targetLang,
                  const TTranslateCallback &callback, TranslationSource *row,
                  std::vector<TranslationSource> &sourceList, THttpClient *httpClient, const TLangItem *item,
                  QString &resultText)
{
    resultText.clear();
    int result = trNothing;
    try {
        for (TranslationSource &r : sourceList) {
            // The row is recognised by its address, so it must point into sourceList; a pointer to
            // a copy matches nothing and gives trNothing.
            if (row ? &r != row : !r.Checked)
                continue;
            const TSourceKind kind = KindOfRow(r);
            switch (kind) {
            case skDictionary:
                result = TranslateByDictionary(text, sourceLang, targetLang, r, item, resultText);
                break;
            case skWebService:
                // Without a client the row is passed over. The result is still trNothing here,
                // since any other value would have ended the loop.
                if (httpClient)
                    result = TranslateByWebService(text, sourceLang, targetLang, r, *httpClient, resultText);
                break;
            case skScript:
                result = TranslateByScript(text, sourceLang, targetLang, callback, r, resultText);
                break;
            }
            if (result != trNothing)
                break;
            // A refused token request ends the search with its text.
            if (kind == skWebService && !resultText.isEmpty())
                break;
        }
    } catch (const std::exception &e) {
        // A throwing row never reaches its assignment, so the result stays trNothing while
        // resultText carries the message.
        resultText = QString::fromUtf8(e.what());
    }
    return result;
}
