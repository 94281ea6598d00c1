#pragma once

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// Describes one property of a class (static) or of one object (dynamic, Missing): how files, the
// property grid and bindings reach it without knowing the class.
class PropertyDescriptor {
public:
    PropertyDescriptor(StringBuffer name, const char16_t* helpText, const char16_t* category, bool browsable,
                       bool serializable)
        : _name(std::move(name)),
          _helpText(helpText),
          _category(category),
          _browsable(browsable),
          _serializable(serializable)
    {
    }
    virtual ~PropertyDescriptor() = default;

    PropertyDescriptor(const PropertyDescriptor&) = delete;
    PropertyDescriptor& operator=(const PropertyDescriptor&) = delete;

    const StringBuffer& GetName() const noexcept { return _name; }
    const char16_t* GetHelpText() const noexcept { return _helpText; }
    const char16_t* GetCategory() const noexcept { return _category; }
    bool IsSerializable() const noexcept { return _serializable; }

protected:
    StringBuffer _name;
    const char16_t* _helpText;
    const char16_t* _category;
    bool _browsable;
    bool _serializable;
};

} // namespace Drawing
