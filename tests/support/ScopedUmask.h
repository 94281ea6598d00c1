#pragma once

#include <sys/stat.h>

namespace TestSupport {

// Sets the process's file-creation mask for the scope of a test and puts the old one back.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : _previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(_previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t _previous;
};

// The modes a file created with 0666 gets under the mask.
inline mode_t NewFileModeUnder(mode_t mask)
{
    return 0666 & ~mask;
}

} // namespace TestSupport
