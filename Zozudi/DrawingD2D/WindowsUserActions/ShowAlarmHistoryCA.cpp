/*
 * Moves an alarm-history list by a day when its button is clicked. Execute searches the siblings
 * of the action's element for the nearest list and calls it according to the stored action type.
 * That type is edited through one property descriptor, which the type record publishes in its
 * table.
 */
#include "DrawingD2D/WindowsUserActions/ShowAlarmHistoryCA.h"

#include "DrawingD2D/WindowsElements/AlarmHistoryList.h"
#include "DrawingD2D/WindowsUserActions/ActionTargets.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

using namespace Drawing;
using namespace Drawing::Windows;

struct ShowAlarmHistoryCADescriptors {
    // The default given here repeats the initializer of _actionType; change both together.
    static inline StaticValuePropertyDescriptor<AlarmHistoryActionTypePDTraits> actionTypePD{
        u"ActionType",
        nullptr,
        nullptr,
        true,
        true,
        NextDayAlarmHistory,
        Members<&ShowAlarmHistoryCA::GetActionType, &ShowAlarmHistoryCA::SetActionType>{}};
    // Has to stay below the descriptor, as a static member's initializer can name only members
    // declared before it.
    static inline PropertyDescriptor* const table[] = {&actionTypePD};
};

using D = ShowAlarmHistoryCADescriptors;

// The record is named AlarmHistoryUserAction, unlike the class, so one name cannot be derived from
// the other.
const Type ShowAlarmHistoryCA::StaticType(u"AlarmHistoryUserAction", u"Alarm History Click Action",
                                          &UserAction::StaticType,
                                          [] { return static_cast<Object*>(new ShowAlarmHistoryCA()); }, D::table,
                                          std::size(D::table));

void ShowAlarmHistoryCA::SetActionType(ALARMHISTORY_CA value)
{
    D::actionTypePD.SetIfChanged(this, _actionType, value);
}

namespace {

bool IsAlarmHistoryList(const Element* element)
{
    // Tests against the list's own type record, which is what lets Execute use an unchecked
    // static_cast on the element found.
    return IsExactly(element, AlarmHistoryList::StaticType);
}

} // namespace

void ShowAlarmHistoryCA::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    auto* list = static_cast<AlarmHistoryList*>(FindNearestSibling(&IsAlarmHistoryList));
    // A missing list is reported by an exception rather than ignored, before the action type is
    // looked at.
    if (list == nullptr)
        throw Exception(StringBuffer(u"Couldn't find a Alarm History List among the siblings of the clickaction "));
    // A value other than these two pages nothing and raises no error.
    if (_actionType == PreviousDayAlarmHistory)
        list->ShowPreviousDay();
    else if (_actionType == NextDayAlarmHistory)
        list->ShowNextDay();
}
