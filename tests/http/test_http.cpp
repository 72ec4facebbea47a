// The HTTP client against a loopback server of the test's own.
#include "platform/http/HttpClient.h"

#include "tests/common/LoopbackHttpServer.h"

#include <gtest/gtest.h>

namespace {

// The charset in the Content-Type header tells the client how to decode the body, so a body given
// as UTF-8 bytes can be compared with a QString.
TCannedAnswer Text(const std::string &body, int status = 200, const std::string &reason = "OK")
{
    TCannedAnswer a;
    a.Status = status;
    a.Reason = reason;
    a.Body = body;
    a.Headers.push_back({"Content-Type", "text/plain; charset=utf-8"});
    return a;
}

// The location may be a path, resolved against the server that answers, or a whole address that
// leads to another server.
TCannedAnswer Redirect(int status, const std::string &location)
{
    TCannedAnswer a;
    a.Status = status;
    a.Reason = "Moved";
    a.Headers.push_back({"Location", location});
    return a;
}

QString Q(const std::string &s)
{
    return QString::fromStdString(s);
}

} // namespace

TEST(HttpClient, GetSendsTheFixedAndCustomHeaders)
{
    // C3 A9 is the UTF-8 form of U+00E9, so the check of r.Text below also proves that the answer
    // is decoded and not copied byte by byte.
    TLoopbackHttpServer server([](const TRecordedRequest &) { return Text("h\xC3\xA9llo"); });
    ASSERT_TRUE(server.Ok());
    THttpClient client;
    client.SetHeader("X-Test", "one");
    // Header names are compared without case: this second call replaces the value "one" instead of
    // adding a second header.
    client.SetHeader("x-test", "two");
    // Line breaks are taken out of a value, so the text behind them cannot become a header of its
    // own: the server sees "aInjected: yes" under X-Split.
    client.SetHeader("X-Split", "a\r\nInjected: yes");
    const THttpResponse r = client.Get(Q(server.Url("/path/a?q=1&r=%20")));
    ASSERT_TRUE(r.Ok) << r.Message.toStdString();
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.Text, QStringLiteral("h\u00e9llo"));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const TRecordedRequest &q = requests[0];
    EXPECT_EQ(q.Method, "GET");
    // The query goes out as given; the "%20" is neither decoded nor escaped a second time.
    EXPECT_EQ(q.Target, "/path/a?q=1&r=%20");
    EXPECT_EQ(q.Header("Accept"), "text/html, */*");
    EXPECT_EQ(q.Header("User-Agent"), "Opera/9.80 (Windows NT 5.0; U; cs) Presto/2.2.15 Version/10.00");
    EXPECT_EQ(q.Header("X-Test"), "two");
    EXPECT_EQ(q.Header("X-Split"), "aInjected: yes");
    EXPECT_FALSE(q.HasHeader("Injected"));
    EXPECT_FALSE(q.HasHeader("Authorization"));
}

TEST(HttpClient, FormPostSendsTheFieldsJoined)
{
    TLoopbackHttpServer server([](const TRecordedRequest &) { return Text("done"); });
    ASSERT_TRUE(server.Ok());
    THttpClient client;
    // The fields must be passed already percent-encoded, since the client just joins them with "&"
    // and leaves "%20" as it is.
    const THttpResponse r = client.PostForm(Q(server.Url("/form")), {"a=1", "b=x%20y"});
    ASSERT_TRUE(r.Ok) << r.Message.toStdString();
    const auto q = server.Requests().at(0);
    EXPECT_EQ(q.Method, "POST");
    EXPECT_EQ(q.Body, "a=1&b=x%20y");
    EXPECT_EQ(q.Header("Content-Type"), "application/x-www-form-urlencoded");
    // With "Expect: 100-continue" a client may hold the body back until the server sends an
    // interim answer; the form has to go out without that wait.
    EXPECT_FALSE(q.HasHeader("Expect"));
}

// ProtocolError means that the server did answer, but with a status that counts as a failure. The
// status line then goes to Message and the body to ServerText. Failures without an HTTP answer, as
// in the TLS and time-out tests below, leave ProtocolError false.
TEST(HttpClient, StatusOf400OrMoreIsAnErrorWithTheBodyApart)
{
    TLoopbackHttpServer server([](const TRecordedRequest &) { return Text("key refused", 403, "Forbidden"); });
    ASSERT_TRUE(server.Ok());
    THttpClient client;
    const THttpResponse r = client.Get(Q(server.Url("/t")));
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.ProtocolError);
    EXPECT_EQ(r.Status, 403);
    EXPECT_EQ(r.Message, QStringLiteral("HTTP/1.1 403 Forbidden"));
    EXPECT_EQ(r.ServerText, QStringLiteral("key refused"));
}

// Redirects are followed by the client; the Authorization header stays
// with its origin.
TEST(HttpClient, RedirectsKeepAuthorizationOnlyOnTheSameOrigin)
{
    // This server comes first because the handler of the second one needs its address. The two
    // listen on different ports, which already makes them different origins.
    TLoopbackHttpServer other([](const TRecordedRequest &) { return Text("other"); });
    ASSERT_TRUE(other.Ok());
    const std::string otherUrl = other.Url("/landing");
    // The chain is /start, then /same on this server, then /landing on the other one: two
    // redirects, two requests here and one there. The handler captures otherUrl by reference, so
    // that string has to outlive the server.
    TLoopbackHttpServer server([&](const TRecordedRequest &q) {
        if (q.Target == "/start")
            return Redirect(302, "/same");
        if (q.Target == "/same")
            return Redirect(307, otherUrl);
        return Text("here");
    });
    ASSERT_TRUE(server.Ok());
    THttpClient client;
    client.SetHeader("Authorization", "Bearer secret-token");
    const THttpResponse r = client.Get(Q(server.Url("/start")));
    ASSERT_TRUE(r.Ok) << r.Message.toStdString();
    EXPECT_EQ(r.Text, QStringLiteral("other"));
    EXPECT_EQ(r.Redirects, 2);
    const auto mine = server.Requests();
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].Header("Authorization"), "Bearer secret-token");
    EXPECT_EQ(mine[1].Target, "/same");
    EXPECT_EQ(mine[1].Header("Authorization"), "Bearer secret-token");
    const auto theirs = other.Requests();
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0].Target, "/landing");
    EXPECT_FALSE(theirs[0].HasHeader("Authorization"));
    // Crossing to another origin drops the Authorization header but not the fixed ones; Accept
    // still arrives.
    EXPECT_EQ(theirs[0].Header("Accept"), "text/html, */*");
}

// The limit counts followed redirects, not requests. With limit 1, /a leads to /b, which answers
// "end", and the fetch succeeds. With limit 0 the first 302 already ends it.
TEST(HttpClient, RedirectLimits)
{
    struct TCase
    {
        const char *Name;
        int Limit;
        bool Loop; // every answer redirects
        bool Ok;
    };
    const TCase cases[] = {
        {"limit 0 follows none", 0, false, false},
        {"limit 1 follows one", 1, false, true},
        {"a loop stops at the limit", 15, true, false},
    };
    for (const TCase &c : cases) {
        TLoopbackHttpServer server(
            [&](const TRecordedRequest &q) {
                // In the loop case /b redirects to itself, so nothing but the limit ends the
                // chain.
                if (c.Loop || q.Target == "/a")
                    return Redirect(302, "/b");
                return Text("end");
            },
            false, 5000, 32);
        ASSERT_TRUE(server.Ok());
        THttpClient client;
        client.SetRedirectLimit(c.Limit);
        const THttpResponse r = client.Get(Q(server.Url("/a")));
        EXPECT_EQ(r.Ok, c.Ok) << c.Name;
        if (!c.Ok) {
            // When the limit is used up, the last redirect answer becomes the result, as a
            // protocol error with its own status 302.
            EXPECT_TRUE(r.ProtocolError) << c.Name;
            EXPECT_EQ(r.Status, 302) << c.Name;
            // The first request is not a redirect, hence the one on top: limit 0 gives 1 request,
            // limit 15 gives 16.
            EXPECT_EQ(int(server.Requests().size()), c.Limit + 1) << c.Name;
        }
    }
}

// A 303 answer tells the client to fetch the result with GET, so neither the POST method nor the
// form body may be repeated at the new address.
TEST(HttpClient, SeeOtherAfterPostFetchesWithGet)
{
    TLoopbackHttpServer server([](const TRecordedRequest &q) {
        if (q.Target == "/post")
            return Redirect(303, "/result");
        return Text("got");
    });
    ASSERT_TRUE(server.Ok());
    THttpClient client;
    const THttpResponse r = client.PostForm(Q(server.Url("/post")), {"x=1"});
    ASSERT_TRUE(r.Ok) << r.Message.toStdString();
    const auto q = server.Requests();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[1].Method, "GET");
    EXPECT_TRUE(q[1].Body.empty());
}

// The scheme has to be checked at both ways in: the address passed by the caller and the Location
// of a redirect. A check of the first alone would let a server point the client at a local file.
TEST(HttpClient, OnlyHttpAddressesAreFetched)
{
    TLoopbackHttpServer server([](const TRecordedRequest &) { return Redirect(302, "file:///etc/hostname"); });
    ASSERT_TRUE(server.Ok());
    THttpClient client;
    EXPECT_FALSE(client.Get(QStringLiteral("file:///etc/hostname")).Ok);
    const THttpResponse r = client.Get(Q(server.Url("/")));
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Text.isEmpty());
}

// Cookies belong to the client object and not to its connection, so they outlast Disconnect and go
// away with ClearCookies.
TEST(HttpClient, CookiesAreKeptAcrossRequestsAndDisconnects)
{
    TLoopbackHttpServer server([](const TRecordedRequest &q) {
        TCannedAnswer a = Text("c");
        if (q.Target == "/set")
            a.Headers.push_back({"Set-Cookie", "session=abc; Path=/"});
        return a;
    });
    ASSERT_TRUE(server.Ok());
    THttpClient client;
    ASSERT_TRUE(client.Get(Q(server.Url("/set"))).Ok);
    client.Disconnect();
    ASSERT_TRUE(client.Get(Q(server.Url("/use"))).Ok);
    client.ClearCookies();
    ASSERT_TRUE(client.Get(Q(server.Url("/after"))).Ok);
    const auto q = server.Requests();
    ASSERT_EQ(q.size(), 3u);
    // The cookie comes with the answer to this first request, so the request itself cannot carry
    // it yet.
    EXPECT_FALSE(q[0].HasHeader("Cookie"));
    EXPECT_EQ(q[1].Header("Cookie"), "session=abc");
    EXPECT_FALSE(q[2].HasHeader("Cookie"));
}

TEST(HttpClient, TlsTrustsTheGivenCertificateAndRefusesWithoutIt)
{
    TLoopbackHttpServer server([](const TRecordedRequest &) { return Text("secure"); }, true);
    ASSERT_TRUE(server.Ok());
    {
        // This client has no CAFile, so the handshake fails before any HTTP is spoken: no protocol
        // error, just a message. The block keeps it apart from the second client, which starts
        // fresh.
        THttpClient client;
        const THttpResponse r = client.Get(Q(server.Url("/s")));
        EXPECT_FALSE(r.Ok);
        EXPECT_FALSE(r.ProtocolError);
        EXPECT_FALSE(r.Message.isEmpty());
    }
    THttpClient client;
    client.Settings().CAFile = Q(server.CertFile());
    const THttpResponse r = client.Get(Q(server.Url("/s")));
    ASSERT_TRUE(r.Ok) << r.Message.toStdString();
    EXPECT_EQ(r.Text, QStringLiteral("secure"));
    // Only the trusted client's request reached the server.
    ASSERT_EQ(server.Requests().size(), 1u);
}

TEST(HttpClient, AServerThatNeverAnswersTimesOut)
{
    TLoopbackHttpServer server([](const TRecordedRequest &) {
        TCannedAnswer a;
        a.NeverAnswer = true;
        return a;
    });
    ASSERT_TRUE(server.Ok());
    THttpClient client;
    // The handler never answers, so this limit of 300 ms is what ends the request and keeps the
    // test short.
    client.Settings().TotalTimeoutMs = 300;
    const THttpResponse r = client.Get(Q(server.Url("/slow")));
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.ProtocolError);
    // Status stays 0 because no status line was received.
    EXPECT_EQ(r.Status, 0);
    EXPECT_FALSE(r.Message.isEmpty());
    // The error text must not quote the requested address.
    EXPECT_FALSE(r.Message.contains(QStringLiteral("/slow")));
}

TEST(HttpClient, AnAnswerAboveTheLimitFails)
{
    TLoopbackHttpServer server([](const TRecordedRequest &) { return Text(std::string(5000, 'x')); });
    ASSERT_TRUE(server.Ok());
    THttpClient client;
    // The body of 5000 bytes is over this limit of 1000. The request then fails as a whole; the
    // part read so far is not handed out as Text.
    client.Settings().MaxAnswerSize = 1000;
    const THttpResponse r = client.Get(Q(server.Url("/big")));
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Text.isEmpty());
}

TEST(HttpClient, SameOrigin)
{
    // Scheme and host are compared without case, the path is ignored, and a missing port counts as
    // the scheme's default: 80 for http, 443 for https.
    EXPECT_TRUE(SameHttpOrigin(QStringLiteral("http://a.b/x"), QStringLiteral("HTTP://A.B:80/y")));
    EXPECT_TRUE(SameHttpOrigin(QStringLiteral("https://a.b/x"), QStringLiteral("https://a.b:443/")));
    EXPECT_FALSE(SameHttpOrigin(QStringLiteral("http://a.b/x"), QStringLiteral("https://a.b/x")));
    EXPECT_FALSE(SameHttpOrigin(QStringLiteral("http://a.b/x"), QStringLiteral("http://a.b:81/x")));
    // The whole host has to match; a.b is only the beginning of a.bc.
    EXPECT_FALSE(SameHttpOrigin(QStringLiteral("http://a.b/x"), QStringLiteral("http://a.bc/x")));
}

TEST(HttpClient, TheEnvironmentsProxyIsNotUsedUnlessSet)
{
    TLoopbackHttpServer proxy([](const TRecordedRequest &) { return Text("from proxy"); });
    TLoopbackHttpServer server([](const TRecordedRequest &) { return Text("direct"); });
    ASSERT_TRUE(proxy.Ok() && server.Ok());
    setenv("http_proxy", proxy.Url("/").c_str(), 1);
    THttpClient client;
    const THttpResponse direct = client.Get(Q(server.Url("/x")));
    // The variable is removed before the first check, because a failing ASSERT leaves the test at
    // once and would leave the proxy set for the tests that follow.
    unsetenv("http_proxy");
    ASSERT_TRUE(direct.Ok) << direct.Message.toStdString();
    EXPECT_EQ(direct.Text, QStringLiteral("direct"));
    EXPECT_TRUE(proxy.Requests().empty());

    client.Settings().Proxy = Q(proxy.Url("/"));
    const THttpResponse viaProxy = client.Get(Q(server.Url("/x")));
    ASSERT_TRUE(viaProxy.Ok) << viaProxy.Message.toStdString();
    EXPECT_EQ(viaProxy.Text, QStringLiteral("from proxy"));
    ASSERT_EQ(proxy.Requests().size(), 1u);
    // A plain HTTP request through a proxy names the whole address in its request line, not just
    // the path, so the target equals the full URL of the server that was asked for.
    EXPECT_EQ(proxy.Requests()[0].Target, server.Url("/x"));
}
