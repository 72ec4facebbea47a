/*
 * Answers a test's HTTP requests from a background thread. The constructor does the set-up and
 * starts the thread last, so the port, URL and certificate path are settled before Run reads
 * anything. Run takes one connection at a time, and Serve takes it through ReadRequest, the
 * recorded list and the handler, which therefore runs on the server's thread. The list is shared
 * with the test's thread under FMutex. Check Ok first: a set-up that stops early leaves the port
 * at 0 and no thread running.
 */
#pragma once
// An HTTP server of the test's own, on 127.0.0.1 only: a thread that
// accepts a bounded number of connections until a deadline, reads one
// request per connection, records it (method, path, headers, body) and
// answers it from the test's handler, then closes the connection. The TLS
// variant serves a self-signed certificate made at start-up (for
// 127.0.0.1), whose PEM file the client can be told to trust.
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Headers stay a list of pairs, so their order and any repeats survive as sent.
struct TRecordedRequest
{
    std::string Method;
    std::string Target; // path and query as sent
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;

    // Names compare without regard to case. Use this to tell a missing header from an empty one,
    // since Header returns an empty string for both.
    bool HasHeader(const std::string &name) const
    {
        for (const auto &h : Headers)
            if (strcasecmp(h.first.c_str(), name.c_str()) == 0)
                return true;
        return false;
    }
    // The first match wins when a name is repeated.
    std::string Header(const std::string &name) const
    {
        for (const auto &h : Headers)
            if (strcasecmp(h.first.c_str(), name.c_str()) == 0)
                return h.second;
        return {};
    }
};

// Serve adds Content-Length and Connection itself; a handler that puts them in Headers sends them
// twice.
struct TCannedAnswer
{
    int Status = 200;
    std::string Reason = "OK";
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;
    bool NeverAnswer = false; // read the request, then keep silent
};

class TLoopbackHttpServer
{
public:
    using THandler = std::function<TCannedAnswer(const TRecordedRequest &)>;

    // The deadline runs from construction and covers the whole life of the server, not one
    // connection. TLS set-up counts against it too.
    explicit TLoopbackHttpServer(THandler handler, bool tls = false, int deadlineMs = 5000,
                                 int maxConnections = 16)
        : FHandler(std::move(handler)), FMaxConnections(maxConnections)
    {
        FDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
        if (tls && !SetUpTls())
            return;
        FListen = socket(AF_INET, SOCK_STREAM, 0);
        if (FListen < 0)
            return;
        const int one = 1;
        setsockopt(FListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one, so tests running side by side do not collide;
        // getsockname below reads back which it was.
        a.sin_port = 0;
        if (bind(FListen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(FListen, 8) != 0)
            return;
        socklen_t len = sizeof a;
        getsockname(FListen, reinterpret_cast<sockaddr *>(&a), &len);
        FPort = ntohs(a.sin_port);
        // Started after the socket, context and port are written, because the thread reads them
        // without a lock.
        FThread = std::thread([this] { Run(); });
    }

    ~TLoopbackHttpServer()
    {
        // The thread must be joined before the socket and the TLS context go, since Run uses both.
        // It sees the flag after at most one poll or socket time-out, but a handler still running
        // has to return first.
        FStop = true;
        if (FThread.joinable())
            FThread.join();
        if (FListen >= 0)
            close(FListen);
        if (FCtx)
            SSL_CTX_free(FCtx);
        // rmdir removes an empty folder only, so the file goes first.
        if (!FCertFile.empty()) {
            std::remove(FCertFile.c_str());
            rmdir(FCertDir.c_str());
        }
    }

    bool Ok() const { return FPort != 0; }
    int Port() const { return FPort; }
    // "http://127.0.0.1:port" (or https) followed by path.
    std::string Url(const std::string &path = "/") const
    {
        return std::string(FCtx ? "https" : "http") + "://127.0.0.1:" + std::to_string(FPort) + path;
    }
    std::string HostPort() const { return "127.0.0.1:" + std::to_string(FPort); }
    // The PEM file of the certificate (TLS variant).
    const std::string &CertFile() const { return FCertFile; }

    std::vector<TRecordedRequest> Requests() const
    {
        // The lock and the copy let a test look at the requests while the server is still running.
        std::lock_guard<std::mutex> lock(FMutex);
        return FRequests;
    }
    void Stop() { FStop = true; }

private:
    // Asked by the accept, handshake and read loops, which is why their waits are kept short.
    bool Expired() const { return FStop || std::chrono::steady_clock::now() >= FDeadline; }

    bool SetUpTls()
    {
        EVP_PKEY *key = EVP_EC_gen("P-256");
        X509 *cert = X509_new();
        if (!key || !cert)
            return false;
        // The field counts from zero: 2 means X.509 version 3, which extensions require.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago until a day ahead, so a slightly slow clock does not find it not
        // yet valid.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_set_pubkey(cert, key);
        X509_NAME *name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"),
                                   -1, -1, 0);
        // Issuer and subject are the same name, as a self-signed certificate needs.
        X509_set_issuer_name(cert, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
        // Clients that connect by address check the IP entry of the alternative names. The CA and
        // keyCertSign entries let the certificate serve as its own trust anchor. The "hash"
        // identifier is computed from the public key, so the key must be set before this.
        const std::pair<int, const char *> extensions[] = {
            {NID_subject_alt_name, "IP:127.0.0.1"},
            {NID_basic_constraints, "critical,CA:TRUE"},
            {NID_key_usage, "critical,digitalSignature,keyCertSign"},
            {NID_subject_key_identifier, "hash"},
        };
        for (const auto &[nid, value] : extensions) {
            X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
            if (!ext)
                return false;
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers every field set above.
        if (!X509_sign(cert, key, EVP_sha256()))
            return false;

        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char dir[] = "/tmp/zel_tls_XXXXXX";
        if (!mkdtemp(dir))
            return false;
        FCertDir = dir;
        FCertFile = FCertDir + "/server.pem";
        FILE *f = std::fopen(FCertFile.c_str(), "w");
        if (!f)
            return false;
        PEM_write_X509(f, cert);
        std::fclose(f);

        FCtx = SSL_CTX_new(TLS_server_method());
        const bool ok = FCtx && SSL_CTX_use_certificate(FCtx, cert) == 1 && SSL_CTX_use_PrivateKey(FCtx, key) == 1;
        // The context holds its own references to the certificate and key, so the local ones can
        // be released.
        X509_free(cert);
        EVP_PKEY_free(key);
        return ok;
    }

    // One accepted connection, plain or TLS. It owns nothing: Run frees the session and closes the
    // descriptor.
    struct TConn
    {
        int Fd = -1;
        SSL *Ssl = nullptr;
        int Read(char *buf, int n)
        {
            return Ssl ? SSL_read(Ssl, buf, n) : int(::read(Fd, buf, size_t(n)));
        }
        bool Write(const std::string &s)
        {
            size_t done = 0;
            // A write may take part of the data: after 4 of 10 bytes the next starts at offset 4
            // with 6 left. A send time-out counts as failure.
            while (done < s.size()) {
                const int w = Ssl ? SSL_write(Ssl, s.data() + done, int(s.size() - done))
                                  : int(::write(Fd, s.data() + done, s.size() - done));
                if (w <= 0)
                    return false;
                done += size_t(w);
            }
            return true;
        }
    };

    void Run()
    {
        int served = 0;
        while (!Expired() && served < FMaxConnections) {
            pollfd p{FListen, POLLIN, 0};
            // Waiting 20 ms at a time, instead of blocking in accept, lets the loop notice Stop
            // and the deadline.
            if (poll(&p, 1, 20) <= 0)
                continue;
            const int fd = accept(FListen, nullptr, nullptr);
            if (fd < 0)
                continue;
            // Counted before the handshake, so a connection that fails later still uses up one of
            // the allowed number.
            ++served;
            // 200000 microseconds, that is 200 ms: a silent client makes the read return, and the
            // loops can ask Expired again.
            timeval tv{0, 200000};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
            TConn c;
            c.Fd = fd;
            bool ready = true;
            if (FCtx) {
                c.Ssl = SSL_new(FCtx);
                SSL_set_fd(c.Ssl, fd);
                // The receive time-out only paces the wait for the
                // deadline: a slow client gets the whole of it.
                for (;;) {
                    const int rc = SSL_accept(c.Ssl);
                    if (rc == 1)
                        break;
                    const int e = SSL_get_error(c.Ssl, rc);
                    // A time-out shows up as a wish to read or write, or as EAGAIN, and is tried
                    // again; other errors and the deadline end the handshake.
                    if (Expired() || (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE &&
                                      !(e == SSL_ERROR_SYSCALL && errno == EAGAIN))) {
                        ready = false;
                        break;
                    }
                }
            }
            if (ready)
                Serve(c);
            if (c.Ssl) {
                // The closing notice needs the session and the open socket, so it goes first.
                // SSL_free does not close a descriptor given by SSL_set_fd, hence the close below.
                SSL_shutdown(c.Ssl);
                SSL_free(c.Ssl);
            }
            close(fd);
        }
    }

    // Reads until the reader gives up (time-out ticks count against the
    // deadline) and fills the request; false when it never arrived whole.
    bool ReadRequest(TConn &c, TRecordedRequest &req)
    {
        std::string data;
        size_t headerEnd = std::string::npos;
        size_t bodySize = 0;
        char buf[4096];
        while (!Expired()) {
            // With the blank line at offset 50 and a Content-Length of 10, the body starts at 54
            // and the request is whole at 64 bytes.
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + bodySize)
                break;
            const int n = c.Read(buf, sizeof buf);
            if (n == 0)
                return false;
            if (n < 0) {
                if (c.Ssl && SSL_get_error(c.Ssl, n) != SSL_ERROR_WANT_READ && errno != EAGAIN)
                    return false;
                if (!c.Ssl && errno != EAGAIN && errno != EWOULDBLOCK)
                    return false;
                continue;
            }
            data.append(buf, size_t(n));
            if (headerEnd == std::string::npos) {
                // Searches everything received so far, so a blank line split between two reads is
                // still found.
                headerEnd = data.find("\r\n\r\n");
                if (headerEnd != std::string::npos) {
                    ParseHead(data.substr(0, headerEnd), req);
                    const std::string length = req.Header("Content-Length");
                    bodySize = length.empty() ? 0 : size_t(std::strtoul(length.c_str(), nullptr, 10));
                }
            }
        }
        // The loop also ends at the deadline, so completeness is tested again here.
        if (headerEnd == std::string::npos || data.size() < headerEnd + 4 + bodySize)
            return false;
        req.Body = data.substr(headerEnd + 4, bodySize);
        return true;
    }

    static void ParseHead(const std::string &head, TRecordedRequest &req)
    {
        size_t pos = 0;
        bool first = true;
        while (pos <= head.size()) {
            // The head comes without its closing blank line, so the last line has no line end and
            // runs to the end of the text; pos then passes the size and the loop stops.
            size_t end = head.find("\r\n", pos);
            if (end == std::string::npos)
                end = head.size();
            const std::string line = head.substr(pos, end - pos);
            pos = end + 2;
            if (first) {
                first = false;
                const size_t a = line.find(' ');
                const size_t b = line.find(' ', a + 1);
                req.Method = line.substr(0, a);
                // For "GET /a HTTP/1.1" a is 3 and b is 6, so two characters from offset 4 give
                // "/a".
                req.Target = line.substr(a + 1, b - a - 1);
                continue;
            }
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            size_t v = colon + 1;
            while (v < line.size() && line[v] == ' ')
                ++v;
            req.Headers.emplace_back(line.substr(0, colon), line.substr(v));
        }
    }

    void Serve(TConn &c)
    {
        TRecordedRequest req;
        if (!ReadRequest(c, req))
            return;
        {
            // Recorded before the handler runs, so a client that has its answer finds the request
            // in the list. The lock ends with this block, which lets the handler call Requests
            // without blocking itself.
            std::lock_guard<std::mutex> lock(FMutex);
            FRequests.push_back(req);
        }
        const TCannedAnswer a = FHandler(req);
        if (a.NeverAnswer) {
            // Wait for the client to give up and close.
            char buf[256];
            // A time-out gives a negative result and the wait goes on; 0 means the client has
            // closed.
            while (!Expired() && c.Read(buf, sizeof buf) < 0) {
            }
            return;
        }
        std::string out = "HTTP/1.1 " + std::to_string(a.Status) + " " + a.Reason + "\r\n";
        for (const auto &[name, value] : a.Headers)
            out += name + ": " + value + "\r\n";
        out += "Content-Length: " + std::to_string(a.Body.size()) + "\r\nConnection: close\r\n\r\n" + a.Body;
        c.Write(out);
    }

    THandler FHandler;
    int FMaxConnections;
    std::chrono::steady_clock::time_point FDeadline;
    // Atomic because the test's thread sets it while the server's thread reads it.
    std::atomic<bool> FStop{false};
    int FListen = -1;
    int FPort = 0;
    // Non-null means TLS: both Url and Run choose by it.
    SSL_CTX *FCtx = nullptr;
    std::string FCertDir;
    std::string FCertFile;
    std::thread FThread;
    // Mutable so that the const Requests can lock it.
    mutable std::mutex FMutex;
    std::vector<TRecordedRequest> FRequests;
};
