/*
 * Derives cell texts and colours from a channel's two records, keeping no state of its own. The
 * state code is both the alarm level and the number of that level's bit in the status and
 * acknowledge words, which is how the functions tell an active, settled or unacknowledged alarm.
 * Status text and colours test an unavailable channel first, then an inhibited or skipped one, and
 * only then look at the level. Text and colour are chosen separately, so a change to the levels
 * has to be made in both.
 */
#include "DrawingD2D/WindowsElements/ChannelListFormatters.h"

#include <string_view>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/IDrawingApplication.h"

namespace Drawing::Windows {

namespace {

constexpr uint16_t SkippedBit = 0x100;
constexpr uint8_t InhibitCancelledLevel = 6;
constexpr uint8_t RateLevel = 4;
constexpr uint8_t AverageLevel = 5;

// Only these formats are applied to a value; the record's text is never used as a format itself.
constexpr const char16_t* ValueFormats[] = {u"%4.0f", u"%4.1f", u"%4.2f", u"%4.3f"};

ColorId Named(const char16_t* name) { return Element::GetPredefinedColorId(name); }

// The range test comes first because a state code can be as high as 255, and a shift by more than
// the width of the promoted word is undefined.
bool HasBit(uint16_t word, uint32_t bit) { return bit < 16 && (word >> bit & 1u) != 0; }

// A status of 0x0002 is active with state code 1 but not with 0; codes from 16 up are never
// active.
bool IsActive(const _CHANUPDATERECORD& u) { return HasBit(u.status(), u.stateCode()); }

// The colour of a code, Black for codes without one.
ColorId CodeColorOrBlack(uint8_t code)
{
    // A plain 0 would leave the cell in the list's own colour.
    const ColorId color = GetCodeColor(code);
    return color != 0 ? color : Named(u"Black");
}

// FormatLimitText accepts the same kinds except 5.
bool HasNumericValue(uint8_t kind) { return kind == 1 || kind == 2 || kind == 4 || kind == 5 || kind == 6; }

} // namespace

bool IsListInhibited(const _CHANUPDATERECORD& u) { return ChannelState::IsInhibited(u); }

bool IsListSkipped(const _CHANUPDATERECORD& u) { return (u.status() & SkippedBit) != 0; }

StringBuffer FormatIndex(uint32_t row) { return StringBuffer::Formatted(u"%d", row); }

StringBuffer FormatValue(const _CHANUPDATERECORD& u, const _CHANTEXTRECORD& t)
{
    if (!HasNumericValue(t.channelKind()))
        return StringBuffer();
    if (ChannelState::IsSensorFail(u, t))
        return StringBuffer(u"----");
    if (t.hasSpecialValue() != 0)
        return u.specialValueText();
    const StringBuffer format = t.valueFormat();
    // The accepted literal is what formats the value, so the record can only choose among the
    // four: "%4.1f" turns 12.34 into "12.3".
    for (const char16_t* accepted : ValueFormats)
        if (format.View() == std::u16string_view(accepted))
            return StringBuffer::Formatted(accepted, u.value());
    return StringBuffer(u"Format Err.");
}

StringBuffer FormatDelayTime(const _CHANUPDATERECORD& u, const _CHANTEXTRECORD& t)
{
    const double d = u.delayTime();
    const bool minutes = t.minutesFlag() != 0;
    // The limit is 9.9 and not 10 because 9.96 with one decimal would round to "10.0" and be a
    // character too wide; here it becomes " 10". The trailing space takes the place of the "m" and
    // keeps the width equal.
    if (d > 9.9)
        return StringBuffer::Formatted(minutes ? u"%3.0fm" : u"%3.0f ", d);
    return StringBuffer::Formatted(minutes ? u"%3.1fm" : u"%3.1f ", d);
}

StringBuffer FormatStatusText(const _CHANTEXTRECORD& t, const _CHANUPDATERECORD& u)
{
    const bool notAvailable = ChannelState::IsNotAvailable(u);
    if (IsListInhibited(u) || IsListSkipped(u)) {
        if (notAvailable)
            return StringBuffer(u"UnAvailable");
        // A channel both skipped and inhibited reads "Skipped".
        return StringBuffer(IsListSkipped(u) ? u"Skipped" : u"Inhibit");
    }
    if (notAvailable)
        return StringBuffer(u"UnAvailable");
    if (!IsActive(u))
        return t.statusText(0);
    const uint8_t p = u.stateCode();
    // Text 0 belongs to the inactive state, so levels 0 to 2 take texts 1 to 3; level 6 shares
    // text 3 with level 2.
    if (p <= 2)
        return t.statusText(p + 1u);
    if (p == InhibitCancelledLevel)
        return t.statusText(3);
    if (p == RateLevel)
        return StringBuffer(u"Rate!");
    if (p == AverageLevel)
        return StringBuffer(u"Average!");
    return StringBuffer();
}

StringBuffer FormatLimitText(const _CHANUPDATERECORD& u, const _CHANTEXTRECORD& t, bool firstColumn,
                             bool& highlight)
{
    // Cleared first, so that each early return leaves no highlight behind.
    highlight = false;
    const uint8_t kind = t.channelKind();
    const uint8_t p = u.stateCode();
    // Level 6 passes for every kind, so "Sensfail" can also appear on channels whose kind shows no
    // limits.
    if (!(kind == 1 || kind == 2 || kind == 4 || kind == 6) && p != InhibitCancelledLevel)
        return StringBuffer();
    // With limit type 0, levels 0 to 3 always count as settled. Otherwise the level's status bit
    // must be clear and its acknowledge bit set: level 1 with status 0 and acknowledge word 0x02
    // is settled, with status 0x02 it is not. Settled channels show both limits without highlight.
    const bool settled = t.limitType() == 0 && p < 4
                             ? true
                             : HasBit(static_cast<uint16_t>(~u.status() & u.ackWord()), p);
    StringBuffer a = t.firstLimitText();
    StringBuffer b = t.secondLimitText();
    bool showA = true, showB = true, highlightA = false, highlightB = false;
    if (!settled) {
        switch (p) {
        case 0:
            highlightA = true;
            break;
        case 1:
            highlightB = true;
            break;
        case RateLevel:
            a = StringBuffer(u"Roc");
            highlightA = true;
            showB = false;
            break;
        case AverageLevel:
            // The average alarm spreads over both columns, the label in the first and the value in
            // the second.
            a = StringBuffer(u"Average:");
            b = StringBuffer::Formatted(u"%9s", u.averageText());
            highlightA = highlightB = true;
            break;
        case InhibitCancelledLevel:
            a = StringBuffer(u"Sensfail");
            highlightA = true;
            showB = false;
            break;
        default:
            showA = showB = false;
            break;
        }
    }
    const bool shown = firstColumn ? showA : showB;
    const StringBuffer& text = firstColumn ? a : b;
    // An empty text returns before the highlight is set, so an empty cell is never highlighted.
    if (!shown || text.IsEmpty())
        return StringBuffer();
    highlight = firstColumn ? highlightA : highlightB;
    return text;
}

namespace {

bool EntryLocalTime(const AlarmListEntry& entry, LocalTime& local)
{
    const IDrawingApplication* application = GetDrawingApplication();
    // Without a drawing application the conversion counts as failed too.
    return application != nullptr && application->GetLocalTime(entry.time() / 1000, local);
}

} // namespace

StringBuffer FormatAlarmDate(const AlarmListEntry& entry)
{
    LocalTime local{};
    if (!EntryLocalTime(entry, local))
        return StringBuffer();
    return StringBuffer::Formatted(u"%02d:%02d:%04d", local.day, local.month, local.year);
}

StringBuffer FormatAlarmTime(const AlarmListEntry& entry)
{
    LocalTime local{};
    if (!EntryLocalTime(entry, local))
        return StringBuffer();
    return StringBuffer::Formatted(u"%02d:%02d:%02d", local.hour, local.minute, local.second);
}

namespace {

// The colour of a state level, shared by the status text and the alarm column: the channel's own colour
// code for levels 0 to 2 and a cancelled inhibit, red for a rate or an average alarm, and otherwise for any
// other level.
ColorId StateLevelColor(const _CHANTEXTRECORD& t, uint8_t level, ColorId otherwise)
{
    // Mirrors FormatStatusText: code 0 is left for the inactive state, levels 0 to 2 take codes 1
    // to 3, and level 6 shares code 3.
    if (level <= 2)
        return CodeColorOrBlack(t.colorCode(level + 1u));
    if (level == InhibitCancelledLevel)
        return CodeColorOrBlack(t.colorCode(3));
    if (level == RateLevel || level == AverageLevel)
        return Named(u"AlarmRed");
    return otherwise;
}

} // namespace

ColorId GetStatusTextColor(const _CHANTEXTRECORD& t, const _CHANUPDATERECORD& u)
{
    if (ChannelState::IsNotAvailable(u))
        return Named(u"MissingColor");
    if (IsListInhibited(u) || IsListSkipped(u) || !IsActive(u))
        return CodeColorOrBlack(t.colorCode(0));
    return StateLevelColor(t, u.stateCode(), Named(u"Black"));
}

ColorId GetAlarmColor(const _CHANTEXTRECORD& t, const _CHANUPDATERECORD& u)
{
    if (ChannelState::IsNotAvailable(u))
        return Named(u"MissingColor");
    if (IsListInhibited(u) || IsListSkipped(u))
        return Named(u"AlarmRed");
    // IsActive is not asked here, unlike in GetStatusTextColor, so the level gives its colour even
    // when its status bit is clear.
    return StateLevelColor(t, u.stateCode(), 0);
}

ColorId GetCodeColor(uint8_t code)
{
    static constexpr const char16_t* names[] = {u"AlarmRed", u"Green", u"Yellow", u"Blue",
                                                u"Magenta",  u"Cyan",  u"White"};
    return code >= 1 && code <= 7 ? Named(names[code - 1]) : ColorId{0};
}

StringBuffer JoinHistoryTexts(const AlarmHistoryRecord& record)
{
    return StringBuffer::Formatted(u"%s%s", record.text(AlarmHistoryText::DelayTimeFirstPart),
                                   record.text(AlarmHistoryText::DelayTimeSecondPart));
}

StringBuffer SelectHistoryText(const AlarmHistoryRecord& record, bool first)
{
    return record.text(first ? AlarmHistoryText::FirstLimit : AlarmHistoryText::SecondLimit);
}

bool IsUnacknowledged(const _CHANUPDATERECORD& u, uint8_t level)
{
    // With an acknowledge word of 0x10, level 4 is acknowledged and level 5 still waits.
    return level >= 16 || (u.ackWord() >> level & 1u) == 0;
}

bool IsAnyUnacknowledged(const _CHANUPDATERECORD& u)
{
    // Bits 0, 1, 4, 5 and 6, the levels FormatLimitText has cases for. Bits 2, 3 and 7 do not
    // matter: 0x7F is fully acknowledged, 0x72 lacks bit 0 and is not.
    constexpr uint8_t AllAcknowledged = 0x73;
    return (u.ackBits() & AllAcknowledged) != AllAcknowledged;
}

void FillStatusCell(ListViewSubItem& cell, const _CHANTEXTRECORD& t, const _CHANUPDATERECORD& u, bool blinking)
{
    cell.SetText(FormatStatusText(t, u), true, 0);
    // False only starts no blinking; it does not stop a cell that already blinks.
    if (blinking)
        cell.StartBlinking();
    cell.SetColor(GetStatusTextColor(t, u));
}

} // namespace Drawing::Windows
