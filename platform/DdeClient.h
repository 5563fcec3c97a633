#pragma once
// The client side of DDE conversations: start a conversation with a service on a topic and have
// it execute a text, as the desktop does when it opens a file with a program that takes files
// over DDE. For a process without a user interface: it waits for the server, within bounds.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace platform {

struct DdeClientTimeouts {
    // For the answer to a connect request: a server that does not answer in time is passed over.
    std::chrono::milliseconds connect{5000};
    // For the answer to the execute.
    std::chrono::milliseconds execute{30000};
};

// Asks the running servers in turn, newest first, for a conversation with service on topic; the
// first that accepts executes text. Nothing when no server accepted; otherwise the execute's
// result, 0 when the server did not answer it in time. Servers that run as another user are
// never asked.
std::optional<quintptr> ddeClientExecute(const QString& service, const QString& topic,
                                         const QByteArray& text,
                                         const DdeClientTimeouts& timeouts = {});

}  // namespace platform
