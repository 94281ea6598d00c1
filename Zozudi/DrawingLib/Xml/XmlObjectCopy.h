#pragma once

#include "DrawingLib/Object.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing {

// Deep copies by writing an object as a file would hold it and reading it back: the written properties,
// the bindings and the nested objects, nothing that a file does not keep.
// Into a new object of the source's class (null when the class has no factory), or into an existing one.
RefCountedPtr<Object> CopyObject(Object* source);
void CopyObjectInto(Object* source, Object* target);

} // namespace Drawing
