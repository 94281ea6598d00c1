#include "DrawingLib/Xml/XmlObjectReader.h"

#include <algorithm>
#include <new>
#include <utility>

#include "DrawingLib/Object.h"
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ObjectPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValueCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "DrawingLib/Type.h"
#include "DrawingLib/Xml/XmlName.h"

namespace Drawing {

namespace {

StringBuffer DisplayName(const Object* object)
{
    StringBuffer name;
    object->GetDisplayName(name);
    return name;
}

StringBuffer Text(std::u16string_view view)
{
    return StringBuffer(view.data(), static_cast<uint32_t>(view.size()));
}

thread_local uint64_t objectsBuilt = 0;
thread_local uint64_t itemsKept = 0;

// Tells the object that the items of one of its collections are read, whatever leaves the read.
class CollectionReadScope {
public:
    CollectionReadScope(Object* object, const PropertyDescriptor* descriptor) : _object(object), _descriptor(descriptor)
    {
        _object->OnCollectionReadStarting(_descriptor);
    }
    ~CollectionReadScope() { _object->OnCollectionReadFinished(_descriptor); }
    CollectionReadScope(const CollectionReadScope&) = delete;
    CollectionReadScope& operator=(const CollectionReadScope&) = delete;

private:
    Object* _object;
    const PropertyDescriptor* _descriptor;
};

// The reader whose ReadNextObject runs now on this thread; null between reads.
thread_local XmlObjectReader* readingNow = nullptr;

} // namespace

uint64_t XmlObjectReader::GetObjectsBuiltOnThisThread() noexcept
{
    return objectsBuilt;
}

uint64_t XmlObjectReader::GetItemsKeptOnThisThread() noexcept
{
    return itemsKept;
}

void XmlObjectReader::ThrowReadError(const char16_t* reason) const
{
    throw XmlReadError{GetLine(), reason};
}

void XmlObjectReader::AddLoadMessage(StringBuffer text)
{
    _loadMessages.push_back(LoadMessage{GetLine(), GetColumn(), std::move(text)});
    ++itemsKept;
}

void XmlObjectReader::AddNestedLoadMessages(const std::vector<LoadMessage>& messages, const StringBuffer& source)
{
    for (const LoadMessage& message : messages) {
        _loadMessages.push_back(message);
        if (_loadMessages.back().source.IsEmpty())
            _loadMessages.back().source = source;
    }
}

XmlObjectReader::ReadResult XmlObjectReader::ReadNextObject(Object* existing)
{
    // A document read inside another (a frame's drawing, read as the frame is) reports the values it refused
    // with the outer one's, which the user is shown: the messages since its outermost object began go up.
    struct Reading {
        XmlObjectReader* self;
        XmlObjectReader* outer;
        size_t firstMessage;
        ~Reading()
        {
            readingNow = outer;
            if (outer == nullptr || outer == self || firstMessage == self->_loadMessages.size())
                return;
            try {
                outer->AddNestedLoadMessages(
                    std::vector<LoadMessage>(self->_loadMessages.begin() + static_cast<ptrdiff_t>(firstMessage),
                                             self->_loadMessages.end()),
                    self->GetSourceName());
            } catch (const std::bad_alloc&) {
                // The messages are a report; the read itself is whole.
            }
        }
    } reading{this, std::exchange(readingNow, this), _loadMessages.size()};

    const CharRange name = ReadStartElement(nullptr);
    const Type* type = name.IsEmpty() ? nullptr : FindTypeOfElement(name);
    RefCountedPtr<Object> object;
    if (existing == nullptr) {
        if (type == nullptr || type->factory == nullptr)
            ThrowReadError();
        object = RefCountedPtr<Object>(type->factory(), adoptRef);
        ++objectsBuilt;
        ++itemsKept;
    } else {
        // An element named after a base class reads into an object of a derived class (a drawing's root).
        if (type == nullptr || !existing->GetType().IsDerivedFrom(*type))
            ThrowReadError();
        object = RefCountedPtr<Object>(existing, addRef);
    }
    ReadObject(object.Get(), name);
    return ReadResult{std::move(object), name};
}

void XmlObjectReader::ReadObject(Object* object, CharRange elementName)
{
    ReadAttributeValues(object);

    bool isEmpty = false;
    ReadStartTagEnd(isEmpty);
    if (isEmpty)
        return;

    while (!ReadEndElement(elementName)) {
        const CharRange childName = ReadStartElement(nullptr);
        if (childName.IsEmpty())
            ThrowReadError();
        if (object->IsIgnoredElement(childName.View())) {
            SkipElementContent(childName);
            continue;
        }
        PropertyDescriptor* descriptor = FindChildDescriptor(object, childName);
        if (descriptor == nullptr)
            ThrowReadError();
        if (descriptor->AsObjectPD() != nullptr)
            ReadObjectProperty(object, descriptor, childName);
        else if (ObjectCollectionPropertyDescriptor* collection = descriptor->AsObjectCollectionPD())
            ReadObjectCollection(object, collection, childName);
        else if (ValueCollectionPropertyDescriptor* values = descriptor->AsValueCollectionPD())
            ReadValueCollection(object, values, childName);
        else
            ThrowReadError(); // a value property written as an element
    }
}

void XmlObjectReader::ReadAttributeValues(Object* object)
{
    // Every value is set or copied before the tag ends: their units are given back for the next tag's.
    const char16_t* const mark = MarkUnits();
    ReadAttributes(&_attributes);
    object->PrepareAttributesForReading(_attributes);

    ClassAttributes& classAttributes = GetClassAttributes(object->GetType());
    size_t next = 0;
    for (const XmlAttribute& attribute : _attributes) {
        const std::u16string_view name = attribute.name.View();
        const std::u16string_view value = attribute.value.View();
        const bool byClass = AnswersByClass(classAttributes, *object);
        const KnownAttribute* known = byClass ? FindKnownAttribute(classAttributes, attribute.name, next) : nullptr;
        PropertyDescriptor* descriptor = known != nullptr ? known->descriptor : nullptr;
        ValuePropertyDescriptor* valueDescriptor = known != nullptr ? known->value : nullptr;
        const bool throughHook = known == nullptr || known->throughHook;
        if (descriptor == nullptr) {
            descriptor = FindPropertyDescriptor(object, name);
            if (byClass && IsClassOwn(descriptor)) {
                ValuePropertyDescriptor* value = descriptor->AsValuePD();
                classAttributes.known.push_back(KnownAttribute{attribute.name.begin, descriptor, value,
                                                               value == nullptr || ChangesValueSetting(*value)});
                next = classAttributes.known.size();
            }
        }
        if (descriptor == nullptr) {
            // Names beginning with "xml" could never be written back: refuse them now, not at the next save.
            if (!IsValidXmlName(name)) {
                AddLoadMessage(StringBuffer::Formatted(u"Can't keep attribute '%s' on object '%s': the name is reserved",
                                                       Text(name), DisplayName(object)));
                continue;
            }
            auto* missing = new MissingValuePropertyDescriptor(name, StringBuffer());
            object->AddMissingPropertyDescriptor(missing);
            ++itemsKept;
            descriptor = missing;
        }
        if (valueDescriptor == nullptr)
            valueDescriptor = descriptor->AsValuePD();
        if (valueDescriptor == nullptr)
            ThrowReadError(); // an object or collection property given as an attribute
        const bool set = throughHook ? SetPropertyValue(object, valueDescriptor, value)
                                     : valueDescriptor->SetValueFromText(object, value);
        if (!set) {
            AddLoadMessage(StringBuffer::Formatted(u"Can't set value '%.*s' to property '%s' of type '%s' on object '%s'",
                                                   static_cast<int>(value.size()), Text(value),
                                                   valueDescriptor->GetName(), valueDescriptor->GetDataTypeName(),
                                                   DisplayName(object)));
        }
    }
    ReleaseUnitsFrom(mark);
}

XmlObjectReader::ClassAttributes& XmlObjectReader::GetClassAttributes(const Type& type)
{
    // Siblings are mostly of one class: the map is asked only when the class changes.
    if (_lastClass.first == &type)
        return *_lastClass.second;
    auto [entry, added] = _classAttributes.try_emplace(&type);
    if (added) {
        for (const Type* t = &type; t != nullptr; t = t->base)
            entry->second.perInstance = entry->second.perInstance || t->instanceDescriptors != nullptr;
    }
    _lastClass = {&type, &entry->second}; // the map's entries never move
    return entry->second;
}

bool XmlObjectReader::AnswersByClass(const ClassAttributes& attributes, const Object& object)
{
    // Where the chain has per-instance descriptors, the class's answers hold only while the object lists none:
    // one of its own could take the name. A frame lists its exported values once its file is read.
    return !attributes.perInstance || !object.GetType().ListsInstanceDescriptors(&object);
}

bool XmlObjectReader::IsClassOwn(PropertyDescriptor* descriptor)
{
    // Missing descriptors belong to their object: only the class's own are remembered.
    return descriptor != nullptr && dynamic_cast<MissingValuePropertyDescriptor*>(descriptor) == nullptr;
}

PropertyDescriptor* XmlObjectReader::FindChildDescriptor(Object* object, CharRange name)
{
    // Asked once per class and name under the rule the attributes follow: most elements of a drawing hold
    // the same few collections.
    ClassAttributes& classAttributes = GetClassAttributes(object->GetType());
    const bool byClass = AnswersByClass(classAttributes, *object);
    if (byClass) {
        for (const KnownChild& known : classAttributes.children) {
            if (known.name == name.begin)
                return known.descriptor;
        }
    }
    PropertyDescriptor* descriptor = object->GetPropertyDescriptor(name.View());
    if (byClass && IsClassOwn(descriptor))
        classAttributes.children.push_back(KnownChild{name.begin, descriptor});
    return descriptor;
}

const XmlObjectReader::KnownAttribute* XmlObjectReader::FindKnownAttribute(const ClassAttributes& attributes,
                                                                         CharRange name, size_t& next)
{
    const size_t count = attributes.known.size();
    for (size_t i = 0; i < count; ++i) {
        const size_t at = next + i < count ? next + i : next + i - count; // from next round to it
        if (attributes.known[at].name == name.begin) {
            next = at + 1;
            return &attributes.known[at];
        }
    }
    return nullptr;
}

const Type* XmlObjectReader::FindTypeOfElement(CharRange name)
{
    // Looked up once per name and kept with it: a drawing's elements are of a dozen classes in no order, and a
    // search among them would branch on which one each is.
    static constexpr char noType = 0;
    const void*& kept = LastElementNameData();
    if (kept == nullptr) {
        const Type* type = FindType(name.View());
        kept = type != nullptr ? static_cast<const void*>(type) : &noType;
    }
    return kept == &noType ? nullptr : static_cast<const Type*>(kept);
}

bool XmlObjectReader::ReadWrapperStart()
{
    // A property's wrapper element carries no values of its own.
    ReadAttributes(nullptr);
    bool isEmpty = false;
    ReadStartTagEnd(isEmpty);
    return isEmpty;
}

void XmlObjectReader::ReadObjectProperty(Object* object, PropertyDescriptor* descriptor, CharRange childName)
{
    ObjectPropertyDescriptor* objectDescriptor = descriptor->AsObjectPD();
    if (ReadWrapperStart())
        ThrowReadError(u"an object property's element holds exactly one object element, and this one is empty");

    Object* held = objectDescriptor->GetObject(object);
    if (held != nullptr) {
        ReadNextObject(held);
    } else if (!objectDescriptor->HoldsObject()) {
        ReadResult child = ReadNextObject(nullptr);
        AddLoadMessage(StringBuffer::Formatted(u"Property '%s' on object '%s' keeps no object: '%s' is dropped",
                                               objectDescriptor->GetName(), DisplayName(object),
                                               DisplayName(child.object.Get())));
    } else {
        ReadResult child = ReadNextObject(nullptr);
        if (objectDescriptor->AcceptsObject(child.object.Get())) {
            objectDescriptor->SetObject(object, child.object.Get());
        } else {
            AddLoadMessage(StringBuffer::Formatted(u"Can't set object '%s' to property '%s' on object '%s'",
                                                   DisplayName(child.object.Get()), objectDescriptor->GetName(),
                                                   DisplayName(object)));
        }
    }
    if (!ReadEndElement(childName))
        ThrowReadError();
}

void XmlObjectReader::ReadObjectCollection(Object* object, ObjectCollectionPropertyDescriptor* descriptor,
                                           CharRange childName)
{
    if (ReadWrapperStart())
        return;
    // Items may hold collections of their own: each depth has its lists, and leaves them as a throw unwinds.
    if (_collectionDepth == _collectionTypes.size())
        _collectionTypes.push_back(std::make_unique<CollectionTypes>());
    CollectionTypes& lists = *_collectionTypes[_collectionDepth];
    struct DepthScope {
        size_t& depth;
        explicit DepthScope(size_t& d) : depth(d) { ++depth; }
        ~DepthScope() { --depth; }
        DepthScope(const DepthScope&) = delete;
        DepthScope& operator=(const DepthScope&) = delete;
    } depthScope(_collectionDepth);
    // The types a list takes are the owner's, listed once for all its items: a container of thousands of
    // elements would list every registered type for each.
    std::vector<const Type*>& types = lists.listed;
    const bool listsTypes = descriptor->ListInsertableTypes(object, types);
    // The children are of a few classes: each is matched against the list once.
    std::vector<const Type*>& insertableClasses = lists.insertableClasses;
    insertableClasses.clear();
    const auto insertable = [&](const Type& childType) {
        if (!listsTypes || std::find(insertableClasses.begin(), insertableClasses.end(), &childType) !=
                               insertableClasses.end())
            return true;
        // A class with no base record is on no list, so that the editor offers it for nothing new; the files
        // that hold one keep it where the owner takes it.
        if (childType.base == nullptr && descriptor->JudgesItems())
            return true;
        const bool listed = std::any_of(types.begin(), types.end(), [&childType](const Type* type) {
            return type && childType.IsDerivedFrom(*type);
        });
        if (listed)
            insertableClasses.push_back(&childType);
        return listed;
    };
    const CollectionReadScope reading(object, descriptor);
    while (!ReadEndElement(childName)) {
        ReadResult item = ReadNextObject(nullptr);
        Object* const child = item.object.Get();
        const Type& childType = child->GetType();
        if (!insertable(childType) ||
            !AppendCollectionObject(object, descriptor, child, childType, item.elementName.View())) {
            AddLoadMessage(StringBuffer::Formatted(u"Can't insert object '%s' into property '%s' on object '%s'",
                                                   DisplayName(child), descriptor->GetName(), DisplayName(object)));
        }
    }
}

void XmlObjectReader::ReadValueCollection(Object* object, ValueCollectionPropertyDescriptor* descriptor,
                                          CharRange childName)
{
    if (ReadWrapperStart())
        return;
    const std::u16string_view attributeName = descriptor->GetEntryAttributeName();
    // Entries as the writer lays them out (a curve's thousands of points) take the short way; any other form,
    // and every fault, the general one.
    const std::string& plainPrefix = GetPlainEntryPrefix(*descriptor);
    const CollectionReadScope reading(object, descriptor);
    while (!ReadEndElement(childName)) {
        if (!plainPrefix.empty()) {
            const char16_t* const mark = MarkUnits();
            CharRange value;
            if (ReadPlainEntry(plainPrefix, value)) {
                const bool read = ReadCollectionEntry(object, descriptor, value.View());
                ReleaseUnitsFrom(mark);
                if (!read)
                    ThrowReadError(); // on the entry's line, as below
                ++itemsKept;
                SkipWhitespaceAndComments();
                continue;
            }
        }
        if (ReadStartElement(descriptor->GetEntryElementName()).IsEmpty())
            ThrowReadError();
        const char16_t* const mark = MarkUnits();
        ReadAttributes(&_attributes);
        if (descriptor->IsSerializable()) {
            for (const XmlAttribute& attribute : _attributes) {
                if (attribute.name.View() != attributeName)
                    ThrowReadError();
                if (!ReadCollectionEntry(object, descriptor, attribute.value.View()))
                    ThrowReadError();
                ++itemsKept;
            }
        }
        ReleaseUnitsFrom(mark);
        bool entryIsEmpty = false;
        ReadStartTagEnd(entryIsEmpty);
        if (!entryIsEmpty)
            ThrowReadError(); // entries carry no content
    }
}

const std::string& XmlObjectReader::GetPlainEntryPrefix(const ValueCollectionPropertyDescriptor& descriptor)
{
    const char16_t* const elementName = descriptor.GetEntryElementName();
    const char16_t* const attributeName = descriptor.GetEntryAttributeName();
    PlainEntryPrefix& kept = _plainEntryPrefix;
    if (kept.descriptor == &descriptor && kept.elementName == elementName && kept.attributeName == attributeName)
        return kept.bytes;
    kept = PlainEntryPrefix{&descriptor, elementName, attributeName, std::move(kept.bytes)};
    std::string& prefix = kept.bytes;
    prefix.clear();
    // Names the general steps read as they stand: ASCII name characters after a name's first.
    const auto isPlainName = [](const char16_t* name) {
        if (name == nullptr || name[0] == 0 || name[0] >= 0x80 || !IsXmlNameStartChar(name[0]))
            return false;
        for (const char16_t* unit = name; *unit != 0; ++unit) {
            if (*unit >= 0x80 || !IsXmlNameChar(*unit))
                return false;
        }
        return true;
    };
    if (!descriptor.IsSerializable() || !isPlainName(elementName) || !isPlainName(attributeName))
        return prefix;
    prefix += '<';
    for (const char16_t* unit = elementName; *unit != 0; ++unit)
        prefix += static_cast<char>(*unit);
    prefix += ' ';
    for (const char16_t* unit = attributeName; *unit != 0; ++unit)
        prefix += static_cast<char>(*unit);
    prefix += "=\"";
    return prefix;
}

bool XmlObjectReader::SetPropertyValue(Object* object, ValuePropertyDescriptor* descriptor, std::u16string_view value)
{
    return descriptor->SetValueFromText(object, value);
}

bool XmlObjectReader::ChangesValueSetting(const ValuePropertyDescriptor&) const
{
    return true;
}

bool XmlObjectReader::ReadCollectionEntry(Object* object, ValueCollectionPropertyDescriptor* descriptor,
                                          std::u16string_view value)
{
    return descriptor->InsertFromText(object, descriptor->GetCount(object), value);
}

const Type* XmlObjectReader::FindType(std::u16string_view name)
{
    return Type::FindByName(name);
}

bool XmlObjectReader::AppendCollectionObject(Object* object, ObjectCollectionPropertyDescriptor* descriptor,
                                             Object* child, const Type& childType, std::u16string_view)
{
    return descriptor->AppendItem(object, child, childType);
}

PropertyDescriptor* XmlObjectReader::FindPropertyDescriptor(Object* object, std::u16string_view name)
{
    return object->GetPropertyDescriptor(name);
}

} // namespace Drawing
