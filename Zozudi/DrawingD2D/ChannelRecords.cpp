/*
 * Decodes the byte records of a channel and derives its alarm, acknowledge and value conditions
 * from them. The accessors read from fixed offsets on every call, so nothing is cached and a
 * changed record shows at once. The ChannelState functions build on them: the status and
 * acknowledge tests decide the flash state, while the sensor-fail and not-available tests decide
 * whether a value is passed on or replaced by a placeholder.
 */
#include "DrawingD2D/ChannelRecords.h"

#include <cmath>
#include <limits>

#include "DrawingD2D/IoServer/RecordBytes.h"

namespace Drawing::Windows {

using RecordBytes::ReadLittleEndian;
using RecordBytes::ReadText;

double _CHANUPDATERECORD::value() const { return ReadLittleEndian<double>(bytes, 0); }
uint64_t _CHANUPDATERECORD::timestamp() const { return ReadLittleEndian<uint64_t>(bytes, 8); }
uint16_t _CHANUPDATERECORD::status() const { return ReadLittleEndian<uint16_t>(bytes, 16); }
uint8_t _CHANUPDATERECORD::ackBits() const { return bytes[AckWordOffset]; }
uint16_t _CHANUPDATERECORD::ackWord() const { return ReadLittleEndian<uint16_t>(bytes, AckWordOffset); }
double _CHANUPDATERECORD::firstLimit() const { return ReadLittleEndian<double>(bytes, 24); }
double _CHANUPDATERECORD::secondLimit() const { return ReadLittleEndian<double>(bytes, 32); }
double _CHANUPDATERECORD::delayTime() const { return ReadLittleEndian<double>(bytes, DelayTimeOffset); }
StringBuffer _CHANUPDATERECORD::specialValueText() const
{
    return ReadText(bytes, SpecialValueTextOffset, SpecialValueTextUnits);
}
StringBuffer _CHANUPDATERECORD::averageText() const { return ReadText(bytes, AverageTextOffset, AverageTextUnits); }
uint8_t _CHANUPDATERECORD::stateCode() const { return bytes[StateCodeOffset]; }
uint8_t _CHANUPDATERECORD::textChanged() const { return bytes[103]; }

StringBuffer _CHANTEXTRECORD::tagName() const { return ReadText(bytes, 0, 11); }
StringBuffer _CHANTEXTRECORD::shortText() const { return ReadText(bytes, 22, 12); }
StringBuffer _CHANTEXTRECORD::description() const { return ReadText(bytes, 46, 57); }
StringBuffer _CHANTEXTRECORD::valueFormat() const { return ReadText(bytes, ValueFormatOffset, ValueFormatUnits); }
StringBuffer _CHANTEXTRECORD::units() const { return ReadText(bytes, UnitsOffset, UnitsUnits); }
StringBuffer _CHANTEXTRECORD::firstLimitText() const
{
    return ReadText(bytes, FirstLimitTextOffset, FirstLimitTextUnits);
}
StringBuffer _CHANTEXTRECORD::secondLimitText() const
{
    return ReadText(bytes, SecondLimitTextOffset, SecondLimitTextUnits);
}
StringBuffer _CHANTEXTRECORD::statusText(uint32_t index) const
{
    // Index 2 reads 11 units from byte 218 + 2 * 11 * 2 = 262. Index 4 would land on the colour
    // codes at 306, so from there on the text is empty.
    return index < StatusTextCount ? ReadText(bytes, StatusTextOffset + 2 * StatusTextUnits * index, StatusTextUnits)
                                   : StringBuffer();
}
uint8_t _CHANTEXTRECORD::colorCode(uint32_t index) const
{
    // An index past the end gives 0, which a caller cannot tell from a stored code 0.
    return index < StatusTextCount ? bytes[ColorCodeOffset + index] : 0;
}
double _CHANTEXTRECORD::engUnitLow() const { return ReadLittleEndian<double>(bytes, 616); }
double _CHANTEXTRECORD::engUnitHigh() const { return ReadLittleEndian<double>(bytes, 624); }
uint8_t _CHANTEXTRECORD::channelKind() const { return bytes[ChannelKindOffset]; }
uint8_t _CHANTEXTRECORD::limitType() const { return bytes[634]; }
uint8_t _CHANTEXTRECORD::sensorFailEnabled() const { return bytes[635]; }
uint8_t _CHANTEXTRECORD::minutesFlag() const { return bytes[MinutesFlagOffset]; }
uint8_t _CHANTEXTRECORD::hasSpecialValue() const { return bytes[637]; }
uint8_t _CHANTEXTRECORD::nrDecimals() const { return bytes[638]; }

StringBuffer _CHANNELRDTEXT::m_strTxtValue() const { return ReadText(bytes, 0, 255); }

namespace ChannelState {

namespace {
constexpr uint16_t AlarmBits = 0x23;
// Bit 0x10 counts here but not in AlarmBits: status 0x210 can make a channel inhibited, while 0x10
// alone is no alarm.
constexpr uint16_t InhibitCountedBits = 0x33;
constexpr uint16_t SensorFailBit = 0x40;
constexpr uint16_t NotAvailableBit = 0x80;
constexpr uint16_t InhibitedBit = 0x200;
constexpr uint8_t AllAcknowledged = 0x73;
constexpr uint8_t InhibitCancelledState = 6;
} // namespace

bool IsNotAvailable(const _CHANUPDATERECORD& u)
{
    return (u.status() & NotAvailableBit) != 0;
}

bool IsSensorFail(const _CHANUPDATERECORD& u, const _CHANTEXTRECORD& t)
{
    // The status bit alone is not enough; the channel's configuration must also have the
    // sensor-fail check switched on.
    return (u.status() & SensorFailBit) != 0 && t.sensorFailEnabled() != 0;
}

bool IsAlarm(const _CHANUPDATERECORD& u)
{
    return (u.status() & AlarmBits) != 0 && (u.status() & InhibitedBit) == 0;
}

bool IsNotAcknowledged(const _CHANUPDATERECORD& u)
{
    // Bits 0, 1, 4, 5 and 6 must all be set: 0x73 and 0xFF are acknowledged, 0x72 is not. A
    // zero-filled record therefore counts as unacknowledged.
    return !IsNotAvailable(u) && (u.ackBits() & AllAcknowledged) != AllAcknowledged;
}

bool IsAlarmOrNotAcknowledged(const _CHANUPDATERECORD& u)
{
    return IsAlarm(u) || IsNotAcknowledged(u);
}

bool IsInhibited(const _CHANUPDATERECORD& u)
{
    // Status 0x200 without a condition bit is not reported as inhibited, though IsAlarm is already
    // suppressed by it.
    return (u.status() & InhibitedBit) != 0 && (u.status() & InhibitCountedBits) != 0 &&
           u.stateCode() != InhibitCancelledState;
}

FlashState GetFlashState(const _CHANUPDATERECORD& u)
{
    // Tested before the alarm, so an unacknowledged channel flashes even when its alarm bits are
    // clear or it is inhibited.
    if (IsNotAcknowledged(u))
        return FlashState::Flashing;
    return IsAlarm(u) ? FlashState::SteadyOn : FlashState::Off;
}

// True when the description (byte 46) or the short text (byte 22) is not empty. Both bytes of the
// unit are tested because a character such as U+0100 has a zero low byte.
bool IsConfiguredChannel(const _CHANTEXTRECORD& t)
{
    // Only the first unit of each text is looked at.
    return t.bytes[46] != 0 || t.bytes[47] != 0 || t.bytes[22] != 0 || t.bytes[23] != 0;
}

float ToFloat(double value)
{
    // Out of the float range is an infinity, not undefined behaviour; NaN passes as it is.
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    // NaN fails both comparisons above and so reaches this cast, which keeps it a NaN.
    return static_cast<float>(value);
}

float NoValue()
{
    // A NaN is unequal even to itself, so the result has to be tested with isnan, not with ==.
    return std::bit_cast<float>(0x7FC00000u);
}

float GetValidValue(const _CHANUPDATERECORD& u, const _CHANTEXTRECORD& t)
{
    if (!IsConfiguredChannel(t) || IsSensorFail(u, t) || IsNotAvailable(u))
        return NoValue();
    return ToFloat(u.value());
}

StringBuffer GetSpecialValueText(const _CHANUPDATERECORD& u, const _CHANTEXTRECORD& t)
{
    // Unlike GetValidValue, this does not ask whether the channel is configured.
    if (IsSensorFail(u, t) || IsNotAvailable(u))
        return StringBuffer(u"----");
    return u.specialValueText();
}

LimitType GetLimitType(const _CHANTEXTRECORD& t)
{
    const uint8_t code = t.limitType();
    // The range is checked before the cast, so a code such as 6 cannot become a value outside the
    // enumeration.
    return code >= 1 && code <= 5 ? static_cast<LimitType>(code) : LimitType::None;
}

bool NeedsTextRecordAgain(const _CHANUPDATERECORD& stored, const _CHANUPDATERECORD& incoming)
{
    // The flag is read from the incoming record only. A byte-for-byte repeat with the flag still
    // set asks for no second read.
    return !(incoming == stored) && incoming.textChanged() != 0;
}

} // namespace ChannelState

} // namespace Drawing::Windows
