#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Headers only: the spreadsheet writer, which links no Qt, replaces files the same way.
namespace Platform::Files {

// Gives the file that is about to replace another (open at fd, not yet renamed over it) what writing the old
// file in place would have kept: its group, where this user may give it (a member of the group), its owner,
// where this user may give that (root), and its permission bits. A change the system refuses is left out
// silently: the file then belongs to the user who saves it, as any new file does.
inline void TakeAttributesOfReplaced(int fd, const struct stat& replaced)
{
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return;
    // Each apart: a user who may give the group may still not give the owner.
    if (made.st_gid != replaced.st_gid)
        (void)::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
    if (made.st_uid != replaced.st_uid)
        (void)::fchown(fd, replaced.st_uid, static_cast<gid_t>(-1));
    // After the owner and group: changing them clears the set-id bits.
    ::fchmod(fd, replaced.st_mode & 07777);
}

} // namespace Platform::Files
