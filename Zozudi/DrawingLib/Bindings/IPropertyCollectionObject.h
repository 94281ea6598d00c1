#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

class PropertyDescriptor;

// A bindable object whose value properties are a list made at run time, each of which may carry a binding.
// Files name the list's properties by position (the object writer renumbers them first).
class IPropertyCollectionObject : public BindableObject {
public:
    IPropertyCollectionObject() = default;
    IPropertyCollectionObject(const IPropertyCollectionObject& other) = default;

    // The list's descriptors in order; owned by the object.
    virtual std::vector<PropertyDescriptor*> GetPropertyDescriptors() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual void InsertAt(uint32_t index) = 0;
    // Removes the binding of that property too.
    virtual void RemoveAt(uint32_t index) = 0;
    virtual void SetValueAt(uint32_t index, const StringBuffer& text) = 0;
    virtual StringBuffer GetValueAt(uint32_t index) const = 0;

    // Gives each property of the list the name that a file gives it at its position, and its binding
    // the same target name, so the object in memory matches what is written.
    virtual void NameByPosition() = 0;
};

} // namespace Drawing
