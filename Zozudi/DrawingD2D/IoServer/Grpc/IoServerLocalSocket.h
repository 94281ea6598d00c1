#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace Drawing::Windows {

// Where the daemon of this user listens on this host: a Unix-domain socket in a folder only the user may
// enter, so no other account can serve the editor or call the user's daemon. Both ends also check the
// other's user id.

// The per-user socket: "kova-ioserverd" in $XDG_RUNTIME_DIR when that folder is the user's own and private,
// otherwise in a private folder of the user under the temporary folder. Empty when neither can be had, and
// then reason says why the folder under the temporary folder was refused.
std::string DefaultIoServerSocketPath();
std::string DefaultIoServerSocketPath(std::string& reason);

// Whether the folder is a directory (not a link) of this user that no one else may enter.
bool IsPrivateFolder(const std::string& path);

// Who listens on a socket path.
enum class LocalListener {
    None,    // nothing: no socket there, or a stale one that refuses connections
    Own,     // this user's, in a private folder
    Foreign, // another user's, or in a folder others may enter: never to be used
};

// Probes the path: the folder's owner and mode, the socket's owner and the listener's user id as the kernel
// saw it when it listened. For Foreign, reason says why.
LocalListener ProbeLocalListener(const std::string& path, std::string& reason);

// The user id of the peer of a connected Unix-domain socket, or -1.
long PeerUserId(int descriptor);

// What stands at the path, in words ("a file", "a folder", "a symbolic link to ...", "a FIFO", ...), without
// following a link; empty when nothing does.
std::string DescribeWhatStandsAt(const std::string& path);

// A daemon that cannot have the default socket listens in a folder of its own under the temporary folder,
// named with this prefix and six characters of mkdtemp.
inline constexpr char PrivateSocketFolderPrefix[] = "kova-ioserverd-";

// Removes what killed daemons left under the temporary folder: the private folders of this user that hold
// just a socket and its lock, where no daemon holds the lock. A folder being set up (no socket yet), one
// with anything else in it, a link and another user's folder stay. The folders removed.
std::vector<std::string> RemoveLeftPrivateSocketFolders(const std::string& temporaryFolder);

} // namespace Drawing::Windows
