#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/Xml/LoadMessage.h"
#include "DrawingLib/Xml/XmlReader.h"

namespace Drawing {

class Object;
class ObjectCollectionPropertyDescriptor;
class PropertyDescriptor;
class Type;
class ValueCollectionPropertyDescriptor;
class ValuePropertyDescriptor;

// Reads any object tree by reflection: element names are registered type names, attributes are value
// properties, child elements are object, object-collection and value-collection properties. Syntax errors
// and elements that fit nothing throw XmlReadError; values a property refuses become load messages.
// The project, frame and clipboard readers change only the virtual hooks.
class XmlObjectReader : public XmlReader {
public:
    struct ReadResult {
        RefCountedPtr<Object> object;
        CharRange elementName;
    };

    XmlObjectReader(std::string_view bytes, StringBuffer sourceName) : XmlReader(bytes, std::move(sourceName)) {}
    virtual ~XmlObjectReader() = default;

    // Reads one element and everything inside it, into `existing` when given (its element may name the
    // object's class or a base class), otherwise into a new object of the element's type.
    ReadResult ReadNextObject(Object* existing);

    const std::vector<LoadMessage>& GetLoadMessages() const noexcept { return _loadMessages; }

    // Counts the objects that the readers on this thread have made, from the thread's start: what a read
    // built is the difference taken around it, frames' drawings read inside it included.
    static uint64_t GetObjectsBuiltOnThisThread() noexcept;
    // Counts, the same way, what the readers keep besides the bytes they read: the objects built, the entries of
    // value collections, the attributes kept for properties an object does not know, and the load messages.
    static uint64_t GetItemsKeptOnThisThread() noexcept;

protected:
    // A value handed to a hook lasts until its tag is read: the next tag's values take its room.
    virtual bool SetPropertyValue(Object* object, ValuePropertyDescriptor* descriptor, std::u16string_view value);
    // Whether SetPropertyValue does more for the descriptor than set the text through it. The others take
    // their text straight from the descriptor, without the hook, once the reader knows the name for the class.
    // Asked once per class and descriptor, so the answer must depend on the descriptor alone; true unless a
    // reader answers for itself, so that a reader overriding only the hook still sees every value.
    virtual bool ChangesValueSetting(const ValuePropertyDescriptor& descriptor) const;
    virtual bool ReadCollectionEntry(Object* object, ValueCollectionPropertyDescriptor* descriptor,
                                     std::u16string_view value);
    virtual const Type* FindType(std::u16string_view name);
    // The child read goes to the end of the list where the owner takes it; false where it does not.
    virtual bool AppendCollectionObject(Object* object, ObjectCollectionPropertyDescriptor* descriptor, Object* child,
                                        const Type& childType, std::u16string_view childElementName);
    // For an object that lists no per-instance descriptors, the answer must depend on the class and the
    // name alone: the reader remembers it per class and attribute position.
    virtual PropertyDescriptor* FindPropertyDescriptor(Object* object, std::u16string_view name);

    void AddLoadMessage(StringBuffer text);
    // The messages of a document read inside this one (a frame's drawing), naming its file where they do not
    // name one yet.
    void AddNestedLoadMessages(const std::vector<LoadMessage>& messages, const StringBuffer& source);
    [[noreturn]] void ThrowReadError(const char16_t* reason = nullptr) const;

private:
    void ReadObject(Object* object, CharRange elementName);
    void ReadAttributeValues(Object* object);
    bool ReadWrapperStart(); // true when the wrapper element is empty
    void ReadObjectProperty(Object* object, PropertyDescriptor* descriptor, CharRange childName);
    void ReadObjectCollection(Object* object, ObjectCollectionPropertyDescriptor* descriptor, CharRange childName);
    void ReadValueCollection(Object* object, ValueCollectionPropertyDescriptor* descriptor, CharRange childName);

    // The descriptors that attribute names of a class's objects were found to name, in the order first read.
    // Objects of a class are written with their attributes in the same order, so the next attribute is
    // looked for just after the last one found. The reader keeps each name once, so names compare by where
    // they are kept.
    struct KnownAttribute {
        const char16_t* name;
        PropertyDescriptor* descriptor;
        ValuePropertyDescriptor* value; // the descriptor as a value property, asked once; null when it is none
        bool throughHook;               // the value goes through SetPropertyValue (ChangesValueSetting)
    };
    // The same for the names of child elements: the collections and objects a class's objects hold.
    struct KnownChild {
        const char16_t* name;
        PropertyDescriptor* descriptor;
    };
    struct ClassAttributes {
        bool perInstance = false; // the chain has per-instance descriptors: asked whether the object lists any
        std::vector<KnownAttribute> known;
        std::vector<KnownChild> children;
    };
    ClassAttributes& GetClassAttributes(const Type& type);
    // Whether the class's answers hold for the object, and whether a descriptor found is one they may keep.
    static bool AnswersByClass(const ClassAttributes& attributes, const Object& object);
    static bool IsClassOwn(PropertyDescriptor* descriptor);
    PropertyDescriptor* FindChildDescriptor(Object* object, CharRange name);
    // Null when the name is not known yet; otherwise moves next past it.
    static const KnownAttribute* FindKnownAttribute(const ClassAttributes& attributes, CharRange name, size_t& next);
    // FindType once per element name: its answer depends on the name alone.
    const Type* FindTypeOfElement(CharRange name);

    std::vector<LoadMessage> _loadMessages;
    std::unordered_map<const Type*, ClassAttributes> _classAttributes;
    std::pair<const Type*, ClassAttributes*> _lastClass{nullptr, nullptr};
    std::vector<XmlAttribute> _attributes; // reused for every start tag
    // The type lists of the collections being read, one pair per nesting depth, kept from one collection to the
    // next: a drawing of thousands of polylines would otherwise allocate two lists for each one's points.
    struct CollectionTypes {
        std::vector<const Type*> listed;
        std::vector<const Type*> insertableClasses;
    };
    std::vector<std::unique_ptr<CollectionTypes>> _collectionTypes;
    size_t _collectionDepth = 0;
    // The bytes that open an entry of the collection as the writer lays it out; empty where its names are not
    // plain ASCII names or its entries are not read. Made again only when the descriptor or its names change:
    // a drawing's curves read thousands of lists of one descriptor.
    const std::string& GetPlainEntryPrefix(const ValueCollectionPropertyDescriptor& descriptor);
    struct PlainEntryPrefix {
        const ValueCollectionPropertyDescriptor* descriptor = nullptr;
        const char16_t* elementName = nullptr;
        const char16_t* attributeName = nullptr;
        std::string bytes;
    };
    PlainEntryPrefix _plainEntryPrefix;
};

} // namespace Drawing
