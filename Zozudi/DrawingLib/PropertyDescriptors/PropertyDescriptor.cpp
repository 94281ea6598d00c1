/*
 * Gives the base answers: visibility is the stored flag whatever the object, and asking for a type
 * name where no override supplies one raises an assertion naming the property.
 */
#include "DrawingLib/PropertyDescriptors/PropertyDescriptor.h"

#include "DrawingLib/Assert.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"PropertyDescriptors\\PropertyDescriptor");

const char16_t* PropertyDescriptor::GetDataTypeName() const
{
    const StringBuffer text = StringBuffer::Formatted(u"GetDataTypeName() is not implemented for PD %s.", _name);
    AssertFailed(text.GetText(), kDrawingAssertSource, __LINE__);
    return u"";
}

bool PropertyDescriptor::IsBrowsable(const Object*) const
{
    return _browsable;
}

} // namespace Drawing
