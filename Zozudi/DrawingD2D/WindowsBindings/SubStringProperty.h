#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"

namespace Drawing::Windows {

// One sub-string of a string property collection: a descriptor of that one object that also holds the
// value. Browsable and saved, without a default.
class SubStringProperty : public TypedValuePropertyDescriptor<StringPDTraits> {
public:
    // Named "SubString<number>".
    explicit SubStringProperty(uint32_t number);
    // A copy of another collection's sub-string: its name and text.
    SubStringProperty(const StringBuffer& name, const StringBuffer& value);

    StringBuffer GetValue(const Object* object) const override;
    // Nothing when the text is the same (exactly); otherwise the owner's notifications around the store.
    void SetValue(Object* owner, const StringBuffer& value) const override;

    // Only the owning collection renames its descriptors.
    void SetNumber(uint32_t number);

private:
    mutable StringBuffer _value;
};

} // namespace Drawing::Windows
