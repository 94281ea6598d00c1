#pragma once

#include <string_view>

#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"

namespace Drawing {

// Keeps an attribute of a file that no descriptor matched, so that it survives a save. One per attribute of
// one object, owned by that object; it holds the value itself, exactly as read. It has no default and
// cannot be exported.
class MissingValuePropertyDescriptor : public ValuePropertyDescriptor {
public:
    MissingValuePropertyDescriptor(std::u16string_view name, StringBuffer valueText);

    const char16_t* GetDataTypeName() const override { return u"Missing"; }

    bool IsNonDefault(const Object* object) const override;
    void ResetToDefault(Object* object) const override;
    // Keeps the text unchanged; always succeeds.
    bool SetValueFromText(Object* object, std::u16string_view text) const override;
    void GetValueText(const Object* object, StringBuffer& text) const override;
    ValuePropertyDescriptor* CreateExportedDescriptor(std::u16string_view name, Object* owner) const override;

private:
    // The descriptor is its object's storage for the value.
    mutable StringBuffer _valueText;
};

} // namespace Drawing
