/*
 * Implements a property descriptor that keeps the text in itself, so GetValue ignores the object
 * it is given and SetValue needs the owner only for the change notifications.
 */
#include "DrawingD2D/WindowsBindings/SubStringProperty.h"

namespace Drawing::Windows {

SubStringProperty::SubStringProperty(uint32_t number)
    : TypedValuePropertyDescriptor<StringPDTraits>(StringBuffer::Formatted(u"SubString%d", number), nullptr, nullptr,
                                                   true, true, std::nullopt)
{
}

SubStringProperty::SubStringProperty(const StringBuffer& name, const StringBuffer& value)
    : TypedValuePropertyDescriptor<StringPDTraits>(name, nullptr, nullptr, true, true, std::nullopt), _value(value)
{
}

StringBuffer SubStringProperty::GetValue(const Object*) const
{
    return _value;
}

void SubStringProperty::SetValue(Object* owner, const StringBuffer& value) const
{
    SetIfChanged(owner, _value, value);
}

void SubStringProperty::SetNumber(uint32_t number)
{
    // Only the name changes, the text stays: number 3 gives "SubString3". Bindings that target the
    // old name must be retargeted by the caller.
    _name = StringBuffer::Formatted(u"SubString%d", number);
}

} // namespace Drawing::Windows
