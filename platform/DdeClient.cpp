/*
 * Carries out one execute request from start to end, blocking the caller within time limits. Each
 * socket that ddeServerSockets lists gets a Connection of its own, a connect request and a wait
 * for the answer; the text goes to the first server that accepts, and to no other. The sockets are
 * non-blocking: Connection tries the transfer first and polls only when it would block, against a
 * fixed deadline.
 */
#include "platform/DdeClient.h"

#include <QStringList>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/DdeChannel.h"
#include "platform/FileNames.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// A connected socket that closes itself.
class Connection {
public:
    // Failure is not thrown: the caller must ask isOpen before sending.
    explicit Connection(const QString& path);
    ~Connection()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor a second time, perhaps after the number has been
    // given to another file.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool send(const QByteArray& message, Clock::time_point deadline) const;
    // The result of the server's next message; nothing when it sends none in time or something
    // else.
    std::optional<quintptr> receiveResult(Clock::time_point deadline) const;

private:
    bool waitFor(short events, Clock::time_point deadline) const;
    bool receive(char* into, qsizetype size, Clock::time_point deadline) const;

    int fd_ = -1;
};

Connection::Connection(const QString& path)
{
    const QByteArray bytes = encodeFileName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for a final zero byte, which the zeroed address already supplies.
    if (bytes.size() >= qsizetype(sizeof address.sun_path))
        return;
    std::memcpy(address.sun_path, bytes.constData(), bytes.size());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0)
        return;
    // A local connect completes at once or fails (a server whose queue is full is busy: passed
    // over like one that does not answer).
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !peerIsThisUser(fd_)) {
        ::close(fd_);
        // Marks the connection as not open and keeps the destructor from closing the descriptor
        // again.
        fd_ = -1;
    }
}

bool Connection::waitFor(short events, Clock::time_point deadline) const
{
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // This also keeps a negative time from poll, which would take it as a wait without end.
        // Less than a whole millisecond left counts as none.
        if (left.count() <= 0)
            return false;
        pollfd entry{fd_, events, 0};
        const int ready = ::poll(&entry, 1, int(left.count()));
        // An error or a hang-up also makes poll return; the send or recv that follows finds out
        // which it was.
        if (ready > 0)
            return true;
        // After a signal the remaining time is worked out anew, so interruptions do not extend the
        // deadline.
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

bool Connection::send(const QByteArray& message, Clock::time_point deadline) const
{
    qsizetype sent = 0;
    while (sent < message.size()) {
        // A send may take only part of the message, hence the offset. MSG_NOSIGNAL turns a closed
        // peer into an error instead of a SIGPIPE that could end the process.
        const ssize_t n =
            ::send(fd_, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        else if (!waitFor(POLLOUT, deadline))
            return false;
    }
    return true;
}

// Fills the whole of into or fails; a peer that closes halfway (recv gives 0) is a failure.
bool Connection::receive(char* into, qsizetype size, Clock::time_point deadline) const
{
    qsizetype received = 0;
    while (received < size) {
        const ssize_t n = ::recv(fd_, into + received, size_t(size - received), 0);
        if (n > 0)
            received += n;
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return false;
        else if (!waitFor(POLLIN, deadline))
            return false;
    }
    return true;
}

std::optional<quintptr> Connection::receiveResult(Clock::time_point deadline) const
{
    QByteArray header(DdeHeaderSize, '\0');
    if (!receive(header.data(), header.size(), deadline) ||
        header[0] != char(DdeMessageKind::Result))
        return std::nullopt;
    const std::optional<qsizetype> length = ddePayloadLength(header);
    if (!length)
        return std::nullopt;
    // ddePayloadLength has bounded the length, so a peer cannot force a huge allocation.
    QByteArray payload(*length, '\0');
    if (!receive(payload.data(), payload.size(), deadline))
        return std::nullopt;
    return decodeDdeResult(payload);
}

}  // namespace

std::optional<quintptr> ddeClientExecute(const QString& service, const QString& topic,
                                         const QByteArray& text, const DdeClientTimeouts& timeouts)
{
    const QString folder = ddeSocketFolder();
    if (folder.isEmpty() || text.size() > MaxDdeText)
        return std::nullopt;
    // The zero byte parts the two names; the server splits at the first one it finds.
    const QByteArray request =
        encodeDdeMessage(DdeMessageKind::Connect, service.toUtf8() + '\0' + topic.toUtf8());
    for (const QString& path : ddeServerSockets(folder)) {
        const Connection connection(path);
        if (!connection.isOpen())
            continue;
        // One deadline covers both sending the request and getting the answer, but each server
        // gets a new one: with the default 5 seconds, three silent servers take about 15.
        const auto connectDeadline = Clock::now() + timeouts.connect;
        // A refusal (result 0), a broken answer and no answer at all are treated alike: on to the
        // next server.
        if (!connection.send(request, connectDeadline) ||
            connection.receiveResult(connectDeadline).value_or(0) == 0)
            continue;
        const auto executeDeadline = Clock::now() + timeouts.execute;
        // Once a server has accepted, no other is tried, even on failure: it may have received the
        // text already, and another would execute it a second time. The caller gets 0 here, not
        // nothing.
        if (!connection.send(encodeDdeMessage(DdeMessageKind::Execute, text), executeDeadline))
            return quintptr(0);
        return connection.receiveResult(executeDeadline).value_or(0);
    }
    return std::nullopt;
}

}  // namespace platform
