/*
 * Carries single fields and conditions of a channel into bound properties: limits, ranges, texts,
 * lock, alarm and failure states. On each delivery the collector calls OnCollected, where a
 * binding fetches the update record, the text record or the remote data text of its channel and
 * passes one converted value to SetValue. A fetched pointer may be null; the class then either
 * writes a fixed fallback or leaves the property as it was. The static part gives each class a
 * property table and a Type with a factory. Static objects in one file are built in the order
 * written, so descriptors, tables and types keep that order.
 */
#include "DrawingD2D/WindowsBindings/ChannelBindings.h"

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingD2D/WindowsBindings/ICollectedChannelCollection.h"

namespace Drawing::Windows {

namespace {

// The system's text for a value that is missing.
constexpr const char16_t* noValueText = u"----";

// Each class's table: its own ChannelNumber descriptor first, then its own properties.
using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;

// Works through the accessors because _invertCondition is private to the class. The default false
// stands for the plain, uninverted condition.
BoolPD sensFailInvertPD(u"InvertCondition", nullptr, nullptr, true, true, false,
                        Members<&ChannelSensFailBinding::GetInvertCondition,
                                &ChannelSensFailBinding::SetInvertCondition>{});
// Shares its property name with the descriptor above but has to be an object of its own: the
// accessors belong to another class, and each SetInvertCondition hands its own descriptor to
// SetIfChanged.
BoolPD notAvailableInvertPD(u"InvertCondition", nullptr, nullptr, true, true, false,
                            Members<&ChannelNotAvailableBinding::GetInvertCondition,
                                    &ChannelNotAvailableBinding::SetInvertCondition>{});
// Points straight at the public field, so no setter of the class is involved. OnCollected reads
// the field afresh, so a new setting takes effect with the next delivery.
BoolPD allowLocalWorkstationLockPD(u"AllowLocalWorkstationLock",
                                   u"When false, locking can be done only by remote workstations. When true, locking "
                                   u"can be done also by the local workstation.",
                                   nullptr, true, true, false, {&ChannelLockBinding::allowLocalWorkstationLock});

// channelNumberPD is a static of the ChannelBinding template, so each class has its own copy and
// must list that one. The elements are plain PropertyDescriptor pointers, so the compiler would
// accept the descriptor of a wrong class without complaint.
PropertyDescriptor* const channelLimitTypeTable[] = {&ChannelLimitTypeBinding::channelNumberPD};
PropertyDescriptor* const channelFirstLimitTable[] = {&ChannelFirstLimitBinding::channelNumberPD};
// Passed to the Type without a length, so the closing nullptr is what marks the end; a further
// name goes before it.
const char16_t* const channelFirstLimitLegacyNames[] = {u"ChannelLowerLimitBinding", nullptr};
PropertyDescriptor* const channelSecondLimitTable[] = {&ChannelSecondLimitBinding::channelNumberPD};
const char16_t* const channelSecondLimitLegacyNames[] = {u"ChannelHigherLimitBinding", nullptr};
// The Type takes the length from std::size, so a property added here needs no count changed
// elsewhere.
PropertyDescriptor* const channelLockTable[] = {&ChannelLockBinding::channelNumberPD, &allowLocalWorkstationLockPD};
PropertyDescriptor* const channelRangeLowTable[] = {&ChannelRangeLowBinding::channelNumberPD};
PropertyDescriptor* const channelRangeHighTable[] = {&ChannelRangeHighBinding::channelNumberPD};
PropertyDescriptor* const channelDescriptionTable[] = {&ChannelDescriptionBinding::channelNumberPD};
PropertyDescriptor* const channelRDTextValueTable[] = {&ChannelRDTextValueBinding::channelNumberPD};
PropertyDescriptor* const channelUnitsTable[] = {&ChannelUnitsBinding::channelNumberPD};
// sensFailInvertPD calls members of ChannelSensFailBinding and therefore belongs in this table
// only.
PropertyDescriptor* const channelSensFailTable[] = {&ChannelSensFailBinding::channelNumberPD, &sensFailInvertPD};
PropertyDescriptor* const channelNotAvailableTable[] = {&ChannelNotAvailableBinding::channelNumberPD,
                                                        &notAvailableInvertPD};
PropertyDescriptor* const channelFlashStateTable[] = {&ChannelFlashStateBinding::channelNumberPD};
PropertyDescriptor* const channelSpecialValueTable[] = {&ChannelSpecialValueBinding::channelNumberPD};
PropertyDescriptor* const channelSpecialHasValueTable[] = {&ChannelSpecialHasValueBinding::channelNumberPD};
PropertyDescriptor* const channelNrDecimalsTable[] = {&ChannelNrDecimalsBinding::channelNumberPD};
PropertyDescriptor* const channelTagNameTable[] = {&ChannelTagNameBinding::channelNumberPD};

} // namespace

// The type joins the class name, the name shown to users, the base type, a factory and the
// property table. The lambda captures nothing and returns the new object as a plain Object, so
// callers can create a binding without knowing its class. The length goes along separately because
// the table is passed as a pointer.
const Type ChannelLimitTypeBinding::StaticType(
    u"ChannelLimitTypeBinding", u"Channel Limit Type", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelLimitTypeBinding()); }, channelLimitTypeTable,
    std::size(channelLimitTypeTable));

// With channel number 12 and no naming binding on ChannelNumber this gives "Ch 12 LowerLim"; with
// one, its name in braces replaces "Ch 12".
void ChannelLimitTypeBinding::GetDisplayName(StringBuffer& out) const
{
    // The suffix is a format string, so a literal percent sign in it would have to be doubled. The
    // leading space separates it from the channel part.
    FormatDisplayName(out, u" LowerLim");
}

// Returns a string literal, which lives as long as the program, so the caller has nothing to free.
// The same holds for the other descriptions below.
const char16_t* ChannelLimitTypeBinding::GetDescription() const
{
    return u"Binds the property to a channel's limits (L/H, VL/L etc.). Whenever the channel's limit type changes, the "
           u"property reflects the new limit.";
}

// Writes nothing while the text record is missing: the property keeps the last limit type, or its
// own value if none has arrived yet.
void ChannelLimitTypeBinding::OnCollected(ICollectedChannelCollection& collection)
{
    // The pointer leads into the collector's own entry, so it is used at once and not kept beyond
    // this call.
    if (const _CHANTEXTRECORD* t = collection.GetTextRecord(_channelNumber))
        SetValue(ChannelState::GetLimitType(*t));
}

// Unlike the type above, this one also takes a list of legacy names; the nullptr before it fills
// the parameter in between.
const Type ChannelFirstLimitBinding::StaticType(
    u"ChannelFirstLimitBinding", u"Channel 1st Limit", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelFirstLimitBinding()); }, channelFirstLimitTable,
    std::size(channelFirstLimitTable), nullptr, channelFirstLimitLegacyNames);

void ChannelFirstLimitBinding::GetDisplayName(StringBuffer& out) const
{
    FormatDisplayName(out, u" 1st Lim");
}

const char16_t* ChannelFirstLimitBinding::GetDescription() const
{
    return u"Binds the property to lower of the two limits of a ZA Ridoza channel. Whenever the limit changes, the "
           u"property reflects the new limit.";
}

// Takes the first limit as the update record holds it, without comparing it with the second one.
void ChannelFirstLimitBinding::OnCollected(ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* u = collection.GetUpdateRecord(_channelNumber);
    // A missing record overwrites the old limit with NaN, so a stale number does not stay on
    // display after a failed read.
    SetValue(u != nullptr ? ChannelState::ToFloat(u->firstLimit()) : ChannelState::NoValue());
}

const Type ChannelSecondLimitBinding::StaticType(
    u"ChannelSecondLimitBinding", u"Channel 2nd Limit", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelSecondLimitBinding()); }, channelSecondLimitTable,
    std::size(channelSecondLimitTable), nullptr, channelSecondLimitLegacyNames);

void ChannelSecondLimitBinding::GetDisplayName(StringBuffer& out) const
{
    FormatDisplayName(out, u" 2nd Lim");
}

const char16_t* ChannelSecondLimitBinding::GetDescription() const
{
    return u"Binds the property to higher of the two limits of a ZA Ridoza channel. Whenever the limit changes, the "
           u"property reflects the new limit.";
}

// Mirrors the first limit, including the NaN written when the update record is missing.
void ChannelSecondLimitBinding::OnCollected(ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* u = collection.GetUpdateRecord(_channelNumber);
    SetValue(u != nullptr ? ChannelState::ToFloat(u->secondLimit()) : ChannelState::NoValue());
}

// The table for this type has two entries, so the lock setting is reachable by name just like the
// channel number.
const Type ChannelLockBinding::StaticType(
    u"ChannelLockBinding", u"Channel Lock", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelLockBinding()); }, channelLockTable, std::size(channelLockTable));

void ChannelLockBinding::GetDisplayName(StringBuffer& out) const
{
    FormatDisplayName(out, u" Lock");
}

const char16_t* ChannelLockBinding::GetDescription() const
{
    return u"Binds the property to the \"locked\" state of a ZA Ridoza channel. As long as the channel is locked "
           u"(it's value above 0.5), this property will be True.";
}

// Always writes a value: if either record is missing the channel counts as unlocked, so a lost
// connection ends a shown lock instead of freezing it.
void ChannelLockBinding::OnCollected(ICollectedChannelCollection& collection)
{
    // Both records are needed although the value is in the first, because the sensor failure test
    // in IsLocked also reads the text record.
    const _CHANUPDATERECORD* u = collection.GetUpdateRecord(_channelNumber);
    const _CHANTEXTRECORD* t = collection.GetTextRecord(_channelNumber);
    // The null tests must stay in front: && stops at the first false operand, so IsLocked never
    // receives a dereferenced null.
    SetValue(u != nullptr && t != nullptr && IsLocked(*u, *t));
}

// Applies the tests in turn: sensor failure, value, then where the lock came from. The local lock
// table is consulted only when the channel is locked and local locks are not allowed.
bool ChannelLockBinding::IsLocked(const _CHANUPDATERECORD& u, const _CHANTEXTRECORD& t) const
{
    // Comes first because the value of a failed sensor says nothing about a lock, even if it
    // happens to be 1.0.
    if (ChannelState::IsSensorFail(u, t))
        return false;
    // A value that is not a number is no lock (compared directly it would count as one).
    const float value = ChannelState::ToFloat(u.value());
    // The threshold itself counts: 0.5 passes and 0.49 does not. The negated form matters for NaN,
    // for which every ordered comparison is false; written as value < 0.5f, the test would let NaN
    // through.
    if (!(value >= 0.5f))
        return false;
    // With the setting on, the origin of the lock no longer matters and the table lookup is
    // skipped.
    if (allowLocalWorkstationLock)
        return true;
    // A lock of this workstation's own does not count.
    const IEditorKEPClientApplication* host = GetEditorKEPClientApplication();
    // Without a host application there is no table to consult, so the lock counts. Otherwise, if
    // channel 7 is in the local table, count gives 1 and the result is false even though the value
    // says locked.
    return host == nullptr || host->GetLocalLockTable().count(_channelNumber) == 0;
}

// Range, units, tag name and decimals come from the text record alone, so these bindings do not
// need an update record.
const Type ChannelRangeLowBinding::StaticType(
    u"ChannelRangeLowBinding", u"Channel Range Low", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelRangeLowBinding()); }, channelRangeLowTable,
    std::size(channelRangeLowTable));

void ChannelRangeLowBinding::GetDisplayName(StringBuffer& out) const
{
    FormatDisplayName(out, u" RangeLow");
}

const char16_t* ChannelRangeLowBinding::GetDescription() const
{
    return u"Binds the property to the \"Eng Unit Low\" value of a ZA Ridoza channel. Whenever the value of \"Eng "
           u"Unit Low\" changes, the property reflects the new value.";
}

// The collector reads text records again only on request or when an update record reports a text
// change, so a new range can arrive later than a new value.
void ChannelRangeLowBinding::OnCollected(ICollectedChannelCollection& collection)
{
    const _CHANTEXTRECORD* t = collection.GetTextRecord(_channelNumber);
    // A failed update read does not clear the text record, so the range stays visible while the
    // limits already show NaN.
    SetValue(t != nullptr ? ChannelState::ToFloat(t->engUnitLow()) : ChannelState::NoValue());
}

const Type ChannelRangeHighBinding::StaticType(
    u"ChannelRangeHighBinding", u"Channel Range High", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelRangeHighBinding()); }, channelRangeHighTable,
    std::size(channelRangeHighTable));

void ChannelRangeHighBinding::GetDisplayName(StringBuffer& out) const
{
    FormatDisplayName(out, u" RangeHigh");
}

const char16_t* ChannelRangeHighBinding::GetDescription() const
{
    return u"Binds the property to the \"Eng Unit High\" value of a ZA Ridoza channel. Whenever the value of \"Eng "
           u"Unit High\" changes, the property reflects the new value.";
}

// Follows the same path as the low end of the range, with NaN if no text record is held.
void ChannelRangeHighBinding::OnCollected(ICollectedChannelCollection& collection)
{
    const _CHANTEXTRECORD* t = collection.GetTextRecord(_channelNumber);
    SetValue(t != nullptr ? ChannelState::ToFloat(t->engUnitHigh()) : ChannelState::NoValue());
}

const Type ChannelDescriptionBinding::StaticType(
    u"ChannelDescriptionBinding", u"Channel Description", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelDescriptionBinding()); }, channelDescriptionTable,
    std::size(channelDescriptionTable));

void ChannelDescriptionBinding::GetDisplayName(StringBuffer& out) const
{
    FormatDisplayName(out, u" Description");
}

const char16_t* ChannelDescriptionBinding::GetDescription() const
{
    return u"Binds the property to the Description of a ZA Ridoza channel. Whenever the channel description changes, "
           u"the property reflects the new value.";
}

// Asks for the update record only to learn whether the channel is currently being read; the text
// itself comes from the other record.
void ChannelDescriptionBinding::OnCollected(ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* u = collection.GetUpdateRecord(_channelNumber);
    const _CHANTEXTRECORD* t = collection.GetTextRecord(_channelNumber);
    // If the update read fails, the description turns to dashes although the old text record may
    // still be held. Units and tag name, which test the text record alone, keep their text in that
    // case.
    SetValue(u != nullptr && t != nullptr ? t->description() : StringBuffer(noValueText));
}

// This binding has a record kind of its own, which the collector reads only while somebody asks
// for it.
const Type ChannelRDTextValueBinding::StaticType(
    u"ChannelRDTextValueBinding", u"Channel Remote Data Text", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelRDTextValueBinding()); }, channelRDTextValueTable,
    std::size(channelRDTextValueTable));

void ChannelRDTextValueBinding::GetDisplayName(StringBuffer& out) const
{
    FormatDisplayName(out, u" m_strTxtValue");
}

const char16_t* ChannelRDTextValueBinding::GetDescription() const
{
    return u"To read and display m_strTxtValue of the channel";
}

// The call to GetRDText is also the request for the data. The collector clears the request in each
// read cycle, so asking on every delivery is what keeps the text coming.
void ChannelRDTextValueBinding::OnCollected(ICollectedChannelCollection& collection)
{
    // The first call normally returns null, since the text is read in a later cycle; until then
    // the property shows dashes.
    const _CHANNELRDTEXT* r = collection.GetRDText(_channelNumber);
    SetValue(r != nullptr ? r->m_strTxtValue() : StringBuffer(noValueText));
}

const Type ChannelUnitsBinding::StaticType(
    u"ChannelUnitsBinding", u"Channel Units", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelUnitsBinding()); }, channelUnitsTable, std::size(channelUnitsTable));

void ChannelUnitsBinding::GetDisplayName(StringBuffer& out) const
{
    FormatDisplayName(out, u" Units");
}

const char16_t* ChannelUnitsBinding::GetDescription() const
{
    return u"Binds the property to the Units string of a ZA Ridoza channel. Whenever the units change, the property "
           u"reflects the new value.";
}

// Needs the text record only, so the units stay in place when just the update read fails.
void ChannelUnitsBinding::OnCollected(ICollectedChannelCollection& collection)
{
    const _CHANTEXTRECORD* t = collection.GetTextRecord(_channelNumber);
    SetValue(t != nullptr ? t->units() : StringBuffer(noValueText));
}

const Type ChannelSensFailBinding::StaticType(
    u"ChannelSensFailBinding", u"Channel SensFail", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelSensFailBinding()); }, channelSensFailTable,
    std::size(channelSensFailTable));

// For channel 12 without a naming binding this gives "Ch 12 SensFail", or "Ch 12 !SensFail" when
// inverted.
void ChannelSensFailBinding::GetDisplayName(StringBuffer& out) const
{
    // %s takes the mark, which is an empty string in the plain case, so the format needs no second
    // form.
    FormatDisplayName(out, u" %sSensFail", InvertMark(_invertCondition));
}

const char16_t* ChannelSensFailBinding::GetDescription() const
{
    return u"Binds the property to the SensFail of a ZA Ridoza channel. Whenever the channel's SensFail changes, the "
           u"property reflects the new condition.";
}

// Leaves the property alone while a record is missing. A fixed false would mean "no failure" in
// the plain case but "failure" in the inverted one.
void ChannelSensFailBinding::OnCollected(ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* u = collection.GetUpdateRecord(_channelNumber);
    const _CHANTEXTRECORD* t = collection.GetTextRecord(_channelNumber);
    // The != on two bools flips the result only when inverting: failed with the setting off gives
    // true, failed with it on gives false, and not failed with it on gives true.
    if (u != nullptr && t != nullptr)
        SetValue(ChannelState::IsSensorFail(*u, *t) != _invertCondition);
}

// Goes through the descriptor instead of assigning the field, so an unchanged value can be
// recognised there. The setter itself writes nothing to the target; the new sense shows with the
// next OnCollected.
void ChannelSensFailBinding::SetInvertCondition(bool invert)
{
    sensFailInvertPD.SetIfChanged(this, _invertCondition, invert);
}

const Type ChannelNotAvailableBinding::StaticType(
    u"ChannelNotAvailableBinding", u"Channel NotAvail", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelNotAvailableBinding()); }, channelNotAvailableTable,
    std::size(channelNotAvailableTable));

// Puts the mark directly before the condition, so the two senses of the same channel can be told
// apart by name.
void ChannelNotAvailableBinding::GetDisplayName(StringBuffer& out) const
{
    FormatDisplayName(out, u" %sNotAvail", InvertMark(_invertCondition));
}

const char16_t* ChannelNotAvailableBinding::GetDescription() const
{
    return u"Binds the property to the NotAvailable condition of a ZA Ridoza channel. Whenever the ZA Ridoza changes "
           u"the condition, the property reflects it.";
}

// Reads the update record only; when the collector has none, the last known condition stays, which
// is not the same as reporting the channel as unavailable.
void ChannelNotAvailableBinding::OnCollected(ICollectedChannelCollection& collection)
{
    if (const _CHANUPDATERECORD* u = collection.GetUpdateRecord(_channelNumber))
        SetValue(ChannelState::IsNotAvailable(*u) != _invertCondition);
}

// Passes this class's own descriptor; the one for SensFail has the same property name but belongs
// to another type.
void ChannelNotAvailableBinding::SetInvertCondition(bool invert)
{
    notAvailableInvertPD.SetIfChanged(this, _invertCondition, invert);
}

const Type ChannelFlashStateBinding::StaticType(
    u"ChannelFlashStateBinding", u"Channel Alarm", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelFlashStateBinding()); }, channelFlashStateTable,
    std::size(channelFlashStateTable));

void ChannelFlashStateBinding::GetDisplayName(StringBuffer& out) const
{
    FormatDisplayName(out, u" Flash");
}

const char16_t* ChannelFlashStateBinding::GetDescription() const
{
    return u"Binds the Flashing property to the channel's alarm condition. A NoAlarm condition sets the Flashing "
           u"property to Off; An AlarmNotAcknowledged condition sets the Flashing property to FlashingAn "
           u"AlarmAcknowledged condition sets the Flashing property to SteadyOn";
}

// Keeps the last flash state while there is no update record, so a failed read neither raises nor
// ends an alarm display.
void ChannelFlashStateBinding::OnCollected(ICollectedChannelCollection& collection)
{
    if (const _CHANUPDATERECORD* u = collection.GetUpdateRecord(_channelNumber))
        SetValue(ChannelState::GetFlashState(*u));
}

const Type ChannelSpecialValueBinding::StaticType(
    u"ChannelSpecialValueBinding", u"Channel \"Special\" Value", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelSpecialValueBinding()); }, channelSpecialValueTable,
    std::size(channelSpecialValueTable));

void ChannelSpecialValueBinding::GetDisplayName(StringBuffer& out) const
{
    FormatDisplayName(out, u" \"Special\" Value");
}

const char16_t* ChannelSpecialValueBinding::GetDescription() const
{
    return u"Binds the property to the \"Special Value\" of a ZA Ridoza channel. Whenever the channel's Special Value "
           u"changes, the property reflects the new value.(\"Special Value\" is the value configured in QAX, in a "
           u"channel's page, under \"Special Value Display Format, like NMEA Latitude\"). ";
}

// The text is built from both records, so one missing record is enough for the dashes.
void ChannelSpecialValueBinding::OnCollected(ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* u = collection.GetUpdateRecord(_channelNumber);
    const _CHANTEXTRECORD* t = collection.GetTextRecord(_channelNumber);
    SetValue(u != nullptr && t != nullptr ? ChannelState::GetSpecialValueText(*u, *t) : StringBuffer(noValueText));
}

const Type ChannelSpecialHasValueBinding::StaticType(
    u"ChannelSpecialHasValueBinding", u"Channel Has \"Special\" Value", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelSpecialHasValueBinding()); }, channelSpecialHasValueTable,
    std::size(channelSpecialHasValueTable));

void ChannelSpecialHasValueBinding::GetDisplayName(StringBuffer& out) const
{
    FormatDisplayName(out, u" Has \"Special\" Value");
}

const char16_t* ChannelSpecialHasValueBinding::GetDescription() const
{
    return u"Checks if the channel Number has a Special Value";
}

// Looks at the text record alone, so it can report true while the special value itself shows
// dashes for want of an update record.
void ChannelSpecialHasValueBinding::OnCollected(ICollectedChannelCollection& collection)
{
    const _CHANTEXTRECORD* t = collection.GetTextRecord(_channelNumber);
    // Comparing with 0 turns the record's numeric flag into a bool, so any nonzero flag counts as
    // true.
    SetValue(t != nullptr && t->hasSpecialValue() != 0);
}

const Type ChannelNrDecimalsBinding::StaticType(
    u"ChannelNrDecimalsBinding", u"Channel NrDecimals", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelNrDecimalsBinding()); }, channelNrDecimalsTable,
    std::size(channelNrDecimalsTable));

void ChannelNrDecimalsBinding::GetDisplayName(StringBuffer& out) const
{
    FormatDisplayName(out, u" NrDecimals");
}

const char16_t* ChannelNrDecimalsBinding::GetDescription() const
{
    return u"Binds the property to the NrDecimals of a ZA Ridoza channel. Whenever the channel's NrOfDecimals changes "
           u"this will update the Display (Auto Decimals for Frames)";
}

// A missing text record gives 0, which the target cannot tell from a channel that really has no
// decimals.
void ChannelNrDecimalsBinding::OnCollected(ICollectedChannelCollection& collection)
{
    const _CHANTEXTRECORD* t = collection.GetTextRecord(_channelNumber);
    // The cast gives both branches of the conditional the same unsigned type, the one this binding
    // writes.
    SetValue(t != nullptr ? uint32_t(t->nrDecimals()) : 0u);
}

const Type ChannelTagNameBinding::StaticType(
    u"ChannelTagNameBinding", u"Channel TagName", &Binding::StaticType,
    [] { return static_cast<Object*>(new ChannelTagNameBinding()); }, channelTagNameTable,
    std::size(channelTagNameTable));

void ChannelTagNameBinding::GetDisplayName(StringBuffer& out) const
{
    FormatDisplayName(out, u" TagName");
}

const char16_t* ChannelTagNameBinding::GetDescription() const
{
    return u"Binds the property to the TagName of a ZA Ridoza channel. Whenever the channel TagName changes, the "
           u"property reflects the new value.";
}

// Replaces the old tag name with dashes when the text record is missing, so the name of a former
// channel does not linger after the number is changed.
void ChannelTagNameBinding::OnCollected(ICollectedChannelCollection& collection)
{
    const _CHANTEXTRECORD* t = collection.GetTextRecord(_channelNumber);
    SetValue(t != nullptr ? t->tagName() : StringBuffer(noValueText));
}

} // namespace Drawing::Windows
