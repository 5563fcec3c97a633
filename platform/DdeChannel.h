#pragma once
// What the two ends of a DDE conversation share: where the servers' sockets live, the messages
// they exchange, and the check of who is at the other end.
//
// Every server instance listens on its own socket, "dde-<pid>" in the user's runtime folder
// ($XDG_RUNTIME_DIR/tessella, or, without a usable XDG_RUNTIME_DIR, tessella-<uid> in the
// temporary folder). That folder has mode 0700 and is checked to be the user's own before anything
// is put in it or taken from it. A client asks every server in turn, newest first, as the
// system's broadcast asked every window: the first that accepts the conversation gets it.
//
// A message is one byte of kind, four bytes of length (big-endian) and the payload:
//   'C' service, a zero byte, topic       client: start a conversation
//   'E' text                              client: execute the text
//   'R' four bytes of result (big-endian) server: the answer to either
// A payload is at most MaxDdeText bytes; a peer that announces more is dropped unread.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

constexpr qsizetype MaxDdeText = 64 * 1024;
constexpr qsizetype DdeHeaderSize = 5;

enum class DdeMessageKind : char { Connect = 'C', Execute = 'E', Result = 'R' };

struct DdeMessage {
    DdeMessageKind kind;
    QByteArray payload;
};

// The checked folder of the servers' sockets, created when missing; empty when none can be had (a
// folder that is not a folder, not the user's own or open to others).
QString ddeSocketFolder();
// The socket of the server in process pid.
QString ddeSocketPath(const QString& folder, qint64 pid);
// The servers' sockets in folder, the most recently started first.
QStringList ddeServerSockets(const QString& folder);

QByteArray encodeDdeMessage(DdeMessageKind kind, const QByteArray& payload);
QByteArray encodeDdeResult(quintptr result);
// The payload length a message header announces; nothing when the header is not a message's
// (an unknown kind, a length above MaxDdeText). header holds at least DdeHeaderSize bytes.
std::optional<qsizetype> ddePayloadLength(const QByteArray& header);
// The result an 'R' payload carries.
std::optional<quintptr> decodeDdeResult(const QByteArray& payload);

// Whether the process at the other end of the connected local socket runs as this user.
bool peerIsThisUser(int socketDescriptor);

}  // namespace platform
