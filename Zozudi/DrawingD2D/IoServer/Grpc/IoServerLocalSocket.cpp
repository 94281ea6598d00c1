#include "DrawingD2D/IoServer/Grpc/IoServerLocalSocket.h"
#include "Files/UserFolders.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Drawing::Windows {

namespace {

constexpr char SocketName[] = "kova-ioserverd";

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

bool IsPrivateFolder(const std::string& path)
{
    struct stat info{};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

std::string DefaultIoServerSocketPath()
{
    std::string reason;
    return DefaultIoServerSocketPath(reason);
}

std::string DefaultIoServerSocketPath(std::string& reason)
{
    // The runtime folder is the user's alone; the temporary folder is shared, so a folder of our own there
    // keeps another user from taking the name first (as the single-instance hand-off does).
    if (const std::string runtime = Platform::Files::RuntimeFolder(); !runtime.empty() && IsPrivateFolder(runtime))
        return runtime + "/" + SocketName;
    const std::string folder = Platform::Files::TemporaryFolder() + "/kova-" + std::to_string(geteuid());
    mkdir(folder.c_str(), 0700);
    if (!IsPrivateFolder(folder)) {
        struct stat info{};
        if (lstat(folder.c_str(), &info) != 0)
            reason = "the folder " + folder + " cannot be made: " + std::strerror(errno);
        else if (!S_ISDIR(info.st_mode))
            reason = "the folder " + folder + " is not a folder";
        else if (info.st_uid != geteuid())
            reason = "the folder " + folder + " belongs to user id " + std::to_string(info.st_uid);
        else
            reason = "the folder " + folder + " is open to other users";
        return {};
    }
    return folder + "/" + SocketName;
}

long PeerUserId(int descriptor)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return -1;
    return static_cast<long>(credentials.uid);
}

LocalListener ProbeLocalListener(const std::string& path, std::string& reason)
{
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0)
        return LocalListener::None;
    if (!IsPrivateFolder(FolderOf(path))) {
        reason = "its folder " + FolderOf(path) + " is not private to this user";
        return LocalListener::Foreign;
    }
    if (!S_ISSOCK(info.st_mode) || info.st_uid != geteuid()) {
        reason = "it is not a socket of this user";
        return LocalListener::Foreign;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        reason = "the path is too long for a socket";
        return LocalListener::Foreign;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return LocalListener::None;
    if (connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(probe);
        return LocalListener::None;
    }
    const long peer = PeerUserId(probe);
    close(probe);
    if (peer != static_cast<long>(geteuid())) {
        reason = "it is served by user id " + std::to_string(peer);
        return LocalListener::Foreign;
    }
    return LocalListener::Own;
}

} // namespace Drawing::Windows
