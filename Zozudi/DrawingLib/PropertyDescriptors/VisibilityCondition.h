#pragma once

#include <span>

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

class Object;
class ValuePropertyDescriptor;

// A static descriptor is shown in the property grid only while another property of the same object has
// the expected text, for example FlashSteadyOn only while {Flash, "True"}.
struct VisibilityCondition {
    const ValuePropertyDescriptor* descriptor;
    StringBuffer expectedText;
};

// True when every condition's property text equals its expected text exactly.
bool AreVisibilityConditionsMet(const Object* object, std::span<const VisibilityCondition> conditions);

} // namespace Drawing
