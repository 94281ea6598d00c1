/*
 * Keeps an unmatched attribute's text in the descriptor itself: SetValueFromText stores it and
 * GetValueText copies it out, both ignoring the object passed in. The default and export
 * operations have no meaning here and assert.
 */
#include "DrawingLib/PropertyDescriptors/MissingValuePropertyDescriptor.h"

#include "DrawingLib/Assert.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"PropertyDescriptors\\MissingValuePropertyDescriptor");

MissingValuePropertyDescriptor::MissingValuePropertyDescriptor(std::u16string_view name, StringBuffer valueText)
    : ValuePropertyDescriptor(StringBuffer(name), nullptr, nullptr, true, true, false),
      _valueText(std::move(valueText))
{
}

bool MissingValuePropertyDescriptor::IsNonDefault(const Object*) const
{
    DRAWING_ASSERT(false, u"false");
    // Where execution goes on past the assert, the value still counts as non-default.
    return true;
}

void MissingValuePropertyDescriptor::ResetToDefault(Object*) const
{
    DRAWING_ASSERT(false, u"false");
}

bool MissingValuePropertyDescriptor::SetValueFromText(Object*, std::u16string_view text) const
{
    // The length is passed because a view need not end with a 0 unit.
    _valueText.Assign(text.data(), static_cast<uint32_t>(text.size()));
    return true;
}

void MissingValuePropertyDescriptor::GetValueText(const Object*, StringBuffer& text) const
{
    text = _valueText;
}

ValuePropertyDescriptor* MissingValuePropertyDescriptor::CreateExportedDescriptor(std::u16string_view,
                                                                                  Object*) const
{
    DRAWING_ASSERT(false, u"false");
    return nullptr;
}

} // namespace Drawing
