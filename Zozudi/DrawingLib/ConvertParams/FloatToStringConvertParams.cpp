/*
 * Defines the type record of the float-to-text converter, with a factory for default instances;
 * the conversion itself comes from the base template.
 */
#include "DrawingLib/ConvertParams/FloatToStringConvertParams.h"

namespace Drawing {

const Type FloatToStringConvertParams::StaticType(u"FloatToStringConvertParams", u"FloatToStringConvertParams",
                                                  &ConvertParams::StaticType,
                                                  [] { return static_cast<Object*>(new FloatToStringConvertParams()); },
                                                  table, std::size(table));

} // namespace Drawing
