#pragma once

namespace Drawing {

class ConvertParams;
class Object;
class PropertyDescriptor;

// What the runtime collectors and the editor ask of any binding.
class IBinding {
public:
    virtual PropertyDescriptor* GetTargetPropertyDescriptor() const = 0;
    virtual Object* GetTargetObject() const = 0;
    virtual ConvertParams* GetConvertParams() const = 0;
    // Whether the binding writes anything: its value type fits the target property, directly or through
    // its converter. An inactive binding drops its values.
    virtual bool IsActive() const = 0;

protected:
    ~IBinding() = default;
};

} // namespace Drawing
