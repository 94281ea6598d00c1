/*
 * Implements bool-to-text conversion once, as a template over the target property's traits, and
 * names three kinds of it: paths, translatable texts and plain strings. The traits decide the
 * property names, the default texts and the way a descriptor is built. The type name and display
 * name are template arguments, so each kind has its own static type, descriptors and table.
 * Convert picks one of the two stored texts, and ConvertBack compares with the true text.
 */
#pragma once

#include <iterator>
#include <type_traits>

#include "DrawingLib/ConvertParams/TypedConvertParams.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/PathPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"

namespace Drawing {

// One text for each state of a Bool, into a text property of the traits D: paths ("PathWhenFalse",
// "PathWhenTrue", empty by default) or texts ("TextWhenFalse", "TextWhenTrue", "False" and "True").
template <typename D, const char16_t* TypeName, const char16_t* DisplayName>
class BoolToStringConvertParams : public TypedConvertParams<BoolPDTraits, D> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    BoolToStringConvertParams* Clone() const override { return new BoolToStringConvertParams(*this); }

    StringBuffer Convert(const bool& value) const override { return value ? _whenTrue : _whenFalse; }
    // Exact: same length, same units, case-sensitive.
    void ConvertBack(const StringBuffer& value, bool& source) const override
    {
        // A text that matches neither counts as false: with the default texts, "True" gives true,
        // but "true" and "Yes" give false.
        source = value.View() == _whenTrue.View();
    }

    const StringBuffer& GetWhenFalse() const noexcept { return _whenFalse; }
    void SetWhenFalse(const StringBuffer& text) { whenFalsePD.SetValue(this, text); }
    const StringBuffer& GetWhenTrue() const noexcept { return _whenTrue; }
    void SetWhenTrue(const StringBuffer& text) { whenTruePD.SetValue(this, text); }

private:
    // Chosen at compile time; it selects the property names, the defaults and the initialiser form
    // used below.
    static constexpr bool IsPath = std::is_same_v<D, PathPDTraits>;

    static StaticValuePropertyDescriptor<D> MakeDescriptor(const char16_t* name, const char16_t* defaultText,
                                                           StringBuffer BoolToStringConvertParams::*field)
    {
        // The path descriptor takes one more initialiser than the others. The branch has to be "if
        // constexpr", so that the form that does not fit D is discarded and never compiled.
        if constexpr (IsPath)
            return {name, nullptr, nullptr, true, true, StringBuffer(defaultText), {field}, nullptr};
        else
            return {name, nullptr, nullptr, true, true, StringBuffer(defaultText), {field}};
    }

    static inline StaticValuePropertyDescriptor<D> whenFalsePD =
        MakeDescriptor(IsPath ? u"PathWhenFalse" : u"TextWhenFalse", IsPath ? u"" : u"False",
                       &BoolToStringConvertParams::_whenFalse);
    static inline StaticValuePropertyDescriptor<D> whenTruePD =
        MakeDescriptor(IsPath ? u"PathWhenTrue" : u"TextWhenTrue", IsPath ? u"" : u"True",
                       &BoolToStringConvertParams::_whenTrue);
    // Comes after the two descriptors whose addresses it holds; StaticType hands this table and
    // its size to the type.
    static inline PropertyDescriptor* const table[2] = {&whenFalsePD, &whenTruePD};

    // Same defaults as in the descriptors above; keep the two places in step.
    StringBuffer _whenFalse{IsPath ? u"" : u"False"};
    StringBuffer _whenTrue{IsPath ? u"" : u"True"};
};

template <typename D, const char16_t* TypeName, const char16_t* DisplayName>
const Type BoolToStringConvertParams<D, TypeName, DisplayName>::StaticType(
    TypeName, DisplayName, &ConvertParams::StaticType,
    [] { return static_cast<Object*>(new BoolToStringConvertParams()); }, table, std::size(table));

// These arrays are template arguments, so their addresses are part of the converter's type. Being
// inline, each has one address in the whole program; otherwise every source file would get a
// different converter class.
inline constexpr char16_t BoolToPathTypeName[] = u"BoolToPathConvertParams";
inline constexpr char16_t BoolToPathDisplayName[] = u"False/True paths";
// The name without "NT" belongs to the translatable kind, not to the plain string kind. The two
// share a display name, so only the type name tells them apart.
inline constexpr char16_t BoolToStringTypeName[] = u"BoolToStringConvertParams";
inline constexpr char16_t BoolToNTStringTypeName[] = u"BoolToNTStringConvertParams";
inline constexpr char16_t BoolToStringDisplayName[] = u"False/True texts";

using BoolToPathConvertParams = BoolToStringConvertParams<PathPDTraits, BoolToPathTypeName, BoolToPathDisplayName>;
using BoolToTranslatableStringConvertParams =
    BoolToStringConvertParams<TranslatableStringPDTraits, BoolToStringTypeName, BoolToStringDisplayName>;
using BoolToNTStringConvertParams =
    BoolToStringConvertParams<StringPDTraits, BoolToNTStringTypeName, BoolToStringDisplayName>;

// Each line here needs its matching instantiation in the .cpp, or the members are left undefined
// at link time.
extern template class BoolToStringConvertParams<PathPDTraits, BoolToPathTypeName, BoolToPathDisplayName>;
extern template class BoolToStringConvertParams<TranslatableStringPDTraits, BoolToStringTypeName,
                                                BoolToStringDisplayName>;
extern template class BoolToStringConvertParams<StringPDTraits, BoolToNTStringTypeName, BoolToStringDisplayName>;

} // namespace Drawing
