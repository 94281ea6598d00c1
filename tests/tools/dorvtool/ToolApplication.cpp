#include "ToolApplication.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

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

void SetError(Drawing::StringBuffer* errorText)
{
    if (errorText)
        *errorText = Drawing::StringBuffer::FromUtf8(std::strerror(errno));
}

} // namespace

bool ToolApplication::ReadWholeFile(const Drawing::StringBuffer& path, std::vector<uint8_t>& bytes,
                                    Drawing::StringBuffer* errorText)
{
    const std::string native = NativePath(path);
    // As the application, only a regular file is read, anything else is refused as access denied: a folder
    // opens, but reading it throws from inside the stream.
    std::error_code error;
    if (!std::filesystem::is_regular_file(native, error)) {
        errno = error ? error.value() : EACCES;
        SetError(errorText);
        return false;
    }
    std::ifstream in(native, std::ios::binary);
    if (!in) {
        SetError(errorText);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool ToolApplication::WriteWholeFile(const Drawing::StringBuffer& path, const uint8_t* bytes, size_t count,
                                     Drawing::StringBuffer* errorText)
{
    std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    if (!out) {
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
           TestSupport::ReadZipEntry(archive, innerPath.View(), bytes, errorText);
}

bool ToolApplication::GetLocalTime(int64_t secondsSince1970, Drawing::LocalTime& out) const
{
    const time_t time = static_cast<time_t>(secondsSince1970);
    std::tm local{};
    // The year field counts from 1900 and may not hold the calendar year.
    if (localtime_r(&time, &local) == nullptr || local.tm_year > std::numeric_limits<int>::max() - 1900)
        return false;
    out = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    return true;
}

bool ToolApplication::GetTimeFromLocalTime(const Drawing::LocalTime& local, int64_t& secondsSince1970) const
{
    std::tm calendar{};
    calendar.tm_year = local.year - 1900;
    calendar.tm_mon = local.month - 1;
    calendar.tm_mday = local.day;
    calendar.tm_hour = local.hour;
    calendar.tm_min = local.minute;
    calendar.tm_sec = local.second;
    calendar.tm_isdst = -1;
    errno = 0;
    const time_t time = mktime(&calendar);
    // -1 is also one second before 1970.
    if (time == static_cast<time_t>(-1) && errno != 0)
        return false;
    secondsSince1970 = static_cast<int64_t>(time);
    return true;
}
