#pragma once

#include <string>

namespace TestSupport {

// Paths of the drawings the frame tests show, and the text of a drawing file of a root element with its
// attributes and children.
inline const char16_t* const kSmall = u"C:\\Mimics\\Small.dorv";
inline const char16_t* const kBig = u"C:\\Mimics\\Big.dorv";

inline std::string DrawingFile(const std::string& rootAttributes, const std::string& children)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement" + rootAttributes + ">\r\n<Children>\r\n" +
           children + "</Children>\r\n</RootElement>\r\n";
}

} // namespace TestSupport
