#include "support/FakeApplication.h"

#include "support/ZipArchive.h"

namespace TestSupport {

FakeApplication::FakeApplication() : _previous(Drawing::GetDrawingApplication())
{
    Drawing::SetDrawingApplication(this);
}

FakeApplication::~FakeApplication()
{
    Drawing::SetDrawingApplication(_previous);
}

bool FakeApplication::ReadWholeFile(const Drawing::StringBuffer& path, std::vector<uint8_t>& bytes,
                                    Drawing::StringBuffer* errorText)
{
    ++reads;
    const auto it = files.find(std::u16string(path.View()));
    if (it == files.end()) {
        if (errorText)
            *errorText = Drawing::StringBuffer(u"The system cannot find the file specified.");
        return false;
    }
    bytes.assign(it->second.begin(), it->second.end());
    return true;
}

bool FakeApplication::WriteWholeFile(const Drawing::StringBuffer& path, const uint8_t* bytes, size_t count,
                                     Drawing::StringBuffer* errorText)
{
    if (failWrites) {
        if (errorText)
            *errorText = Drawing::StringBuffer(u"Access is denied.");
        return false;
    }
    files[std::u16string(path.View())] = std::string(reinterpret_cast<const char*>(bytes), count);
    return true;
}

bool FakeApplication::ReadFileFromZip(const Drawing::StringBuffer& archivePath, const Drawing::StringBuffer& innerPath,
                                      std::vector<uint8_t>& bytes, Drawing::StringBuffer* errorText)
{
    std::vector<uint8_t> archive;
    return ReadWholeFile(archivePath, archive, errorText) &&
           ReadZipEntry(archive, innerPath.View(), bytes, errorText);
}

} // namespace TestSupport
