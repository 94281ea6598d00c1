#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// Where the trend exports go and which removable volumes receive copies of them. The trending-log folder
// lies under the path root, which the application installs at start-up (until then the default path root
// under $XDG_DATA_HOME); tests install temporary folders. Set on the GUI thread before any export; the
// export takes copies of the functions, and calls the volume list on the chart's writer thread.
struct TrendExportFolders {
    std::function<StringBuffer()> pathRoot;                  // stored form
    std::function<std::vector<std::string>()> removableVolumes; // native mount points
};

// Functions left empty fall back to the defaults.
void SetTrendExportFolders(TrendExportFolders folders);
TrendExportFolders GetTrendExportFolders();

// The mount points of the table (the /proc/mounts form) that lie on removable media: a device whose disk
// the kernel marks removable, or a mount under /media or /run/media, where the desktop mounts sticks and
// cards. Octal escapes in mount points (\040 for a blank) are decoded.
std::vector<std::string> RemovableVolumesFromMountTable(std::string_view table,
                                                        const std::function<bool(const std::string& device)>& isRemovable);
// The removable volumes mounted now.
std::vector<std::string> ListRemovableVolumes();

} // namespace Drawing::Windows
