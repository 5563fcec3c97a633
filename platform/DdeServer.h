#pragma once
// The server side of DDE conversations, in the shape of the DDE management library: an instance
// is initialised with a callback, registers the service names it answers for, and is called back
// for each transaction. Connect requests reach the callback only for a registered service name
// (compared exactly); an execute only within a conversation the callback accepted.
//
// The instance listens on its own socket (see DdeChannel.h). A peer that runs as another user is
// refused before it can say anything; a peer that announces a message above MaxDdeText, sends
// something that is no message, or stays silent or slow for StallTimeout is dropped. The callback
// runs on the thread that made the instance, from whichever event loop runs there (modal loops
// included), and nothing the instance does waits for a peer.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace platform {

// The transactions a server's callback sees.
enum DdeTransactionType : unsigned {
    XTYP_CONNECT = 0x1062,
    XTYP_CONNECT_CONFIRM = 0x8072,
    XTYP_EXECUTE = 0x4050,
};

// The result of an execute that was processed.
constexpr quintptr DDE_FACK = 0x8000;

enum DdeNameServiceCommand { DNS_REGISTER = 1, DNS_UNREGISTER = 2 };

// A conversation, unique within its instance.
using HCONV = quint64;

// One transaction: for a connect request hsz1 is the topic and hsz2 the service; for an execute
// hsz1 is the conversation's topic and data the text as sent.
struct DdeTransaction {
    unsigned type = 0;
    HCONV conversation = 0;
    QString hsz1;
    QString hsz2;
    QByteArray data;
};

// Answers a transaction: for a connect request non-zero accepts, for an execute the result goes
// back to the client.
using DdeCallbackFunction = std::function<quintptr(const DdeTransaction&)>;

class DdeInstance : public QObject {
    Q_OBJECT

public:
    // How long a peer may take for a whole message, and may stay silent between messages.
    static constexpr std::chrono::milliseconds StallTimeout{5000};

    // Listens in the checked socket folder; nothing when there is none or no socket can be made.
    // Sockets left there by servers that died are removed first.
    static std::unique_ptr<DdeInstance> initialize(DdeCallbackFunction callback);
    // Stops listening and removes the socket (DdeUninitialize).
    ~DdeInstance() override;

    // Adds or removes a service name the instance answers connect requests for.
    bool nameService(const QString& service, DdeNameServiceCommand command);

    QString socketPath() const { return socketPath_; }

private:
    struct Conversation;

    DdeInstance(DdeCallbackFunction callback, const QString& socketPath);
    void acceptPeers();
    void readMessages(QLocalSocket* socket);
    void handleMessage(QLocalSocket* socket, Conversation& conversation, char kind,
                       const QByteArray& payload);
    void drop(QLocalSocket* socket);

    DdeCallbackFunction callback_;
    QString socketPath_;
    QLocalServer* server_ = nullptr;
    QStringList services_;
    QHash<QLocalSocket*, std::shared_ptr<Conversation>> conversations_;
    HCONV lastConversation_ = 0;
};

}  // namespace platform
