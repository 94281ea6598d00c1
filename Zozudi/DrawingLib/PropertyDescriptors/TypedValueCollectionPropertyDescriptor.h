#pragma once

#include "DrawingLib/PropertyDescriptors/TypedValueCollectionPropertyDescriptorBase.h"

namespace Drawing {

// The value collection over T that properties declare (Vector points, Path addresses, colour entries).
template <typename T>
class TypedValueCollectionPropertyDescriptor : public TypedValueCollectionPropertyDescriptorBase<T> {
public:
    using TypedValueCollectionPropertyDescriptorBase<T>::TypedValueCollectionPropertyDescriptorBase;
};

} // namespace Drawing
