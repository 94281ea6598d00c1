/*
 * Prepares what a fuzz run needs: the process-wide library setup, done on the first call, and a
 * folder on disk that lives as long as its TemporaryFolder object. WriteWithNeighbours cuts one
 * input into several files and stores them through Write.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/Object.h"
#include "ToolApplication.h"
#include "support/TestObjects.h"

namespace Fuzz {

void SetUpDrawingLibrary()
{
    // A static's initialiser runs once, so later inputs skip it. The application is static too,
    // because its address stays installed after the call.
    static const bool done = [] {
        Drawing::RegisterLibraryTypes();
        TestSupport::RegisterTestObjectTypes();
        static ToolApplication application;
        Drawing::SetDrawingApplication(&application);
        return true;
    }();
    (void)done;
}

TemporaryFolder::TemporaryFolder()
{
    // mkdtemp overwrites the six X characters in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "kova-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    _path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // With an error code a failed removal is ignored rather than thrown out of a destructor.
    std::error_code error;
    std::filesystem::remove_all(_path, error);
}

Drawing::StringBuffer TemporaryFolder::Write(const std::string& name, std::string_view bytes) const
{
    const std::filesystem::path path = _path / name;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is returned.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return Drawing::StringBuffer::FromUtf8(path.string().c_str());
}

Drawing::StringBuffer TemporaryFolder::WriteWithNeighbours(const std::string& name, std::string_view input,
                                                          std::string_view separator) const
{
    size_t end = input.find(separator);
    const Drawing::StringBuffer path = Write(name, input.substr(0, end));
    for (int file = 1; end != std::string_view::npos && file <= MaxNeighbourFiles; ++file) {
        const size_t start = end + separator.size();
        end = input.find(separator, start);
        Write("F" + std::to_string(file) + ".dorv", input.substr(start, end == std::string_view::npos ? end : end - start));
    }
    return path;
}

} // namespace Fuzz
