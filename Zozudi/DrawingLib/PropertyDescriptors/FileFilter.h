#pragma once

#include <cstdint>

namespace Drawing {

// The choices of a file dialog for a path property.
struct FileFilterEntry {
    const char16_t* description;
    const char16_t* pattern;
};

struct FileFilter {
    const FileFilterEntry* entries = nullptr;
    uint32_t count = 0;
    const char16_t* defaultExtension = nullptr;
};

using FileFilterFunction = void (*)(FileFilter& filter);

// Drawing files: ("Drawing Files", "*.dorv"), ("All Files", "*.*"), default extension "dorv".
void GetDrawingFileFilter(FileFilter& filter);

} // namespace Drawing
