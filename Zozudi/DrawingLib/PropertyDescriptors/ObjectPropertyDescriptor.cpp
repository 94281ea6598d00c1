/*
 * Fills a caller's list with the child types an owner accepts, emptying it first so that no entry
 * of an earlier call remains.
 */
#include "DrawingLib/PropertyDescriptors/ObjectPropertyDescriptor.h"

namespace Drawing {

bool ObjectPropertyDescriptor::ListChildTypes(const Object* object, std::vector<const Type*>& types) const
{
    types.clear();
    if (_childTypes == nullptr)
        return false;
    _childTypes(object, types);
    return true;
}

} // namespace Drawing
