#pragma once

#include "DrawingLib/Xml/IStream.h"

namespace Drawing {

// The common base of the character and byte streams that documents are written through.
class IWriteStream : public IStream {
};

} // namespace Drawing
