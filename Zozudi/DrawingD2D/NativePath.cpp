/*
 * Walks a stored path from the left, checking each component under the folder resolved so far, and
 * scans that folder only when the exact name is missing. After the first component without a
 * match, the rest is appended unchecked.
 */
#include "DrawingD2D/NativePath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QString>
#include <algorithm>
#include <vector>

#include "DrawingLib/Utf.h"

namespace Drawing::Windows {

namespace {

bool Exists(const std::string& path)
{
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The first entry of the folder, in name order, whose name equals the component without regard to case.
bool FindCaseInsensitive(const std::string& folder, const std::string& component, std::string& found)
{
    // An empty folder means the first component of a relative path.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return false;
    const QString wanted = QString::fromUtf8(component.data(), static_cast<qsizetype>(component.size()));
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(dir)) {
        if (wanted.compare(QString::fromUtf8(entry->d_name), Qt::CaseInsensitive) == 0)
            matches.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    if (matches.empty())
        return false;
    // readdir promises no order; the smallest name keeps the choice repeatable: Img.png wins over
    // img.png.
    found = *std::min_element(matches.begin(), matches.end());
    return true;
}

} // namespace

std::string ToNativePath(std::u16string_view storedPath)
{
    std::string path = Utf16ToUtf8(storedPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || Exists(path))
        return path;

    // With data/img.png on disk, Data\IMG.png grows to data/ and then data/img.png.
    std::string result = path.front() == '/' ? "/" : "";
    size_t start = 0;
    bool matching = true;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string component = path.substr(start, end - start);
        const bool last = end == path.size();
        // Empty components vanish, so a//b becomes a/b, but a trailing slash stays.
        if (!component.empty()) {
            if (matching && component != "." && component != ".." && !Exists(result + component)) {
                std::string found;
                if (FindCaseInsensitive(result, component, found))
                    component = found;
                else
                    matching = false;
            }
            result += component;
            if (!last)
                result += '/';
        }
        start = end + 1;
    }
    return result;
}

} // namespace Drawing::Windows
