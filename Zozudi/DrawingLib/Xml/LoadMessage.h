#pragma once

#include <cstdint>

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// A problem met while reading that did not stop the read (a value a property refused).
struct LoadMessage {
    uint32_t line;
    uint32_t column;
    StringBuffer text;
    // The file of a frame's drawing read inside the document, where the line is; empty for the document itself.
    StringBuffer source = {};
};

} // namespace Drawing
