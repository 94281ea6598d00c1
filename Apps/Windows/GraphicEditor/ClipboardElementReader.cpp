/*
 * Parses element text from the clipboard into new elements and finds the frame properties that a
 * paste may offer for rebasing. ReadClipboardElements cuts the bytes at the first zero, runs one
 * reader over them and turns read errors into a false result with empty lists. While the reader
 * builds the objects, SetPropertyValue merges each colour value into the target table and records
 * new ids in the caller's list.
 */
#include "ClipboardElementReader.h"

#include <algorithm>
#include <cstring>

#include "DrawingD2D/WindowsBindings/IBindingToIoServerChannel.h"
#include "DrawingLib/Bindings/FrameBinding.h"
#include "DrawingLib/Elements/Frame.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/NumberText.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/IExportedPD.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptorBase.h"

using Drawing::Element;
using Drawing::RefCountedPtr;

void ClipboardElementReader::ReadElements(std::vector<RefCountedPtr<Element>>& elements,
                                          std::vector<Drawing::ColorId>& addedColors)
{
    ReadXmlDeclaration(nullptr);
    SkipWhitespaceAndComments();
    if (ReadStartElement(u"ClipboardElements").IsEmpty())
        ThrowReadError();
    addedColors.clear();
    // Set before the first object is read, because SetPropertyValue reports new colours through
    // this pointer.
    _addedColors = &addedColors;

    std::vector<Drawing::XmlAttribute> attributes;
    ReadAttributes(&attributes);
    const auto it = std::find_if(attributes.begin(), attributes.end(),
                                 [](const Drawing::XmlAttribute& a) { return a.name.View() == u"Count"; });
    uint32_t count = 0;
    if (it == attributes.end() || !Drawing::ParseNumber(it->value.View(), count))
        ThrowReadError();
    bool isEmptyElement = false;
    ReadStartTagEnd(isEmptyElement);
    // The header holds nothing itself: the elements follow it at the top level, as the writer puts
    // them.
    if (!isEmptyElement)
        ThrowReadError();

    // The count comes from the text, so no memory is reserved by it. With a Count of 3 and two
    // elements the third pass fails; with a Count of 1 the check after the loop finds text left
    // over.
    for (uint32_t i = 0; i < count; ++i) {
        SkipWhitespaceAndComments();
        ReadResult result = ReadNextObject(nullptr);
        auto* element = dynamic_cast<Element*>(result.object.Get());
        // A root only ever stands at the top of a drawing: it cannot be placed.
        if (element == nullptr || element->AsRootElement() != nullptr)
            ThrowReadError();
        // The result's own reference ends with this pass, so the list takes another.
        elements.emplace_back(element, Drawing::addRef);
    }
    // More elements than the header counts: the text is not one this system wrote.
    SkipWhitespaceAndComments();
    if (*_position != u'\0')
        ThrowReadError();
}

bool ClipboardElementReader::SetPropertyValue(Drawing::Object* object, Drawing::ValuePropertyDescriptor* descriptor,
                                              std::u16string_view value)
{
    auto* color = dynamic_cast<Drawing::TypedValuePropertyDescriptorBase<Drawing::ColorPDTraits>*>(descriptor);
    if (color == nullptr)
        return XmlObjectReader::SetPropertyValue(object, descriptor, value);
    Drawing::ColorId id = 0;
    bool added = false;
    if (!_colorTable.AddColorFromText(value, id, added))
        return false;
    // Only a colour new to the table is listed; the property gets the id from the table in either
    // case.
    if (added && _addedColors != nullptr)
        _addedColors->push_back(id);
    color->SetValue(object, id);
    return true;
}

bool ReadClipboardElements(std::string_view bytes, Drawing::ColorTable& colorTable,
                           std::vector<RefCountedPtr<Element>>& elements, std::vector<Drawing::ColorId>& addedColors,
                           std::vector<Drawing::LoadMessage>* messages)
{
    elements.clear();
    addedColors.clear();
    if (messages != nullptr)
        messages->clear();
    const void* zero = std::memchr(bytes.data(), 0, bytes.size());
    if (zero == nullptr)
        return false;
    // The zero byte ends the text and whatever follows it is ignored: "abc", a zero and "xy" leave
    // "abc".
    bytes = bytes.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - bytes.data()));
    try {
        ClipboardElementReader reader(bytes, colorTable);
        reader.ReadElements(elements, addedColors);
        // Copied only after a complete read, so a failed one leaves the caller's messages empty.
        if (messages != nullptr)
            *messages = reader.GetLoadMessages();
        return true;
    } catch (const Drawing::XmlReadError&) {
    } catch (const Drawing::Exception&) {
    }
    // Elements read before the error are already in the list and are dropped here, so no partial
    // paste results.
    elements.clear();
    // Colours already merged stay in the table, as they do after a paste; the caller gets no list of them.
    addedColors.clear();
    return false;
}

std::vector<Drawing::ValuePropertyDescriptor*> CollectRebaseProperties(Drawing::Frame* frame)
{
    using ChannelNumberPD = Drawing::TypedValuePropertyDescriptorBase<Drawing::ChannelNumberPDTraits>;
    std::vector<Drawing::ValuePropertyDescriptor*> properties;
    for (const auto& exported : frame->GetExportedPDs()) {
        const auto* exportedPD = dynamic_cast<const Drawing::IExportedPD*>(exported.get());
        if (exportedPD == nullptr || dynamic_cast<ChannelNumberPD*>(exported.get()) == nullptr)
            continue;
        for (Drawing::IBindingToExportedPD* inner : exportedPD->GetInnerBindings()) {
            auto* frameBinding = dynamic_cast<Drawing::FrameBinding*>(inner);
            if (frameBinding != nullptr &&
                dynamic_cast<Drawing::Windows::IBindingToIoServerChannel*>(frameBinding->GetTargetObject()) != nullptr) {
                properties.push_back(exported.get());
                // One matching binding is enough; stopping here lists a property once even if it
                // feeds several channels.
                break;
            }
        }
    }
    return properties;
}
