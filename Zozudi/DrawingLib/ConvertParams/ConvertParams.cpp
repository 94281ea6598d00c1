/*
 * Defines the converters' common base type, which has no factory because the class is abstract.
 */
#include "DrawingLib/ConvertParams/ConvertParams.h"

namespace Drawing {

const Type ConvertParams::StaticType(u"ConvertParams", nullptr, &BindableObject::StaticType, nullptr, nullptr, 0);

} // namespace Drawing
