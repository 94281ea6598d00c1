/*
 * Ties a frame's root to RootElement in the type records.
 */
#include "DrawingLib/Elements/FrameRootElement.h"

namespace Drawing {

// No factory function and no property descriptors of its own.
const Type FrameRootElement::StaticType(u"FrameRootElement", nullptr, &RootElement::StaticType, nullptr, nullptr, 0);

} // namespace Drawing
