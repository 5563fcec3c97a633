// DDE conversations between real processes' sockets: the server's callback sees what a client
// asks, only for registered names and accepted conversations; peers that are too large, never
// finish, stay silent or run as another user get nowhere and hold nobody up; sockets left by
// servers that died are replaced; the folder of the sockets is checked.

#include "platform/DdeClient.h"
#include "platform/DdeServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/DdeChannel.h"
#include "tests/support/PrivateUserFolders.h"

using namespace std::chrono_literals;

namespace {

// Runs work on another thread while this one serves events, as the program's loop does.
template <typename Work>
auto whileServing(Work work)
{
    auto result = std::async(std::launch::async, work);
    while (result.wait_for(5ms) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return result.get();
}

int connectTo(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the server closes the connection within the time, reading whatever it sends first.
bool closedWithin(int fd, std::chrono::milliseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    char buffer[64];
    while (std::chrono::steady_clock::now() < end) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 20) > 0 && ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) == 0)
            return true;
    }
    return false;
}

class Dde : public ::testing::Test {
protected:
    // A server that registers "Tessel" and records every transaction; connect requests are
    // accepted for the topic "Tessel", executes answered with DDE_FACK.
    void startServer()
    {
        server = platform::DdeInstance::initialize([this](const platform::DdeTransaction& t) {
            seen.push_back(t);
            if (t.type == platform::XTYP_CONNECT)
                return quintptr(t.hsz1 == "Tessel" ? 1 : 0);
            return t.type == platform::XTYP_EXECUTE ? platform::DDE_FACK : quintptr(0);
        });
        ASSERT_TRUE(server);
        ASSERT_TRUE(server->nameService("Tessel", platform::DNS_REGISTER));
    }

    std::optional<quintptr> execute(const QString& service, const QString& topic,
                                    const QByteArray& text)
    {
        return whileServing([=] { return platform::ddeClientExecute(service, topic, text); });
    }

    std::vector<unsigned> seenTypes() const
    {
        std::vector<unsigned> types;
        for (const auto& t : seen)
            types.push_back(t.type);
        return types;
    }

    PrivateUserFolders folders;
    std::unique_ptr<platform::DdeInstance> server;
    std::vector<platform::DdeTransaction> seen;
};

TEST_F(Dde, AnAcceptedConversationExecutesTheTextAndTheClientGetsTheResult)
{
    startServer();
    EXPECT_EQ(QFileInfo(server->socketPath()).absolutePath(), folders.runtime() + "/tessella");
    EXPECT_EQ(QFileInfo(folders.runtime() + "/tessella").permissions() & 0x0077, 0);

    const QByteArray text = "Open(\"/pictures/a b.jpg\")";
    EXPECT_EQ(execute("Tessel", "Tessel", text), platform::DDE_FACK);
    ASSERT_EQ(seenTypes(),
              (std::vector<unsigned>{platform::XTYP_CONNECT, platform::XTYP_CONNECT_CONFIRM,
                                     platform::XTYP_EXECUTE}));
    EXPECT_EQ(seen[0].hsz1, "Tessel") << "the topic";
    EXPECT_EQ(seen[0].hsz2, "Tessel") << "the service";
    EXPECT_EQ(seen[2].hsz1, "Tessel") << "the conversation's topic";
    EXPECT_EQ(seen[2].data, text);
    EXPECT_EQ(seen[0].conversation, seen[2].conversation);
}

TEST_F(Dde, OnlyRegisteredServicesAndAcceptedTopicsGetAConversation)
{
    startServer();
    EXPECT_EQ(execute("Viewer", "Tessel", "x"), std::nullopt);
    EXPECT_TRUE(seen.empty()) << "a name that is not registered never reaches the callback";

    EXPECT_EQ(execute("Tessel", "System", "x"), std::nullopt);
    EXPECT_EQ(seenTypes(), std::vector<unsigned>{platform::XTYP_CONNECT}) << "refused: no execute";

    ASSERT_TRUE(server->nameService("Tessel", platform::DNS_UNREGISTER));
    seen.clear();
    EXPECT_EQ(execute("Tessel", "Tessel", "x"), std::nullopt);
    EXPECT_TRUE(seen.empty());
}

TEST_F(Dde, WithNoServerRunningNobodyAnswers)
{
    EXPECT_EQ(execute("Tessel", "Tessel", "x"), std::nullopt);
}

// A peer that announces a text above the bound, one whose text never ends and one that says
// nothing: each is dropped, none reaches the callback with an execute, and a proper client is
// served at once while they hang on.
TEST_F(Dde, PeersThatAreTooLargeNeverFinishOrStaySilentAreDroppedAndHoldNobodyUp)
{
    startServer();
    const QString path = server->socketPath();
    const QByteArray connect = platform::encodeDdeMessage(platform::DdeMessageKind::Connect,
                                                          QByteArray("Tessel\0Tessel", 13));

    const int oversized = connectTo(path);
    QByteArray huge = platform::encodeDdeMessage(platform::DdeMessageKind::Execute,
                                                 QByteArray(platform::MaxDdeText + 1, 'x'));
    ASSERT_EQ(::send(oversized, connect.constData(), size_t(connect.size()), 0), connect.size());
    ::send(oversized, huge.constData(), 64, MSG_NOSIGNAL);

    const int endless = connectTo(path);
    ASSERT_EQ(::send(endless, connect.constData(), size_t(connect.size()), 0), connect.size());
    const QByteArray start = platform::encodeDdeMessage(platform::DdeMessageKind::Execute,
                                                        QByteArray(platform::MaxDdeText, 'y'))
                                 .left(platform::DdeHeaderSize + 10);
    ::send(endless, start.constData(), size_t(start.size()), 0);

    const int silent = connectTo(path);

    QElapsedTimer served;
    served.start();
    EXPECT_EQ(execute("Tessel", "Tessel", "Open(\"/a.jpg\")"), platform::DDE_FACK);
    EXPECT_LT(served.elapsed(), platform::DdeInstance::StallTimeout.count())
        << "the proper client waited for the others";

    // The endless text goes on trickling; the server gives up on it and on the silent peer.
    const auto trickle = std::async(std::launch::async, [endless] {
        for (int i = 0; i < 100; ++i) {
            if (::send(endless, "y", 1, MSG_NOSIGNAL) != 1)
                return;
            std::this_thread::sleep_for(100ms);
        }
    });
    const auto limit = platform::DdeInstance::StallTimeout + 3s;
    EXPECT_TRUE(whileServing([=] { return closedWithin(oversized, 1s); })) << "too large";
    EXPECT_TRUE(whileServing([=] { return closedWithin(endless, limit); })) << "never ending";
    EXPECT_TRUE(whileServing([=] { return closedWithin(silent, limit); })) << "silent";
    trickle.wait();
    for (int fd : {oversized, endless, silent})
        ::close(fd);

    int executes = 0;
    for (const auto& t : seen)
        executes += t.type == platform::XTYP_EXECUTE;
    EXPECT_EQ(executes, 1) << "only the proper client's text";
}

// A peer of another user: the folder and the socket are opened up for the test, so only the
// server's own check of the peer stands between them.
TEST_F(Dde, APeerOfAnotherUserIsRefusedBeforeItCanSayAnything)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a peer as another user";
    startServer();
    const QString path = server->socketPath();
    // Only the test's own folders: the temporary folder that holds them is open to all already.
    for (QString folder = QFileInfo(path).absolutePath(); folder.startsWith(folders.root());
         folder = QFileInfo(folder).absolutePath())
        ::chmod(QFile::encodeName(folder).constData(), 0711);
    ::chmod(QFile::encodeName(path).constData(), 0666);

    const QString peer = qEnvironmentVariable("TESSELLA_BINARY_DIR") + "/tests/platform/dde-peer";
    const auto run = [&](const QStringList& prefix) {
        QProcess process;
        process.start(prefix.isEmpty() ? peer : prefix.first(),
                      prefix.isEmpty() ? QStringList{path}
                                       : prefix.mid(1) + QStringList{peer, path});
        // The loop may see the peer finish first, so the state decides, not waitForFinished.
        while (process.state() != QProcess::NotRunning) {
            process.waitForFinished(5);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return process.readAllStandardOutput().trimmed();
    };
    EXPECT_EQ(run({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}), "dropped");
    EXPECT_TRUE(seen.empty()) << "the other user's request never reached the callback";
    EXPECT_EQ(run({}), "accepted") << "the same peer as this user";
}

// A socket left by a server that was killed: nobody listens on it any more.
QString leaveStaleSocket(const QString& folder, qint64 pid)
{
    const QString path = platform::ddeSocketPath(folder, pid);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    return path;
}

qint64 deadProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(Dde, SocketsLeftByServersThatDiedAreReplaced)
{
    const QString folder = platform::ddeSocketFolder();
    const QString killed = leaveStaleSocket(folder, deadProcess());
    const QString mine = leaveStaleSocket(folder, ::getpid());
    ASSERT_TRUE(QFileInfo::exists(killed));

    startServer();
    EXPECT_EQ(server->socketPath(), mine) << "its own name taken over";
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_EQ(platform::ddeServerSockets(folder), QStringList{mine});
    EXPECT_EQ(execute("Tessel", "Tessel", "x"), platform::DDE_FACK);

    server.reset();
    EXPECT_FALSE(QFileInfo::exists(mine)) << "a server that ends takes its socket along";
}

TEST_F(Dde, TheSocketsFolderMustBeTheUsersOwnAndClosedToOthers)
{
    const QString ours = folders.runtime() + "/tessella";
    ASSERT_TRUE(QDir().mkpath(ours));
    ::chmod(QFile::encodeName(ours).constData(), 0755);
    EXPECT_EQ(platform::ddeSocketFolder(), QString());
    EXPECT_EQ(platform::DdeInstance::initialize([](const auto&) { return quintptr(0); }), nullptr);

    // Without a runtime folder of the system's: one of our own in the temporary folder.
    QTemporaryDir temporary;
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const QString fallback = temporary.path() + QString("/tessella-%1").arg(::geteuid());
    EXPECT_EQ(platform::ddeSocketFolder(), fallback);
    EXPECT_EQ(QFileInfo(fallback).permissions() & 0x0077, 0);
    ::chmod(QFile::encodeName(fallback).constData(), 0777);
    EXPECT_EQ(platform::ddeSocketFolder(), QString()) << "one that others may write";
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    if (savedTemporary.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemporary);
}

}  // namespace
