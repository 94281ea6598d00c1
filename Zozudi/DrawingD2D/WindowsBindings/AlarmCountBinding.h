#pragma once

#include <cstdint>

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

// The alarm report types counted; 0 counts all.
enum class _ENUM_ALARM_TYPE : uint32_t { AllAlarms = 0, Emergency = 1, Alarm = 2, Warning = 3, Caution = 4 };
inline constexpr char16_t AlarmPriorityFilterTypeName[] = u"AlarmPriorityFilter";
inline constexpr Drawing::EnumNameValuePair AlarmPriorityFilterIDNVPS[] = {
    {u"AllAlarms", 0}, {u"Emergency", 1}, {u"Alarm", 2}, {u"Warning", 3}, {u"Caution", 4}, {nullptr, 0}};
using AlarmPriorityFilterPDTraits =
    Drawing::EnumPDTraits<_ENUM_ALARM_TYPE, AlarmPriorityFilterTypeName, AlarmPriorityFilterIDNVPS>;

namespace Drawing::Windows {

// The acknowledge statuses counted; 0 counts all.
enum class AlarmAckFilter : uint8_t { AllAlarms = 0, AcknowledgedAlarms = 1, UnAcknowledgedAlarms = 2 };
inline constexpr char16_t AckFilterTypeName[] = u"AcknowledgedStatusFilter";
inline constexpr EnumNameValuePair AckFilterIDNVPS[] = {
    {u"AllAlarms", 0}, {u"AcknowledgedAlarms", 1}, {u"UnAcknowledgedAlarms", 2}, {nullptr, 0}};
using AlarmAckFilterPDTraits = EnumPDTraits<AlarmAckFilter, AckFilterTypeName, AckFilterIDNVPS>;

} // namespace Drawing::Windows

// The number of alarms the host counts for one group or one priority, and one acknowledge status. The
// setters keep the group and the priority apart: setting one away from its default resets the other.
class AlarmCountBinding : public Drawing::Windows::HostStateBinding<Drawing::UInt32PDTraits, AlarmCountBinding> {
public:
    static const Drawing::Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    void GetDisplayName(Drawing::StringBuffer& out) const override;
    void Refresh();

    // Each setter notifies even when the value is unchanged.
    _ENUM_ALARM_TYPE GetAlarmPriorityFilter() const noexcept { return _alarmPriorityFilter; }
    void SetAlarmPriorityFilter(_ENUM_ALARM_TYPE value);
    Drawing::Windows::AlarmAckFilter GetAlarmAcknowledgedFilter() const noexcept { return _alarmAcknowledgedFilter; }
    void SetAlarmAcknowledgedFilter(Drawing::Windows::AlarmAckFilter value);
    // -1 counts over every group.
    int32_t GetAlarmGroup() const noexcept { return _alarmGroup; }
    void SetAlarmGroup(int32_t value);

private:
    _ENUM_ALARM_TYPE _alarmPriorityFilter = _ENUM_ALARM_TYPE::AllAlarms;
    Drawing::Windows::AlarmAckFilter _alarmAcknowledgedFilter = Drawing::Windows::AlarmAckFilter::AllAlarms;
    int32_t _alarmGroup = -1;
};
