/*
 * Decides where the server's local socket goes, finds out who answers at a socket path, and clears
 * away socket folders that killed daemons left behind. Each of these rests on the same test of
 * privacy: a real folder, owned by the effective user, with no permission bits for group or
 * others. The default path comes from the runtime folder or a per-user temporary one, and a probe
 * checks folder, socket file and listening peer in that order. No state is kept between calls, so
 * each answer describes only the moment it was taken.
 */
#include "DrawingD2D/IoServer/Grpc/IoServerLocalSocket.h"
#include "Files/UserFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Drawing::Windows {

namespace {

// The clean-up compares folder contents with these two names, so a daemon that named its socket or
// lock otherwise would have its left folders kept as holding something foreign.
constexpr char SocketName[] = "kova-ioserverd";
constexpr char LockName[] = "kova-ioserverd.lock";

// A bare name gives ".", "/a" gives "/", and "/run/x/sock" gives "/run/x".
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the name is one mkdtemp made from the private folders' template.
bool IsPrivateSocketFolderName(const std::string& name)
{
    const std::string prefix = PrivateSocketFolderPrefix;
    // mkdtemp fills in exactly six characters; the length is tested first, so the loop below looks
    // at those six and nothing else.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Whether the open folder holds the socket (a socket) and its lock (a file), and nothing else.
bool HoldsJustASocketAndItsLock(int folder)
{
    // closedir also closes the descriptor its stream was made from, so the stream gets a copy and
    // the caller's folder stays open for the removal.
    const int listing = dup(folder);
    DIR* entries = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            close(listing);
        return false;
    }
    bool socket = false;
    bool lock = false;
    bool other = false;
    while (const dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info{};
        // Links are not followed, so a link bearing the socket's or the lock's name counts as
        // other, as does an entry that can't be examined; either one keeps the folder from being
        // removed.
        const bool known = fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
        if (known && name == SocketName && S_ISSOCK(info.st_mode))
            socket = true;
        else if (known && name == LockName && S_ISREG(info.st_mode))
            lock = true;
        else
            other = true;
    }
    closedir(entries);
    return socket && lock && !other;
}

} // namespace

// Gives a phrase to put into a message, or an empty text when lstat finds nothing or fails.
std::string DescribeWhatStandsAt(const std::string& path)
{
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0)
        return {};
    switch (info.st_mode & S_IFMT) {
    case S_IFREG:
        return "a file";
    case S_IFDIR:
        return "a folder";
    case S_IFIFO:
        return "a FIFO";
    case S_IFCHR:
    case S_IFBLK:
        return "a device";
    case S_IFSOCK:
        return info.st_uid == geteuid() ? "a socket" : "a socket of user id " + std::to_string(info.st_uid);
    case S_IFLNK: {
        char target[4096];
        const ssize_t length = readlink(path.c_str(), target, sizeof(target) - 1);
        // readlink writes no terminating null, so the text is built from the returned length.
        const std::string to = length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string("?");
        struct stat followed{};
        // stat follows the link to its end, so its failure marks a link whose target can't be
        // reached.
        return "a symbolic link to " + to + (stat(path.c_str(), &followed) == 0 ? "" : ", which leads nowhere,");
    }
    default:
        return "something that is no socket";
    }
}

// Returns the paths that are really gone; the list is also empty when the temporary folder can't
// be opened.
std::vector<std::string> RemoveLeftPrivateSocketFolders(const std::string& temporaryFolder)
{
    std::vector<std::string> removed;
    DIR* entries = opendir(temporaryFolder.c_str());
    if (!entries)
        return removed;
    const int parent = dirfd(entries);
    while (const dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        if (!IsPrivateSocketFolderName(name))
            continue;
        // Opened without following a link, and checked through the descriptor, so that what is removed is
        // the folder that was checked.
        const int folder = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0)
            continue;
        struct stat info{};
        // The mask 077 covers group and others: mode 0700 leaves 0 and passes, 0750 leaves 050 and
        // the folder is skipped.
        if (fstat(folder, &info) != 0 || info.st_uid != geteuid() || (info.st_mode & 077) != 0 ||
            !HoldsJustASocketAndItsLock(folder)) {
            close(folder);
            continue;
        }
        // A daemon holds its lock for as long as it runs; the lock of one that was killed is free.
        const int lock = openat(folder, LockName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        // LOCK_NB makes a lock held by a running daemon fail at once instead of blocking. Once
        // taken, the lock is kept until the folder is gone.
        if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) == 0) {
            // The two files go first, because AT_REMOVEDIR removes only an empty folder.
            unlinkat(folder, SocketName, 0);
            unlinkat(folder, LockName, 0);
            if (unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0)
                removed.push_back(temporaryFolder + "/" + name);
        }
        if (lock >= 0)
            close(lock);
        close(folder);
    }
    // This closes parent too, which belongs to the stream.
    closedir(entries);
    return removed;
}

bool IsPrivateFolder(const std::string& path)
{
    // lstat looks at the path itself, so a link to a private folder doesn't pass.
    struct stat info{};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

// For callers that need no explanation: an empty path still tells them that no private folder was
// to be had.
std::string DefaultIoServerSocketPath()
{
    std::string reason;
    return DefaultIoServerSocketPath(reason);
}

// Sets reason only when it returns an empty path.
std::string DefaultIoServerSocketPath(std::string& reason)
{
    // The runtime folder is the user's alone; the temporary folder is shared, so a folder of our own there
    // keeps another user from taking the name first (as the single-instance hand-off does).
    if (const std::string runtime = Platform::Files::RuntimeFolder(); !runtime.empty() && IsPrivateFolder(runtime))
        return runtime + "/" + SocketName;
    const std::string folder = Platform::Files::TemporaryFolder() + "/kova-" + std::to_string(geteuid());
    // The result is ignored because the folder usually exists from an earlier run; the check that
    // follows decides for a new and an old folder alike.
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

// On a connected Unix socket the kernel reports the user of the other end. A failure gives -1,
// which the probe below treats as a foreign peer.
long PeerUserId(int descriptor)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return -1;
    return static_cast<long>(credentials.uid);
}

// None means that nobody could be reached there, Own that this user's process accepted the
// connection, and Foreign that the path must be left alone; only Foreign sets reason.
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
    // The terminating null must fit as well: with the 108 bytes Linux gives sun_path, 107
    // characters pass and 108 are refused.
    if (path.size() >= sizeof(address.sun_path)) {
        reason = "the path is too long for a socket";
        return LocalListener::Foreign;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return LocalListener::None;
    // A socket file outlives its process, so a stale one passes the checks above and fails only
    // here, as None.
    if (connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(probe);
        return LocalListener::None;
    }
    // The file's owner was checked above; this asks who is listening, and needs the connection
    // still open.
    const long peer = PeerUserId(probe);
    close(probe);
    if (peer != static_cast<long>(geteuid())) {
        reason = "it is served by user id " + std::to_string(peer);
        return LocalListener::Foreign;
    }
    return LocalListener::Own;
}

} // namespace Drawing::Windows
