#include "DrawingLib/Xml/XmlObjectWriter.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/Bindings/IPropertyCollectionObject.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ObjectPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValueCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Type.h"
#include "DrawingLib/Xml/XmlName.h"

namespace Drawing {

// Literals as views: their lengths are known when compiled, not counted for every object written.
using namespace std::string_view_literals;

namespace {

// The runtime's list of texts: its value properties are written as SubString0, SubString1 ...
bool WritesSubStrings(const Object* object)
{
    return object->GetType().GetTypeName() == u"StringPropertyCollectionObject"sv;
}

bool HasContent(const Object* object, PropertyDescriptor* descriptor)
{
    if (ObjectPropertyDescriptor* objectDescriptor = descriptor->AsObjectPD())
        return objectDescriptor->GetObject(object) != nullptr;
    if (ObjectCollectionPropertyDescriptor* collection = descriptor->AsObjectCollectionPD())
        return collection->GetCount(object) != 0;
    if (ValueCollectionPropertyDescriptor* values = descriptor->AsValueCollectionPD())
        return values->GetCount(object) != 0;
    return false;
}

// The serializable descriptors of a class's static tables, base classes first, as each object of the class
// collects them, less the values whose names could never be read back (checked here once, not per object);
// null when a class of the chain adds per-instance descriptors, which change with the object.
// Class records and their tables live unchanged for the whole process. GUI thread only.
const std::vector<PropertyDescriptor*>* ClassDescriptors(const Type& type)
{
    struct ClassList {
        bool perInstance = false;
        std::vector<PropertyDescriptor*> descriptors;
    };
    static auto* lists = new std::unordered_map<const Type*, ClassList>();
    auto [entry, added] = lists->try_emplace(&type);
    ClassList& list = entry->second;
    if (added) {
        std::vector<const Type*> chain;
        for (const Type* t = &type; t != nullptr; t = t->base) {
            chain.push_back(t);
            list.perInstance = list.perInstance || t->instanceDescriptors != nullptr;
        }
        for (auto t = chain.rbegin(); t != chain.rend() && !list.perInstance; ++t) {
            for (uint32_t i = 0; i < (*t)->descriptorCount; ++i) {
                PropertyDescriptor* descriptor = (*t)->descriptors[i];
                if (descriptor->IsSerializable() &&
                    (descriptor->AsValuePD() == nullptr || IsValidXmlName(descriptor->GetName().View())))
                    list.descriptors.push_back(descriptor);
            }
        }
    }
    return list.perInstance ? nullptr : &list.descriptors;
}

} // namespace

void XmlObjectWriter::WriteObject(Object* object, const char16_t* elementName)
{
    StringBuffer typeName;
    if (elementName == nullptr) {
        const std::u16string_view name = object->GetType().GetTypeName();
        typeName.Assign(name.data(), static_cast<uint32_t>(name.size()));
        elementName = typeName.GetText();
    }
    WriteStartElement(elementName);
    // Most objects write from their class's list; per-instance and Missing descriptors are collected.
    const std::vector<PropertyDescriptor*>* classDescriptors = ClassDescriptors(object->GetType());
    // The list's properties take the names the file gives them, so that the object matches its file. Such a
    // list is made at run time, so its class has per-instance descriptors: the cast is left to those classes.
    if (classDescriptors == nullptr) {
        if (auto* collection = dynamic_cast<IPropertyCollectionObject*>(object))
            collection->NameByPosition();
    }
    std::vector<PropertyDescriptor*> collected;
    if (classDescriptors == nullptr || object->GetMissingPropertyDescriptors() != nullptr) {
        collected.reserve(64); // room for the tables of most classes at once, not grown table by table
        object->GetPropertyDescriptors(collected);
        classDescriptors = nullptr;
    }
    const std::vector<PropertyDescriptor*>& descriptors = classDescriptors ? *classDescriptors : collected;
    const bool namesChecked = classDescriptors != nullptr;

    const bool subStrings = WritesSubStrings(object);
    bool hasChildren = false;
    for (PropertyDescriptor* descriptor : descriptors) {
        if (!descriptor->IsSerializable())
            continue;
        ValuePropertyDescriptor* value = descriptor->AsValuePD();
        if (value == nullptr) {
            hasChildren = hasChildren || HasContent(object, descriptor);
            continue;
        }
        // A copy only where the name changes: most objects write many properties.
        const StringBuffer* attributeName = &value->GetName();
        StringBuffer subStringName;
        if (subStrings && *attributeName != u"SubStringCount") {
            subStringName = StringBuffer::Formatted(u"SubString%d", _subStringCounter++);
            attributeName = &subStringName;
            // The binding follows its property to the name the file gives it.
            if (auto* bindable = dynamic_cast<BindableObject*>(object)) {
                if (Binding* binding = bindable->FindBinding(value->GetName().View()))
                    binding->SetTargetPropertyName(subStringName);
            }
        }
        if (value->HasDefaultValue() && !value->IsNonDefault(object))
            continue;
        // A name that could not be read back is never written (the reader refuses such names too).
        if ((!namesChecked || attributeName != &value->GetName()) && !IsValidXmlName(attributeName->View()))
            continue;
        GetValueText(object, value, _valueText);
        // The value is taken up to a null unit, as a text of the file cannot hold one.
        WriteCheckedAttribute(attributeName->View(), _valueText.GetText());
    }

    if (hasChildren) {
        CloseStartTag();
        for (PropertyDescriptor* descriptor : descriptors) {
            if (!descriptor->IsSerializable() || descriptor->AsValuePD() != nullptr || !HasContent(object, descriptor))
                continue;
            const char16_t* name = descriptor->GetName().GetText();
            WriteStartElement(name);
            CloseStartTag();
            if (ObjectPropertyDescriptor* objectDescriptor = descriptor->AsObjectPD()) {
                WriteObject(objectDescriptor->GetObject(object));
            } else if (ObjectCollectionPropertyDescriptor* collection = descriptor->AsObjectCollectionPD()) {
                const uint32_t count = collection->GetCount(object);
                for (uint32_t i = 0; i < count; ++i) {
                    _subStringCounter = 0;
                    WriteObject(collection->GetItem(object, i));
                }
            } else if (ValueCollectionPropertyDescriptor* values = descriptor->AsValueCollectionPD()) {
                const uint32_t count = values->GetCount(object);
                for (uint32_t i = 0; i < count; ++i) {
                    WriteStartElement(values->GetEntryElementName());
                    GetCollectionEntryText(object, values, i, _valueText);
                    WriteAttribute(values->GetEntryAttributeName(), _valueText.GetText());
                    WriteEndElement(values->GetEntryElementName());
                }
            }
            WriteEndElement(name);
        }
    }
    WriteEndElement(elementName);
}

void XmlObjectWriter::GetCollectionEntryText(const Object* object, ValueCollectionPropertyDescriptor* descriptor,
                                             uint32_t index, StringBuffer& text)
{
    descriptor->GetEntryText(object, index, text);
}

void XmlObjectWriter::GetValueText(const Object* object, ValuePropertyDescriptor* descriptor, StringBuffer& text)
{
    descriptor->GetValueText(object, text);
}

} // namespace Drawing
