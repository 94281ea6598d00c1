#pragma once

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

class CollectionPropertyDescriptor;
class Object;
class ObjectCollectionPropertyDescriptor;
class ObjectPropertyDescriptor;
class ValueCollectionPropertyDescriptor;
class ValuePropertyDescriptor;

// Describes one property of a class (static) or of one object (dynamic, Missing): how files, the
// property grid, bindings and the editor reach it without knowing the class. Four kinds: a value (an
// attribute in the file), one child object, an ordered list of child objects, an ordered list of values.
// Callers tell them apart with the As...PD queries, never by casting.
class PropertyDescriptor {
public:
    PropertyDescriptor(StringBuffer name, const char16_t* helpText, const char16_t* category, bool browsable,
                       bool serializable)
        : _name(std::move(name)),
          _helpText(helpText),
          _category(category),
          _browsable(browsable),
          _serializable(serializable)
    {
    }
    virtual ~PropertyDescriptor() = default;

    PropertyDescriptor(const PropertyDescriptor&) = delete;
    PropertyDescriptor& operator=(const PropertyDescriptor&) = delete;

    virtual ValuePropertyDescriptor* AsValuePD() { return nullptr; }
    virtual ObjectPropertyDescriptor* AsObjectPD() { return nullptr; }
    virtual ObjectCollectionPropertyDescriptor* AsObjectCollectionPD() { return nullptr; }
    virtual ValueCollectionPropertyDescriptor* AsValueCollectionPD() { return nullptr; }

    // The value type's name; only value descriptors have one (value collections name their entries'
    // type instead). Asking any other descriptor is a broken invariant.
    virtual const char16_t* GetDataTypeName() const;

    // Whether the property grid shows the property for this object.
    virtual bool IsBrowsable(const Object* object) const;

    const StringBuffer& GetName() const noexcept { return _name; }
    const char16_t* GetHelpText() const noexcept { return _helpText; }
    const char16_t* GetCategory() const noexcept { return _category; }
    bool IsSerializable() const noexcept { return _serializable; }

protected:
    StringBuffer _name;
    const char16_t* _helpText;
    const char16_t* _category;
    bool _browsable;
    bool _serializable;
};

} // namespace Drawing
