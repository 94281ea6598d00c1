#pragma once

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace TestSupport {

// A group other than this process's own that it may give a file it owns: for root (as in CI) "nogroup" or
// "daemon", for anyone else one of their supplementary groups; none when the user belongs to no other.
inline std::optional<gid_t> GivableGroup()
{
    const gid_t own = ::getegid();
    if (::geteuid() == 0) {
        for (const char* name : {"nogroup", "daemon"}) {
            if (const group* entry = ::getgrnam(name); entry != nullptr && entry->gr_gid != own)
                return entry->gr_gid;
        }
        return std::nullopt;
    }
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<size_t>(count) : 0);
    if (count > 0 && ::getgroups(count, groups.data()) == count) {
        for (gid_t group : groups)
            if (group != own)
                return group;
    }
    return std::nullopt;
}

} // namespace TestSupport
