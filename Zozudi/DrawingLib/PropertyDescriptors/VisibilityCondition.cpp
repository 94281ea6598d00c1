/*
 * Compares each condition's property text with the expected text, stopping at the first mismatch;
 * an empty list counts as met.
 */
#include "DrawingLib/PropertyDescriptors/VisibilityCondition.h"

#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"

namespace Drawing {

bool AreVisibilityConditionsMet(const Object* object, std::span<const VisibilityCondition> conditions)
{
    StringBuffer text;
    for (const VisibilityCondition& condition : conditions) {
        condition.descriptor->GetValueText(object, text);
        if (!(text.View() == condition.expectedText.View()))
            return false;
    }
    return true;
}

} // namespace Drawing
