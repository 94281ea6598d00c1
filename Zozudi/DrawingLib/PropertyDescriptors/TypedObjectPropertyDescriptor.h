/*
 * Adapts a pair of free functions typed on C to the untyped child interface, so that callers can
 * handle the property knowing only Object. Children are checked by dynamic_cast on the way in, and
 * reading returns the getter's pointer as it is. Readers call AcceptsObject before SetObject,
 * since a child of another class is an assertion failure there.
 */
#pragma once

#include "DrawingLib/Assert.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/PropertyDescriptors/ObjectPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"

namespace Drawing {

// An object property whose child is a C (or null), reached through free functions taking the owner.
// Registered without getter and setter it holds no value.
template <typename C>
class TypedObjectPropertyDescriptor : public ObjectPropertyDescriptor {
public:
    using Getter = C* (*)(const Object* object);
    using Setter = void (*)(Object* object, C* child);

    TypedObjectPropertyDescriptor(const char16_t* name, const char16_t* helpText, const char16_t* category,
                                  bool browsable, bool serializable, ChildTypesFunction childTypes,
                                  Getter getter, Setter setter)
        : ObjectPropertyDescriptor(name, helpText, category, browsable, serializable, childTypes),
          _getter(getter),
          _setter(setter)
    {
    }

    Object* GetObject(const Object* object) const override
    {
        return _getter != nullptr ? _getter(object) : nullptr;
    }

    bool AcceptsObject(const Object* child) const override
    {
        // The same cast as in SetObject, so a child accepted here never fails the assertion there.
        return child == nullptr || dynamic_cast<const C*>(child) != nullptr;
    }

    // The setter alone decides: with a getter only, GetObject may still return a child while this
    // answers false.
    bool HoldsObject() const override { return _setter != nullptr; }

    void SetObject(Object* object, Object* child) const override
    {
        C* typedValue = nullptr;
        if (child != nullptr) {
            typedValue = dynamic_cast<C*>(child);
            DRAWING_ASSERT(typedValue != nullptr, u"typedValue != nullptr");
            // Leaves the present child in place; going on would hand the setter null, the same
            // call as a request to clear the property.
            if (typedValue == nullptr)
                return;
        }
        if (_setter != nullptr)
            _setter(object, typedValue);
    }

private:
    static constexpr const char16_t* kDrawingAssertSource = PropertyDescriptorsHeaderSource;

    Getter _getter;
    Setter _setter;
};

} // namespace Drawing
