#pragma once

#include <cstdint>
#include <string>

namespace Platform::Profile {

// Reads one value of an INI file the way Windows reads private profile strings: section and key names
// compared without regard to case, the first match wins, blanks around the value and one pair of matching
// quotes removed, the result cut to bufferSize - 1 units. The file may be UTF-8 (with or without a byte-order
// mark) or UTF-16LE with its mark. A missing file, section or key gives the default.
std::u16string ReadProfileString(const std::string& nativePath, std::u16string_view section, std::u16string_view key,
                                 std::u16string_view defaultValue, uint32_t bufferSize);

} // namespace Platform::Profile
