/*
 * Declares small bindings that each copy one item of a channel from the collector's records to the
 * bound property. ChannelBinding supplies the channel number and the collector interface; a class
 * here adds its type, its texts and OnCollected, which looks up the records and calls SetValue.
 * The second template argument is the class itself, which gives each class a separate
 * ChannelNumber descriptor. Apart from settings such as an invert flag the classes add no state,
 * so every delivery starts again from the records.
 */
#pragma once

#include "DrawingD2D/WindowsBindings/ChannelBinding.h"
#include "DrawingLib/FlashState.h"
#include "DrawingLib/LimitType.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"

namespace Drawing::Windows {

// The channel bindings that each carry one field or condition of a channel into their target. A missing
// record writes the fixed fallback ("----", NaN, false, 0) or nothing, as each class states in OnCollected.

class ChannelLimitTypeBinding : public ChannelBinding<LimitTypePDTraits, ChannelLimitTypeBinding> {
public:
    // Defined in the .cpp file next to the property table it refers to. A new binding class needs
    // both, plus the GetType override below.
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    // Copies through the implicit copy constructor, so the channel number and the settings go
    // along. The caller receives a new object and owns it.
    ChannelLimitTypeBinding* Clone() const override { return new ChannelLimitTypeBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    void OnCollected(ICollectedChannelCollection& collection) override;
};

// Writes a float, so a missing update record can be expressed as NaN.
class ChannelFirstLimitBinding : public ChannelBinding<FloatPDTraits, ChannelFirstLimitBinding> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    ChannelFirstLimitBinding* Clone() const override { return new ChannelFirstLimitBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    void OnCollected(ICollectedChannelCollection& collection) override;
};

// Differs from the first limit only in the field it reads, its texts and its legacy name.
class ChannelSecondLimitBinding : public ChannelBinding<FloatPDTraits, ChannelSecondLimitBinding> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    ChannelSecondLimitBinding* Clone() const override { return new ChannelSecondLimitBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    void OnCollected(ICollectedChannelCollection& collection) override;
};

// True while the channel holds a lock that counts for this workstation; false also stands for
// missing records and a failed sensor.
class ChannelLockBinding : public ChannelBinding<BoolPDTraits, ChannelLockBinding> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    ChannelLockBinding* Clone() const override { return new ChannelLockBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    void OnCollected(ICollectedChannelCollection& collection) override;

    // Off by default, so a channel found in this workstation's own lock table is reported as
    // unlocked. The property descriptor points at this field, which is why it is public.
    bool allowLocalWorkstationLock = false;

private:
    // Expects both records to be present; OnCollected tests the pointers before it calls.
    bool IsLocked(const _CHANUPDATERECORD& u, const _CHANTEXTRECORD& t) const;
};

// Fed by the text record, which is read less often than the update record with the limits.
class ChannelRangeLowBinding : public ChannelBinding<FloatPDTraits, ChannelRangeLowBinding> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    ChannelRangeLowBinding* Clone() const override { return new ChannelRangeLowBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    void OnCollected(ICollectedChannelCollection& collection) override;
};

// Counterpart of the low end; the two are delivered separately, so a target may briefly see a new
// low with an old high.
class ChannelRangeHighBinding : public ChannelBinding<FloatPDTraits, ChannelRangeHighBinding> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    ChannelRangeHighBinding* Clone() const override { return new ChannelRangeHighBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    void OnCollected(ICollectedChannelCollection& collection) override;
};

// Shows text only while both the update and the text record are held.
class ChannelDescriptionBinding : public ChannelBinding<TranslatableStringPDTraits, ChannelDescriptionBinding> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    ChannelDescriptionBinding* Clone() const override { return new ChannelDescriptionBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    void OnCollected(ICollectedChannelCollection& collection) override;
};

// Uses the remote data text, which the collector reads only after a binding has asked for it.
class ChannelRDTextValueBinding : public ChannelBinding<TranslatableStringPDTraits, ChannelRDTextValueBinding> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    ChannelRDTextValueBinding* Clone() const override { return new ChannelRDTextValueBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    void OnCollected(ICollectedChannelCollection& collection) override;
};

// Depends on the text record alone and writes dashes without it.
class ChannelUnitsBinding : public ChannelBinding<TranslatableStringPDTraits, ChannelUnitsBinding> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    ChannelUnitsBinding* Clone() const override { return new ChannelUnitsBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    void OnCollected(ICollectedChannelCollection& collection) override;
};

// Leaves the target untouched until both records are there, so the target's own value shows before
// the first successful read.
class ChannelSensFailBinding : public ChannelBinding<BoolPDTraits, ChannelSensFailBinding> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    ChannelSensFailBinding* Clone() const override { return new ChannelSensFailBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    void OnCollected(ICollectedChannelCollection& collection) override;

    // Used by the property descriptor, as is the setter, to reach the private field.
    bool GetInvertCondition() const noexcept { return _invertCondition; }
    // Changes the setting only; the target is written by the next OnCollected.
    void SetInvertCondition(bool invert);

private:
    // Combined with the condition by !=, so true swaps the two results.
    bool _invertCondition = false;
};

// Needs the update record only, unlike the sensor failure binding, which also needs the text
// record.
class ChannelNotAvailableBinding : public ChannelBinding<BoolPDTraits, ChannelNotAvailableBinding> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    ChannelNotAvailableBinding* Clone() const override { return new ChannelNotAvailableBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    void OnCollected(ICollectedChannelCollection& collection) override;

    bool GetInvertCondition() const noexcept { return _invertCondition; }
    // Kept separate from the setter of the same name above because each works with the descriptor
    // of its own class.
    void SetInvertCondition(bool invert);

private:
    // Affects the display name too, which gains a "!" when this is true.
    bool _invertCondition = false;
};

// Has no fallback value: without an update record the previous flash state remains.
class ChannelFlashStateBinding : public ChannelBinding<FlashStatePDTraits, ChannelFlashStateBinding> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    ChannelFlashStateBinding* Clone() const override { return new ChannelFlashStateBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    void OnCollected(ICollectedChannelCollection& collection) override;
};

// Delivers the value as ready text, so the target needs no number format.
class ChannelSpecialValueBinding : public ChannelBinding<TranslatableStringPDTraits, ChannelSpecialValueBinding> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    ChannelSpecialValueBinding* Clone() const override { return new ChannelSpecialValueBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    void OnCollected(ICollectedChannelCollection& collection) override;
};

// Companion of the special value binding, for example to show an element only for channels that
// have such a value.
class ChannelSpecialHasValueBinding : public ChannelBinding<BoolPDTraits, ChannelSpecialHasValueBinding> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    ChannelSpecialHasValueBinding* Clone() const override { return new ChannelSpecialHasValueBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    void OnCollected(ICollectedChannelCollection& collection) override;
};

// Writes an unsigned count, with 0 when the text record is missing.
class ChannelNrDecimalsBinding : public ChannelBinding<UInt32PDTraits, ChannelNrDecimalsBinding> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    ChannelNrDecimalsBinding* Clone() const override { return new ChannelNrDecimalsBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    void OnCollected(ICollectedChannelCollection& collection) override;
};

// Independent of the update record, so the name stays when only that read fails.
class ChannelTagNameBinding : public ChannelBinding<TranslatableStringPDTraits, ChannelTagNameBinding> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    ChannelTagNameBinding* Clone() const override { return new ChannelTagNameBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    void OnCollected(ICollectedChannelCollection& collection) override;
};

} // namespace Drawing::Windows
