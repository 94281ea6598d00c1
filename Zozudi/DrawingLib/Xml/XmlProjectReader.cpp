#include "DrawingLib/Xml/XmlProjectReader.h"

#include <array>
#include <string_view>
#include <utility>

#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/Bindings/SelectFirstConditionBinding.h"
#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/Paths.h"
#include "DrawingLib/PropertyDescriptors/EnumNameValuePair.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValueCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"

namespace Drawing {

// Literals as views: their lengths are known when compiled, not counted at every value read.
using namespace std::string_view_literals;

namespace {

// Every attribute read asks up to three times: the type name is not measured first.
bool IsPathType(const char16_t* dataTypeName)
{
    return IsZeroEndedText(dataTypeName, u"Path"sv);
}

// Older files name frame bindings after their value type.
bool IsTypedFrameBindingName(std::u16string_view name)
{
    static constexpr std::array<std::u16string_view, 5> names = {
        u"CoordFrameBinding", u"FloatFrameBinding", u"UInt32FrameBinding", u"StringFrameBinding", u"BoolFrameBinding"};
    for (std::u16string_view known : names) {
        if (name == known)
            return true;
    }
    return false;
}

// Measured once: every child of every list is compared with it.
std::u16string_view SelectFirstUInt32BindingName()
{
    static const std::u16string_view name = SelectFirstUInt32Binding::StaticType.GetTypeName();
    return name;
}

// The classes whose older files call their fill pattern "FillStyle".
bool ReadsFillStyle(const Object* object)
{
    static constexpr std::array<std::u16string_view, 7> names = {u"Bezier", u"Button",   u"Ellipse", u"Map",
                                                                  u"Panel",  u"Polyline", u"Rectangle"};
    const std::u16string_view typeName = object->GetType().GetTypeName();
    for (std::u16string_view known : names) {
        if (typeName == known)
            return true;
    }
    return false;
}

// The lighting that an older fill-pattern value stood for; 0 for an ordinary pattern.
int32_t LightingOfFillPattern(std::u16string_view text)
{
    if (text == u"HorizontalLighting")
        return 1;
    if (text == u"VerticalLighting")
        return 2;
    if (text == u"RadialLighting")
        return 3;
    return 0;
}

} // namespace

XmlProjectReader::XmlProjectReader(std::string_view bytes, const StringBuffer& drawingPath, Object* rootElement,
                                   uint32_t flag)
    : XmlObjectReader(bytes, drawingPath), _drawingPath(drawingPath), _rootElement(rootElement), _flag(flag)
{
}

namespace {

// The drawing reader reading now on this thread; null between reads.
thread_local const XmlProjectReader* readingNow = nullptr;
thread_local uint64_t outermostReads = 0;

} // namespace

uint32_t XmlProjectReader::GetReadingDepth() noexcept
{
    return readingNow != nullptr ? readingNow->GetTotalDepth() : 0;
}

uint64_t XmlProjectReader::GetOutermostReadNumber() noexcept
{
    return readingNow != nullptr ? outermostReads : 0;
}

void XmlProjectReader::Read()
{
    if (readingNow == nullptr)
        ++outermostReads;
    // Restored whatever leaves the read.
    struct Reading {
        const XmlProjectReader* outer;
        ~Reading() { readingNow = outer; }
    } reading{std::exchange(readingNow, this)};
    ReadXmlDeclaration(nullptr);
    ReadNextObject(_rootElement);
}

const StringBuffer* XmlProjectReader::MakeAbsolute(std::u16string_view text)
{
    auto entry = _absolutePaths.find(text);
    if (entry == _absolutePaths.end()) {
        std::optional<StringBuffer> answer;
        if (StringBuffer made; MakeAbsoluteOnce(text, made))
            answer = std::move(made);
        entry = _absolutePaths.emplace(StringBuffer(text), std::move(answer)).first;
    }
    // The answers stay where they are while the map grows, and none is dropped before the reader is.
    return entry->second ? &*entry->second : nullptr;
}

bool XmlProjectReader::MakeAbsoluteOnce(std::u16string_view text, StringBuffer& path)
{
    const StringBuffer stored(text);
    if (!Paths::IsRelative(stored)) {
        path = stored;
        return true;
    }
    if (!_drawingFolderKnown) {
        _drawingFolder = _drawingPath;
        if (!Paths::RemoveFileSpec(_drawingFolder))
            return false;
        _drawingFolderKnown = true;
    }
    return Paths::Combine(_drawingFolder, stored, path);
}

bool XmlProjectReader::SetColor(Object* object, ValuePropertyDescriptor* descriptor, std::u16string_view value)
{
    // Most values are current names and are set as they stand, without a copy.
    StringBuffer rewritten;
    std::u16string_view name = value;
    if (!value.empty() && value[0] == u'#') {
        rewritten = StringBuffer(u"Color_");
        rewritten.Append(value.data() + 1, static_cast<uint32_t>(value.size() - 1));
        name = rewritten.View();
    } else if (auto current = ColorNames::LegacyColorName(value)) {
        rewritten = *current;
        name = rewritten.View();
    }
    const bool set = descriptor->SetValueFromText(object, name);
    // Past the last colour id, further names show as MissingColor instead of taking another colour's id.
    if (set && ColorNames::IsExhausted() && name != u"MissingColor"sv &&
        ColorNames::GetColorIdByName(name) == ColorNames::MissingColorId) {
        AddLoadMessage(StringBuffer::Formatted(u"Too many colour names: '%s' is shown as MissingColor",
                                               StringBuffer(name)));
    }
    return set;
}

bool XmlProjectReader::SetLightingFillPattern(Object* object, std::u16string_view value)
{
    const int32_t lighting = LightingOfFillPattern(value);
    if (lighting == 0)
        return false;
    // Only elements that have both a fill pattern and a lighting style take the upgrade.
    auto* element = dynamic_cast<Element*>(object);
    if (element == nullptr || element->GetFillPatternPD() == nullptr)
        return false;
    PropertyDescriptor* descriptor = element->GetLightingStylePD();
    ValuePropertyDescriptor* lightingStyle = descriptor ? descriptor->AsValuePD() : nullptr;
    const EnumNameValuePair* names = lightingStyle ? lightingStyle->GetEnumNameValuePairs() : nullptr;
    if (names == nullptr)
        return false;
    for (const EnumNameValuePair* row = names; row->name != nullptr; ++row) {
        if (row->value == lighting)
            return lightingStyle->SetValueFromText(object, row->name);
    }
    return false;
}

bool XmlProjectReader::ChangesValueSetting(const ValuePropertyDescriptor& descriptor) const
{
    const char16_t* const type = descriptor.GetDataTypeName();
    return IsPathType(type) || IsZeroEndedText(type, u"Color"sv) || IsZeroEndedText(type, u"FillPattern"sv);
}

bool XmlProjectReader::SetPropertyValue(Object* object, ValuePropertyDescriptor* descriptor, std::u16string_view value)
{
    const char16_t* const type = descriptor->GetDataTypeName();
    if (IsPathType(type)) {
        const StringBuffer* path = MakeAbsolute(value);
        return path != nullptr && descriptor->SetValueFromText(object, path->View());
    }
    if (IsZeroEndedText(type, u"Color"sv))
        return SetColor(object, descriptor, value);
    // Older files wrote the lighting as a fill pattern: it becomes the element's lighting style.
    if (IsZeroEndedText(type, u"FillPattern"sv) && SetLightingFillPattern(object, value))
        return true;
    return XmlObjectReader::SetPropertyValue(object, descriptor, value);
}

bool XmlProjectReader::ReadCollectionEntry(Object* object, ValueCollectionPropertyDescriptor* descriptor,
                                           std::u16string_view value)
{
    if (!IsPathType(descriptor->GetEntryDataTypeName()))
        return XmlObjectReader::ReadCollectionEntry(object, descriptor, value);
    const StringBuffer* path = MakeAbsolute(value);
    return path != nullptr && XmlObjectReader::ReadCollectionEntry(object, descriptor, path->View());
}

const Type* XmlProjectReader::FindType(std::u16string_view name)
{
    if (name.empty())
        ThrowReadError();
    if (IsTypedFrameBindingName(name))
        return Type::FindByName(u"FrameBinding");
    return XmlObjectReader::FindType(name);
}

bool XmlProjectReader::AppendCollectionObject(Object* object, ObjectCollectionPropertyDescriptor* descriptor,
                                              Object* child, const Type& childType,
                                              std::u16string_view childElementName)
{
    // Every child element of a drawing comes here; only bindings are upgraded, after the owner took the one read.
    if (!childElementName.ends_with(u"Binding"sv))
        return XmlObjectReader::AppendCollectionObject(object, descriptor, child, childType, childElementName);
    if (!descriptor->AcceptsItem(object, child))
        return false;
    const uint32_t index = descriptor->GetCount(object);
    if (IsTypedFrameBindingName(childElementName)) {
        // Typed frame bindings carried a converter that frame bindings no longer use.
        if (auto* binding = dynamic_cast<Binding*>(child))
            binding->SetConvertParams(nullptr);
    } else if (childElementName == SelectFirstUInt32BindingName()) {
        if (auto* binding = dynamic_cast<Binding*>(child)) {
            RefCountedPtr<Binding> upgraded = UpgradeSelectFirstBinding(object, binding);
            if (upgraded) {
                descriptor->Insert(object, index, upgraded.Get());
                return true;
            }
        }
    }
    descriptor->Insert(object, index, child);
    return true;
}

PropertyDescriptor* XmlProjectReader::FindPropertyDescriptor(Object* object, std::u16string_view name)
{
    if (name == u"FillStyle"sv && ReadsFillStyle(object))
        return object->GetPropertyDescriptor(u"FillPattern");
    return XmlObjectReader::FindPropertyDescriptor(object, name);
}

} // namespace Drawing
