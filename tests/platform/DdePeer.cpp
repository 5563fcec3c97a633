// dde-peer SOCKET: asks the DDE server on SOCKET for a conversation with the service and topic
// "Tessel", as a client does, and says what came of it: "accepted", "refused" (the server
// answered no), "dropped" (it closed the connection without an answer) or "unreachable". For the
// tests that run it as another user.

#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, argv[1], sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::puts("unreachable");
        return 0;
    }
    const char request[] = "C\0\0\0\x0dTessel\0Tessel";
    if (::send(fd, request, sizeof request - 1, MSG_NOSIGNAL) < 0) {
        std::puts("dropped");
        return 0;
    }
    char answer[9] = {};
    pollfd entry{fd, POLLIN, 0};
    const bool answered =
        ::poll(&entry, 1, 10000) > 0 && ::recv(fd, answer, sizeof answer, MSG_WAITALL) == 9;
    std::puts(!answered ? "dropped" : answer[8] == 1 ? "accepted" : "refused");
    return 0;
}
