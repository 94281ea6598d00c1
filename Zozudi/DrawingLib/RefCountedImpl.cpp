/*
 * Asserts that a reference count is above zero and hands the result to the caller.
 */
#include "DrawingLib/RefCountedImpl.h"

#include "DrawingLib/Assert.h"

namespace Drawing::RefCount {

DRAWING_ASSERT_SOURCE(u"RefCountedImpl");

bool CheckPositive(uint32_t count)
{
    DRAWING_ASSERT(count > 0, u"_refCount > 0");
    return count > 0;
}

} // namespace Drawing::RefCount
