#pragma once
// One program window per user: a later start hands its command line to
// the running instance over a local socket and ends. The socket is named
// after the window class and the user id, lies in the user's runtime
// folder and is open to the same user only (the peer's credentials are
// checked as well). A message is kind 0 (only activate) or 1 (the
// arguments follow); the running instance answers 1.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>

class QLocalServer;

// The socket's full path for a server name.
QString InstanceSocketPath(const QString &serverName);

enum class THandOver { NoInstance, Answered, NoAnswer };
// Sends kind 0 when arguments hold nothing after the program, else kind 1
// with them (file names made absolute against the sender's folder).
THandOver HandOverToRunningInstance(const QString &serverName, const QStringList &arguments, int timeoutMs = 5000);

class TInstanceServer : public QObject
{
    Q_OBJECT
public:
    explicit TInstanceServer(QObject *parent = nullptr);
    // False when another instance listens on the name already.
    bool Listen(const QString &serverName);
    std::function<void(int kind, const QStringList &arguments)> OnHandOver;

private:
    void NewConnection();
    QLocalServer *FServer;
    QHash<QObject *, QByteArray> FBuffers; // what each connection sent so far
};
