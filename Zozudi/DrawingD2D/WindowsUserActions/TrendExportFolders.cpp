/*
 * Supplies the folders for trend exports: a path root and the list of removable volumes, each a
 * replaceable function. SetTrendExportFolders stores the replacements, and GetTrendExportFolders
 * fills the gaps with defaults. The default volume list reads the mount table and picks entries by
 * mount point or by the kernel's removable flag.
 */
#include "DrawingD2D/WindowsUserActions/TrendExportFolders.h"
#include "Files/UserFolders.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Drawing::Windows {

namespace {

// Built on first use, so a call from another static initializer finds it ready.
TrendExportFolders& Installed()
{
    static TrendExportFolders folders;
    return folders;
}

StringBuffer DefaultPathRoot()
{
    return StringBuffer::FromUtf8(Platform::Files::DefaultPathRootFolder());
}

bool IsOctal(char c)
{
    return c >= '0' && c <= '7';
}

// The mount table writes blanks and similar characters as a backslash with three octal digits:
// \040 is 0*64 + 4*8 + 0 = 32, a space, so /media/MY\040DISK becomes /media/MY DISK.
std::string DecodeMountField(std::string_view field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // An incomplete sequence, such as \04 at the end, is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
            IsOctal(field[i + 3])) {
            out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The kernel's removable flag of the disk a block device lies on (a partition's disk is its parent).
bool IsRemovableBlockDevice(const std::string& device)
{
    if (!StartsWith(device, "/dev/"))
        return false;
    char resolved[PATH_MAX];
    const std::string link = "/sys/class/block/" + device.substr(5);
    // Resolves the link to the real device folder, since the climb below needs the true parents.
    if (::realpath(link.c_str(), resolved) == nullptr)
        return false;
    // For sdb1 the partition's folder has no removable file, so the search goes up to sdb and
    // reads the flag there.
    for (std::string folder = resolved; folder.size() > 1; folder = folder.substr(0, folder.rfind('/'))) {
        std::ifstream flag(folder + "/removable");
        char value = 0;
        if (flag >> value)
            return value == '1';
    }
    return false;
}

} // namespace

void SetTrendExportFolders(TrendExportFolders folders)
{
    Installed() = std::move(folders);
}

TrendExportFolders GetTrendExportFolders()
{
    // Defaults go into this copy; the installed value keeps its gaps.
    TrendExportFolders folders = Installed();
    if (!folders.pathRoot)
        folders.pathRoot = &DefaultPathRoot;
    if (!folders.removableVolumes)
        folders.removableVolumes = &ListRemovableVolumes;
    return folders;
}

std::vector<std::string> RemovableVolumesFromMountTable(std::string_view table,
                                                        const std::function<bool(const std::string& device)>& isRemovable)
{
    std::vector<std::string> volumes;
    std::istringstream lines{std::string(table)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device;
        std::string mountPoint;
        // Lines with fewer than two fields are passed over.
        if (!(fields >> device >> mountPoint))
            continue;
        device = DecodeMountField(device);
        mountPoint = DecodeMountField(mountPoint);
        // Mount points under the two media folders count without asking isRemovable about the
        // device.
        if (StartsWith(mountPoint, "/media/") || StartsWith(mountPoint, "/run/media/") || isRemovable(device))
            volumes.push_back(mountPoint);
    }
    return volumes;
}

std::vector<std::string> ListRemovableVolumes()
{
    std::ifstream mounts("/proc/self/mounts");
    std::stringstream table;
    // If the table cannot be opened, the text stays empty and so does the list.
    table << mounts.rdbuf();
    return RemovableVolumesFromMountTable(table.str(), &IsRemovableBlockDevice);
}

} // namespace Drawing::Windows
