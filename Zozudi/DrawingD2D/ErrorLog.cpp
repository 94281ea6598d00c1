/*
 * Chooses where the error log goes and appends UTF-16LE text to it. ResolveErrorLogPath tries the
 * path beside the program first and falls back to the user's log folder; its result is what the
 * append functions take as logPath. Both of those build their bytes in memory and hand them to
 * AppendToFile, which opens and closes the file on each call, so no descriptor is kept between
 * calls.
 */
#include "DrawingD2D/ErrorLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "Files/RegularFile.h"

#include "DrawingLib/Utf.h"
#include "Files/UserFolders.h"

namespace Drawing::Windows {

namespace {

// Low byte first whatever the machine's byte order: the unit 0x20AC becomes the bytes AC 20.
void AppendUtf16LE(std::string& bytes, std::u16string_view text)
{
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
}

// The log folder in the user's data folder; empty without a home.
std::string UserLogFolderPath()
{
    const std::string data = Platform::Files::DataHomeFolder();
    return data.empty() ? std::string() : data + "/Dorvik/logs";
}

// The log folder, made private when missing; empty when it cannot be had.
std::string UserLogFolder()
{
    const std::string folder = UserLogFolderPath();
    if (folder.empty() || Platform::Files::MakePrivateFolders(folder) != 0)
        return {};
    struct stat info {};
    // lstat does not follow links, so a symbolic link in the folder's place fails the directory
    // test.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return {};
    return folder;
}

// Whether the log may be written where it is: its folder can be written, and the log is missing or a
// regular file (not a link) of this user's own that can be written.
bool CanWriteLogAt(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::access(folder.c_str(), W_OK) != 0)
        return false;
    struct stat info {};
    // A missing log passes because its folder was found writable above; any other lstat error
    // refuses the place.
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && ::access(path.c_str(), W_OK) == 0;
}

bool IsInUserLogFolder(const std::string& path)
{
    const std::string folder = UserLogFolderPath();
    // The added slash keeps a sibling such as "logs2" from matching "logs".
    return !folder.empty() && path.rfind(folder + "/", 0) == 0;
}

void AppendToFile(std::u16string_view logPath, const std::string& bytes)
{
    if (logPath.empty())
        return;
    const std::string path = Utf16ToUtf8(logPath);
    // O_NONBLOCK keeps the open from waiting on a FIFO. The mode counts only when the file is
    // created, and the umask still narrows it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                          IsInUserLogFolder(path) ? 0600 : 0666);
    if (fd < 0)
        return;
    struct stat info {};
    // Checked on the open descriptor, so the answer holds for the very file written below, even if
    // the path was replaced since CanWriteLogAt looked.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return;
    }
    if (::lseek(fd, 0, SEEK_END) >= 0) {
        size_t written = 0;
        // write may take fewer bytes than asked, so the loop resumes after the last one taken; an
        // error can leave a partial entry.
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (n <= 0)
                break;
            written += static_cast<size_t>(n);
        }
    }
    ::close(fd);
}

} // namespace

StringBuffer GetErrorLogPath(std::u16string_view programPath)
{
    if (programPath.empty())
        return StringBuffer();
    const size_t lastSeparator = programPath.find_last_of(u"/\\");
    const size_t nameStart = lastSeparator == std::u16string_view::npos ? 0 : lastSeparator + 1;
    const size_t dot = programPath.rfind(u'.');
    // A dot counts only within the file name: "/opt/app.d/tool" keeps its whole path, while
    // "/opt/tool.bin" is cut to "/opt/tool".
    const std::u16string_view stem =
        dot != std::u16string_view::npos && dot >= nameStart ? programPath.substr(0, dot) : programPath;
    StringBuffer logPath(stem);
    logPath.Append(u".error.log");
    return logPath;
}

StringBuffer ResolveErrorLogPath(std::u16string_view programPath)
{
    StringBuffer beside = GetErrorLogPath(programPath);
    if (beside.IsEmpty() || CanWriteLogAt(Utf16ToUtf8(beside.View())))
        return beside;
    const std::string folder = UserLogFolder();
    // With no usable folder the caller still gets the path beside the program, although it failed
    // the check.
    if (folder.empty())
        return beside;
    const std::u16string_view besideView = beside.View();
    const size_t slash = besideView.find_last_of(u"/\\");
    StringBuffer moved(Utf8ToUtf16(folder).c_str());
    moved.Append(u"/");
    moved.Append(slash == std::u16string_view::npos ? besideView : besideView.substr(slash + 1));
    return moved;
}

void AppendErrorLogEntry(std::u16string_view logPath, std::u16string_view text, std::time_t now)
{
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm_mon counts from 0 and tm_year from 1900, hence the additions.
    const StringBuffer stamp = StringBuffer::Formatted(u"\r\n\r\n%02d/%02d/%04d  %02d:%02d:%02d\r\n", utc.tm_mon + 1,
                                                       utc.tm_mday, utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                                                       utc.tm_sec);
    std::string bytes;
    AppendUtf16LE(bytes, stamp.View());
    AppendUtf16LE(bytes, text);
    AppendToFile(logPath, bytes);
}

void AppendErrorLogText(std::u16string_view logPath, std::u16string_view text)
{
    std::string bytes;
    AppendUtf16LE(bytes, text);
    AppendToFile(logPath, bytes);
}

} // namespace Drawing::Windows
