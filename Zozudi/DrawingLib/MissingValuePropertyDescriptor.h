#pragma once

#include "DrawingLib/PropertyDescriptor.h"

namespace Drawing {

// Keeps an attribute of a file that no descriptor matched, so that it survives a save.
class MissingValuePropertyDescriptor : public PropertyDescriptor {
public:
    MissingValuePropertyDescriptor(StringBuffer name, StringBuffer valueText)
        : PropertyDescriptor(std::move(name), nullptr, nullptr, true, true), _valueText(std::move(valueText))
    {
    }

    const StringBuffer& GetValueText() const noexcept { return _valueText; }

private:
    StringBuffer _valueText;
};

} // namespace Drawing
