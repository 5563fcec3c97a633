/*
 * Listens on this process's own socket and passes the conversations of the same user's clients to
 * one callback. Control runs on Qt signals: acceptPeers makes a Conversation for a new socket,
 * readMessages gathers bytes into whole messages, and handleMessage calls the callback and writes
 * the answer. The callback may run an event loop of its own, so these methods can be entered
 * again, or the conversation dropped, while it runs; the busy and dropped flags deal with that.
 * Conversations that end while the instance lives go through drop.
 */
#include "platform/DdeServer.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/DdeChannel.h"
#include "platform/FileNames.h"

namespace platform {

struct DdeInstance::Conversation {
    HCONV id = 0;
    bool connected = false;
    // Set once the conversation is dropped, so a message loop that is still running for it
    // stops.
    bool dropped = false;
    // Set while the callback runs for one of its messages: the next waits until it returns.
    bool busy = false;
    // Kept from the connect request, because an execute message carries only its text.
    QString topic;
    // Bytes received but not yet handled: part of a message, or several at once.
    QByteArray buffer;
    // Runs while the server waits for the peer to complete a message, and is stopped while the
    // callback works.
    QTimer stall;
};

namespace {

bool fillAddress(const QByteArray& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // An equal size is refused too, as the final zero byte would have no room.
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), path.size());
    return true;
}

// Whether a server listens on the socket: a connect that is refused means nobody does.
bool nobodyListens(const QByteArray& path)
{
    sockaddr_un address;
    if (!fillAddress(path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // errno is read before close, which may change it. Other errors do not count: a server with a
    // full queue gives EAGAIN and is very much there.
    const bool refused =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno == ECONNREFUSED;
    ::close(fd);
    return refused;
}

// A socket is stale when nobody listens on it and the process it is named after is gone (or is
// this one, which has no server yet): a server that has bound its socket but not yet started
// listening is still alive.
void removeStaleSockets(const QString& folder)
{
    // A socket with this process's number was left by an earlier process that had the same one.
    const qint64 self = ::getpid();
    for (const QString& path : ddeServerSockets(folder)) {
        const QString name = QFileInfo(path).fileName();
        bool numbered = false;
        // "dde-1234" gives 1234; a name without a number after the dash is left alone.
        const qint64 pid = name.mid(name.indexOf(u'-') + 1).toLongLong(&numbered);
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH means it is
        // gone; EPERM would mean it runs as someone else.
        const bool gone =
            numbered && (pid == self || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH));
        const QByteArray bytes = encodeFileName(path);
        if (gone && nobodyListens(bytes))
            ::unlink(bytes.constData());
    }
}

// A socket bound to path and listening; -1 when none can be made.
int listeningSocket(const QString& path)
{
    const QByteArray bytes = encodeFileName(path);
    sockaddr_un address;
    if (!fillAddress(bytes, address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // bind creates the socket file and fails when one of that name exists, whether or not anyone
    // uses it.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(fd, SOMAXCONN) == 0)
        return fd;
    ::close(fd);
    return -1;
}

}  // namespace

std::unique_ptr<DdeInstance> DdeInstance::initialize(DdeCallbackFunction callback)
{
    const QString folder = ddeSocketFolder();
    if (folder.isEmpty())
        return nullptr;
    // Has to come before listeningSocket, since a leftover file under this process's name would
    // make bind fail.
    removeStaleSockets(folder);
    const QString path = ddeSocketPath(folder, ::getpid());
    const int fd = listeningSocket(path);
    if (fd < 0)
        return nullptr;
    std::unique_ptr<DdeInstance> instance(new DdeInstance(std::move(callback), path));
    // The server takes over a descriptor that is already bound and listening; if it refuses, the
    // descriptor is still ours to close.
    if (!instance->server_->listen(fd)) {
        ::close(fd);
        ::unlink(encodeFileName(path).constData());
        return nullptr;
    }
    return instance;
}

DdeInstance::DdeInstance(DdeCallbackFunction callback, const QString& socketPath)
    : callback_(std::move(callback)),
      socketPath_(socketPath),
      server_(new QLocalServer(this))
{
    connect(server_, &QLocalServer::newConnection, this, &DdeInstance::acceptPeers);
}

DdeInstance::~DdeInstance()
{
    // Signals are cut before abort, which would otherwise emit disconnected and have drop remove
    // entries from the map this loop is walking.
    for (auto it = conversations_.begin(); it != conversations_.end(); ++it) {
        it.key()->disconnect(this);
        it.key()->abort();
    }
    conversations_.clear();
    server_->close();
    ::unlink(encodeFileName(socketPath_).constData());
}

bool DdeInstance::nameService(const QString& service, DdeNameServiceCommand command)
{
    // Registering a name twice keeps one entry and still succeeds. Any other command removes the
    // name and answers whether it was there.
    if (command == DNS_REGISTER) {
        if (!services_.contains(service))
            services_.append(service);
        return true;
    }
    return services_.removeAll(service) > 0;
}

void DdeInstance::acceptPeers()
{
    // One signal may stand for several waiting connections, so all are taken.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Checked before a byte is read, so a process of another user never reaches the callback.
        if (!peerIsThisUser(int(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Room for one message of the greatest size. While the callback is busy nothing is read
        // out, and what exceeds this stays in the kernel's buffer.
        socket->setReadBufferSize(DdeHeaderSize + MaxDdeText);
        auto conversation = std::make_shared<Conversation>();
        conversation->id = ++lastConversation_;
        conversation->stall.setSingleShot(true);
        conversation->stall.setInterval(StallTimeout);
        connect(&conversation->stall, &QTimer::timeout, this, [this, socket] { drop(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessages(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
        conversations_.insert(socket, conversation);
        // Started before the first message, so a peer that connects and then says nothing is
        // dropped as well.
        conversation->stall.start();
        // Bytes may have arrived before readyRead was connected, and no further signal is sure to
        // come for them.
        readMessages(socket);
    }
}

void DdeInstance::readMessages(QLocalSocket* socket)
{
    // A copy: the conversation outlives its entry while one of its messages is handled.
    const std::shared_ptr<Conversation> conversation = conversations_.value(socket);
    // When the callback runs an event loop, readyRead can lead here again. The bytes are left in
    // the socket, and the outer call picks them up on its next turn.
    if (!conversation || conversation->busy)
        return;
    // Once the conversation is dropped, the socket may already be deleted and must not be touched.
    while (!conversation->dropped) {
        conversation->buffer += socket->readAll();
        if (conversation->buffer.size() < DdeHeaderSize)
            return;
        const std::optional<qsizetype> length = ddePayloadLength(conversation->buffer);
        if (!length) {
            drop(socket);
            return;
        }
        // An execute text of 300 bytes needs 305 in the buffer; with fewer, the next readyRead
        // goes on from here. The stall timer is not restarted for a part, so a peer that sends
        // byte by byte gains no time.
        if (conversation->buffer.size() < DdeHeaderSize + *length)
            return;
        const char kind = conversation->buffer[0];
        const QByteArray payload = conversation->buffer.mid(DdeHeaderSize, *length);
        // Bytes of a following message stay in the buffer for the next turn of the loop.
        conversation->buffer.remove(0, DdeHeaderSize + *length);
        // The time the callback takes is not held against the peer.
        conversation->stall.stop();
        conversation->busy = true;
        handleMessage(socket, *conversation, kind, payload);
        conversation->busy = false;
        if (!conversation->dropped)
            conversation->stall.start();
    }
}

void DdeInstance::handleMessage(QLocalSocket* socket, Conversation& conversation, char kind,
                                const QByteArray& payload)
{
    // The order is fixed: one connect first, then executes. A second connect, an execute before it
    // or a result message ends the conversation.
    if (kind == char(DdeMessageKind::Connect) && !conversation.connected) {
        // Without a zero byte the whole payload is the service and the topic is empty.
        const qsizetype zero = payload.indexOf('\0');
        const QString service = QString::fromUtf8(zero < 0 ? payload : payload.left(zero));
        const QString topic = zero < 0 ? QString() : QString::fromUtf8(payload.mid(zero + 1));
        // Names compare exactly, so a program whose file is named in other letters answers only
        // to its own spelling.
        const bool registered = services_.contains(service, Qt::CaseSensitive);
        // The callback is not asked about a service that is not registered.
        const bool accepted =
            registered && callback_({XTYP_CONNECT, conversation.id, topic, service, {}}) != 0;
        // The peer may have gone while the callback ran, and the socket with it.
        if (conversation.dropped)
            return;
        // The client learns only yes or no here, whatever value the callback gave; for an execute
        // the callback's own result is sent.
        socket->write(encodeDdeResult(accepted ? 1 : 0));
        // Pushes the answer out now, since the drop that follows a refusal aborts the socket and
        // discards what is still unwritten.
        socket->flush();
        if (!accepted) {
            drop(socket);
            return;
        }
        conversation.connected = true;
        conversation.topic = topic;
        // The answer to the confirmation is ignored. The conversation may be dropped during this
        // call, which readMessages checks for afterwards.
        callback_({XTYP_CONNECT_CONFIRM, conversation.id, topic, service, {}});
    } else if (kind == char(DdeMessageKind::Execute) && conversation.connected) {
        const quintptr result =
            callback_({XTYP_EXECUTE, conversation.id, conversation.topic, {}, payload});
        if (!conversation.dropped) {
            socket->write(encodeDdeResult(result));
            socket->flush();
        }
    } else {
        drop(socket);
    }
}

void DdeInstance::drop(QLocalSocket* socket)
{
    // Taking the entry out first makes a second call for the same socket do nothing.
    const std::shared_ptr<Conversation> conversation = conversations_.take(socket);
    if (!conversation)
        return;
    // Tells a readMessages or handleMessage still running further up, which works on the same
    // object, to leave the socket alone.
    conversation->dropped = true;
    conversation->stall.stop();
    socket->disconnect(this);
    socket->abort();
    // Not deleted at once, because drop may be running inside one of this socket's own signals.
    socket->deleteLater();
}

}  // namespace platform
