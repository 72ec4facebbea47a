#include "SingleInstance.h"

#include "util/CmdLineUtils.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <exception>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr quint32 kMagic = 0x5A454C31; // "ZEL1"
constexpr int kMaxArguments = 4096;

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

THandOver HandOverToRunningInstance(const QString &serverName, const QStringList &arguments, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(InstanceSocketPath(serverName));
    if (!socket.waitForConnected(timeoutMs))
        return THandOver::NoInstance;
    // The receiver has another current folder: file names go absolute.
    QStringList args;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        args << (i == 0 || a.isEmpty() || IsCmdLineSwitch(a) ? a : QFileInfo(a).absoluteFilePath());
    }
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        const qint32 kind = args.size() > 1 ? 1 : 0;
        out << kMagic << kind;
        if (kind == 1)
            out << args;
    }
    socket.write(message);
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
    if (probe.waitForConnected(500))
        return false;
    QLocalServer::removeServer(path);
    return FServer->listen(path);
}

void TInstanceServer::NewConnection()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!SameUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream in(socket);
            in.setVersion(QDataStream::Qt_6_0);
            in.startTransaction();
            quint32 magic = 0;
            qint32 kind = -1;
            QStringList args;
            in >> magic >> kind;
            if (kind == 1)
                in >> args;
            if (!in.commitTransaction())
                return; // the rest is still coming
            if (magic != kMagic || args.size() > kMaxArguments) {
                socket->abort();
                return;
            }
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
