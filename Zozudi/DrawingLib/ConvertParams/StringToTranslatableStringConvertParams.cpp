/*
 * Holds the explicit instantiation that matches the extern template declaration in the header.
 */
#include "DrawingLib/ConvertParams/StringToTranslatableStringConvertParams.h"

namespace Drawing {

template class StringToTranslatableStringConvertParams<TranslatableStringPDTraits, StringToTranslatableStringTypeName,
                                                       StringToTranslatableStringDisplayName>;

} // namespace Drawing
