#pragma once
// A small synchronous HTTP client on libcurl: GET and form POST with
// custom headers, redirects followed by the client itself (so that the
// Authorization header never travels to another host), cookies kept for
// the client's lifetime, TLS with the server certificate verified, and
// connect and total time-outs.
//
// A form POST is sent as application/x-www-form-urlencoded; Post sends
// any body with the caller's Content-Type.
//
// Every request sends Accept "text/html, */*" and the client's User-Agent.
// Only http and https URLs are fetched, also on redirects.
//
// Errors: a transport failure (no connection, TLS refused, time-out, an
// answer too large) gives Ok false with a message; an answer with a
// status of 400 or more, or a redirect that is not followed, is a
// protocol error whose message is the status line and whose server text
// is the answer's body. Messages never hold the request's URL.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct THttpSettings
{
    // An empty CA file uses the system's certificate store.
    QString CAFile;
    int ConnectTimeoutMs = 15000;
    // The whole request, redirects included.
    int TotalTimeoutMs = 60000;
    // Answers longer than this fail instead of filling the memory.
    qint64 MaxAnswerSize = 16 * 1024 * 1024;
    QByteArray UserAgent = "Opera/9.80 (Windows NT 5.0; U; cs) Presto/2.2.15 Version/10.00";
    // A proxy such as "http://proxy:3128"; empty: none, whatever the
    // environment's proxy variables say.
    QString Proxy;
};

struct THttpResponse
{
    bool Ok = false;
    // A status of 400 or more, or a redirect that was not followed.
    bool ProtocolError = false;
    int Status = 0;           // 0 when no answer came
    QString StatusLine;       // "HTTP/1.1 403 Forbidden"
    QString Message;          // the error text (empty when Ok)
    QString ServerText;       // the body of an error answer
    QString Text;             // the body decoded (also for errors)
    QByteArray Body;          // the body as received
    QString ContentType;
    int Redirects = 0;        // redirects followed
};

class THttpClient
{
public:
    THttpClient();
    ~THttpClient();
    THttpClient(const THttpClient &) = delete;
    THttpClient &operator=(const THttpClient &) = delete;

    THttpSettings &Settings() { return FSettings; }
    const THttpSettings &Settings() const { return FSettings; }

    // Redirects followed per request (15 by default; 0 follows none).
    void SetRedirectLimit(int limit) { FRedirectLimit = limit < 0 ? 0 : limit; }
    int RedirectLimit() const { return FRedirectLimit; }

    // Custom request headers; setting a name again replaces its value
    // (names compared without regard to case).
    void SetHeader(const QByteArray &name, const QByteArray &value);
    void RemoveHeader(const QByteArray &name);
    void ClearHeaders() { FHeaders.clear(); }
    QByteArray Header(const QByteArray &name) const;

    // Closes open connections; the cookies stay.
    void Disconnect();
    // Forgets the cookies too.
    void ClearCookies();

    THttpResponse Get(const QString &url);
    // Fields are "name=value" lines, already encoded as the receiver
    // expects; they are joined with "&" and sent as
    // application/x-www-form-urlencoded.
    THttpResponse PostForm(const QString &url, const QStringList &fields);
    // Sends body as it is, with the given Content-Type.
    THttpResponse Post(const QString &url, const QByteArray &body, const QByteArray &contentType);

private:
    struct THeader
    {
        QByteArray Name;
        QByteArray Value;
    };
    THttpResponse Perform(const QString &url, bool post, const QByteArray &body, const QByteArray &contentType);

    struct TCurl;
    std::unique_ptr<TCurl> FCurl;
    THttpSettings FSettings;
    int FRedirectLimit = 15;
    std::vector<THeader> FHeaders;
};

// True when both URLs name the same scheme, host and port.
bool SameHttpOrigin(const QString &a, const QString &b);
