/*
 * Gives scripts a group of HTTP functions that download, post data and upload files. Each function
 * takes its list or stream argument first, sends one request through Request, and stores the
 * answer only on success; its Boolean result tells whether the status was 2xx. Bad list or stream
 * arguments and stream errors are raised as script exceptions instead of giving False. One table
 * holds both the declarations and the code, so WebDeclarations and RegisterWebGroup work from the
 * same entries.
 */
#include "platform/pshost/PSWebGroup.h"

#include "platform/forms/ScriptBinding.h"
#include "platform/forms/Streams.h"
#include "platform/http/HttpClient.h"
#include "platform/pascalscript/PSEngine.h"
#include "platform/pascalscript/PascalScript.h"
#include "platform/pshost/PSHostLib.h"
#include "platform/pshost/PSImportGroups.h"
#include "platform/pshost/PascalScriptWrapper.h"
#include "util/StringList.h"

#include <QRandomGenerator>

using pscript::TPSCallArgs;
using pscript::TPSValue;

namespace pshost {

namespace {

// Scripts download files too: more room than the client's default.
constexpr qint64 kMaxAnswerSize = 256LL * 1024 * 1024;

// Raised when an argument holds no list or stream, so that the script sees an exception it can
// handle rather than the host following a null pointer.
[[noreturn]] void AccessViolation()
{
    throw pscript::EPSError(QStringLiteral("EAccessViolation"), QStringLiteral("Access violation"));
}

::TStringList &ListArg(TPSCallArgs &a, int i)
{
    ::TStringList *l = pscript::stringListOf(a[i]);
    if (!l)
        AccessViolation();
    return *l;
}

forms::TStream &StreamArg(TPSCallArgs &a, int i)
{
    // The script value is unwrapped through the calling wrapper's binding; the dynamic_cast gives
    // null both for no object and for an object that is not a stream.
    auto *s = dynamic_cast<forms::TStream *>(Caller(a).Binding().Unwrap(a[i]));
    if (!s)
        AccessViolation();
    return *s;
}

// Stream errors reach the script as its exceptions.
template <class F>
void Guard(F f)
{
    // Only EStreamError is translated, keeping its class name and message; other exceptions pass
    // through unchanged.
    try {
        f();
    } catch (const forms::EStreamError &e) {
        throw pscript::EPSError(QString::fromLatin1(e.ClassName), e.Message);
    }
}

QByteArray WholeStream(forms::TStream &s)
{
    QByteArray bytes;
    Guard([&] {
        // The whole stream is sent wherever the script left its position, and that position is not
        // restored afterwards.
        s.SetPosition(0);
        bytes = s.ReadAll();
    });
    return bytes;
}

// A request made with a client of its own (no cookies kept between calls);
// true for a 2xx answer.
bool Request(const QString &url, const QByteArray *body, const QByteArray &contentType, THttpResponse &r)
{
    THttpClient client;
    client.Settings().MaxAnswerSize = kMaxAnswerSize;
    // The pointer, not the size, chooses the method: an empty body is still posted, and only a
    // null one makes a GET.
    r = body ? client.Post(url, *body, contentType) : client.Get(url);
    return r.Ok && r.Status >= 200 && r.Status < 300;
}

QByteArray QuotedPart(const QString &s)
{
    QByteArray b = s.toUtf8();
    // A quote or line break in a name would end the quoted value or the header line early, so a"b
    // is sent as a%22b.
    b.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return b;
}

const std::vector<TGroupDecl> &WebDecls()
{
    static const std::vector<TGroupDecl> list = {
        {"function HttpGetText(const URL: string; const Response: TStrings): Boolean;",
         [](TPSCallArgs &a) {
             ::TStringList &response = ListArg(a, 1);
             THttpResponse r;
             const bool ok = Request(a.Str(0), nullptr, {}, r);
             if (ok)
                 response.SetText(r.Text);
             a.SetResult(TPSValue::Bool(ok));
         }},
        {"function HttpGetBinary(const URL: string; const Response: TStream): Boolean;",
         [](TPSCallArgs &a) {
             forms::TStream &response = StreamArg(a, 1);
             THttpResponse r;
             const bool ok = Request(a.Str(0), nullptr, {}, r);
             // The answer replaces the stream's bytes; the position ends after it.
             if (ok)
                 Guard([&] {
                     response.SetPosition(0);
                     response.WriteBuffer(r.Body.constData(), r.Body.size());
                     // Cuts off what remains of longer old contents: a 4-byte answer written over
                     // a 10-byte stream leaves 4 bytes.
                     response.SetSize(r.Body.size());
                 });
             a.SetResult(TPSValue::Bool(ok));
         }},
        {"function HttpPostBinary(const URL: string; const Data: TStream): Boolean;",
         [](TPSCallArgs &a) {
             forms::TStream &data = StreamArg(a, 1);
             // The body is a separate copy, so the stream can be emptied and refilled with the
             // answer below.
             const QByteArray body = WholeStream(data);
             THttpResponse r;
             const bool ok = Request(a.Str(0), &body, "application/octet-stream", r);
             // The answer replaces what was sent; a failed request leaves it.
             if (ok)
                 Guard([&] {
                     data.SetSize(0);
                     data.SetPosition(0);
                     data.WriteBuffer(r.Body.constData(), r.Body.size());
                 });
             a.SetResult(TPSValue::Bool(ok));
         }},
        {"function HttpPostURL(const URL, URLData: string; const Data: TStream): Boolean;",
         [](TPSCallArgs &a) {
             forms::TStream &data = StreamArg(a, 2);
             const QByteArray body = a.Str(1).toUtf8();
             THttpResponse r;
             const bool ok = Request(a.Str(0), &body, "application/x-www-form-urlencoded", r);
             // The answer is written at the stream's position.
             if (ok)
                 Guard([&] { data.WriteBuffer(r.Body.constData(), r.Body.size()); });
             a.SetResult(TPSValue::Bool(ok));
         }},
        {"function HttpPostFile(const URL, FieldName, FileName: string; const Data: TStream; const ResultData: TStrings): Boolean;",
         [](TPSCallArgs &a) {
             forms::TStream &data = StreamArg(a, 3);
             ::TStringList &result = ListArg(a, 4);
             QByteArray boundary;
             // MultipartFileBody also fills boundary, so it has to run before the content type in
             // the next request is put together.
             const QByteArray body = MultipartFileBody(a.Str(1), a.Str(2), WholeStream(data), boundary);
             THttpResponse r;
             const bool ok = Request(a.Str(0), &body, "multipart/form-data; boundary=" + boundary, r);
             if (ok)
                 result.SetText(r.Text);
             a.SetResult(TPSValue::Bool(ok));
         }},
    };
    return list;
}

} // namespace

QByteArray MultipartFileBody(const QString &fieldName, const QString &fileName, const QByteArray &data,
                             QByteArray &boundary)
{
    do {
        // The random number is padded to 16 hex digits, so 255 gives fourteen zeros and "ff"
        // before the suffix. A boundary that occurs in the data would end the part early, hence a
        // new one is drawn until it does not.
        boundary = QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0')
                   + "_zel_boundary";
    } while (data.contains(boundary));
    // The blank line ends the part's headers, and the line break before the closing boundary
    // belongs to the delimiter, not to the file's data.
    return "--" + boundary + "\r\n" + "Content-Disposition: form-data; name=\"" + QuotedPart(fieldName)
           + "\"; filename=\"" + QuotedPart(fileName) + "\"\r\n" + "Content-Type: application/octet-stream\r\n\r\n"
           + data + "\r\n--" + boundary + "--\r\n";
}

const QStringList &WebDeclarations()
{
    static const QStringList list = GroupDeclarations(WebDecls());
    return list;
}

void RegisterWebGroup(pscript::TPSScript &engine)
{
    RegisterGroup(engine, WebDecls());
}

} // namespace pshost
