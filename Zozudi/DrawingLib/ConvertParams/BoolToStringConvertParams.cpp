/*
 * Compiles the three kinds of bool-to-text converter once, here; the header's extern declarations
 * keep other sources from instantiating them again.
 */
#include "DrawingLib/ConvertParams/BoolToStringConvertParams.h"

namespace Drawing {

template class BoolToStringConvertParams<PathPDTraits, BoolToPathTypeName, BoolToPathDisplayName>;
template class BoolToStringConvertParams<TranslatableStringPDTraits, BoolToStringTypeName, BoolToStringDisplayName>;
template class BoolToStringConvertParams<StringPDTraits, BoolToNTStringTypeName, BoolToStringDisplayName>;

} // namespace Drawing
