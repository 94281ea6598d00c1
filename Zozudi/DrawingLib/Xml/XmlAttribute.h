#pragma once

#include "DrawingLib/Xml/CharRange.h"
#include "DrawingLib/Xml/XmlToken.h"

namespace Drawing {

// One attribute of a start tag, in document order; a repeated name gives two entries.
struct XmlAttribute {
    CharRange name;
    XmlToken value;
};

} // namespace Drawing
