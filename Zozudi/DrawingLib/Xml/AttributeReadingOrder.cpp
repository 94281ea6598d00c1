/*
 * Looks up a start tag's attributes by exact name and reorders them in place by linear search.
 */
#include "DrawingLib/Xml/AttributeReadingOrder.h"

#include <algorithm>

namespace Drawing {

const XmlAttribute* FindAttribute(const std::vector<XmlAttribute>& attributes, std::u16string_view name)
{
    auto it = std::find_if(attributes.begin(), attributes.end(),
                           [&](const XmlAttribute& attribute) { return attribute.name.View() == name; });
    // Points into the vector, so a later reordering can leave another attribute behind it.
    return it == attributes.end() ? nullptr : &*it;
}

void MoveAttributesToFront(std::vector<XmlAttribute>& attributes, std::initializer_list<std::u16string_view> names)
{
    auto front = attributes.begin();
    for (std::u16string_view name : names) {
        auto it = std::find_if(front, attributes.end(),
                               [&](const XmlAttribute& attribute) { return attribute.name.View() == name; });
        if (it == attributes.end())
            continue;
        // Rotating keeps the passed-over attributes in order: a b c with c named becomes c a b.
        std::rotate(front, it, it + 1);
        ++front;
    }
}

} // namespace Drawing
