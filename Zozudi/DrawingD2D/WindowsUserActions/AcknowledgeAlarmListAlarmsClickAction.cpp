/*
 * Acknowledges alarms on a button press, choosing the lists by their place beside the button.
 * Execute asks KindsOf for the type test and error text that belong to the configured target, then
 * takes one of three paths: a single host call for all alarms, the nearest matching sibling, or
 * every matching sibling in turn. On the two list paths IsVisible filters out hidden lists before
 * Acknowledge passes a list's contents and update records to the host.
 */
#include "DrawingD2D/WindowsUserActions/AcknowledgeAlarmListAlarmsClickAction.h"

#include "DrawingD2D/WindowsElements/AlarmList.h"
#include "DrawingD2D/WindowsElements/GroupList.h"
#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"

namespace Drawing::Windows {

struct AcknowledgeAlarmListAlarmsClickActionDescriptors {
    // The default repeats the initializer of _acknowledgeTarget in the class. Change both
    // together, or a new action will start with a value that differs from its descriptor's
    // default.
    static inline StaticValuePropertyDescriptor<AcknowledgeTargetPDTraits> pd{
        u"AcknowledgeTarget",
        u"This property decides if the user action will acknowledge the closest alarm list it finds or if it all alarm "
        u"lists are acknowledged.The action is restricted to AlarmLists that are siblings to the element that performs "
        u"this action with the exception of the \"AllAlarmLists\" option.",
        nullptr,
        true,
        true,
        ClosestAlarmList,
        Members<&AcknowledgeAlarmListAlarmsClickAction::GetAcknowledgeTarget,
                &AcknowledgeAlarmListAlarmsClickAction::SetAcknowledgeTarget>{}};
    static inline PropertyDescriptor* const table[] = {&pd};
};

using D = AcknowledgeAlarmListAlarmsClickActionDescriptors;

const Type AcknowledgeAlarmListAlarmsClickAction::StaticType(
    u"AcknowledgeAlarmListAlarmsClickAction", u"Acknowledge Alarm List(s)", &UserAction::StaticType,
    [] { return static_cast<Object*>(new AcknowledgeAlarmListAlarmsClickAction()); }, D::table, std::size(D::table));

void AcknowledgeAlarmListAlarmsClickAction::SetAcknowledgeTarget(AcknowledgeTargetAlarmList value)
{
    D::pd.SetIfChanged(this, _acknowledgeTarget, value);
}

namespace {

bool IsAlarmList(const Element* element)
{
    return dynamic_cast<const AlarmList*>(element) != nullptr;
}

bool IsGroupList(const Element* element)
{
    return dynamic_cast<const GroupList*>(element) != nullptr;
}

bool IsAlarmOrGroupList(const Element* element)
{
    return IsAlarmList(element) || IsGroupList(element);
}

// The type test is used by both the closest and the sibling targets; the text is thrown only when
// a closest target finds no match.
struct ListKinds {
    bool (*accepts)(const Element* element);
    const char16_t* notFound;
};

ListKinds KindsOf(AcknowledgeTargetAlarmList target)
{
    switch (target) {
    case ClosestGroupList:
    case SiblingGroupLists:
        return {&IsGroupList, u"Could not find a Group List element among the siblings of the Button ('siblings' = "
                              u"children of the same Panel, TabPage etc.)"};
    case ClosestAlarmOrGroupList:
    case SiblingAlarmOrGroupLists:
        return {&IsAlarmOrGroupList, u"Could not find an Alarm or Group List element among the siblings of the "
                                     u"Button ('siblings' = children of the same Panel, TabPage etc.)"};
    // Covers the two alarm list targets, and also AllAlarmLists, for which Execute ignores the
    // result. A new target for another kind of list needs its own case above, or it will search
    // for alarm lists.
    default:
        return {&IsAlarmList, u"Could not find an Alarm List element among the siblings of the Button ('siblings' = "
                              u"children of the same Panel, TabPage etc.)"};
    }
}

// Reads the element's own Visible property as text, so a hidden container around it is not
// noticed. An element without that property, or whose property is not a value property, counts as
// visible.
bool IsVisible(Element* element)
{
    PropertyDescriptor* visible = element->GetPropertyDescriptor(u"Visible");
    ValuePropertyDescriptor* value = visible != nullptr ? visible->AsValuePD() : nullptr;
    StringBuffer text;
    if (value != nullptr)
        value->GetValueText(element, text);
    return value == nullptr || text != u"False";
}

// The alarms a list holds, with their channels' records; a host that cannot acknowledge throws for the operator.
void Acknowledge(IEditorKEPClientApplication& host, Element* list)
{
    // Alarm lists pass entries and group lists pass channels, each through its own host call. An
    // element of neither type is ignored.
    if (auto* alarms = dynamic_cast<AlarmList*>(list))
        host.AcknowledgeAlarmListAlarms(alarms->GetEntries(), alarms->GetUpdateRecords());
    else if (auto* group = dynamic_cast<GroupList*>(list))
        host.AcknowledgeGroupAlarms(group->GetChannels(), group->GetUpdateRecords());
}

} // namespace

void AcknowledgeAlarmListAlarmsClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    const ListKinds kinds = KindsOf(_acknowledgeTarget);
    switch (_acknowledgeTarget) {
    case AllAlarmLists:
        HostOf(application).AcknowledgeAlarm();
        return;
    case ClosestAlarmList:
    case ClosestGroupList:
    case ClosestAlarmOrGroupList: {
        Element* nearest = FindNearestSibling(kinds.accepts);
        if (nearest == nullptr)
            throw Exception(StringBuffer(kinds.notFound));
        // A hidden nearest list is left alone, even with a visible one further away.
        if (IsVisible(nearest))
            Acknowledge(HostOf(application), nearest);
        return;
    }
    case SiblingAlarmLists:
    case SiblingGroupLists:
    case SiblingAlarmOrGroupLists: {
        // A button without an owner or container has no siblings, so nothing happens. Finding no
        // matching list is silent here too, unlike the closest targets, which throw.
        IContainer* container = GetOwner() != nullptr ? GetOwner()->GetContainer() : nullptr;
        if (container == nullptr)
            return;
        // The local vector holds a reference to each child, so the loop does not depend on the
        // container's own list staying unchanged while the host acknowledges.
        const std::vector<RefCountedPtr<Element>> children = container->GetContainerElement().GetChildren();
        for (const RefCountedPtr<Element>& child : children)
            if (kinds.accepts(child.Get()) && IsVisible(child.Get()))
                Acknowledge(HostOf(application), child.Get());
        return;
    }
    }
    // Each case above returns, so this is reached only by a value outside the enumeration, such as
    // 7.
    throw NotImplementedException(u"This acknowledge behavior has not been implemented");
}

} // namespace Drawing::Windows
