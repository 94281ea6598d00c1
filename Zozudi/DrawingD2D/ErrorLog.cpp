#include "DrawingD2D/ErrorLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "DrawingLib/Utf.h"

namespace Drawing::Windows {

namespace {

void AppendUtf16LE(std::string& bytes, std::u16string_view text)
{
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
}

void AppendToFile(std::u16string_view logPath, const std::string& bytes)
{
    if (logPath.empty())
        return;
    const int fd = ::open(Utf16ToUtf8(logPath).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    if (::lseek(fd, 0, SEEK_END) >= 0) {
        size_t written = 0;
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
    const std::u16string_view stem =
        dot != std::u16string_view::npos && dot >= nameStart ? programPath.substr(0, dot) : programPath;
    StringBuffer logPath(stem);
    logPath.Append(u".error.log");
    return logPath;
}

void AppendErrorLogEntry(std::u16string_view logPath, std::u16string_view text, std::time_t now)
{
    std::tm utc{};
    gmtime_r(&now, &utc);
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
