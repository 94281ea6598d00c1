#pragma once

#include "DrawingLib/Xml/IWriteStream.h"

namespace Drawing {

// Takes text one UTF-16 unit at a time.
class ICharWriteStream : public IWriteStream {
public:
    virtual void Write(char16_t unit) = 0;
};

} // namespace Drawing
