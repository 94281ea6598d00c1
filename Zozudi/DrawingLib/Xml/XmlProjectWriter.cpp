/*
 * Adds the drawing-file path rule to the object writer through its virtual hooks. The base class
 * first produces the text of a value or collection entry; if its data type is "Path", the text is
 * then replaced in place by its form relative to the drawing, looked up in a cache held by the
 * writer.
 */
#include "DrawingLib/Xml/XmlProjectWriter.h"

#include <string_view>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Paths.h"
#include "DrawingLib/PropertyDescriptors/ValueCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"

namespace Drawing {

// Literals as views: their lengths are known when compiled, not counted at every value written.
using namespace std::string_view_literals;

DRAWING_ASSERT_SOURCE(u"Xml\\XmlProjectWriter");

void XmlProjectWriter::Write(Object* rootElement)
{
    // Checked before any output, because each relative path is worked out from this one.
    DRAWING_ASSERT(!Paths::IsRelative(_drawingPath), u"!PathIsRelative(drawingPath)");
    WriteXmlDeclaration();
    WriteObject(rootElement, u"RootElement");
}

// A path with no relative form is cached as an empty optional, so it is not tried again, and the
// text stays as it came.
void XmlProjectWriter::MakeRelative(StringBuffer& text)
{
    auto entry = _relativePaths.find(text.View());
    if (entry == _relativePaths.end()) {
        std::optional<StringBuffer> answer;
        if (StringBuffer relative; Paths::RelativePathTo(_drawingPath, text, relative))
            answer = std::move(relative);
        // The key must be taken while the text still holds the original path; the assignment below
        // overwrites it.
        entry = _relativePaths.emplace(text, std::move(answer)).first;
    }
    if (entry->second)
        text = *entry->second;
}

void XmlProjectWriter::GetCollectionEntryText(const Object* object, ValueCollectionPropertyDescriptor* descriptor,
                                              uint32_t index, StringBuffer& text)
{
    XmlObjectWriter::GetCollectionEntryText(object, descriptor, index, text);
    if (std::u16string_view(descriptor->GetEntryDataTypeName()) == u"Path"sv)
        MakeRelative(text);
}

void XmlProjectWriter::GetValueText(const Object* object, ValuePropertyDescriptor* descriptor, StringBuffer& text)
{
    // Colours are written by name, which is already their text form.
    XmlObjectWriter::GetValueText(object, descriptor, text);
    if (std::u16string_view(descriptor->GetDataTypeName()) == u"Path"sv)
        MakeRelative(text);
}

// Must stay in step with GetValueText: true for exactly the types it rewrites.
bool XmlProjectWriter::ChangesValueText(const ValuePropertyDescriptor& descriptor) const
{
    return std::u16string_view(descriptor.GetDataTypeName()) == u"Path"sv;
}

bool XmlProjectWriter::ChangesEntryText(const ValueCollectionPropertyDescriptor& descriptor) const
{
    return std::u16string_view(descriptor.GetEntryDataTypeName()) == u"Path"sv;
}

} // namespace Drawing
