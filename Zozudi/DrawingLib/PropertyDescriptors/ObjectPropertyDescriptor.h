#pragma once

#include <vector>

#include "DrawingLib/PropertyDescriptors/PropertyDescriptor.h"

namespace Drawing {

class Type;

// A property that holds one child object (a binding's converter, a symbol ...).
class ObjectPropertyDescriptor : public PropertyDescriptor {
public:
    // Lists the kinds of child the property accepts for the object, for the property grid to offer; a
    // null entry stands for "none".
    using ChildTypesFunction = void (*)(const Object* object, std::vector<const Type*>& types);

    ObjectPropertyDescriptor(const char16_t* name, const char16_t* helpText, const char16_t* category,
                             bool browsable, bool serializable, ChildTypesFunction childTypes)
        : PropertyDescriptor(StringBuffer(name), helpText, category, browsable, serializable),
          _childTypes(childTypes)
    {
    }

    ObjectPropertyDescriptor* AsObjectPD() override { return this; }

    // The child, or null.
    virtual Object* GetObject(const Object* object) const = 0;
    // Accepts null; a child must be of the descriptor's class.
    virtual void SetObject(Object* object, Object* child) const = 0;
    // Whether SetObject takes this child: readers ask first, so that a file cannot break the invariant.
    virtual bool AcceptsObject(const Object* child) const = 0;
    // Whether the property keeps a child at all: one listed for its name only keeps none.
    virtual bool HoldsObject() const { return true; }

    // False when the property has no list (the caller decides).
    bool ListChildTypes(const Object* object, std::vector<const Type*>& types) const;

private:
    ChildTypesFunction _childTypes;
};

} // namespace Drawing
