#pragma once

#include <string>
#include <sys/types.h>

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

} // namespace Drawing::Windows
