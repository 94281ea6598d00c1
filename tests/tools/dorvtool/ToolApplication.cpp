/*
 * Does the tool's file input and output with plain POSIX calls and hands failures back as text.
 * The application's methods turn a library path into a native one, call the two free functions,
 * and make the error text from the errno these leave behind, so nothing that may change errno can
 * come between a failure and its text. An archive entry is read by loading the whole archive the
 * same way and unpacking it from memory.
 */
#include "ToolApplication.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/ZipArchive.h"

namespace {

// Stored paths may use backslashes; the tool runs on native paths.
std::string NativePath(const Drawing::StringBuffer& path)
{
    std::string native = path.ToUtf8();
    for (char& c : native) {
        if (c == '\\')
            c = '/';
    }
    return native;
}

// Must run right after the failed call, while errno still holds its reason; a caller that wants no
// text passes null.
void SetError(Drawing::StringBuffer* errorText)
{
    if (errorText)
        *errorText = Drawing::StringBuffer::FromUtf8(std::strerror(errno));
}

// Drawings and workbooks are small; anything larger is refused rather than read into memory.
constexpr size_t kReadLimit = size_t(1) << 30;

} // namespace

bool ReadToolFile(const std::string& nativePath, std::string& bytes)
{
    // Anything but a regular file is not even opened; the open cannot wait on a pipe swapped in meanwhile.
    struct stat info {};
    if (::stat(nativePath.c_str(), &info) != 0)
        return false;
    if (!S_ISREG(info.st_mode)) {
        // The stat succeeded and so left no reason; one is set by hand because callers turn errno
        // into text.
        errno = S_ISDIR(info.st_mode) ? EISDIR : EACCES;
        return false;
    }
    // Without O_NONBLOCK, opening a pipe that has no writer would hang; O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int error = 0;
    // The path may name another file since the stat, so the check is repeated on the descriptor,
    // which stays with the opened file.
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : EACCES;
    std::string read;
    char buffer[65536];
    // The limit is tested on the bytes really read, before they are appended: exactly 1 GiB still
    // passes, one byte more gives EFBIG.
    while (error == 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        else if (n == 0)
            break;
        else if (read.size() + static_cast<size_t>(n) > kReadLimit)
            error = EFBIG;
        else
            read.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (error != 0) {
        // Set again from the local copy, since the close may have overwritten errno.
        errno = error;
        return false;
    }
    // The caller's string changes only on success.
    bytes = std::move(read);
    return true;
}

bool ReplaceToolFile(const std::string& nativePath, const void* bytes, size_t count)
{
    // For "out/a.dorv" the temporary is "out/.a.dorv.XXXXXX", for "a.dorv" it is ".a.dorv.XXXXXX"
    // in the current folder. Sharing the target's folder matters because a rename cannot cross
    // file systems.
    const size_t slash = nativePath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : nativePath.substr(0, slash + 1);
    std::string temporary = folder + "." + nativePath.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
    // Fills in the X's in place, so the string then holds the real name. The file starts out
    // readable by its owner alone, hence the mode set next.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0644);
    const auto* data = static_cast<const char*>(bytes);
    int error = 0;
    while (count > 0 && error == 0) {
        const ssize_t n = ::write(fd, data, count);
        if (n < 0 && errno == EINTR)
            continue;
        // A write may take only part of the bytes, and the loop goes on with the rest; one that
        // takes none is made an error, or the loop might never end.
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
        } else {
            data += n;
            count -= static_cast<size_t>(n);
        }
    }
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // Close can report a late write error, but an earlier error is kept as the reason.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), nativePath.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        // The unlink may have changed errno, so the first error is put back.
        errno = error;
        return false;
    }
    return true;
}

bool ToolApplication::ReadWholeFile(const Drawing::StringBuffer& path, std::vector<uint8_t>& bytes,
                                    Drawing::StringBuffer* errorText)
{
    // As the application, only a regular file is read; anything else fails with its reason.
    std::string read;
    if (!ReadToolFile(NativePath(path), read)) {
        SetError(errorText);
        return false;
    }
    bytes.assign(read.begin(), read.end());
    return true;
}

bool ToolApplication::WriteWholeFile(const Drawing::StringBuffer& path, const uint8_t* bytes, size_t count,
                                     Drawing::StringBuffer* errorText)
{
    if (!ReplaceToolFile(NativePath(path), bytes, count)) {
        SetError(errorText);
        return false;
    }
    return true;
}

bool ToolApplication::ReadFileFromZip(const Drawing::StringBuffer& archivePath, const Drawing::StringBuffer& innerPath,
                                      std::vector<uint8_t>& bytes, Drawing::StringBuffer* errorText)
{
    std::vector<uint8_t> archive;
    return ReadWholeFile(archivePath, archive, errorText) &&
           TestSupport::ReadZipEntry(archive, innerPath.View(), bytes, errorText, archivePath.View());
}

bool ToolApplication::GetLocalTime(int64_t secondsSince1970, Drawing::LocalTime& out) const
{
    return Drawing::ConvertToLocalTime(secondsSince1970, out);
}

bool ToolApplication::GetTimeFromLocalTime(const Drawing::LocalTime& local, int64_t& secondsSince1970) const
{
    return Drawing::ConvertFromLocalTime(local, secondsSince1970);
}
