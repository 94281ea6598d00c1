/*
 * Declares a button action with a single setting, the target, which decides which lists Execute
 * acknowledges. The enumeration, its name table and the traits built from them describe that
 * setting to the property descriptor, which reads and writes it through the getter and setter.
 */
#pragma once

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// The numbers are explicit because they do not follow the order of the lines. The name table
// repeats them as plain literals, so a changed or added value must be edited in both places.
enum AcknowledgeTargetAlarmList : int32_t {
    ClosestAlarmList = 0,
    ClosestGroupList = 3,
    ClosestAlarmOrGroupList = 5,
    SiblingAlarmLists = 2,
    SiblingGroupLists = 4,
    SiblingAlarmOrGroupLists = 6,
    AllAlarmLists = 1,
};
inline constexpr char16_t AcknowledgeTargetName[] = u"AcknowledgeTarget";
// Names pair with targets by number, not by position: "Closest GroupList" carries 3, which is
// ClosestGroupList. The entry with the null name closes the table and is no target, although its 0
// equals ClosestAlarmList.
inline constexpr EnumNameValuePair AcknowledgeTargetNVPs[] = {{u"Closest AlarmList", 0},
                                                              {u"Closest GroupList", 3},
                                                              {u"Closest Alarm- or GroupList", 5},
                                                              {u"Sibling AlarmLists", 2},
                                                              {u"Sibling GroupLists", 4},
                                                              {u"Sibling Alarm- or GroupLists", 6},
                                                              {u"All AlarmLists", 1},
                                                              {nullptr, 0}};
using AcknowledgeTargetPDTraits =
    EnumPDTraits<AcknowledgeTargetAlarmList, AcknowledgeTargetName, AcknowledgeTargetNVPs>;

// Acknowledges the alarms of the alarm or group lists beside the button, or of every alarm list.
class AcknowledgeAlarmListAlarmsClickAction : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    AcknowledgeAlarmListAlarmsClickAction() = default;
    AcknowledgeAlarmListAlarmsClickAction(const AcknowledgeAlarmListAlarmsClickAction&) = default;
    // The copy constructor carries the chosen target over to the new action.
    AcknowledgeAlarmListAlarmsClickAction* Clone() const override
    {
        return new AcknowledgeAlarmListAlarmsClickAction(*this);
    }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    AcknowledgeTargetAlarmList GetAcknowledgeTarget() const noexcept { return _acknowledgeTarget; }
    void SetAcknowledgeTarget(AcknowledgeTargetAlarmList value);

private:
    friend struct AcknowledgeAlarmListAlarmsClickActionDescriptors;

    AcknowledgeTargetAlarmList _acknowledgeTarget = ClosestAlarmList;
};

} // namespace Drawing::Windows
