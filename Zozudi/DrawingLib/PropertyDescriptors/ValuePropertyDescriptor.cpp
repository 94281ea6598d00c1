#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"

#include "DrawingLib/Object.h"

namespace Drawing {

void ValuePropertyDescriptor::RaiseValueChanging(Object* object) const
{
    // Descriptors are immutable; the event arguments carry them as plain pointers.
    object->OnPropertyChanging({const_cast<ValuePropertyDescriptor*>(this), -1, -1});
}

void ValuePropertyDescriptor::RaiseValueChanged(Object* object) const
{
    object->OnPropertyChanged({const_cast<ValuePropertyDescriptor*>(this), -1, -1});
}

} // namespace Drawing
