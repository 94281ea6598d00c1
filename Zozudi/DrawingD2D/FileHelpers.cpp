#include "DrawingD2D/FileHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include "DrawingD2D/NativePath.h"
#include "DrawingD2D/Win32Error.h"
#include "DrawingLib/ZipEntryBounds.h"
#include "Files/RegularFile.h"
#include "Files/ReplacedFileAttributes.h"

namespace Drawing::Windows {

namespace {

constexpr uint64_t kFileSizeLimit = 0x100000000ull;

bool Fail(StringBuffer* errorText, uint32_t lastError)
{
    if (errorText != nullptr)
        *errorText = GetLastErrorText(lastError);
    return false;
}

std::string ParentFolder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Windows tells a missing file from a missing folder.
uint32_t OpenError(int error, const std::string& path)
{
    if (error == ENOENT && !IsDirectory(ParentFolder(path)))
        return ERROR_PATH_NOT_FOUND;
    return Win32ErrorFromErrno(error);
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int ReadChunk(int fd, uint8_t* buffer, size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n < 0 && errno == EINTR)
            continue;
        return static_cast<int>(n);
    }
}

// Zip entry names use slashes; stored entry paths use backslashes.
QString NormalizeEntryName(QString name)
{
    name.replace(u'\\', u'/');
    while (name.startsWith(u'/'))
        name.remove(0, 1);
    return name;
}

struct ZipArchive {
    zip_t* archive = nullptr;
    ~ZipArchive()
    {
        if (archive != nullptr)
            zip_discard(archive);
    }
};

struct ZipEntryFile {
    zip_file_t* file = nullptr;
    ~ZipEntryFile()
    {
        if (file != nullptr)
            zip_fclose(file);
    }
};

} // namespace

uint32_t GetNewFileMode()
{
    // The kernel shows the umask in the process status; setting and restoring it would race with other
    // threads that create files meanwhile.
    uint32_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = value & 0777;
                break;
            }
        }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

bool WriteWholeFile(const char16_t* path, const void* data, size_t byteCount, StringBuffer* errorText)
{
    std::string target = ToNativePath(path);
    // Saving through a link replaces what the link points at and keeps the link.
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* resolved = ::realpath(target.c_str(), nullptr)) {
            target = resolved;
            ::free(resolved);
        }
    }
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        return Fail(errorText, ERROR_ACCESS_DENIED);
    // A read-only file cannot be overwritten on Windows; the rename alone would not stop it.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return Fail(errorText, Win32ErrorFromErrno(errno));

    std::string temporaryPath;
    const int fd = Platform::Files::CreateTemporaryFile(target, temporaryPath, 0666);
    if (fd < 0)
        return Fail(errorText, errno == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
    if (exists)
        Platform::Files::TakeAttributesOfReplaced(fd, info);

    bool ok = WriteAll(fd, static_cast<const uint8_t*>(data), byteCount) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    // Renamed while still open: the temporary's lock tells other saves' sweeps that it is no leftover.
    if (ok && ::rename(temporaryPath.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok)
        ::unlink(temporaryPath.c_str());
    ::close(fd);
    if (!ok)
        return Fail(errorText, error != 0 ? Win32ErrorFromErrno(error) : ERROR_WRITE_FAULT);
    // The rename survives a power cut only once the folder is synced; leftovers of killed saves go now.
    Platform::Files::SyncFolderOf(target);
    Platform::Files::RemoveStaleTemporaries(target);
    return true;
}

bool ReadWholeFile(const char16_t* path, std::vector<uint8_t>& data, StringBuffer* errorText)
{
    const std::string native = ToNativePath(path);
    // Only a regular file is opened, without waiting: a pipe or a device named by a drawing is refused.
    const int fd = Platform::Files::OpenRegularFile(native);
    if (fd < 0)
        return Fail(errorText, errno == EISDIR || errno == EINVAL ? ERROR_ACCESS_DENIED : OpenError(errno, native));

    struct stat info {};
    uint32_t error = 0;
    if (::fstat(fd, &info) != 0)
        error = Win32ErrorFromErrno(errno);
    else if (static_cast<uint64_t>(info.st_size) >= kFileSizeLimit)
        error = ERROR_FILE_TOO_LARGE;
    if (error == 0) {
        data.assign(static_cast<size_t>(info.st_size), 0);
        size_t done = 0;
        while (done < data.size()) {
            const int n = ReadChunk(fd, data.data() + done, std::min<size_t>(data.size() - done, 1u << 30));
            if (n < 0) {
                error = Win32ErrorFromErrno(errno);
                break;
            }
            if (n == 0) {
                // The file shrank while it was read.
                error = ERROR_HANDLE_EOF;
                break;
            }
            done += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    if (error != 0)
        return Fail(errorText, error);
    return true;
}

bool ExtractFromZip(const char16_t* archivePath, const char16_t* entryPath, std::vector<uint8_t>& data,
                    StringBuffer* errorText)
{
    std::vector<uint8_t> archiveBytes;
    if (!ReadWholeFile(archivePath, archiveBytes, errorText))
        return false;

    // The archive or the entry cannot be found: the same report as the shell's failure to name the entry.
    auto failToFind = [&](uint32_t lastError) {
        if (errorText != nullptr)
            errorText->Format(u"%s\r\n(SHCreateItemFromParsingName %s\\%s)", GetLastErrorText(lastError),
                              archivePath, entryPath);
        return false;
    };

    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source = zip_source_buffer_create(archiveBytes.data(), archiveBytes.size(), 0, &zipError);
    zip_error_fini(&zipError);
    if (source == nullptr)
        return Fail(errorText, ERROR_NOT_ENOUGH_MEMORY);
    ZipArchive zip;
    zip_error_init(&zipError);
    zip.archive = zip_open_from_source(source, ZIP_RDONLY, &zipError);
    zip_error_fini(&zipError);
    if (zip.archive == nullptr) {
        zip_source_free(source);
        return failToFind(ERROR_FILE_CORRUPT);
    }

    const QString wanted = NormalizeEntryName(QString::fromUtf16(entryPath));
    const zip_int64_t count = zip_get_num_entries(zip.archive, 0);
    zip_int64_t index = -1;
    for (zip_int64_t i = 0; i < count && index < 0; ++i) {
        const char* name = zip_get_name(zip.archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (name != nullptr && NormalizeEntryName(QString::fromUtf8(name)).compare(wanted, Qt::CaseInsensitive) == 0)
            index = i;
    }
    if (index < 0)
        return failToFind(ERROR_FILE_NOT_FOUND);

    ZipEntryFile entry;
    entry.file = zip_fopen_index(zip.archive, static_cast<zip_uint64_t>(index), 0);
    if (entry.file == nullptr)
        return Fail(errorText, ERROR_FILE_CORRUPT);
    // The declared size only reserves: an archive can claim any size, and the bytes read are what count.
    zip_stat_t stat;
    zip_stat_init(&stat);
    std::vector<uint8_t> bytes;
    const bool stated = zip_stat_index(zip.archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0;
    if (stated && (stat.valid & ZIP_STAT_SIZE) != 0)
        bytes.reserve(static_cast<size_t>(std::min<uint64_t>(stat.size, ZipEntryBounds::UnpackedLimit)));
    // The packed size is bounded by the archive's own bytes, whatever the entry claims.
    const uint64_t packed = stated && (stat.valid & ZIP_STAT_COMP_SIZE) != 0
                                ? std::min<uint64_t>(stat.comp_size, archiveBytes.size())
                                : archiveBytes.size();
    uint8_t buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(entry.file, buffer, sizeof buffer);
        if (n < 0)
            return Fail(errorText, ERROR_FILE_CORRUPT);
        if (n == 0)
            break;
        if (ZipEntryBounds::IsImplausible(bytes.size() + static_cast<uint64_t>(n), packed)) {
            if (errorText != nullptr)
                *errorText = ZipEntryBounds::RefusalText(archivePath, entryPath);
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    data = std::move(bytes);
    return true;
}

} // namespace Drawing::Windows
