// Web service rows: the request built from the URL template, the access
// token of the OAuth service, the pause between requests, the answer
// parsers and the clean-up of the result.
//
// Deciphered keys and secrets live only in local variables; every text
// that can reach the user after they were put into a request has them
// replaced by "***" first.
#include "importexport/zelTranslate.h"

#include "importexport/TranslateAnswers.h"
#include "platform/http/HttpClient.h"
#include "util/CodePageUtils.h"
#include "util/HCUtilsEx.h"
#include "util/StrUtilsEx.h"

#include <QCoreApplication>
#include <QThread>

#include <cstring>

namespace {

TTranslatePump &Pump()
{
    static TTranslatePump pump;
    return pump;
}

void Pause()
{
    const int steps = AppSettings.TranslateWebSrvWaitInterval / 100;
    if (!AppSettings.TranslateWebSrvWait || steps < 0)
        return;
    const TTranslatePump &pump = Pump();
    for (int i = 0; i <= steps; ++i) {
        if (pump.Sleep)
            pump.Sleep(100);
        else
            QThread::msleep(100);
        if (pump.ProcessEvents)
            pump.ProcessEvents();
        else if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
}

// Replaces the first occurrence of find (case ignored).
void ReplaceFirstNoCase(QString &s, const QString &find, const QString &by)
{
    const qsizetype at = s.indexOf(find, 0, Qt::CaseInsensitive);
    if (at >= 0)
        s.replace(at, find.size(), by);
}

QString Decipher(const QString &stored)
{
    const TTextEncoding ansi = TTextEncoding::ansi();
    return DecodeText(DecryptWithDefaultKey(EncodeText(stored, ansi)), ansi);
}

// Texts that must not be shown: the secrets and the forms they take in a
// request.
class TSecrets
{
public:
    // Texts shorter than four characters are not hidden: they would
    // blank out parts of ordinary words.
    void Add(const QString &secret)
    {
        if (secret.size() < 4)
            return;
        FList << secret << TranslateUrlEncode(secret);
    }
    void Hide(QString &text) const
    {
        for (const QString &s : FList)
            if (!s.isEmpty())
                text.replace(s, QStringLiteral("***"));
    }

private:
    QStringList FList;
};

QString CleanServerText(QString text)
{
    text.replace(u'\n', u' ');
    text.remove(QStringLiteral("&#xD;"));
    return text;
}

// The failure of a request as the user sees it.
QString ErrorText(const THttpResponse &r)
{
    if (r.ProtocolError && !r.ServerText.isEmpty() && r.ServerText != r.Message)
        return r.Message + QStringLiteral("\r\n") + CleanServerText(r.ServerText);
    return r.Message;
}

// Fetches an access token for the row into SubItems[4] ("Bearer " and
// the token). An HTTP error with a server text leaves that text in
// resultText; other failures are ignored.
void RequestAccessToken(TranslationSource &row, THttpClient &client, QString &resultText, TSecrets &secrets)
{
    const int redirects = client.RedirectLimit();
    client.SetRedirectLimit(0);
    client.ClearHeaders();
    QStringList fields;
    try {
        const QString id = Decipher(row.SubItems[2]);
        const QString secret = Decipher(row.SubItems[3]);
        // The client id is a name, not a secret.
        secrets.Add(secret);
        fields << QStringLiteral("client_id=") + TranslateUrlEncode(id)
               << QStringLiteral("client_secret=") + TranslateUrlEncode(secret)
               << QStringLiteral("scope=") + TranslateHosts().MsScope
               << QStringLiteral("grant_type=client_credentials");
    } catch (const ECipherError &) {
        // Keys that cannot be deciphered: no token, as for any failure
        // that is not an answer of the server.
        client.SetRedirectLimit(redirects);
        row.SubItems[4].clear();
        return;
    }
    row.SubItems[4].clear();
    const QString url = QStringLiteral("https://") + TranslateHosts().MsTokenHost + QStringLiteral("/v2/OAuth2-13");
    const THttpResponse r = client.PostForm(url, fields);
    if (r.ProtocolError && !r.ServerText.isEmpty()) {
        resultText = CleanServerText(r.ServerText);
        secrets.Hide(resultText);
    }
    if (resultText.isEmpty() && r.Ok) {
        const QString token = ParseAccessToken(r.Text);
        if (!token.isEmpty())
            row.SubItems[4] = QStringLiteral("Bearer ") + token;
    }
    client.SetRedirectLimit(redirects);
}

} // namespace

void SetTranslatePump(const TTranslatePump &pump)
{
    Pump() = pump;
}

TTranslateHosts &TranslateHosts()
{
    static TTranslateHosts hosts;
    return hosts;
}

QString MsTranslatorMarker()
{
    return u'/' + TranslateHosts().MsApiHost + QStringLiteral("/v2/Http.svc/");
}

QString TranslateUrlEncode(const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            (c != 0 && std::strchr("!$'()*-.@_", c) != nullptr)) {
            out += QChar(c);
            continue;
        }
        if (c == ' ') {
            out += u'+';
            continue;
        }
        out += u'%';
        out += QChar(hex[c >> 4]);
        out += QChar(hex[c & 15]);
    }
    return out;
}

void PostProcessWebResult(const QString &sentText, QString &resultText)
{
    static const QString crlf = QStringLiteral("\r\n");
    static const QString tab = QStringLiteral("\t");
    resultText.replace(QStringLiteral("<br>"), crlf);
    resultText.replace(QStringLiteral("<li>"), tab);
    resultText.remove(QStringLiteral("</li>"));
    if (resultText.contains(QStringLiteral("% "))) {
        static const char *const specifiers[] = {"s", "d", "f"};
        for (const char *spec : specifiers) {
            const QString plain = u'%' + QLatin1String(spec);
            if (sentText.contains(plain, Qt::CaseInsensitive))
                resultText.replace(QStringLiteral("% ") + QLatin1String(spec), u' ' + plain, Qt::CaseInsensitive);
        }
    }
    resultText.replace(u' ' + crlf, crlf);
    resultText.replace(crlf + u' ', crlf);
    resultText.replace(QStringLiteral(" \t"), tab);
    resultText.replace(QStringLiteral("\t "), tab);
    if (resultText.startsWith(QStringLiteral("& ")))
        resultText.remove(1, 1);
}

int TranslateByWebService(const QString &text, const QString &sourceLang, const QString &targetLang,
                          TranslationSource &row, THttpClient &client, QString &resultText)
{
    QString sent = text;
    UnescapeLangText(sent);
    sent.replace(u'\t', QStringLiteral("<li>"));

    client.Disconnect();
    client.ClearHeaders();
    TSecrets secrets;
    QString url = row.SubItems[1];
    const QString marker = MsTranslatorMarker();
    if (url.toLower().contains(QStringLiteral("$apikey$"))) {
        if (row.SubItems[2].isEmpty()) {
            resultText = row.Caption;
            return trKeyMissing;
        }
        const QString key = Decipher(row.SubItems[2]);
        secrets.Add(key);
        url.replace(QStringLiteral("$APIKEY$"), key, Qt::CaseInsensitive);
    } else if (row.SubItems[4].isEmpty() && url.contains(marker)) {
        RequestAccessToken(row, client, resultText, secrets);
        if (!resultText.isEmpty())
            return trNothing;
    }
    ReplaceFirstNoCase(url, QStringLiteral("$SRCLNG$"), sourceLang);
    ReplaceFirstNoCase(url, QStringLiteral("$TGTLNG$"), targetLang);
    ReplaceFirstNoCase(url, QStringLiteral("$TEXT$"), TranslateUrlEncode(sent));

    Pause();
    THttpResponse r;
    if (row.SubItems[4].isEmpty()) {
        r = client.Get(url);
    } else {
        secrets.Add(row.SubItems[4].mid(7));
        client.SetHeader("Authorization", row.SubItems[4].toUtf8());
        r = client.Get(url);
        if (!r.Ok) {
            // The token may have run out: fetch a new one, once.
            resultText.clear();
            client.Disconnect();
            RequestAccessToken(row, client, resultText, secrets);
            if (!resultText.isEmpty())
                return trError;
            if (row.SubItems[4].isEmpty())
                client.RemoveHeader("Authorization");
            else
                client.SetHeader("Authorization", row.SubItems[4].toUtf8());
            secrets.Add(row.SubItems[4].mid(7));
            r = client.Get(url);
        }
    }
    if (!r.Ok) {
        resultText = ErrorText(r);
        secrets.Hide(resultText);
        return trError;
    }

    TAnswerResult a;
    if (url.contains(TranslateHosts().GoogleHost, Qt::CaseInsensitive) && !TranslateHosts().GoogleHost.isEmpty())
        a = ParseGoogleAnswer(r.Text, sent);
    else if (!url.contains(marker))
        a = ParseTranslatedTextAnswer(r.Text);
    else
        a = ParseMicrosoftAnswer(r.Text);
    resultText = a.Text;
    if (a.Code == trTranslated)
        PostProcessWebResult(sent, resultText);
    else
        secrets.Hide(resultText);
    return a.Code;
}
