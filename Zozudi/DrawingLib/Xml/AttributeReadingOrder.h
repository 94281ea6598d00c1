#pragma once

#include <cmath>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "DrawingLib/Xml/XmlAttribute.h"

namespace Drawing {

// Orders a start tag's attributes before an object reads them (Object::PrepareAttributesForReading), for
// properties whose setters look at other properties: a file's values must read back whatever order its
// attributes come in, while the setters keep their rules for edits and live values.

// The first attribute of the name, or null.
const XmlAttribute* FindAttribute(const std::vector<XmlAttribute>& attributes, std::u16string_view name);

// Moves the named attributes to the front, in the order named; names the tag lacks are passed over.
void MoveAttributesToFront(std::vector<XmlAttribute>& attributes, std::initializer_list<std::u16string_view> names);

// A low and a high bound whose setters each refuse a value past the other end. Both move to the front: the low
// first when its setter takes the file's low while the high is still the object's current one, otherwise the
// high first. So a range the setters allow is read whole, below, inside or above the object's present range,
// and one that crosses itself loses the same end in either attribute order. `takesLow` is the low setter's rule
// against a high; a low that is no number goes first, its setter deciding what it becomes. Traits read the text
// as the low's descriptor does.
template <typename Traits>
void OrderBoundsForReading(std::vector<XmlAttribute>& attributes, std::u16string_view low, std::u16string_view high,
                           float currentHigh, bool (*takesLow)(float low, float high))
{
    const XmlAttribute* lowAttribute = FindAttribute(attributes, low);
    float value = 0;
    const bool lowFirst = lowAttribute == nullptr || !Traits::FromString(lowAttribute->value.View(), value) ||
                          std::isnan(value) || takesLow(value, currentHigh);
    if (lowFirst)
        MoveAttributesToFront(attributes, {low, high});
    else
        MoveAttributesToFront(attributes, {high, low});
}

} // namespace Drawing
