#pragma once

#include <array>
#include <cstdint>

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
    uint8_t ackBits() const;
    double firstLimit() const;
    double secondLimit() const;
    StringBuffer specialValueText() const;
    uint8_t stateCode() const;
    uint8_t textChanged() const;

    friend bool operator==(const _CHANUPDATERECORD&, const _CHANUPDATERECORD&) = default;
};

// The configuration: texts and engineering range.
struct _CHANTEXTRECORD {
    static constexpr size_t Size = 640;
    std::array<uint8_t, Size> bytes{};

    StringBuffer tagName() const;
    StringBuffer shortText() const;
    StringBuffer description() const;
    StringBuffer units() const;
    double engUnitLow() const;
    double engUnitHigh() const;
    uint8_t limitType() const;
    uint8_t sensorFailEnabled() const;
    uint8_t hasSpecialValue() const;
    uint8_t nrDecimals() const;

    friend bool operator==(const _CHANTEXTRECORD&, const _CHANTEXTRECORD&) = default;
};

// The remote-data text.
struct _CHANNELRDTEXT {
    static constexpr size_t Size = 510;
    std::array<uint8_t, Size> bytes{};

    StringBuffer m_strTxtValue() const;

    friend bool operator==(const _CHANNELRDTEXT&, const _CHANNELRDTEXT&) = default;
};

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
