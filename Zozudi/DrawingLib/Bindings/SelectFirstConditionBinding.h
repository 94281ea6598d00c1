#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "DrawingLib/Bindings/FormulaBinding.h"
#include "DrawingLib/Bindings/SelectFirstValuePropertyDescriptor.h"
#include "DrawingLib/Colors/ColorNames.h"
#include "DrawingLib/FlashState.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

// Chooses one of eight values for its target: the value of the first pair whose condition is true, or the
// default value when none is. The conditions are usually bound (to a channel's alarm state, say); the
// values are constants of the target's type. Its seventeen inputs are descriptors of the binding itself,
// each holding its property's value. It takes no converter and writes only into its own value type.
//
// M names the member: its value traits and the defaults of the selected values and of the default value.
template <typename M>
class SelectFirstConditionBinding : public FormulaBinding<typename M::Traits> {
public:
    using Traits = typename M::Traits;
    using ValueType = typename Traits::ValueType;
    static constexpr uint32_t ConditionCount = 8;

    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SelectFirstConditionBinding();
    // The copy keeps every input value, conditions included, and clones the source's own bindings, so a
    // bound condition is bound again in the copy.
    SelectFirstConditionBinding(const SelectFirstConditionBinding& other);
    SelectFirstConditionBinding* Clone() const override { return new SelectFirstConditionBinding(*this); }

    const char16_t* GetDescription() const override;
    bool AcceptsConvertParams(ConvertParams*) const override { return false; }
    bool CanWriteDirectly(const PropertyDescriptor* descriptor) const override;
    ValueType Compute() const override;
    bool IsInputProperty(const PropertyDescriptor* descriptor) const override;

    bool GetConditionValue(uint32_t index) const { return _conditions[index]->GetValue(this); }
    void SetConditionValue(uint32_t index, bool value) { _conditions[index]->SetValue(this, value); }
    ValueType GetSelectedValue(uint32_t index) const { return _selectedValues[index]->GetValue(this); }
    void SetSelectedValue(uint32_t index, const ValueType& value) { _selectedValues[index]->SetValue(this, value); }
    ValueType GetDefaultValue() const { return _defaultValue->GetValue(this); }
    void SetDefaultValue(const ValueType& value) { _defaultValue->SetValue(this, value); }

    // ConditionValue0, SelectedValue0, ... ConditionValue7, SelectedValue7, DefaultValue.
    static void GetInstanceDescriptors(const Object* object, std::vector<PropertyDescriptor*>& out);

private:
    std::array<std::unique_ptr<SelectFirstValuePropertyDescriptor<BoolPDTraits>>, ConditionCount> _conditions;
    std::array<std::unique_ptr<SelectFirstValuePropertyDescriptor<Traits>>, ConditionCount> _selectedValues;
    std::unique_ptr<SelectFirstValuePropertyDescriptor<Traits>> _defaultValue;
};

// The nine members.
struct SelectFirstColorMember {
    using Traits = ColorPDTraits;
    static ColorId SelectedValueDefault() { return ColorNames::GetColorIdByName(u"AlarmRed"); }
    static ColorId DefaultValueDefault() { return ColorNames::GetColorIdByName(u"NoAlarmGreen"); }
};
struct SelectFirstTextMember {
    using Traits = TranslatableStringPDTraits;
    static StringBuffer SelectedValueDefault() { return StringBuffer(u"(selected)"); }
    static StringBuffer DefaultValueDefault() { return StringBuffer(u"(default)"); }
};
struct SelectFirstFloatMember {
    using Traits = FloatPDTraits;
    static float SelectedValueDefault() { return 0.0f; }
    static float DefaultValueDefault() { return 1.0f; }
};
struct SelectFirstCoordMember {
    using Traits = CoordPDTraits;
    static float SelectedValueDefault() { return 0.0f; }
    static float DefaultValueDefault() { return 1.0f; }
};
struct SelectFirstBoolMember {
    using Traits = BoolPDTraits;
    static bool SelectedValueDefault() { return true; }
    static bool DefaultValueDefault() { return false; }
};
struct SelectFirstFlashStateMember {
    using Traits = FlashStatePDTraits;
    static FlashState SelectedValueDefault() { return FlashState::Flashing; }
    static FlashState DefaultValueDefault() { return FlashState::Off; }
};
struct SelectFirstInt32Member {
    using Traits = Int32PDTraits;
    static int32_t SelectedValueDefault() { return 0; }
    static int32_t DefaultValueDefault() { return 1; }
};
struct SelectFirstUInt32Member {
    using Traits = UInt32PDTraits;
    static uint32_t SelectedValueDefault() { return 0; }
    static uint32_t DefaultValueDefault() { return 1; }
};
struct SelectFirstChannelNumberMember {
    using Traits = ChannelNumberPDTraits;
    static uint32_t SelectedValueDefault() { return 0; }
    static uint32_t DefaultValueDefault() { return 0; }
};

using SelectFirstColorBinding = SelectFirstConditionBinding<SelectFirstColorMember>;
using SelectFirstTextBinding = SelectFirstConditionBinding<SelectFirstTextMember>;
using SelectFirstFloatBinding = SelectFirstConditionBinding<SelectFirstFloatMember>;
using SelectFirstCoordBinding = SelectFirstConditionBinding<SelectFirstCoordMember>;
using SelectFirstBoolBinding = SelectFirstConditionBinding<SelectFirstBoolMember>;
using SelectFirstFlashStateBinding = SelectFirstConditionBinding<SelectFirstFlashStateMember>;
using SelectFirstInt32Binding = SelectFirstConditionBinding<SelectFirstInt32Member>;
using SelectFirstUInt32Binding = SelectFirstConditionBinding<SelectFirstUInt32Member>;
using SelectFirstChannelNumberBinding = SelectFirstConditionBinding<SelectFirstChannelNumberMember>;

// Older files hold channel numbers in "SelectFirstUInt32Binding"s. For such a binding read for a ChannelNumber
// property of the object, a new "SelectFirstChannelNumberBinding" with the same target property, conditions,
// values, default value and (cloned) nested bindings, to be inserted instead; otherwise null. A converter,
// which a select-first binding never uses, is not carried over.
RefCountedPtr<Binding> UpgradeSelectFirstBinding(const Object* object, Binding* binding);

template <> const Type SelectFirstColorBinding::StaticType;
template <> const Type SelectFirstTextBinding::StaticType;
template <> const Type SelectFirstFloatBinding::StaticType;
template <> const Type SelectFirstCoordBinding::StaticType;
template <> const Type SelectFirstBoolBinding::StaticType;
template <> const Type SelectFirstFlashStateBinding::StaticType;
template <> const Type SelectFirstInt32Binding::StaticType;
template <> const Type SelectFirstUInt32Binding::StaticType;
template <> const Type SelectFirstChannelNumberBinding::StaticType;

extern template class SelectFirstConditionBinding<SelectFirstColorMember>;
extern template class SelectFirstConditionBinding<SelectFirstTextMember>;
extern template class SelectFirstConditionBinding<SelectFirstFloatMember>;
extern template class SelectFirstConditionBinding<SelectFirstCoordMember>;
extern template class SelectFirstConditionBinding<SelectFirstBoolMember>;
extern template class SelectFirstConditionBinding<SelectFirstFlashStateMember>;
extern template class SelectFirstConditionBinding<SelectFirstInt32Member>;
extern template class SelectFirstConditionBinding<SelectFirstUInt32Member>;
extern template class SelectFirstConditionBinding<SelectFirstChannelNumberMember>;

} // namespace Drawing
