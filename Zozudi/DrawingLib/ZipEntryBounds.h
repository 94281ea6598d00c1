#pragma once

#include <cstdint>

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// What one zip entry may unpack to, for every reader of zip archives: workbook parts and pictures stay far
// below both bounds, while a small archive built to unpack to gigabytes reaches either within its first
// megabytes. A reader checks the bytes it has unpacked so far, not the size the entry claims.
struct ZipEntryBounds {
    static constexpr uint64_t UnpackedLimit = 64u << 20;
    static constexpr uint64_t RatioLimit = 100;
    static constexpr uint64_t RatioFrom = 1u << 20; // below this, any ratio is harmless

    // packed: the entry's packed size, at most the archive's own size whatever the entry claims.
    static constexpr bool IsImplausible(uint64_t unpacked, uint64_t packed) noexcept
    {
        return unpacked > UnpackedLimit || (unpacked > RatioFrom && unpacked / RatioLimit > packed);
    }

    static StringBuffer RefusalText(const char16_t* archivePath, const char16_t* entryPath)
    {
        return StringBuffer::Formatted(u"%s\\%s unpacks to more than %u MB or to more than %u times its packed size "
                                       u"and is not read",
                                       archivePath, entryPath, static_cast<uint32_t>(UnpackedLimit >> 20),
                                       static_cast<uint32_t>(RatioLimit));
    }
};

} // namespace Drawing
