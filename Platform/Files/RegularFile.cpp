/*
 * Reads whole regular files and replaces files through a locked temporary that is renamed into
 * place. ReplaceFile, ReplaceOwnFile and CopyFileOver end in the Replace template, which creates
 * the temporary, carries over attributes, lets a callable write the content, syncs, renames and
 * then sweeps stale temporaries. The lock taken in CreateTemporaryFile is what
 * RemoveStaleTemporaries tests, so the descriptor must stay open until the rename is done. Errors
 * are errno values, picked up before a cleanup call could overwrite them.
 */
#include "Files/RegularFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <random>

#include "Files/ReplacedFileAttributes.h"

namespace Platform::Files {

namespace {

// Never empty: "/a/b" gives "/a", "/a" gives "/" and a bare "a" gives ".".
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Loops because write may take only part of the data: if 60 of 100 bytes are taken, the next round
// offers the last 40. On false, errno holds the reason; empty content succeeds without a write.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing on a full disk is as much a failure as one that reports it.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

int OpenRegularFile(const std::string& nativePath)
{
    // Anything else is not even opened: opening a device can act on it. The open itself is non-blocking and
    // checked again, for a file that was swapped in between.
    struct stat info {};
    if (::stat(nativePath.c_str(), &info) != 0)
        return -1;
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    // O_NOCTTY keeps a terminal that was swapped in from becoming the controlling one, and
    // O_CLOEXEC keeps the descriptor out of programs started later.
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    if (error != 0) {
        ::close(fd);
        // close may change errno, so the saved reason is put back after it.
        errno = error;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool OpenRegularFile(QFile& file, const std::string& nativePath)
{
    const int fd = OpenRegularFile(nativePath);
    if (fd < 0)
        return false;
    // With AutoCloseHandle the QFile closes the descriptor after a successful open; after a failed
    // one it is closed here. QFile reports through its own error state, so errno gets a fixed EIO.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        errno = EIO;
        return false;
    }
    return true;
}

// The bytes gather in a local array that is moved out only on success, so content is unchanged
// after an error.
int ReadRegularFile(const std::string& nativePath, QByteArray& content, int64_t sizeLimit)
{
    const int fd = OpenRegularFile(nativePath);
    if (fd < 0)
        return errno;
    struct stat info {};
    int error = 0;
    QByteArray bytes;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (info.st_size > sizeLimit) {
        error = EFBIG;
    } else {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = errno;
                break;
            }
            if (n == 0)
                break;
            // Checked again while reading, since the file can grow after the fstat, and files
            // under /proc report a size of 0. Exactly sizeLimit bytes still pass.
            if (bytes.size() + n > sizeLimit) {
                error = EFBIG;
                break;
            }
            bytes.append(buffer, n);
        }
    }
    ::close(fd);
    if (error == 0)
        content = std::move(bytes);
    return error;
}

// Target "/a/b.txt" with number 42 gives "/a/.b.txt.42.tmp"; a bare "b.txt" gives ".b.txt.42.tmp".
std::string TemporaryPathFor(const std::string& target, uint32_t number)
{
    const std::string folder = FolderOf(target);
    return (target.find('/') == std::string::npos ? std::string() : folder + "/") + "." + NameOf(target) + "." +
           std::to_string(number) + ".tmp";
}

bool IsTemporaryOf(const std::string& fileName, const std::string& targetName)
{
    const std::string head = "." + targetName + ".";
    const std::string tail = ".tmp";
    // The length test comes first: it keeps head and tail from overlapping and demands at least
    // one digit between them. For "b.txt", ".b.txt.7.tmp" passes and ".b.txt.tmp" does not.
    if (fileName.size() <= head.size() + tail.size() || fileName.compare(0, head.size(), head) != 0 ||
        fileName.compare(fileName.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    for (size_t i = head.size(); i < fileName.size() - tail.size(); ++i) {
        if (fileName[i] < '0' || fileName[i] > '9')
            return false;
    }
    return true;
}

int CreateTemporaryFile(const std::string& target, std::string& temporaryPath, unsigned mode)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporaryPath = TemporaryPathFor(target, random() % 1000000000u);
        // O_EXCL fails with EEXIST instead of reusing a file or following a link, so a taken
        // number leads to another random one, up to 16 tries. Other errors end the search at once.
        // The umask still narrows mode here.
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            // Held until the descriptor closes: a killed save releases it, a running one keeps it.
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

void RemoveStaleTemporaries(const std::string& target)
{
    const std::string folder = FolderOf(target);
    const std::string name = NameOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, name))
            continue;
        const std::string path = folder + "/" + entry->d_name;
        // A link or a pipe that happens to bear a matching name is neither followed nor waited
        // for.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {};
        // Getting the lock means that no other open descriptor holds it. flock locks belong to the
        // open file, so a save on another thread of this process is respected too.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

// fsync on a file does not store its name; a rename changes the folder, so the folder is synced
// itself. Failures are ignored, as the new file is already in place.
void SyncFolderOf(const std::string& path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

namespace {

// Writes through `write` into a temporary beside the target and renames it over the target.
template <typename Write>
int Replace(const std::string& nativePath, int mode, Write write)
{
    struct stat info {};
    const bool exists = ::stat(nativePath.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode))
        return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    std::string temporaryPath;
    const int fd = CreateTemporaryFile(nativePath, temporaryPath, mode >= 0 ? static_cast<unsigned>(mode) : 0666);
    if (fd < 0)
        return errno;
    if (exists)
        TakeAttributesOfReplaced(fd, info);
    // Set after the old file's attributes, so that an explicit mode overrides both those and the
    // umask.
    if (mode >= 0)
        ::fchmod(fd, static_cast<mode_t>(mode));
    int error = 0;
    // The sync has to precede the rename: otherwise a crash could leave the target's name on a
    // file whose data never reached the disk.
    if (!write(fd) || ::fsync(fd) != 0)
        error = errno;
    // Renamed while still open and locked, so that another save's sweep never takes it for a stale one.
    if (error == 0 && ::rename(temporaryPath.c_str(), nativePath.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporaryPath.c_str());
    ::close(fd);
    if (error != 0)
        return error;
    // Reached only after a successful rename. This save's own temporary bears the target's name by
    // now, so the sweep cannot match it.
    SyncFolderOf(nativePath);
    RemoveStaleTemporaries(nativePath);
    return 0;
}

int Replace(const std::string& nativePath, const QByteArray& content, int mode)
{
    return Replace(nativePath, mode, [&](int fd) {
        return WriteAll(fd, content.constData(), static_cast<size_t>(content.size()));
    });
}

} // namespace

// With -1 an existing file's mode is carried over, and a new file gets 0666 narrowed by the umask.
int ReplaceFile(const std::string& nativePath, const QByteArray& content)
{
    return Replace(nativePath, content, -1);
}

int ReplaceOwnFile(const std::string& nativePath, const QByteArray& content, int mode)
{
    struct stat link {};
    // lstat looks at a link itself, so ENOENT means that nothing bears the name, not even a
    // dangling link.
    if (::lstat(nativePath.c_str(), &link) != 0)
        return errno == ENOENT ? Replace(nativePath, content, mode) : errno;
    std::string target = nativePath;
    // The resolved path is replaced instead, because renaming onto the link would turn the link
    // into a plain file. realpath fails for a dangling link.
    if (S_ISLNK(link.st_mode)) {
        char* resolved = ::realpath(nativePath.c_str(), nullptr);
        if (resolved == nullptr)
            return EACCES;
        target = resolved;
        std::free(resolved);
    }
    struct stat info {};
    // Ownership is judged by the effective user. A folder named directly gives EISDIR, while a
    // link to one gives EACCES.
    if (::lstat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return S_ISDIR(info.st_mode) && !S_ISLNK(link.st_mode) ? EISDIR : EACCES;
    return Replace(target, content, mode);
}

int CopyFileOver(const std::string& sourcePath, const std::string& nativePath)
{
    const int source = OpenRegularFile(sourcePath);
    if (source < 0)
        return errno;
    struct stat sourceInfo {};
    struct stat targetInfo {};
    // A new copy takes the source's permission bits; one that replaces a file keeps that file's.
    const int mode = ::fstat(source, &sourceInfo) == 0 &&
                             !(::stat(nativePath.c_str(), &targetInfo) == 0 && S_ISREG(targetInfo.st_mode))
                         ? static_cast<int>(sourceInfo.st_mode & 0777)
                         : -1;
    // Streamed in 64 KiB pieces, so no size limit applies. A read error returns false with errno
    // set, which makes Replace drop the temporary and keep the target.
    const int error = Replace(nativePath, mode, [&](int fd) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(source, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (!WriteAll(fd, buffer, static_cast<size_t>(n)))
                return false;
        }
    });
    ::close(source);
    return error;
}

int MakePrivateFolders(const std::string& nativePath)
{
    if (nativePath.empty())
        return EINVAL;
    struct stat info {};
    if (::stat(nativePath.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    // Parents come first: with only "/a" present, "/a/b/c" makes "/a/b" and then itself. The
    // recursion ends at a folder that exists, at "." or at "/".
    const std::string parent = FolderOf(nativePath);
    if (parent != nativePath && parent != "." && parent != "/") {
        if (const int error = MakePrivateFolders(parent))
            return error;
    }
    // EEXIST is accepted because another process may have made the folder since the stat.
    if (::mkdir(nativePath.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

} // namespace Platform::Files
