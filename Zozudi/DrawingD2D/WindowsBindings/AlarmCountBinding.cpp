/*
 * Shows an alarm count fetched from the host, chosen by priority, acknowledge status and group.
 * The descriptors expose the three settings as properties, and the setters store through one
 * helper that notifies before and after the write. Priority and group exclude each other, so their
 * setters call one another to restore the default. Refresh passes the current settings to the host
 * and publishes the result as the binding's value.
 */
#include "DrawingD2D/WindowsBindings/AlarmCountBinding.h"

#include "DrawingLib/PropertyDescriptors/Int32PDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

using namespace Drawing;
using namespace Drawing::Windows;

// Ties each property to its getter and setter. The defaults given here repeat the field
// initialisers in the class, and the two must stay in step.
struct AlarmCountBindingDescriptors {
    using B = AlarmCountBinding;

    static inline StaticValuePropertyDescriptor<AlarmPriorityFilterPDTraits> alarmPriorityFilterPD{
        u"AlarmPriorityFilter",
        u"All Alarm Report Types is the default value. Non-default values are only available with \"AlarmGroup\": "
        u"\"-1\"",
        nullptr,
        true,
        true,
        _ENUM_ALARM_TYPE::AllAlarms,
        Members<&B::GetAlarmPriorityFilter, &B::SetAlarmPriorityFilter>{}};
    static inline StaticValuePropertyDescriptor<AlarmAckFilterPDTraits> alarmAcknowledgedFilterPD{
        u"AlarmAcknowledgedFilter",
        u"All Acknowledge Statuses is the default value",
        nullptr,
        true,
        true,
        AlarmAckFilter::AllAlarms,
        Members<&B::GetAlarmAcknowledgedFilter, &B::SetAlarmAcknowledgedFilter>{}};
    static inline StaticValuePropertyDescriptor<Int32PDTraits> alarmGroupPD{
        u"AlarmGroup",
        u"-1 is the default value; this fetches a total alarm count. Alarm groups start at \"0\". Non-default values "
        u"are only available with \"AlarmPriorityFilter\" at default",
        nullptr,
        true,
        true,
        -1,
        Members<&B::GetAlarmGroup, &B::SetAlarmGroup>{}};

    static inline PropertyDescriptor* const table[] = {&alarmPriorityFilterPD, &alarmAcknowledgedFilterPD,
                                                       &alarmGroupPD};

    // Notifies also when the value is unchanged.
    template <typename V>
    static void Store(AlarmCountBinding* binding, PropertyDescriptor& descriptor, V& field, V value)
    {
        // The first notification goes out while the field still holds its old value, the second
        // once it holds the new one.
        binding->OnPropertyChanging({&descriptor, -1, -1});
        field = value;
        binding->OnPropertyChanged({&descriptor, -1, -1});
    }
};

using D = AlarmCountBindingDescriptors;

const Type AlarmCountBinding::StaticType(
    u"AlarmCountBinding", u"Alarm Count", &Binding::StaticType,
    [] { return static_cast<Object*>(new AlarmCountBinding()); }, D::table, std::size(D::table));
const char16_t* const AlarmCountBinding::description =
    u"Binds the property to the number of alarms belonging to the assigned alarm type and group.";
const char16_t* const AlarmCountBinding::assertSource = u"WindowsBindings\\AlarmCountBinding";

void AlarmCountBinding::GetDisplayName(StringBuffer& out) const
{
    const StringBuffer ackName = RowName<AlarmAckFilterPDTraits>(_alarmAcknowledgedFilter);
    // A group other than -1 implies the default priority, so the name leaves the priority out:
    // group 3 starts with "AlarmCount (Only Group3".
    if (_alarmGroup == -1)
        out = StringBuffer::Formatted(u"AlarmCount %s %s", RowName<AlarmPriorityFilterPDTraits>(_alarmPriorityFilter),
                                      ackName);
    else
        out = StringBuffer::Formatted(u"AlarmCount (Only Group%d %s)", _alarmGroup, ackName);
}

void AlarmCountBinding::Refresh()
{
    // Without a host the value is left as it is. A group of -1 reaches the host as 0xFFFFFFFF
    // through the unsigned cast.
    if (auto* host = Host())
        SetValue(host->GetAlarmCount(static_cast<uint32_t>(_alarmGroup), static_cast<uint32_t>(_alarmPriorityFilter),
                                     static_cast<uint32_t>(_alarmAcknowledgedFilter)));
}

void AlarmCountBinding::SetAlarmPriorityFilter(_ENUM_ALARM_TYPE value)
{
    D::Store(this, D::alarmPriorityFilterPD, _alarmPriorityFilter, value);
    // The mutual calls end after one step, because the reset value is the one the other setter
    // does not react to: choosing Alarm calls SetAlarmGroup(-1), which stores and stops. Listeners
    // told of the new priority run before that reset and can still see the old group.
    if (value != _ENUM_ALARM_TYPE::AllAlarms)
        SetAlarmGroup(-1);
}

void AlarmCountBinding::SetAlarmAcknowledgedFilter(AlarmAckFilter value)
{
    D::Store(this, D::alarmAcknowledgedFilterPD, _alarmAcknowledgedFilter, value);
}

void AlarmCountBinding::SetAlarmGroup(int32_t value)
{
    D::Store(this, D::alarmGroupPD, _alarmGroup, value);
    // Group 3 resets the priority to AllAlarms, and that call goes no further. Group -1 leaves the
    // priority alone.
    if (value != -1)
        SetAlarmPriorityFilter(_ENUM_ALARM_TYPE::AllAlarms);
}
