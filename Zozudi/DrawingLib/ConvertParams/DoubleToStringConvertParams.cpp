/*
 * Defines the type record of the double-to-text converter: its names, its parent type, a factory
 * for default instances and a property table this class does not declare.
 */
#include "DrawingLib/ConvertParams/DoubleToStringConvertParams.h"

namespace Drawing {

const Type DoubleToStringConvertParams::StaticType(u"DoubleToStringConvertParams", u"DoubleToStringConvertParams",
                                                  &ConvertParams::StaticType,
                                                  [] { return static_cast<Object*>(new DoubleToStringConvertParams()); },
                                                  table, std::size(table));

} // namespace Drawing
