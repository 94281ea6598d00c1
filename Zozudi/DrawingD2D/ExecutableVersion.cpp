/*
 * Keeps one process-wide version record behind a mutex. The setter replaces the whole record and
 * the getter copies it out under the same lock, so a reader never gets parts of two versions.
 * Until the first set, the getter returns false.
 */
#include "DrawingD2D/ExecutableVersion.h"

#include <mutex>

namespace Drawing::Windows {

namespace {

struct VersionRecord {
    bool present = false;
    uint32_t fileMS = 0;
    uint32_t fileLS = 0;
    uint32_t productMS = 0;
    uint32_t productLS = 0;
};

// Any thread may report a fatal error and read the version.
std::mutex g_versionMutex;
VersionRecord g_version;

} // namespace

void SetExecutableVersion(uint32_t fileVersionMS, uint32_t fileVersionLS, uint32_t productVersionMS,
                          uint32_t productVersionLS) noexcept
{
    std::lock_guard lock(g_versionMutex);
    // Setting present here makes even a version of all zeros count as recorded.
    g_version = {true, fileVersionMS, fileVersionLS, productVersionMS, productVersionLS};
}

bool GetExecutableVersion(uint32_t& fileVersionMS, uint32_t& fileVersionLS, uint32_t& productVersionMS,
                          uint32_t& productVersionLS) noexcept
{
    std::lock_guard lock(g_versionMutex);
    if (!g_version.present)
        return false;
    fileVersionMS = g_version.fileMS;
    fileVersionLS = g_version.fileLS;
    productVersionMS = g_version.productMS;
    productVersionLS = g_version.productLS;
    return true;
}

} // namespace Drawing::Windows
