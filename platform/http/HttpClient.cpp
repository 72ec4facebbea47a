// The HTTP client: a libcurl share object that keeps the cookies, one easy
// handle per hop, and the redirect loop of our own.
#include "platform/http/HttpClient.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace {

// curl_global_init must run before the rest of libcurl and must not race with itself, so the first
// client runs it and later ones pass through.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsRedirectStatus(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool IsHttpUrl(const QString &url)
{
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

// Header values never carry a line break into the request.
QByteArray CleanHeaderPart(const QByteArray &s)
{
    QByteArray r = s;
    r.replace('\r', "");
    r.replace('\n', "");
    return r;
}

// One hop's answer while it arrives.
struct TAnswer
{
    QByteArray Body;
    QByteArray StatusLine;
    QByteArray ContentType;
    qint64 Limit = 0;
    bool TooLarge = false;
};

// A return value other than n makes libcurl fail the transfer, so returning 0 stops an answer that
// would pass Limit; one of exactly Limit bytes is still accepted. The check comes before the
// append, so Body does not grow beyond Limit.
size_t WriteBody(char *data, size_t size, size_t count, void *user)
{
    auto *a = static_cast<TAnswer *>(user);
    const size_t n = size * count;
    if (qint64(a->Body.size()) + qint64(n) > a->Limit) {
        a->TooLarge = true;
        return 0;
    }
    a->Body.append(data, qsizetype(n));
    return n;
}

// libcurl passes one header line per call and aborts on any count other than n, so lines of no
// interest still return n.
size_t WriteHeader(char *data, size_t size, size_t count, void *user)
{
    auto *a = static_cast<TAnswer *>(user);
    const size_t n = size * count;
    const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
    if (line.startsWith("HTTP/")) {
        // A new answer (after a 100 Continue, for one).
        a->StatusLine = line;
        // The type seen so far belongs to the previous answer; a final answer without a
        // Content-Type would otherwise inherit it.
        a->ContentType.clear();
    } else if (line.size() > 13 && qstrnicmp(line.constData(), "content-type:", 13) == 0) {
        a->ContentType = line.mid(13).trimmed();
    }
    return n;
}

QString DecodeBody(const QByteArray &body, const QByteArray &contentType)
{
    // The media type comes first, so the search starts at part 1. The type text/html;
    // charset="windows-1250" yields windows-1250 without its quotes. A missing charset, or one Qt
    // has no decoder for, falls back to UTF-8.
    QByteArray charset;
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray p = parts[i].trimmed();
        if (p.size() > 8 && qstrnicmp(p.constData(), "charset=", 8) == 0) {
            charset = p.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

} // namespace

bool SameHttpOrigin(const QString &a, const QString &b)
{
    const QUrl ua(a);
    const QUrl ub(b);
    const QString sa = ua.scheme().toLower();
    const QString sb = ub.scheme().toLower();
    const int defA = sa == u"https" ? 443 : 80;
    const int defB = sb == u"https" ? 443 : 80;
    return sa == sb && ua.host().compare(ub.host(), Qt::CaseInsensitive) == 0 && ua.port(defA) == ub.port(defB);
}

// The cookies live in the share; every hop of a request gets an easy
// handle of its own (curl_easy_reset would keep the previous hop's cookie
// file list without freeing it), so no connection outlives its request.
struct THttpClient::TCurl
{
    // When this is null, handles still work but keep no cookies between them. No lock callbacks
    // are set on the share, so one client must not be used from two threads at once.
    CURLSH *Share = nullptr;

    TCurl()
    {
        GlobalInit();
        Share = curl_share_init();
        if (Share)
            curl_share_setopt(Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    // The share can be freed only when no handle uses it; Perform and ClearCookies clean up their
    // handles before they return.
    ~TCurl()
    {
        if (Share)
            curl_share_cleanup(Share);
    }
    // A handle that keeps its cookies in the share.
    CURL *NewHandle() const
    {
        CURL *curl = curl_easy_init();
        if (curl && Share) {
            curl_easy_setopt(curl, CURLOPT_SHARE, Share);
            curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
        }
        return curl;
    }
};

THttpClient::THttpClient() : FCurl(std::make_unique<TCurl>()) {}

THttpClient::~THttpClient() = default;

void THttpClient::SetHeader(const QByteArray &name, const QByteArray &value)
{
    // Trimming comes before the comparison, so " Accept " and "accept" share one entry. A name
    // that is empty or holds a colon is ignored silently, since a colon would end the name early
    // in the request.
    const QByteArray n = CleanHeaderPart(name).trimmed();
    if (n.isEmpty() || n.contains(':'))
        return;
    const QByteArray v = CleanHeaderPart(value);
    for (THeader &h : FHeaders) {
        if (h.Name.compare(n, Qt::CaseInsensitive) == 0) {
            h.Value = v;
            return;
        }
    }
    FHeaders.push_back({n, v});
}

void THttpClient::RemoveHeader(const QByteArray &name)
{
    std::erase_if(FHeaders, [&](const THeader &h) { return h.Name.compare(name, Qt::CaseInsensitive) == 0; });
}

QByteArray THttpClient::Header(const QByteArray &name) const
{
    for (const THeader &h : FHeaders)
        if (h.Name.compare(name, Qt::CaseInsensitive) == 0)
            return h.Value;
    return {};
}

void THttpClient::Disconnect()
{
    // Connections end with their request; nothing stays open.
}

void THttpClient::ClearCookies()
{
    // The cookies belong to the share, so a temporary handle attached to it is enough to erase
    // them; no request is sent.
    if (CURL *curl = FCurl->NewHandle()) {
        curl_easy_setopt(curl, CURLOPT_COOKIELIST, "ALL");
        curl_easy_cleanup(curl);
    }
}

THttpResponse THttpClient::Get(const QString &url)
{
    return Perform(url, false, {}, {});
}

THttpResponse THttpClient::PostForm(const QString &url, const QStringList &fields)
{
    return Post(url, fields.join(u'&').toUtf8(), "application/x-www-form-urlencoded");
}

THttpResponse THttpClient::Post(const QString &url, const QByteArray &body, const QByteArray &contentType)
{
    return Perform(url, true, body, contentType);
}

// Each pass of the loop sends one request, then returns or moves current to the redirect's target.
// The variables post, sendBody and dropAuthorization carry what earlier redirects changed into the
// next pass.
THttpResponse THttpClient::Perform(const QString &url, bool post, const QByteArray &body,
                                   const QByteArray &contentType)
{
    THttpResponse r;
    QString current = url;
    QByteArray sendBody = body;
    // No line break can reach the request's head through the type.
    QByteArray typeHeader = "Content-Type: " + contentType;
    typeHeader.replace('\r', ' ').replace('\n', ' ');
    bool dropAuthorization = false;
    QElapsedTimer clock;
    clock.start();
    for (int hop = 0;; ++hop) {
        if (!IsHttpUrl(current)) {
            r.Message = hop ? QStringLiteral("The server redirected to an address that is not http or https")
                            : QStringLiteral("Only http and https addresses can be requested");
            return r;
        }
        // All hops share one time budget: with 60000 ms in total and 45000 gone, the next hop gets
        // 15000. Zero must stop here, because libcurl takes a time-out of 0 as no limit.
        const qint64 left = qint64(FSettings.TotalTimeoutMs) - clock.elapsed();
        if (left <= 0) {
            r.Message = QStringLiteral("Timeout was reached");
            return r;
        }
        TAnswer answer;
        answer.Limit = FSettings.MaxAnswerSize;
        char errorBuffer[CURL_ERROR_SIZE] = {0};

        CURL *curl = FCurl->NewHandle();
        if (!curl) {
            r.Message = QStringLiteral("The HTTP client could not be set up");
            return r;
        }
        const QByteArray urlBytes = current.toUtf8();
        curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // If libcurl followed redirects itself, the loop's own checks of scheme, origin and limit
        // would be bypassed.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(FSettings.ConnectTimeoutMs));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(left));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        const QByteArray caFile = FSettings.CAFile.toLocal8Bit();
        if (!caFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
        curl_easy_setopt(curl, CURLOPT_USERAGENT, FSettings.UserAgent.constData());
        const QByteArray proxy = FSettings.Proxy.toUtf8();
        // Set even when empty: libcurl then ignores the proxy environment variables, which would
        // apply if the option were left out.
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, WriteHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer);

        curl_slist *headers = curl_slist_append(nullptr, "Accept: text/html, */*");
        for (const THeader &h : FHeaders) {
            if (dropAuthorization && h.Name.compare("Authorization", Qt::CaseInsensitive) == 0)
                continue;
            // "Name;" is how libcurl sends a header with an empty value.
            const QByteArray line = h.Value.isEmpty() ? h.Name + ';' : h.Name + ": " + h.Value;
            headers = curl_slist_append(headers, line.constData());
        }
        if (post) {
            headers = curl_slist_append(headers, typeHeader.constData());
            // A name with nothing after the colon removes libcurl's own header, so a large POST
            // does not wait for a 100 Continue.
            headers = curl_slist_append(headers, "Expect:");
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(sendBody.size()));
            // libcurl keeps this pointer without copying the data, so sendBody must stay unchanged
            // until the transfer ends.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, sendBody.constData());
        } else {
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        }
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

        const CURLcode rc = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        QString location;
        if (rc == CURLE_OK && IsRedirectStatus(status)) {
            // libcurl has already resolved a relative Location to a full URL. The string belongs
            // to the handle, so it is copied before the cleanup below.
            char *next = nullptr;
            if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next) == CURLE_OK && next)
                location = QString::fromUtf8(next);
        }
        curl_easy_cleanup(curl);
        curl_slist_free_all(headers);

        if (rc != CURLE_OK) {
            // The stop made by WriteBody arrives as a general write error, so TooLarge is tested
            // first to report the real cause.
            if (answer.TooLarge)
                r.Message = QStringLiteral("The answer is larger than %1 bytes").arg(FSettings.MaxAnswerSize);
            else if (errorBuffer[0])
                r.Message = QString::fromUtf8(errorBuffer).trimmed();
            else
                r.Message = QString::fromUtf8(curl_easy_strerror(rc));
            return r;
        }
        r.Status = int(status);
        r.StatusLine = QString::fromLatin1(answer.StatusLine);
        r.Body = answer.Body;
        r.ContentType = QString::fromLatin1(answer.ContentType);
        r.Text = DecodeBody(answer.Body, answer.ContentType);
        // With a limit of 15, hops 0 to 14 may follow a redirect and the answer to hop 15 is
        // final, so at most 16 requests go out.
        if (IsRedirectStatus(status) && !location.isEmpty() && hop < FRedirectLimit) {
            // The flag is not cleared again, so Authorization stays out even if a later hop
            // returns to the first host.
            if (!SameHttpOrigin(current, location))
                dropAuthorization = true;
            // A 303 leads to a GET in any case, a 301 or 302 turns a POST into one, and 307 and
            // 308 repeat the POST with its body. Clearing post also drops the Content-Type header.
            if (status == 303 || (post && (status == 301 || status == 302))) {
                post = false;
                sendBody.clear();
            }
            current = location;
            r.Redirects = hop + 1;
            continue;
        }
        // A redirect gets here when the limit is used up or the answer gave no target.
        if (status >= 400 || IsRedirectStatus(status)) {
            r.ProtocolError = true;
            r.Message = r.StatusLine.isEmpty() ? QStringLiteral("HTTP status %1").arg(status) : r.StatusLine;
            r.ServerText = r.Text;
            return r;
        }
        r.Ok = true;
        return r;
    }
}
