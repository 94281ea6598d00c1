#include "support/FakeApplication.h"

#include "DrawingLib/Elements/Element.h"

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

void FakeApplication::GetBuiltInImage(Drawing::RefCountedPtr<Drawing::IImage>& image, uint32_t which)
{
    if (which == Drawing::IDrawingApplication::LockImage && lockImage)
        image = lockImage;
}

void FakeApplication::ShowErrorSettingProperty(Drawing::IProject*, const Drawing::StringBuffer& content)
{
    notices.push_back(u"error " + std::u16string(content.View()));
}

uint32_t FakeApplication::RegisterClipboardFormat(const Drawing::StringBuffer& name)
{
    notices.push_back(u"clipboard " + std::u16string(name.View()));
    return 0xC000;
}

void FakeApplication::OnElementDescriptorsChanged(Drawing::Element* element)
{
    notices.push_back(u"descriptors " + std::u16string(element->GetType().GetTypeName()));
}

} // namespace TestSupport
