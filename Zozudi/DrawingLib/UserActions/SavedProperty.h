#pragma once

#include "DrawingLib/Object.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing {

class Binding;

// A property value that older files keep for the frame of an open-frame action: the property's name, its
// value as text, and the binding that drove it, if any.
class SavedProperty : public Object {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SavedProperty();
    SavedProperty(const SavedProperty&) = delete;
    SavedProperty& operator=(const SavedProperty&) = delete;
    ~SavedProperty() override;

    const StringBuffer& GetName() const noexcept { return _name; }
    void SetName(const StringBuffer& name);
    const StringBuffer& GetValue() const noexcept { return _value; }
    void SetValue(const StringBuffer& value);
    Binding* GetBinding() const noexcept { return _binding.Get(); }
    void SetBinding(Binding* binding);

private:
    StringBuffer _name;
    StringBuffer _value;
    RefCountedPtr<Binding> _binding;
};

} // namespace Drawing
