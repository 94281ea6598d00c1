/*
 * Copies a text unchanged in both directions, between a plain string source and a text target of
 * the traits D. The class is a template over D and its two names, so its StaticType is defined
 * here as well. The alias names the TranslatableString version, which the source file
 * instantiates.
 */
#pragma once

#include "DrawingLib/ConvertParams/TypedConvertParams.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"

namespace Drawing {

// Passes a plain text on unchanged into a text property of the traits D, which may translate it.
template <typename D, const char16_t* TypeName, const char16_t* DisplayName>
class StringToTranslatableStringConvertParams : public TypedConvertParams<StringPDTraits, D> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    StringToTranslatableStringConvertParams* Clone() const override
    {
        return new StringToTranslatableStringConvertParams(*this);
    }

    // D::ValueType has to be StringBuffer, or this would not override the base's Convert.
    StringBuffer Convert(const StringBuffer& value) const override { return value; }
    void ConvertBack(const StringBuffer& value, StringBuffer& source) const override { source = value; }
};

// The null table and the count 0 fit a converter that adds no properties of its own.
template <typename D, const char16_t* TypeName, const char16_t* DisplayName>
const Type StringToTranslatableStringConvertParams<D, TypeName, DisplayName>::StaticType(
    TypeName, DisplayName, &ConvertParams::StaticType,
    [] { return static_cast<Object*>(new StringToTranslatableStringConvertParams()); }, nullptr, 0);

// Being inline, the name has one address in the whole program, so the specialisation that takes it
// as an argument is the same type in every source file.
inline constexpr char16_t StringToTranslatableStringTypeName[] = u"StringToTranslatableStringConvertParams";
inline constexpr char16_t StringToTranslatableStringDisplayName[] = u"String to translatable string";

using StringToTranslatableConvertParams =
    StringToTranslatableStringConvertParams<TranslatableStringPDTraits, StringToTranslatableStringTypeName,
                                            StringToTranslatableStringDisplayName>;

// Stops including files from instantiating the class implicitly; they link to the instantiation in
// the source file, so both argument lists must agree.
extern template class StringToTranslatableStringConvertParams<
    TranslatableStringPDTraits, StringToTranslatableStringTypeName, StringToTranslatableStringDisplayName>;

} // namespace Drawing
