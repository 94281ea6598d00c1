/*
 * Writes elements as clipboard text, giving each colour as a definition that a drawing with
 * another colour table can take over. WriteElements puts out the header and then the objects;
 * GetValueText supplies the text of colour values and leaves the rest to the base class. The two
 * free functions differ only in whether the caller's buffer or a returned string receives the
 * bytes.
 */
#include "ClipboardElementWriter.h"

#include <string>

#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptorBase.h"

using ColorPD = Drawing::TypedValuePropertyDescriptorBase<Drawing::ColorPDTraits>;

void ClipboardElementWriter::WriteElements(const std::vector<Drawing::Element*>& elements)
{
    WriteXmlDeclaration();
    WriteStartElement(u"ClipboardElements");
    WriteAttribute(u"Count", Drawing::StringBuffer::Formatted(u"%d", static_cast<int32_t>(elements.size())).GetText());
    WriteEndElement(u"ClipboardElements");
    for (Drawing::Element* element : elements)
        WriteObject(element);
}

void ClipboardElementWriter::GetValueText(const Drawing::Object* object, Drawing::ValuePropertyDescriptor* descriptor,
                                          Drawing::StringBuffer& text)
{
    if (const auto* color = dynamic_cast<const ColorPD*>(descriptor)) {
        // A theme the table holds but the theme list lacks cannot be written: the name alone still pastes.
        const Drawing::ColorId id = color->GetValue(object);
        if (const auto known = _colorTexts.find(id); known != _colorTexts.end()) {
            text = known->second;
            return;
        }
        try {
            _colorTable.GetColorText(id, text);
        } catch (const std::out_of_range&) {
            text = Drawing::ColorNames::GetColorName(id);
        }
        // The fallback name is kept too, so an id whose lookup threw is not looked up again during
        // this write.
        _colorTexts.emplace(id, text);
        return;
    }
    XmlObjectWriter::GetValueText(object, descriptor, text);
}

bool ClipboardElementWriter::ChangesValueText(const Drawing::ValuePropertyDescriptor& descriptor) const
{
    // Must pick out the same descriptors as GetValueText, which replaces the text of colours only.
    return dynamic_cast<const ColorPD*>(&descriptor) != nullptr;
}

void WriteClipboardElements(const Drawing::ColorTable& colorTable, const std::vector<Drawing::Element*>& elements,
                            Drawing::WriteBuffer& buffer)
{
    Drawing::RefCountedPtr<Drawing::UTF8Encoder> encoder(Drawing::CreateUTF8Encoder(buffer), Drawing::adoptRef);
    ClipboardElementWriter writer(*encoder, colorTable);
    writer.WriteElements(elements);
}

std::string WriteClipboardElements(const Drawing::ColorTable& colorTable, const std::vector<Drawing::Element*>& elements)
{
    Drawing::RefCountedPtr<Drawing::WriteBuffer> buffer(Drawing::CreateWriteBuffer(), Drawing::adoptRef);
    WriteClipboardElements(colorTable, elements, *buffer);
    // ReadClipboardElements refuses bytes without a zero, so a caller has to append one before
    // this text can be read back.
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetSize());
}
