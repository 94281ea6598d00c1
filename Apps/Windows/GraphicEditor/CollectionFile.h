#pragma once

#include "DrawingLib/StringBuffer.h"

namespace Drawing {
class IDrawingApplication;
class Object;
} // namespace Drawing

namespace Drawing::Windows {

// Reads a collection file of the mimics folder (drawing-file XML) into the object: the declaration, then the
// root element into the object itself. False when the file cannot be read or does not parse; the object may
// then hold part of the file, so callers read into a fresh object. Throws nothing.
bool ReadCollectionFile(IDrawingApplication& application, const StringBuffer& path, Object* into);

} // namespace Drawing::Windows
