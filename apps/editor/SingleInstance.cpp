/*
 * Passes the command line of a newly started program to an instance already running for the same
 * user. The sender connects, checks the peer's user id, writes one encoded message and waits for a
 * one-byte answer. TInstanceServer listens on the same path, collects each connection's bytes in
 * FBuffers until DecodeHandOver has a whole message, answers, and then calls OnHandOver. Both
 * sides must get the same path from InstanceSocketPath, or they will not find each other.
 */
#include "SingleInstance.h"

#include "core/StartUp.h"
#include "util/CmdLineUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <exception>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A command line is never this long.
constexpr qsizetype kMaxMessage = 16 << 20;

// Compares the user id the kernel recorded for the other end of the socket; a failed query counts
// as a different user.
bool SameUser(qintptr fd)
{
    struct ucred cred {};
    socklen_t len = sizeof cred;
    return getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

} // namespace

QString InstanceSocketPath(const QString &serverName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + u'/' + serverName;
}

// The timeout applies to each of the three waits, so with the default 5000 ms the call can block
// for about 15 seconds. NoInstance means nobody suitable was reached; NoAnswer means the
// connection stood but the expected byte did not come.
THandOver HandOverToRunningInstance(const QString &serverName, const QStringList &arguments, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(InstanceSocketPath(serverName));
    if (!socket.waitForConnected(timeoutMs))
        return THandOver::NoInstance;
    // Only an instance of the same user gets the command line.
    if (!SameUser(socket.socketDescriptor())) {
        socket.abort();
        return THandOver::NoInstance;
    }
    // The receiver has another current folder: file names go absolute.
    QStringList args;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // The program name, empty arguments and switches pass unchanged; "a.zpj" given in "/work"
        // becomes "/work/a.zpj".
        args << (i == 0 || a.isEmpty() || IsCmdLineSwitch(a) ? a : QFileInfo(a).absoluteFilePath());
    }
    socket.write(EncodeHandOver(args.size() > 1 ? 1 : 0, args));
    if (!socket.waitForBytesWritten(timeoutMs))
        return THandOver::NoAnswer;
    if (!socket.waitForReadyRead(timeoutMs))
        return THandOver::NoAnswer;
    const QByteArray answer = socket.read(1);
    socket.disconnectFromServer();
    return answer == QByteArray(1, '\1') ? THandOver::Answered : THandOver::NoAnswer;
}

TInstanceServer::TInstanceServer(QObject *parent) : QObject(parent), FServer(new QLocalServer(this))
{
    // Qt applies this option when listening begins, so it has to be set before Listen.
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, &TInstanceServer::NewConnection);
}

bool TInstanceServer::Listen(const QString &serverName)
{
    const QString path = InstanceSocketPath(serverName);
    if (FServer->listen(path))
        return true;
    if (FServer->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // A socket file left by an instance that ended without removing it.
    QLocalSocket probe;
    probe.connectToServer(path);
    // A connection proves that an instance is still listening; removing its socket file would hide
    // it from later starts.
    if (probe.waitForConnected(500))
        return false;
    QLocalServer::removeServer(path);
    return FServer->listen(path);
}

void TInstanceServer::NewConnection()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        // Both cleanups are connected before the user check, so a refused connection is deleted
        // too. The destroyed handler uses the pointer only as a key.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { FBuffers.remove(socket); });
        if (!SameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QByteArray &buffer = FBuffers[socket];
            buffer += socket->readAll();
            int kind = -1;
            QStringList args;
            bool complete = false;
            const bool ok = DecodeHandOver(buffer, kind, args, complete);
            // A message may arrive in pieces. Waiting goes on only while it is incomplete and
            // below kMaxMessage (16,777,216 bytes); a malformed or larger one falls through and is
            // aborted.
            if (!ok && !complete && buffer.size() < kMaxMessage)
                return; // the rest is still coming
            // buffer refers to the entry removed here and must not be used below.
            FBuffers.remove(socket);
            if (!ok) {
                socket->abort();
                return;
            }
            // Answered before OnHandOver runs, so a slow handler cannot make the sender time out;
            // the answer confirms receipt, not that the arguments were carried out.
            socket->write(QByteArray(1, '\1'));
            socket->flush();
            socket->disconnectFromServer();
            if (OnHandOver) {
                try {
                    OnHandOver(kind, args);
                } catch (const std::exception &) {
                    // Nothing leaves the socket's event handler.
                } catch (...) {
                }
            }
        });
    }
}
