// The web, ole and dll groups as a script sees them: the HTTP routines
// against a loopback server of the test's own, the automation routines
// that cannot work here, and external declarations.
#include "HostTestSupport.h"
#include "platform/pshost/PSImportGroups.h"
#include "platform/pshost/PSWebGroup.h"
#include "platform/pshost/PascalScriptWrapper.h"

#include "tests/common/LoopbackHttpServer.h"

#include <gtest/gtest.h>

namespace {

// Runs Pascal scripts that call the web, automation and external routines, and compares what they
// print with the expected text. This helper puts a script through a new wrapper and returns its
// output with each line break turned into "|", or a text starting with "error: " when the run
// fails, so one string comparison covers both outcomes. The web tests also look at the other end:
// a loopback server answers through Answer and records each request, and the tests compare method,
// target, content type and body with what the script should have sent.
QString RunScript(const QString &script)
{
    pshost::TPascalScriptWrapper w;
    w.SetScriptText(script);
    if (!w.Execute())
        return QStringLiteral("error: ") + w.ErrorText + w.GetMessages();
    QString out = w.StdOut();
    out.replace(QLatin1String("\r\n"), QLatin1String("|"));
    return out;
}

// A port on 127.0.0.1 where nothing listens.
int ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind lets the system pick a free one.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    // Reads back the port that the system picked. The socket never listens and is closed again, so
    // a connection to that port is refused.
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

// Chooses the reply by request target alone. A target with no branch of its own gets "got N",
// where N is the number of body bytes received, so a script's output can prove how much arrived.
TCannedAnswer Answer(const TRecordedRequest &req)
{
    TCannedAnswer a;
    a.Headers.push_back({"Content-Type", "text/plain; charset=utf-8"});
    if (req.Target == "/missing") {
        a.Status = 404;
        a.Reason = "Not Found";
        a.Body = "no such page";
    } else if (req.Target == "/text") {
        a.Body = "first\r\nsecond \xC3\xA9\r\n";
    } else if (req.Target == "/binary") {
        a.Headers.clear();
        // The length is given because the data holds a zero byte, at which a plain literal would
        // end after "ab".
        a.Body = std::string("ab\0cd", 5);
    } else {
        // Posts: the answer names what came.
        a.Body = "got " + std::to_string(req.Body.size());
    }
    return a;
}

TEST(WebGroup, RoutinesFromScripts)
{
    pshosttest::ResetHost();
    TLoopbackHttpServer server(Answer, false, 10000, 32);
    ASSERT_TRUE(server.Ok());
    const QString base = QString::fromStdString(server.Url(""));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/text").arg(ClosedPort());
    struct {
        // A successful call replaces what a list or memory stream held: ten bytes become the five
        // of /binary, and "payload" becomes the five of "got 7". The string stream is written from
        // its position instead, so "start" stays in front of the answer.
        const char *body;   // %1 is the server, %2 the refused address
        // After a 404 or a refused connection the routine returns False and the caller's data
        // stays as it was. In the /missing list row the double bar comes from the line break in
        // L.Text followed by the one from Writeln.
        const char *out;
        // Both the refused address and the file: address leave the method empty, since neither may
        // reach the server.
        const char *method, *target, *contentType, *requestBody; // the request the server saw (method empty: none)
    } cases[] = {
        {"L.Add('old'); Writeln(BoolToStr(HttpGetText('%1/text', L), True) + ' ' + IntToStr(L.Count) + ' ' + L[1]);",
         "True 2 second \xC3\xA9|", "GET", "/text", "", ""},
        {"M.Write('0123456789', 10);\n"
         "Writeln(BoolToStr(HttpGetBinary('%1/binary', M), True) + ' ' + IntToStr(M.Size) + ' ' + IntToStr(M.Position));",
         "True 5 5|", "GET", "/binary", "", ""},
        {"Writeln(BoolToStr(HttpPostURL('%1/form', 'a=1&b=%C3%A9', S), True) + ' [' + S.DataString + ']');",
         "True [startgot 12]|", "POST", "/form", "application/x-www-form-urlencoded", "a=1&b=%C3%A9"},
        {"M.Write('payload', 7);\n"
         "Writeln(BoolToStr(HttpPostBinary('%1/bin', M), True) + ' ' + IntToStr(M.Size));",
         "True 5|", "POST", "/bin", "application/octet-stream", "payload"},
        {"L.Add('old'); Writeln(BoolToStr(HttpGetText('%1/missing', L), True) + ' ' + L.Text);",
         "False old||", "GET", "/missing", "", ""},
        {"M.Write('keep', 4); Writeln(BoolToStr(HttpPostBinary('%1/missing', M), True) + ' ' + IntToStr(M.Size));",
         "False 4|", "POST", "/missing", "application/octet-stream", "keep"},
        {"Writeln(BoolToStr(HttpGetText('%2', L), True) + ' ' + BoolToStr(HttpGetBinary('%2', M), True) + ' ' +"
         "  BoolToStr(HttpPostURL('%2', 'a', S), True) + ' ' + BoolToStr(HttpPostBinary('%2', M), True) + ' ' +"
         "  BoolToStr(HttpPostFile('%2', 'f', 'a.txt', M, L), True) + ' ' + IntToStr(L.Count) + S.DataString);",
         "False False False False False 0start|", "", "", "", ""},
        {"Writeln(BoolToStr(HttpGetText('file:///etc/passwd', L), True) + ' ' + IntToStr(L.Count));", "False 0|", "", "",
         "", ""},
    };
    // The server's list of requests grows over the whole loop, so this counts the ones already
    // checked.
    size_t seen = 0;
    for (const auto &c : cases) {
        const QString body = QString::fromUtf8(c.body).replace(QLatin1String("%1"), base).replace(QLatin1String("%2"), refused);
        // Moving S to position 5 puts it just behind "start", which is where HttpPostURL then
        // writes the answer.
        const QString script = QStringLiteral("var L: TStringList; M: TMemoryStream; S: TStringStream;\nbegin\n"
                                              "L := TStringList.Create; M := TMemoryStream.Create;\n"
                                              "S := TStringStream.Create('start');\nS.Position := 5;\n")
                               + body + QStringLiteral("\nend.");
        EXPECT_EQ(RunScript(script).toStdString(), c.out) << c.body;
        const std::vector<TRecordedRequest> got = server.Requests();
        if (!*c.method) {
            EXPECT_EQ(got.size(), seen) << c.body;
            continue;
        }
        // Fatal, because the next line indexes the new request; it also catches a routine that
        // sends more than one.
        ASSERT_EQ(got.size(), seen + 1) << c.body;
        const TRecordedRequest &r = got[seen++];
        EXPECT_EQ(r.Method, c.method) << c.body;
        EXPECT_EQ(r.Target, c.target) << c.body;
        EXPECT_EQ(r.Header("Content-Type"), c.contentType) << c.body;
        EXPECT_EQ(r.Body, c.requestBody) << c.body;
    }
}

TEST(WebGroup, PostFileSendsTheStreamAsOnePart)
{
    pshosttest::ResetHost();
    TLoopbackHttpServer server(Answer);
    ASSERT_TRUE(server.Ok());
    // The names are only texts of the part: no file is read, and quotes or
    // line breaks cannot start another header.
    const QString script = QStringLiteral(
        "var L: TStringList; S: TStringStream;\nbegin\n"
        "L := TStringList.Create; S := TStringStream.Create('file data');\n"
        "Writeln(BoolToStr(HttpPostFile('%1/upload', 'up\"load', '/etc/passwd'#13#10'X: y', S, L), True) + ' ' + L[0]);\n"
        "end.").arg(QString::fromStdString(server.Url("")));
    const QString out = RunScript(script);
    const std::vector<TRecordedRequest> got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    // The script prints the size that the server counted, so this ties the reply the script got to
    // the body recorded for the same request.
    EXPECT_EQ(out.toStdString(), "True got " + std::to_string(got[0].Body.size()) + "|");
    const std::string type = got[0].Header("Content-Type");
    const std::string prefix = "multipart/form-data; boundary=";
    ASSERT_EQ(type.compare(0, prefix.size(), prefix), 0) << type;
    // The boundary is chosen at run time, so the expected body is built from the one announced in
    // the header.
    const std::string boundary = type.substr(prefix.size());
    // The double quote becomes %22 and the line break %0D%0A, which keeps "X: y" inside the quoted
    // file name. The closing boundary has two more dashes at its end.
    EXPECT_EQ(got[0].Body, "--" + boundary + "\r\n"
                           "Content-Disposition: form-data; name=\"up%22load\"; filename=\"/etc/passwd%0D%0AX: y\"\r\n"
                           "Content-Type: application/octet-stream\r\n\r\n"
                           "file data\r\n--" + boundary + "--\r\n");
}

TEST(WebGroup, TheBoundaryNeverOccursInTheData)
{
    QByteArray boundary;
    const QByteArray body = pshost::MultipartFileBody(QStringLiteral("f"), QStringLiteral("n"), QByteArray("x"), boundary);
    EXPECT_FALSE(boundary.isEmpty());
    // Data holding the first boundary makes another one.
    QByteArray second;
    // The data is now exactly the first boundary, so using that one again would let the data end
    // the part early.
    pshost::MultipartFileBody(QStringLiteral("f"), QStringLiteral("n"), boundary, second);
    EXPECT_NE(second, boundary);
    EXPECT_TRUE(body.startsWith("--" + boundary + "\r\n"));
}

// Each raising call has its own try block, so the script reaches the next one. OleCheck accepts 0
// silently; -2147467259 is printed as its unsigned 32-bit form, 80004005 in hex. The EOleError
// handler also catches EOleSysError, which shows that the latter descends from it.
TEST(OleGroup, AutomationRaisesACatchableError)
{
    pshosttest::ResetHost();
    EXPECT_EQ(RunScript(QStringLiteral(
                      "var V: Variant; D: IDispatch; G: TGUID;\nbegin\n"
                      "try V := CreateOleObject('Word.Application'); except on E: EOleError do Writeln(E.ClassName + ': ' + E.Message); end;\n"
                      "try D := GetActiveOleObject('Excel.Application'); except on E: Exception do Writeln(E.ClassName); end;\n"
                      "try V := CreateComObject(G); except on E: EOleError do Writeln('com'); end;\n"
                      "OleCheck(0);\n"
                      "try OleCheck(-2147467259); except on E: EOleError do Writeln(E.ClassName + ': ' + E.Message); end;\n"
                      "end."))
                  .toStdString(),
              std::string("EOleError: ") + pshost::OleAutomationUnavailableText
                  + "|EOleError|com|EOleSysError: OLE error 80004005|");
}

// Compiling and running are checked apart, since the declaration must be accepted and only the
// call may fail. The first call is caught and prints the message. The second is not caught, so it
// ends the run, yet the output written before it stays readable.
TEST(DllGroup, ExternalDeclarationsCompileAndRaiseWhenCalled)
{
    pshosttest::ResetHost();
    const QString script = QStringLiteral(
        "function MessageBeep(uType: LongWord): LongBool; external 'MessageBeep@user32.dll stdcall';\n"
        "begin\n"
        "try MessageBeep(0); except on E: Exception do Writeln(E.Message); end;\n"
        "MessageBeep(0);\n"
        "end.");
    pshost::TPascalScriptWrapper w;
    w.SetScriptText(script);
    ASSERT_TRUE(w.Compile(false)) << w.GetMessages().toStdString();
    EXPECT_FALSE(w.Execute());
    EXPECT_EQ(w.StdOut(), QStringLiteral("External routines are not available\r\n"));
    EXPECT_TRUE(w.ErrorText.contains(QLatin1String("External routines are not available"))) << w.ErrorText.toStdString();
}

} // namespace
