#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DrawingLib/StringBuffer.h"

namespace TestSupport {

// Builds a zip archive in memory from (entry name, bytes) pairs, in the given order.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries);

// The bytes of one entry of an archive held in memory, found as a zip folder of the Windows shell finds it:
// backslashes or slashes, any letter case. On failure the error text (when wanted) says why. An entry that
// unpacks beyond the product's bounds is refused, the archive named in the text by archivePath.
bool ReadZipEntry(std::string_view archive, std::u16string_view entryPath, std::vector<uint8_t>& bytes,
                  Drawing::StringBuffer* errorText, std::u16string_view archivePath = {});
bool ReadZipEntry(const std::vector<uint8_t>& archive, std::u16string_view entryPath, std::vector<uint8_t>& bytes,
                  Drawing::StringBuffer* errorText, std::u16string_view archivePath = {});

} // namespace TestSupport
