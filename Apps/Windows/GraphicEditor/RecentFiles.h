#pragma once

#include <vector>

#include "DrawingLib/StringBuffer.h"

// The drawings the user opened or saved last, most recent first, kept in the per-user settings; it stands in
// for the shell's recent documents and the ribbon's file menu reads it.
class RecentFiles {
public:
    static constexpr uint32_t MaxCount = 16;

    static std::vector<Drawing::StringBuffer> Get();
    // Puts the path first; an equal path further down moves up, the seventeenth drops out.
    static void Add(const Drawing::StringBuffer& path);
};
