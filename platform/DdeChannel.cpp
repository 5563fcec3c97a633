/*
 * Prepares the folder where servers leave their sockets, lists those sockets, and packs and
 * unpacks the messages sent through them. The folder is checked each time it is asked for, and an
 * empty name tells the caller to give up. Message lengths and results share one big-endian form,
 * which bigEndian32 reads back.
 */
#include "platform/DdeChannel.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "platform/FileNames.h"

namespace platform {

namespace {

const QString SocketPrefix = QStringLiteral("dde-");

// The path is a folder and no link, belongs to this user and is open to nobody else.
bool isPrivateFolder(const QByteArray& path)
{
    // lstat does not follow a link, so a link to a private folder is refused too. A single
    // permission bit for group or others is enough to fail.
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 0077) == 0;
}

// The same, after making the folder with mode 0700 when it is missing.
bool madePrivateFolder(const QByteArray& path)
{
    // A folder that already exists is no error, but it may be someone else's, so the check comes
    // after mkdir in both cases.
    return (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST) && isPrivateFolder(path);
}

}  // namespace

QString ddeSocketFolder()
{
    // The runtime folder is the system's to make; ours inside it, or in the temporary folder when
    // the system gave none, is made here.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // A relative or shared runtime folder is passed over for the temporary one, where the user id
    // in the name keeps users apart.
    const QByteArray folder = runtime.startsWith('/') && isPrivateFolder(runtime)
                                  ? runtime + "/tessella"
                                  : encodeFileName(QDir::tempPath()) + "/tessella-" +
                                        QByteArray::number(quint64(::geteuid()));
    return madePrivateFolder(folder) ? decodeFileName(folder) : QString();
}

QString ddeSocketPath(const QString& folder, qint64 pid)
{
    return folder + u'/' + SocketPrefix + QString::number(pid);
}

QStringList ddeServerSockets(const QString& folder)
{
    struct Socket {
        QString path;
        struct timespec started;
    };
    std::vector<Socket> sockets;
    const QByteArray folderBytes = encodeFileName(folder);
    // A folder that cannot be opened gives an empty list, the same as one without servers.
    if (DIR* dir = ::opendir(folderBytes.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            struct stat info {};
            const QByteArray path = folderBytes + '/' + name;
            if (name.startsWith(SocketPrefix.toLatin1()) && ::lstat(path.constData(), &info) == 0 &&
                S_ISSOCK(info.st_mode))
                sockets.push_back({decodeFileName(path), info.st_mtim});
        }
        ::closedir(dir);
    }
    // The socket file's modification time stands for the server's start. Seconds are compared
    // first, then nanoseconds, and the greater comes first.
    std::stable_sort(sockets.begin(), sockets.end(), [](const Socket& a, const Socket& b) {
        return std::tie(a.started.tv_sec, a.started.tv_nsec) >
               std::tie(b.started.tv_sec, b.started.tv_nsec);
    });
    QStringList paths;
    for (const Socket& socket : sockets)
        paths << socket.path;
    return paths;
}

QByteArray encodeDdeMessage(DdeMessageKind kind, const QByteArray& payload)
{
    QByteArray message;
    message.reserve(DdeHeaderSize + payload.size());
    message.append(char(kind));
    // 300 bytes of payload give the length bytes 0, 0, 1, 44. No limit is checked here;
    // ddePayloadLength refuses too long a message at the receiving end.
    const quint32 length = quint32(payload.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        message.append(char((length >> shift) & 0xFF));
    message.append(payload);
    return message;
}

QByteArray encodeDdeResult(quintptr result)
{
    QByteArray payload;
    // Only the low 32 bits travel, which makes the four bytes decodeDdeResult insists on.
    for (int shift = 24; shift >= 0; shift -= 8)
        payload.append(char((quint32(result) >> shift) & 0xFF));
    return encodeDdeMessage(DdeMessageKind::Result, payload);
}

namespace {

quint32 bigEndian32(const char* bytes)
{
    quint32 value = 0;
    // Without the cast to quint8, a byte of 0x80 or more could be widened as a negative number and
    // spoil the bits above it.
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(bytes[i]);
    return value;
}

}  // namespace

std::optional<qsizetype> ddePayloadLength(const QByteArray& header)
{
    const char kind = header[0];
    if (kind != char(DdeMessageKind::Connect) && kind != char(DdeMessageKind::Execute) &&
        kind != char(DdeMessageKind::Result))
        return std::nullopt;
    const quint32 length = bigEndian32(header.constData() + 1);
    // Compared while still unsigned, so even 0xFFFFFFFF counts as too long and not as a negative
    // length.
    if (length > quint32(MaxDdeText))
        return std::nullopt;
    return qsizetype(length);
}

std::optional<quintptr> decodeDdeResult(const QByteArray& payload)
{
    if (payload.size() != 4)
        return std::nullopt;
    return quintptr(bigEndian32(payload.constData()));
}

bool peerIsThisUser(int socketDescriptor)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    // The kernel supplies these credentials, so the peer cannot claim another user's id in what it
    // sends.
    return ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           size == sizeof credentials && credentials.uid == ::geteuid();
}

}  // namespace platform
