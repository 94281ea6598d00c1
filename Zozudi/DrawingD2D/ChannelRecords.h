#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "DrawingLib/FlashState.h"
#include "DrawingLib/LimitType.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// The alarm system's three records of a channel, kept as the byte blocks the server sends (little-endian,
// doubles in IEEE form, texts as NUL-terminated UTF-16 in fixed arrays). They are stored, compared and
// copied whole; the accessors read the fields this system uses, and every other byte is carried along.

// The live state: value, condition bits, limits and the specially formatted value text.
struct _CHANUPDATERECORD {
    static constexpr size_t Size = 104;
    std::array<uint8_t, Size> bytes{};

    double value() const;
    uint64_t timestamp() const; // non-zero when the record carries a sample
    uint16_t status() const;
    // The low byte of the acknowledge word.
    uint8_t ackBits() const;
    // Bit p set: the alarm of level p is acknowledged.
    uint16_t ackWord() const;
    double firstLimit() const;
    double secondLimit() const;
    double delayTime() const;
    // Also the value text of a channel that shows text instead of a number.
    StringBuffer specialValueText() const;
    StringBuffer averageText() const;
    // Also the alarm level p that the status and acknowledge bits are tested with.
    uint8_t stateCode() const;
    uint8_t textChanged() const;

    static constexpr size_t AckWordOffset = 18;
    static constexpr size_t DelayTimeOffset = 40;
    static constexpr size_t SpecialValueTextOffset = 48;
    static constexpr size_t SpecialValueTextUnits = 17;
    static constexpr size_t AverageTextOffset = 82;
    static constexpr size_t AverageTextUnits = 10;
    static constexpr size_t StateCodeOffset = 102;

    friend bool operator==(const _CHANUPDATERECORD&, const _CHANUPDATERECORD&) = default;
};

// The configuration: texts and engineering range.
struct _CHANTEXTRECORD {
    static constexpr size_t Size = 640;
    std::array<uint8_t, Size> bytes{};

    // The four status texts and colour codes: normal, level 0, level 1, level 2 (also level 6).
    static constexpr uint32_t StatusTextCount = 4;

    StringBuffer tagName() const;
    // Also the report-type text of the lists.
    StringBuffer shortText() const;
    StringBuffer description() const;
    StringBuffer valueFormat() const;
    StringBuffer units() const;
    StringBuffer firstLimitText() const;
    StringBuffer secondLimitText() const;
    StringBuffer statusText(uint32_t index) const;
    uint8_t colorCode(uint32_t index) const;
    double engUnitLow() const;
    double engUnitHigh() const;
    // Kinds 1, 2, 4, 5 and 6 have a numeric value.
    uint8_t channelKind() const;
    // Also the limit-alarm flag of the lists' limit texts.
    uint8_t limitType() const;
    uint8_t sensorFailEnabled() const;
    // The delay time is in minutes.
    uint8_t minutesFlag() const;
    // Also the text-value flag: the value shows as the update record's value text.
    uint8_t hasSpecialValue() const;
    uint8_t nrDecimals() const;

    static constexpr size_t ValueFormatOffset = 128;
    static constexpr size_t ValueFormatUnits = 16;
    static constexpr size_t UnitsOffset = 160;
    static constexpr size_t UnitsUnits = 6;
    static constexpr size_t FirstLimitTextOffset = 172;
    static constexpr size_t FirstLimitTextUnits = 11;
    static constexpr size_t SecondLimitTextOffset = 194;
    static constexpr size_t SecondLimitTextUnits = 12;
    static constexpr size_t StatusTextOffset = 218;
    static constexpr size_t StatusTextUnits = 11;
    static constexpr size_t ColorCodeOffset = 306;
    static constexpr size_t ChannelKindOffset = 632;
    static constexpr size_t MinutesFlagOffset = 636;

    friend bool operator==(const _CHANTEXTRECORD&, const _CHANTEXTRECORD&) = default;
};

// Each text runs to the next field.
static_assert(_CHANUPDATERECORD::SpecialValueTextOffset + 2 * _CHANUPDATERECORD::SpecialValueTextUnits ==
              _CHANUPDATERECORD::AverageTextOffset);
static_assert(_CHANUPDATERECORD::AverageTextOffset + 2 * _CHANUPDATERECORD::AverageTextUnits ==
              _CHANUPDATERECORD::StateCodeOffset);
static_assert(_CHANTEXTRECORD::ValueFormatOffset + 2 * _CHANTEXTRECORD::ValueFormatUnits == _CHANTEXTRECORD::UnitsOffset);
static_assert(_CHANTEXTRECORD::UnitsOffset + 2 * _CHANTEXTRECORD::UnitsUnits == _CHANTEXTRECORD::FirstLimitTextOffset);
static_assert(_CHANTEXTRECORD::FirstLimitTextOffset + 2 * _CHANTEXTRECORD::FirstLimitTextUnits ==
              _CHANTEXTRECORD::SecondLimitTextOffset);
static_assert(_CHANTEXTRECORD::SecondLimitTextOffset + 2 * _CHANTEXTRECORD::SecondLimitTextUnits ==
              _CHANTEXTRECORD::StatusTextOffset);
static_assert(_CHANTEXTRECORD::StatusTextOffset + 2 * _CHANTEXTRECORD::StatusTextUnits * _CHANTEXTRECORD::StatusTextCount ==
              _CHANTEXTRECORD::ColorCodeOffset);

// The remote-data text.
struct _CHANNELRDTEXT {
    static constexpr size_t Size = 510;
    std::array<uint8_t, Size> bytes{};

    StringBuffer m_strTxtValue() const;

    friend bool operator==(const _CHANNELRDTEXT&, const _CHANNELRDTEXT&) = default;
};

// A channel's records by channel number, as host queries answer them.
using UpdateRecordTable = std::map<uint32_t, _CHANUPDATERECORD>;
using TextRecordTable = std::map<uint32_t, _CHANTEXTRECORD>;

// The conditions of a channel, derived from its update record and, where named, its text record.
namespace ChannelState {

bool IsNotAvailable(const _CHANUPDATERECORD& u);
bool IsSensorFail(const _CHANUPDATERECORD& u, const _CHANTEXTRECORD& t);
// An inhibited channel shows no alarm.
bool IsAlarm(const _CHANUPDATERECORD& u);
// A channel that is not available is never unacknowledged.
bool IsNotAcknowledged(const _CHANUPDATERECORD& u);
bool IsAlarmOrNotAcknowledged(const _CHANUPDATERECORD& u);
bool IsInhibited(const _CHANUPDATERECORD& u);
// Unacknowledged flashes, an acknowledged alarm is steady.
FlashState GetFlashState(const _CHANUPDATERECORD& u);
bool IsConfiguredChannel(const _CHANTEXTRECORD& t);
// A record's double as a float: beyond the float range an infinity, NaN as it is.
float ToFloat(double value);
// The quiet NaN (0x7FC00000) that stands for a missing value.
float NoValue();
// The value as a float when it can be trusted, otherwise the quiet NaN.
float GetValidValue(const _CHANUPDATERECORD& u, const _CHANTEXTRECORD& t);
// The specially formatted value, or "----" when it cannot be trusted.
StringBuffer GetSpecialValueText(const _CHANUPDATERECORD& u, const _CHANTEXTRECORD& t);
// The limit arrangement; an unknown code is None.
LimitType GetLimitType(const _CHANTEXTRECORD& t);
// A changed update record that says the configuration changed: the text record must be read again.
bool NeedsTextRecordAgain(const _CHANUPDATERECORD& stored, const _CHANUPDATERECORD& incoming);

} // namespace ChannelState

} // namespace Drawing::Windows
