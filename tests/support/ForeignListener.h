#pragma once

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace TestSupport {

// The user id of nobody, the other user of the tests that need one (they run as root).
constexpr uid_t Nobody = 65534;

inline sockaddr_un AddressOf(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    return address;
}

// The process that listens at the path, as the kernel saw it; -1 when nothing answers.
inline pid_t ListenerProcess(const std::string& path)
{
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(path);
    ucred credentials{};
    socklen_t length = sizeof credentials;
    pid_t process = -1;
    if (connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockopt(probe, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.pid > 0)
        process = credentials.pid;
    close(probe);
    return process;
}

// A listener at the path that belongs to another user: bound here, then listened to by a child that became
// nobody first, so the kernel names nobody as the listening peer. Needs root; ends with the object.
class ForeignListener {
public:
    explicit ForeignListener(const std::string& path)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        const sockaddr_un address = AddressOf(path);
        _child = fork();
        if (_child == 0) {
            // Only system calls between fork and the end of the child.
            const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
            if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
                setgid(Nobody) != 0 || setuid(Nobody) != 0 || listen(listener, 4) != 0)
                _exit(1);
            const char done = 1;
            (void)!write(ready[1], &done, 1);
            while (true)
                pause();
        }
        close(ready[1]);
        char done = 0;
        _listening = _child > 0 && read(ready[0], &done, 1) == 1;
        close(ready[0]);
    }
    ~ForeignListener()
    {
        if (_child > 0) {
            kill(_child, SIGKILL);
            waitpid(_child, nullptr, 0);
        }
    }
    bool IsListening() const { return _listening; }

private:
    pid_t _child = -1;
    bool _listening = false;
};

} // namespace TestSupport
