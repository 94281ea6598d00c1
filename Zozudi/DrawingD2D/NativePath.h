#pragma once

#include <string>
#include <string_view>

namespace Drawing::Windows {

// Turns a stored path into the native one to open. Stored paths come from Windows: backslashes as
// separators, and a file system that ignores case. So backslashes become slashes, and where a component
// does not exist as written, an entry of its folder that differs only in case stands in for it (the first
// in name order). Components after the first one that matches nothing are kept as written, so the result
// also serves for files about to be created. The result is UTF-8.
std::string ToNativePath(std::u16string_view storedPath);

} // namespace Drawing::Windows
