#pragma once

// What every fuzz target shares: the registered types, the test driver's application object and a fresh
// temporary folder per run for the files a reader finds beside its input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "DrawingLib/StringBuffer.h"

namespace Fuzz {

// Registers the library's types (and the test object types) and installs the application object, once.
void SetUpDrawingLibrary();

// A folder of its own under the system's temporary folder, removed with everything in it when the run ends.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Writes the bytes into a file of the folder; its absolute path.
    Drawing::StringBuffer Write(const std::string& name, std::string_view bytes) const;
    // Writes the input's first file under the name and each further file, after a separator, as F1.dorv,
    // F2.dorv, ... beside it (at most MaxNeighbourFiles); the first file's absolute path.
    Drawing::StringBuffer WriteWithNeighbours(const std::string& name, std::string_view input,
                                              std::string_view separator) const;
    static constexpr int MaxNeighbourFiles = 16;
    const std::filesystem::path& GetPath() const noexcept { return _path; }

private:
    std::filesystem::path _path;
};

} // namespace Fuzz
