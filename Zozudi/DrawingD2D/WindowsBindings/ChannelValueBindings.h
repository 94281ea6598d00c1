/*
 * Gives drawing properties values that come from a channel or name one. ChannelValueBinding and
 * ChannelGeoBinding read the update and text records in OnCollected and write a stand-by value
 * when these are missing. The alarm-state types share a template that reads the update record
 * alone and leaves the test to Self::Condition. ChannelOffSetBinding reads no records: it adds two
 * properties of its own, writes the sum in Start and, until Stop, after later changes. Clone goes
 * through the copy constructor in all of them, so a new field is copied by default except in
 * ChannelOffSetBinding, whose copy constructor is written by hand.
 */
#pragma once

#include "DrawingD2D/WindowsBindings/ChannelBinding.h"
#include "DrawingLib/Bindings/IFormulaBinding.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TranslatableStringPDTraits.h"

namespace Drawing::Windows {

// The channel's value as a float, NaN when it cannot be trusted; into a ChannelNumber property rounded.
class ChannelValueBinding : public ChannelBinding<FloatPDTraits, ChannelValueBinding> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    ChannelValueBinding* Clone() const override { return new ChannelValueBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    // Uses the records only during the call and keeps no pointer to them.
    void OnCollected(ICollectedChannelCollection& collection) override;
    // Also every channel-number property.
    bool CanWriteDirectly(const PropertyDescriptor* descriptor) const override;

private:
    // Chooses between the direct write of a rounded channel number and the normal SetValue path.
    void WriteValue(float value);
};

// The value as a channel number: rounded half up, low 32 bits; NaN, infinities and values beyond 64 bits
// give 0.
uint32_t ValueToChannelNumber(float value);

// FormatGeoCoordinate works on the numbers: 1 and 2 get N or S, 3 and 4 get E or W, and odd ones
// show decimal minutes. They must also match GeoCoordsTypeNVPs.
enum class _ENUM_GEO_COORDS_TYPE : int32_t { LatitudeDMM = 1, LatitudeDMS = 2, LongitudeDMM = 3, LongitudeDMS = 4 };
// This array and the next are template arguments of the traits. Being inline, they have one
// address in the whole program, so GeoCoordsTypePDTraits is the same type in each source file.
inline constexpr char16_t GeoCoordsTypeName[] = u"Geo Coordinate Type";
// The pair with the null name closes the list; new entries go before it.
inline constexpr EnumNameValuePair GeoCoordsTypeNVPs[] = {{u"Latitude (DMM)", 1},
                                                         {u"Latitude (DMS)", 2},
                                                         {u"Longitude (DMM)", 3},
                                                         {u"Longitude (DMS)", 4},
                                                         {nullptr, 0}};
using GeoCoordsTypePDTraits = EnumPDTraits<_ENUM_GEO_COORDS_TYPE, GeoCoordsTypeName, GeoCoordsTypeNVPs>;

// The value (degrees × 10,000 + minutes × 100, times 1000) as a latitude or longitude text.
class ChannelGeoBinding : public ChannelBinding<TranslatableStringPDTraits, ChannelGeoBinding> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    ChannelGeoBinding* Clone() const override { return new ChannelGeoBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;
    void OnCollected(ICollectedChannelCollection& collection) override;

    // Public because its property descriptor takes the address of the field. The initial value has
    // to agree with the descriptor's default.
    _ENUM_GEO_COORDS_TYPE inputType = _ENUM_GEO_COORDS_TYPE::LatitudeDMM;
    uint32_t GetDecimalPlaces() const noexcept { return _decimalPlaces; }
    // Clamped to 0..5, the value taken as signed.
    void SetDecimalPlaces(uint32_t places);

private:
    // Stays within 0 to 5, as SetDecimalPlaces clamps before storing; FixedFormat relies on a
    // small number for its width.
    uint32_t _decimalPlaces = 3;
};

// The geographic text of a value; "----" when v × 1000 does not fit 32 bits.
StringBuffer FormatGeoCoordinate(double value, _ENUM_GEO_COORDS_TYPE inputType, uint32_t decimalPlaces);

} // namespace Drawing::Windows

// The alarm-state bindings: one condition of the update record as a bool, negated when InvertCondition is set;
// without an update record nothing is written.
class ChannelCurrentAlarmBinding;
class ChannelAlarmBinding;
class ChannelInhibitedBinding;
class ChannelAlarmNotAckBinding;

// Self is the derived class and must supply StaticType, suffix, description and a static
// Condition. The casts and the calls through Self rely on it being the class that derives from
// this template.
template <typename Self>
class ChannelAlarmStateBinding : public Drawing::Windows::ChannelBinding<Drawing::BoolPDTraits, Self> {
public:
    // Being a static member of a template, the descriptor exists once for each Self, and so does
    // the table below.
    static inline Drawing::StaticValuePropertyDescriptor<Drawing::BoolPDTraits> invertConditionPD{
        u"InvertCondition", nullptr, nullptr, true, true, false, {&ChannelAlarmStateBinding::_invertCondition}};
    static inline Drawing::PropertyDescriptor* const table[] = {&Self::channelNumberPD, &invertConditionPD};

    const Drawing::Type& GetType() const override { return Self::StaticType; }
    // The cast makes the copy a full Self and not just this base part.
    Drawing::Binding* Clone() const override { return new Self(static_cast<const Self&>(*this)); }
    void GetDisplayName(Drawing::StringBuffer& out) const override
    {
        // The suffix serves as a format whose %s receives the invert mark, so each suffix needs
        // exactly one %s.
        this->FormatDisplayName(out, Self::suffix, Drawing::Windows::InvertMark(_invertCondition));
    }
    const char16_t* GetDescription() const override { return Self::description; }
    void OnCollected(Drawing::Windows::ICollectedChannelCollection& collection) override;
    bool GetInvertCondition() const noexcept { return _invertCondition; }
    // Sets the field through the descriptor, the same way as an edit of the property, and not by
    // plain assignment.
    void SetInvertCondition(bool invert) { invertConditionPD.SetValue(this, invert); }

protected:
    bool _invertCondition = false;
};

class ChannelCurrentAlarmBinding : public ChannelAlarmStateBinding<ChannelCurrentAlarmBinding> {
public:
    static const Drawing::Type StaticType;
    static constexpr const char16_t* suffix = u" %sAlarm Bit";
    static constexpr const char16_t* description =
        u"Binds the property to the Alarm bit of a ZA Ridoza channel. Whenever the channel's Alarm bit changes, "
        u"the property reflects the new state. (Note that the Nack bit is not read by this binding.)";
    // Public, since the base template calls it from OnCollected; the same holds for the other
    // three types.
    static bool Condition(const Drawing::Windows::_CHANUPDATERECORD& u);
};

// True when either bit is set, so it covers the conditions of both ChannelCurrentAlarmBinding and
// ChannelAlarmNotAckBinding.
class ChannelAlarmBinding : public ChannelAlarmStateBinding<ChannelAlarmBinding> {
public:
    static const Drawing::Type StaticType;
    static constexpr const char16_t* suffix = u" %sAlarmOrNack";
    static constexpr const char16_t* description =
        u"Binds the property to the logical OR between the Alarm and Nack bits of a ZA Ridoza channel. Whenever "
        u"these bits change, the property reflects the new state.";
    static bool Condition(const Drawing::Windows::_CHANUPDATERECORD& u);
};

class ChannelInhibitedBinding : public ChannelAlarmStateBinding<ChannelInhibitedBinding> {
public:
    static const Drawing::Type StaticType;
    static constexpr const char16_t* suffix = u" %sInhibited";
    static constexpr const char16_t* description =
        u"Binds the property to the Inhibited bit of a ZA Ridoza channel. Whenever the bit changes, the property "
        u"reflects the new state.";
    static bool Condition(const Drawing::Windows::_CHANUPDATERECORD& u);
};

class ChannelAlarmNotAckBinding : public ChannelAlarmStateBinding<ChannelAlarmNotAckBinding> {
public:
    static const Drawing::Type StaticType;
    static constexpr const char16_t* suffix = u" %sNack";
    static constexpr const char16_t* description =
        u"Binds the property to the Nack bit of a ZA Ridoza channel. Whenever the bit changes, the property "
        u"reflects the new state.";
    static bool Condition(const Drawing::Windows::_CHANUPDATERECORD& u);
};

template <typename Self>
void ChannelAlarmStateBinding<Self>::OnCollected(Drawing::Windows::ICollectedChannelCollection& collection)
{
    // The inequality negates when _invertCondition is set: a true condition gives false and a
    // false one gives true. A missing record skips the write, so the property keeps its value and
    // an inverted binding does not report true for a channel not yet read.
    if (const Drawing::Windows::_CHANUPDATERECORD* u = collection.GetUpdateRecord(this->_channelNumber))
        this->SetValue(Self::Condition(*u) != _invertCondition);
}

// Writes BaseChannel + ChannelOffset into a channel-number property while playing, again at the next
// formula-binding tick after either changed. Not fed by the collector.
class ChannelOffSetBinding : public Drawing::TypedBinding<Drawing::ChannelNumberPDTraits>,
                             public Drawing::IFormulaBinding {
public:
    // The registered type name is spelled ChannelOffsetBinding, unlike the class.
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }

    // Has to be declared, because the copy constructor below suppresses the implicit one and the
    // factory of StaticType needs it.
    ChannelOffSetBinding() = default;
    // A copy is not subscribed and writes at its first tick.
    ChannelOffSetBinding(const ChannelOffSetBinding& other);
    ~ChannelOffSetBinding() override;
    ChannelOffSetBinding* Clone() const override { return new ChannelOffSetBinding(*this); }
    void GetDisplayName(Drawing::StringBuffer& out) const override;
    const char16_t* GetDescription() const override;

    // Calls must alternate with Stop; a repeated Start asserts and adds no second handler.
    void Start() override;
    void Stop() override;

    uint32_t GetBaseChannel() const noexcept { return _baseChannel; }
    // Takes effect at the next tick while playing, otherwise in the next Start.
    void SetBaseChannel(uint32_t channel);
    uint32_t GetChannelOffset() const noexcept { return _channelOffset; }
    void SetChannelOffset(uint32_t offset);

private:
    static void OnFormulaBindingTick(void* context, void* sender, const Drawing::NoEventArgument& argument);
    // Clears _dirty and writes the sum modulo 2^32: 4294967295 + 2 gives 1.
    void WriteSum();

    uint32_t _baseChannel = 0;
    uint32_t _channelOffset = 0;
    // True from the subscription in Start until Stop; the destructor goes by it.
    bool _addedHandler = false;
    // Set by both setters even when the number is the same, and cleared only by WriteSum.
    bool _dirty = true;
};
