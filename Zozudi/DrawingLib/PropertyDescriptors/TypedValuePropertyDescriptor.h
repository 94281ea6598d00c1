#pragma once

#include "DrawingLib/PropertyDescriptors/FileFilter.h"
#include "DrawingLib/PropertyDescriptors/PathPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptorBase.h"

namespace Drawing {

// The typed value descriptor that every static, dynamic and exported descriptor over T derives from;
// callers that need the typed value cast to it.
template <typename T>
class TypedValuePropertyDescriptor : public TypedValuePropertyDescriptorBase<T> {
public:
    using TypedValuePropertyDescriptorBase<T>::TypedValuePropertyDescriptorBase;
};

// Path descriptors also answer the file filter of the file dialog.
template <>
class TypedValuePropertyDescriptor<PathPDTraits> : public TypedValuePropertyDescriptorBase<PathPDTraits> {
public:
    using TypedValuePropertyDescriptorBase<PathPDTraits>::TypedValuePropertyDescriptorBase;

    virtual void GetFileFilter(FileFilter& filter) const = 0;
};

} // namespace Drawing

// Every typed descriptor can create its exported counterpart, which derives from the classes above.
#include "DrawingLib/PropertyDescriptors/ExportedValuePropertyDescriptor.h"
