#pragma once

#include "DrawingLib/PropertyDescriptors/FileFilter.h"
#include "DrawingLib/PropertyDescriptors/PathPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptorBase.h"

namespace Drawing {

// A class's property over the traits T, as a row of the class's property table:
//     StaticValuePropertyDescriptor<CoordPDTraits> widthPD(u"Width", u"Width of the element.", u"LAYOUT",
//         true, true, 100.0f, Members<&Rectangle::GetWidth, &Rectangle::SetWidth>{});
template <typename T>
class StaticValuePropertyDescriptor : public StaticValuePropertyDescriptorBase<T> {
public:
    using StaticValuePropertyDescriptorBase<T>::StaticValuePropertyDescriptorBase;
};

// Path properties also name the file filter of their file dialog; a null function gives an empty filter.
template <>
class StaticValuePropertyDescriptor<PathPDTraits> : public StaticValuePropertyDescriptorBase<PathPDTraits> {
public:
    StaticValuePropertyDescriptor(const char16_t* name, const char16_t* helpText, const char16_t* category,
                                  bool browsable, bool serializable, std::optional<StringBuffer> defaultValue,
                                  ValueAccessor<StringBuffer> accessor, FileFilterFunction fileFilter,
                                  std::span<const VisibilityCondition> conditions = {})
        : StaticValuePropertyDescriptorBase<PathPDTraits>(name, helpText, category, browsable, serializable,
                                                          std::move(defaultValue), accessor, conditions),
          _fileFilter(fileFilter)
    {
    }

    void GetFileFilter(FileFilter& filter) const override
    {
        filter = FileFilter();
        if (_fileFilter != nullptr)
            _fileFilter(filter);
    }

private:
    FileFilterFunction _fileFilter;
};

} // namespace Drawing
