// Web service rows of the translation engine against loopback servers of
// the test's own.
#include "importexport/zelTranslate.h"
#include "platform/http/HttpClient.h"
#include "util/HCUtilsEx.h"

#include "tests/common/LoopbackHttpServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QString Q(const std::string &s)
{
    return QString::fromStdString(s);
}

// Builds a plain UTF-8 answer with status 200 unless told otherwise. Redirect handlers take one
// and change its status and headers before returning it.
TCannedAnswer Answer(const std::string &body, int status = 200, const std::string &reason = "OK")
{
    TCannedAnswer a;
    a.Status = status;
    a.Reason = reason;
    a.Body = body;
    a.Headers.push_back({"Content-Type", "text/plain; charset=utf-8"});
    return a;
}

// Holds a list tag, an entity and an escape at once, so the expected text comes out right only if
// each decoding step and the clean-up have run.
const std::string kTranslatedTextAnswer =
    "{\"responseData\": {\"translatedText\":\"Hallo Welt<li>x &amp; y \\u00e9\"}, \"responseDetails\": null}";

// Service hosts, wait settings and the pump are global and are put back after each test, while the
// client, the rows and the temporary folder belong to the fixture. A test starts its servers,
// points the hosts at them, writes a key file if needed, adds rows with AddService and then calls
// Translate. The order matters because ports are known only once a server runs and key files are
// read while a row is loaded.
class TranslateWeb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        FSavedHosts = TranslateHosts();
        FSavedWait = AppSettings.TranslateWebSrvWait;
        FSavedInterval = AppSettings.TranslateWebSrvWaitInterval;
        AppSettings.TranslateWebSrvWait = false;
        // Replaces real sleeping and event handling with entries in PumpLog, so that pauses can be
        // counted without waiting for them.
        SetTranslatePump({[this](int ms) { PumpLog << QStringLiteral("sleep %1").arg(ms); },
                          [this] { PumpLog << QStringLiteral("events"); }});
        Client.Settings().TotalTimeoutMs = 3000;
    }
    void TearDown() override
    {
        // TranslateHosts returns a reference, so this assignment writes the global hosts back.
        TranslateHosts() = FSavedHosts;
        AppSettings.TranslateWebSrvWait = FSavedWait;
        AppSettings.TranslateWebSrvWaitInterval = FSavedInterval;
        // The pump's functions hold a pointer to this fixture and must be gone before it is
        // destroyed.
        SetTranslatePump({});
    }

    // A definition file in the temporary folder, read into a new row.
    TranslationSource &AddService(const QString &caption, const std::string &url)
    {
        const QString file = Dir.filePath(caption + QStringLiteral(".ini"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Quorvel Language Translation]\r\nURL=" + QByteArray::fromStdString(url) + "\r\n");
        f.close();
        Sources.emplace_back();
        // The reference is valid until the vector grows, so a test that holds a row has to finish
        // with it before it adds another.
        TranslationSource &row = Sources.back();
        row.Caption = caption;
        row.SubItems[0] = file;
        // Reads the definition and, if the service needs one, the key file into the row, so
        // WriteApiKeyFile has to run before AddService. The enciphered key lands in SubItems[2]
        // and a secret in SubItems[3].
        LoadTranslationService(file, row);
        return row;
    }
    // With no row given the engine searches Sources in order; a given row is asked directly.
    int Translate(const QString &text, QString &result, TranslationSource *row = nullptr)
    {
        return TranslateText(text, QStringLiteral("en"), QStringLiteral("de"), nullptr, row, Sources, &Client, nullptr,
                             result);
    }

    QTemporaryDir Dir;
    THttpClient Client;
    std::vector<TranslationSource> Sources;
    QStringList PumpLog;

private:
    TTranslateHosts FSavedHosts;
    bool FSavedWait = false;
    int FSavedInterval = 200;
};

} // namespace

TEST_F(TranslateWeb, TheRequestOfADefinitionFile)
{
    TLoopbackHttpServer server([](const TRecordedRequest &) { return Answer(kTranslatedTextAnswer); });
    ASSERT_TRUE(server.Ok());
    // Placeholders match in any letter case, but only the first $SRCLNG$ is replaced; the second
    // reaches the server as it stands.
    AddService(QStringLiteral("Echo"), server.Url("/translate?sl=$SRCLNG$&tl=$tgtlng$&q=$Text$&again=$SRCLNG$"));
    Sources.reserve(4);
    QString result;
    // The text holds a backslash and a t, which travel as a list tag (%3cli%3e) and come back as a
    // real tab. The ampersand is sent as %26, so it cannot start a new parameter.
    EXPECT_EQ(Translate(QStringLiteral("Hello world\\tx & y"), result), 1);
    EXPECT_EQ(result, QStringLiteral("Hallo Welt\tx & y \u00e9"));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const TRecordedRequest &q = requests[0];
    EXPECT_EQ(q.Method, "GET");
    EXPECT_EQ(q.Target, "/translate?sl=en&tl=de&q=Hello+world%3cli%3ex+%26+y&again=$SRCLNG$");
    EXPECT_EQ(q.Header("Accept"), "text/html, */*");
    EXPECT_EQ(q.Header("User-Agent"), "Opera/9.80 (Windows NT 5.0; U; cs) Presto/2.2.15 Version/10.00");
    EXPECT_EQ(q.Header("Host"), server.HostPort());
    EXPECT_FALSE(q.HasHeader("Authorization"));
    EXPECT_FALSE(q.HasHeader("Cookie"));
}

// Both service hosts point at the same server, so the cases differ in path and body alone, and
// these lead to the three answer formats. The sent text contains %s, which is why "% s" in the
// Microsoft answer is repaired.
TEST_F(TranslateWeb, EachAnswerFormat)
{
    struct TCase
    {
        const char *Name;
        const char *Path;
        std::string Body;
        int Code;
        const char *Text;
    };
    const TCase cases[] = {
        {"web translator", "/translate_a/t?q=$TEXT$",
         "{\"sentences\":[{\"trans\":\"Hallo \",\"orig\":\"Hello \"},{\"trans\":\"Welt<br>\",\"orig\":\"world\"}]}", 1,
         "Hallo Welt\r\n"},
        {"web translator without a translation", "/translate_a/t?q=$TEXT$", "{}", 0, ""},
        {"translatedText", "/get?q=$TEXT$", kTranslatedTextAnswer, 1, "Hallo Welt\tx & y \u00e9"},
        {"responseDetails", "/get?q=$TEXT$", "{\"responseData\":null,\"responseDetails\":\"bad pair\"}", -1,
         "bad pair"},
        {"microsoft", "/v2/Http.svc/Translate?text=$TEXT$",
         "<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">Hallo &apos;Welt&apos; % s</string>", 1,
         "Hallo 'Welt'  %s"},
        {"microsoft errors", "/v2/Http.svc/Translate?text=$TEXT$", "<Errors>no</Errors>", -1, "<Errors>no</Errors>"},
    };
    for (const TCase &c : cases) {
        // Each case has a server of its own, so the request count below covers that case alone.
        TLoopbackHttpServer server([&](const TRecordedRequest &) { return Answer(c.Body); });
        ASSERT_TRUE(server.Ok());
        TranslateHosts().GoogleHost = QStringLiteral("127.0.0.1:%1/translate_a").arg(server.Port());
        TranslateHosts().MsApiHost = Q(server.HostPort());
        // Removes the row of the previous case, whose server is already gone and which would be
        // asked first.
        Sources.clear();
        TranslationSource &row = AddService(QStringLiteral("Service"), server.Url(c.Path));
        // A token from before: no token request.
        row.SubItems[4] = QStringLiteral("Bearer known");
        QString result;
        EXPECT_EQ(Translate(QStringLiteral("Hello world %s"), result), c.Code) << c.Name;
        EXPECT_EQ(result, QString::fromUtf8(c.Text)) << c.Name;
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u) << c.Name;
        EXPECT_EQ(requests[0].Header("Authorization"), "Bearer known") << c.Name;
    }
}

// The message is the status line followed by the body, with the line feed turned into a blank and
// the &#xD; entity dropped. Code -1 ends the search, so the second row sends nothing.
TEST_F(TranslateWeb, AnErrorStatusGivesTheServerText)
{
    TLoopbackHttpServer server(
        [](const TRecordedRequest &) { return Answer("Invalid key\nfor this service&#xD;", 403, "Forbidden"); });
    ASSERT_TRUE(server.Ok());
    AddService(QStringLiteral("Svc"), server.Url("/t?q=$TEXT$"));
    // The next row is not asked after an error.
    AddService(QStringLiteral("Next"), server.Url("/next?q=$TEXT$"));
    QString result;
    EXPECT_EQ(Translate(QStringLiteral("x"), result), -1);
    EXPECT_EQ(result, QStringLiteral("HTTP/1.1 403 Forbidden\r\nInvalid key for this service"));
    EXPECT_EQ(server.Requests().size(), 1u);
}

// Code -2 stands for a missing key, and the result is then the row's caption, which tells the
// caller which service needs one.
TEST_F(TranslateWeb, AMissingKeySendsNothing)
{
    TLoopbackHttpServer server([](const TRecordedRequest &) { return Answer(kTranslatedTextAnswer); });
    ASSERT_TRUE(server.Ok());
    AddService(QStringLiteral("Keyed"), server.Url("/t?key=$ApiKey$&q=$TEXT$"));
    QString result;
    EXPECT_EQ(Translate(QStringLiteral("x"), result), -2);
    EXPECT_EQ(result, QStringLiteral("Keyed"));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(TranslateWeb, KeyFilesArePrivateAndKeysNeverShown)
{
    // The server repeats the ten characters after "key=", the exact length of the test key, so its
    // answer contains the whole key and the result must show asterisks in its place.
    TLoopbackHttpServer server([](const TRecordedRequest &q) {
        return Answer("key " + q.Target.substr(q.Target.find("key=") + 4, 10) + " refused", 403, "Forbidden");
    });
    ASSERT_TRUE(server.Ok());
    const QString definition = Dir.filePath(QStringLiteral("Keyed.ini"));
    const QString keyFile = ApiKeyFileName(definition, QStringLiteral("Keyed"));
    // An older key file readable by everyone is replaced by a private one.
    {
        QFile f(keyFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        ASSERT_EQ(chmod(keyFile.toLocal8Bit().constData(), 0644), 0);
    }
    QString error;
    ASSERT_TRUE(WriteApiKeyFile(definition, QStringLiteral("Keyed"), QStringLiteral("k3y-SECRET"), QString(), &error))
        << error.toStdString();
    struct stat st;
    ASSERT_EQ(stat(keyFile.toLocal8Bit().constData(), &st), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also carries. 0600
    // means that the owner alone can read and write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile f(keyFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray stored = f.readAll();
    EXPECT_FALSE(stored.contains("k3y-SECRET"));
    EXPECT_EQ(DecryptWithDefaultKey(stored), QByteArray("k3y-SECRET"));
    // A caption cannot lead out of the folder.
    EXPECT_FALSE(WriteApiKeyFile(definition, QStringLiteral("../x"), QStringLiteral("k"), QString(), &error));

    TranslationSource &row = AddService(QStringLiteral("Keyed"), server.Url("/t?key=$APIKEY$&q=$TEXT$"));
    // The row keeps the key as it is stored in the file, enciphered; it is deciphered when the
    // request is built, as the target below shows.
    EXPECT_EQ(row.SubItems[2].toLatin1(), stored);
    QString result;
    EXPECT_EQ(Translate(QStringLiteral("x"), result), -1);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Target, "/t?key=k3y-SECRET&q=x");
    EXPECT_EQ(result, QStringLiteral("HTTP/1.1 403 Forbidden\r\nkey *** refused"));
}

// The id and the secret are enciphered separately and land in two fields of the row. Nothing is
// sent here, so the hosts need not exist.
TEST_F(TranslateWeb, OAuthKeyFileHoldsIdAndSecret)
{
    TranslateHosts().MsApiHost = QStringLiteral("api.example.invalid");
    const QString definition = Dir.filePath(QStringLiteral("MS.ini"));
    ASSERT_TRUE(WriteApiKeyFile(definition, QStringLiteral("MS"), QStringLiteral("my id"), QStringLiteral("s&cret")));
    TranslationSource &row = AddService(QStringLiteral("MS"), "http://api.example.invalid/v2/Http.svc/Translate");
    EXPECT_EQ(DecryptWithDefaultKey(row.SubItems[2].toLatin1()), QByteArray("my id"));
    EXPECT_EQ(DecryptWithDefaultKey(row.SubItems[3].toLatin1()), QByteArray("s&cret"));
    // A service needing no key reads no key file.
    ASSERT_TRUE(WriteApiKeyFile(definition, QStringLiteral("Plain"), QStringLiteral("k"), QString()));
    // A key file for this caption exists, but the URL has no key placeholder and the host is not
    // the Microsoft one, so the field stays empty.
    TranslationSource &plain = AddService(QStringLiteral("Plain"), "http://example.invalid/t?q=$TEXT$");
    EXPECT_TRUE(plain.SubItems[2].isEmpty());
}

// The token is fetched once, kept across requests, and fetched again once
// when a request with it fails.
TEST_F(TranslateWeb, AccessTokenFetchedOnceAndRenewedAfterAFailure)
{
    std::atomic<int> tokens{0};
    TLoopbackHttpServer tokenServer(
        [&](const TRecordedRequest &) {
            const int n = ++tokens;
            return Answer("{\"token_type\":\"t\",\"access_token\":\"tok" + std::to_string(n) + "\",\"expires_in\":\"600\"}");
        },
        true);
    ASSERT_TRUE(tokenServer.Ok());
    std::atomic<bool> expired{false};
    // Refuses only the first token, and only once the flag is set. The third translation is thus
    // sent twice, first with tok1 and then with tok2, which makes four requests for three calls
    // and two token requests in all.
    TLoopbackHttpServer server([&](const TRecordedRequest &q) {
        if (expired && q.Header("Authorization") == "Bearer tok1")
            return Answer("expired", 401, "Unauthorized");
        return Answer("<string xmlns=\"x\">Hallo</string>");
    });
    ASSERT_TRUE(server.Ok());
    TranslateHosts().MsApiHost = Q(server.HostPort());
    TranslateHosts().MsTokenHost = Q(tokenServer.HostPort());
    // The token server has a certificate of its own, which the client must be told to accept
    // before the token request can succeed.
    Client.Settings().CAFile = Q(tokenServer.CertFile());
    const QString definition = Dir.filePath(QStringLiteral("MS.ini"));
    ASSERT_TRUE(WriteApiKeyFile(definition, QStringLiteral("MS"), QStringLiteral("my id"), QStringLiteral("s&cret")));
    TranslationSource &row = AddService(QStringLiteral("MS"), server.Url("/v2/Http.svc/Translate?text=$TEXT$&from=$SRCLNG$"));

    QString result;
    EXPECT_EQ(Translate(QStringLiteral("hello"), result), 1);
    // "Hallo" keeps its capital although "hello" was sent: the first letter rule is not applied to
    // this answer format.
    EXPECT_EQ(result, QStringLiteral("Hallo"));
    EXPECT_EQ(row.SubItems[4], QStringLiteral("Bearer tok1"));
    EXPECT_EQ(Translate(QStringLiteral("Hello"), result), 1);
    expired = true;
    EXPECT_EQ(Translate(QStringLiteral("Hello"), result), 1);
    EXPECT_EQ(result, QStringLiteral("Hallo"));
    EXPECT_EQ(row.SubItems[4], QStringLiteral("Bearer tok2"));

    const auto posts = tokenServer.Requests();
    ASSERT_EQ(posts.size(), 2u);
    for (const TRecordedRequest &p : posts) {
        EXPECT_EQ(p.Method, "POST");
        EXPECT_EQ(p.Target, "/v2/OAuth2-13");
        // The id and the secret are URL encoded, so the ampersand in the secret becomes %26 and
        // does not split the form into another field.
        EXPECT_EQ(p.Body, "client_id=my+id&client_secret=s%26cret&scope=http://api.microsofttranslator.com"
                          "&grant_type=client_credentials");
        EXPECT_EQ(p.Header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_FALSE(p.HasHeader("Authorization"));
    }
    const auto gets = server.Requests();
    ASSERT_EQ(gets.size(), 4u);
    const char *expected[] = {"Bearer tok1", "Bearer tok1", "Bearer tok1", "Bearer tok2"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(gets[i].Header("Authorization"), expected[i]) << i;
        // Only the first call sent the word in lower case. The last two entries have the same
        // target, because the refused request is repeated unchanged apart from its token.
        EXPECT_EQ(gets[i].Target, "/v2/Http.svc/Translate?text=" + std::string(i ? "Hello" : "hello") + "&from=en");
    }
}

// A failed request gets one new token and one repeat. The second refusal is reported as -1 with
// the server's text, so a service that keeps refusing cannot cause an endless loop.
TEST_F(TranslateWeb, ARenewedTokenThatFailsAgainIsAnError)
{
    std::atomic<int> tokens{0};
    TLoopbackHttpServer tokenServer(
        [&](const TRecordedRequest &) {
            // The member in front is needed, since ParseAccessToken does not find a token that
            // comes first in the object.
            return Answer("{\"t\":\"t\",\"access_token\":\"tok" + std::to_string(++tokens) + "\"}");
        },
        true);
    TLoopbackHttpServer server([](const TRecordedRequest &) { return Answer("nope", 401, "Unauthorized"); });
    ASSERT_TRUE(tokenServer.Ok() && server.Ok());
    TranslateHosts().MsApiHost = Q(server.HostPort());
    TranslateHosts().MsTokenHost = Q(tokenServer.HostPort());
    Client.Settings().CAFile = Q(tokenServer.CertFile());
    TranslationSource &row = AddService(QStringLiteral("MS"), server.Url("/v2/Http.svc/Translate?text=$TEXT$"));
    // Stands for a token kept from earlier, so the first request goes out without asking the token
    // server.
    row.SubItems[4] = QStringLiteral("Bearer tok0");
    QString result;
    EXPECT_EQ(Translate(QStringLiteral("x"), result), -1);
    EXPECT_EQ(result, QStringLiteral("HTTP/1.1 401 Unauthorized\r\nnope"));
    EXPECT_EQ(tokenServer.Requests().size(), 1u);
    const auto gets = server.Requests();
    ASSERT_EQ(gets.size(), 2u);
    EXPECT_EQ(gets[0].Header("Authorization"), "Bearer tok0");
    EXPECT_EQ(gets[1].Header("Authorization"), "Bearer tok1");
}

TEST_F(TranslateWeb, AKeyThatCannotBeDecipheredSendsNothing)
{
    TLoopbackHttpServer server([](const TRecordedRequest &) { return Answer(kTranslatedTextAnswer); });
    ASSERT_TRUE(server.Ok());
    TranslationSource &row = AddService(QStringLiteral("Keyed"), server.Url("/t?key=$APIKEY$&q=$TEXT$"));
    // Overwrites what loading left in the row, so deciphering fails while the request is being
    // built. The call then gives 0 with a message, unlike the -2 for a missing key, and the server
    // sees nothing.
    row.SubItems[2] = QStringLiteral("not Base64!");
    QString result;
    EXPECT_EQ(Translate(QStringLiteral("x"), result), 0);
    EXPECT_FALSE(result.isEmpty());
    EXPECT_TRUE(server.Requests().empty());
}

// Status 307 asks a client to repeat the POST with its body at the new place, which would hand the
// id and secret to another server. The token request stops at the redirect instead, and the
// translation goes on without an Authorization header.
TEST_F(TranslateWeb, TheTokenRequestFollowsNoRedirect)
{
    TLoopbackHttpServer elsewhere([](const TRecordedRequest &) { return Answer("{\"t\":1,\"access_token\":\"stolen\"}"); },
                                  true);
    ASSERT_TRUE(elsewhere.Ok());
    // The handler captures this string by reference, so it is declared before the token server and
    // outlives it.
    const std::string target = elsewhere.Url("/v2/OAuth2-13");
    TLoopbackHttpServer tokenServer(
        [&](const TRecordedRequest &) {
            TCannedAnswer a = Answer("");
            a.Status = 307;
            a.Reason = "Temporary Redirect";
            a.Headers.push_back({"Location", target});
            return a;
        },
        true);
    TLoopbackHttpServer server([](const TRecordedRequest &) { return Answer("<string x=\"\">Hallo</string>"); });
    ASSERT_TRUE(tokenServer.Ok() && server.Ok());
    TranslateHosts().MsApiHost = Q(server.HostPort());
    TranslateHosts().MsTokenHost = Q(tokenServer.HostPort());
    Client.Settings().CAFile = Q(tokenServer.CertFile());
    TranslationSource &row = AddService(QStringLiteral("MS"), server.Url("/v2/Http.svc/Translate?text=$TEXT$"));
    QString result;
    EXPECT_EQ(Translate(QStringLiteral("Hello"), result), 1);
    EXPECT_EQ(result, QStringLiteral("Hallo"));
    EXPECT_TRUE(row.SubItems[4].isEmpty());
    EXPECT_EQ(tokenServer.Requests().size(), 1u);
    EXPECT_TRUE(elsewhere.Requests().empty());
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_FALSE(server.Requests()[0].HasHeader("Authorization"));
    // Later requests follow redirects again.
    EXPECT_EQ(Client.RedirectLimit(), 15);
}

// When the token server answers with an error, the translation request is not sent and the next
// row is not asked. The code is 0, and the result is the server's text without a status line, its
// line feed turned into a blank.
TEST_F(TranslateWeb, ARefusedTokenEndsTheSearchWithTheServerText)
{
    TLoopbackHttpServer tokenServer([](const TRecordedRequest &) { return Answer("{\"error\":\"invalid_client\"}\n", 400, "Bad Request"); },
                                    true);
    ASSERT_TRUE(tokenServer.Ok());
    TLoopbackHttpServer server([](const TRecordedRequest &) { return Answer("<string x=\"\">Hallo</string>"); });
    ASSERT_TRUE(server.Ok());
    TranslateHosts().MsApiHost = Q(server.HostPort());
    TranslateHosts().MsTokenHost = Q(tokenServer.HostPort());
    Client.Settings().CAFile = Q(tokenServer.CertFile());
    const QString definition = Dir.filePath(QStringLiteral("MS.ini"));
    ASSERT_TRUE(WriteApiKeyFile(definition, QStringLiteral("MS"), QStringLiteral("id"), QStringLiteral("secret")));
    AddService(QStringLiteral("MS"), server.Url("/v2/Http.svc/Translate?text=$TEXT$"));
    AddService(QStringLiteral("Other"), server.Url("/other?text=$TEXT$"));
    QString result;
    EXPECT_EQ(Translate(QStringLiteral("x"), result), 0);
    EXPECT_EQ(result, QStringLiteral("{\"error\":\"invalid_client\"} "));
    EXPECT_EQ(tokenServer.Requests().size(), 1u);
    EXPECT_TRUE(server.Requests().empty());
}

// Another port on the same machine already counts as another host: the redirect is followed and
// its answer used, but the header goes only to the first server.
TEST_F(TranslateWeb, ARedirectToAnotherHostCarriesNoAuthorization)
{
    TLoopbackHttpServer other([](const TRecordedRequest &) { return Answer("<string x=\"\">Weiter</string>"); });
    ASSERT_TRUE(other.Ok());
    const std::string target = other.Url("/v2/Http.svc/Translate?text=x");
    TLoopbackHttpServer server([&](const TRecordedRequest &) {
        TCannedAnswer a = Answer("");
        a.Status = 302;
        a.Reason = "Found";
        a.Headers.push_back({"Location", target});
        return a;
    });
    ASSERT_TRUE(server.Ok());
    TranslateHosts().MsApiHost = Q(server.HostPort());
    TranslationSource &row = AddService(QStringLiteral("MS"), server.Url("/v2/Http.svc/Translate?text=$TEXT$"));
    row.SubItems[4] = QStringLiteral("Bearer secret-token");
    QString result;
    EXPECT_EQ(Translate(QStringLiteral("Go on"), result), 1);
    EXPECT_EQ(result, QStringLiteral("Weiter"));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("Authorization"), "Bearer secret-token");
    ASSERT_EQ(other.Requests().size(), 1u);
    EXPECT_FALSE(other.Requests()[0].HasHeader("Authorization"));
}

TEST_F(TranslateWeb, AServerThatNeverAnswersFailsAfterTheTimeOut)
{
    TLoopbackHttpServer server([](const TRecordedRequest &) {
        TCannedAnswer a;
        a.NeverAnswer = true;
        return a;
    });
    ASSERT_TRUE(server.Ok());
    const QString definition = Dir.filePath(QStringLiteral("Slow.ini"));
    ASSERT_TRUE(WriteApiKeyFile(definition, QStringLiteral("Slow"), QStringLiteral("k3y-SECRET"), QString()));
    AddService(QStringLiteral("Slow"), server.Url("/t?key=$APIKEY$&q=$TEXT$"));
    // A short limit keeps the test quick; the fixture's three seconds would give the same outcome
    // later.
    Client.Settings().TotalTimeoutMs = 300;
    QString result;
    EXPECT_EQ(Translate(QStringLiteral("x"), result), -1);
    EXPECT_FALSE(result.isEmpty());
    // Looks for the start of the key only, so a message that shows just a part of it fails as
    // well.
    EXPECT_FALSE(result.contains(QStringLiteral("k3y")));
    // A time out is final: the request is not sent a second time.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(TranslateWeb, ThePauseBeforeARequest)
{
    struct TCase
    {
        bool Wait;
        int Interval;
        int Pauses;
    };
    // One pause of 100 ms is made for each of the steps 0, 100, 200 and so on up to the interval.
    // So 200 gives three, 0 and 99 give one, and -150 gives none.
    const TCase cases[] = {{true, 200, 3}, {true, 0, 1}, {true, 99, 1}, {false, 200, 0}, {true, -150, 0}};
    TLoopbackHttpServer server([](const TRecordedRequest &) { return Answer(kTranslatedTextAnswer); }, false, 5000, 16);
    ASSERT_TRUE(server.Ok());
    AddService(QStringLiteral("Svc"), server.Url("/t?q=$TEXT$"));
    for (const TCase &c : cases) {
        AppSettings.TranslateWebSrvWait = c.Wait;
        AppSettings.TranslateWebSrvWaitInterval = c.Interval;
        // The log is emptied for each case, since the same server, row and pump serve them all.
        PumpLog.clear();
        QString result;
        EXPECT_EQ(Translate(QStringLiteral("x"), result), 1);
        QStringList expected;
        // Each sleep is followed by one round of event handling, so both entries are expected in
        // pairs and in this order.
        for (int i = 0; i < c.Pauses; ++i)
            expected << QStringLiteral("sleep 100") << QStringLiteral("events");
        EXPECT_EQ(PumpLog, expected) << c.Interval;
    }
}
