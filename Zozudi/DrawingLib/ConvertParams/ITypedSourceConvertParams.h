#pragma once

namespace Drawing {

class Object;
class PropertyDescriptor;

// The face of a converter whose source values are of the value traits S: what a typed binding writes
// through, and what reads a target back into a source value.
template <typename S>
class ITypedSourceConvertParams {
public:
    using SourceType = typename S::ValueType;

    virtual void WriteToTarget(const PropertyDescriptor* targetDescriptor, Object* targetObject,
                               const SourceType& value) = 0;
    // Leaves the value unchanged when the target's value has no source value.
    virtual void ReadFromTarget(const PropertyDescriptor* targetDescriptor, const Object* targetObject,
                                SourceType& value) = 0;

protected:
    ~ITypedSourceConvertParams() = default;
};

} // namespace Drawing
