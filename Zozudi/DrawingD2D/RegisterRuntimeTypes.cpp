/*
 * Enters the play runtime's classes into the type registry through one long, fixed run of
 * Type::Register calls. A call takes the StaticType member of one class, so no object of that
 * class is made here. Control runs straight down: a one-time flag is tested and set, the camera
 * credential settings are applied, then bindings, retain values, elements and user actions follow
 * group by group. The sequence itself is what has to be maintained, since the lists of creatable
 * types follow it. The order of the includes plays no part in that.
 */
#include "DrawingD2D/RegisterRuntimeTypes.h"

#include "DrawingD2D/WindowsBindings/AlarmCountBinding.h"
#include "DrawingD2D/WindowsBindings/AllowanceCheckBinding.h"
#include "DrawingD2D/WindowsBindings/AnimationTickBinding.h"
#include "DrawingD2D/WindowsBindings/ChannelBindings.h"
#include "DrawingD2D/WindowsBindings/ChannelValueBindings.h"
#include "DrawingD2D/WindowsBindings/ChatMessageNumberBinding.h"
#include "DrawingD2D/WindowsBindings/ColorBinding.h"
#include "DrawingD2D/WindowsBindings/DateTimeBinding.h"
#include "DrawingD2D/WindowsBindings/DimmingValueBinding.h"
#include "DrawingD2D/WindowsBindings/EASButtonStatusBinding.h"
#include "DrawingD2D/WindowsBindings/EASCabinDescriptionBinding.h"
#include "DrawingD2D/WindowsBindings/FilteredBindings.h"
#include "DrawingD2D/WindowsBindings/GEADeadManDescriptionBinding.h"
#include "DrawingD2D/WindowsBindings/GEADeadManStatusBinding.h"
#include "DrawingD2D/WindowsBindings/KEPClientAppNumberBinding.h"
#include "DrawingD2D/WindowsBindings/KEPClientStringBinding.h"
#include "DrawingD2D/WindowsBindings/LoginSessionIdleTimeBinding.h"
#include "DrawingD2D/WindowsBindings/LoginUserBinding.h"
#include "DrawingD2D/WindowsBindings/MiscellaneousStringBinding.h"
#include "DrawingD2D/WindowsBindings/NameLookupBinding.h"
#include "DrawingD2D/WindowsBindings/PatrolTimerStatusBinding.h"
#include "DrawingD2D/WindowsBindings/PatrolTimerValueBinding.h"
#include "DrawingD2D/WindowsBindings/RetainValueBinding.h"
#include "DrawingD2D/WindowsBindings/RoleNotAvailableBinding.h"
#include "DrawingD2D/WindowsBindings/ScreenResolutionBinding.h"
#include "DrawingD2D/WindowsBindings/StringInterpolateBinding.h"
#include "DrawingD2D/WindowsBindings/SymbolValueBinding.h"
#include "DrawingD2D/WindowsBindings/TOPButtonDescriptionBinding.h"
#include "DrawingD2D/WindowsBindings/TOPButtonStatusBinding.h"
#include "DrawingD2D/WindowsBindings/ValueTransitionBinding.h"
#include "DrawingD2D/WindowsBindings/VariableBinding.h"
#include "DrawingD2D/WindowsElements/AlarmHistoryList.h"
#include "DrawingD2D/WindowsElements/AlarmList.h"
#include "DrawingD2D/WindowsElements/CameraFeed.h"
#include "DrawingD2D/WindowsElements/CameraSettings.h"
#include "DrawingD2D/WindowsElements/ChannelList.h"
#include "DrawingD2D/WindowsElements/ChannelXXXList.h"
#include "DrawingD2D/WindowsElements/ChatMessageList.h"
#include "DrawingD2D/WindowsElements/GroupChart.h"
#include "DrawingD2D/WindowsElements/GroupList.h"
#include "DrawingD2D/WindowsElements/LogChart.h"
#include "DrawingD2D/WindowsElements/OperatorLogList.h"
#include "DrawingD2D/WindowsElements/OverviewLists.h"
#include "DrawingD2D/WindowsElements/RunChart.h"
#include "DrawingD2D/WindowsElements/TrendChartRunCollection.h"
#include "DrawingD2D/WindowsElements/VKPEASPanelList.h"
#include "DrawingD2D/WindowsElements/WebBrowser.h"
#include "DrawingD2D/WindowsUserActions/AckContextMenuAlarmClickAction.h"
#include "DrawingD2D/WindowsUserActions/AcknowledgeAlarmListAlarmsClickAction.h"
#include "DrawingD2D/WindowsUserActions/AcknowledgeChannelAlarmClickAction.h"
#include "DrawingD2D/WindowsUserActions/AddChannelToChannelList.h"
#include "DrawingD2D/WindowsUserActions/AddChannelToTrending.h"
#include "DrawingD2D/WindowsUserActions/AddChannelToTrendingClickAction.h"
#include "DrawingD2D/WindowsUserActions/CamContPTZClickAction.h"
#include "DrawingD2D/WindowsUserActions/CamPTZPresetCA.h"
#include "DrawingD2D/WindowsUserActions/EASCallCabinPanelCA.h"
#include "DrawingD2D/WindowsUserActions/EASCommandClickAction.h"
#include "DrawingD2D/WindowsUserActions/EASSelectCabinPanelCA.h"
#include "DrawingD2D/WindowsUserActions/ExecuteShellCommandUserAction.h"
#include "DrawingD2D/WindowsUserActions/ExportTrendingClickAction.h"
#include "DrawingD2D/WindowsUserActions/GeneralKEPClientCommandsClickAction.h"
#include "DrawingD2D/WindowsUserActions/HandleTOPButtonPressedCA.h"
#include "DrawingD2D/WindowsUserActions/LockChannelClickAction.h"
#include "DrawingD2D/WindowsUserActions/LoginLevelBinding.h"
#include "DrawingD2D/WindowsUserActions/OpenMimicByNumberClickAction.h"
#include "DrawingD2D/WindowsUserActions/PrintKEPClientPagesClickAction.h"
#include "DrawingD2D/WindowsUserActions/PulseAnalogChannelClickAction.h"
#include "DrawingD2D/WindowsUserActions/PulseChannelClickAction.h"
#include "DrawingD2D/WindowsUserActions/RemoveChannelFromTrendingClickAction.h"
#include "DrawingD2D/WindowsUserActions/RequestStopHornClickAction.h"
#include "DrawingD2D/WindowsUserActions/ResetChannelList.h"
#include "DrawingD2D/WindowsUserActions/ResetGEADeadManClickAction.h"
#include "DrawingD2D/WindowsUserActions/SelectPageClickAction.h"
#include "DrawingD2D/WindowsUserActions/SetChannelValueCheckBoxAction.h"
#include "DrawingD2D/WindowsUserActions/SetChannelValueClickAction.h"
#include "DrawingD2D/WindowsUserActions/SetChannelValueFromGeoTEA.h"
#include "DrawingD2D/WindowsUserActions/SetChannelValueSDA.h"
#include "DrawingD2D/WindowsUserActions/SetCameraRelayCA.h"
#include "DrawingD2D/WindowsUserActions/SetChannelValueTEA.h"
#include "DrawingD2D/WindowsUserActions/SetChatMessageStatusCA.h"
#include "DrawingD2D/WindowsUserActions/SetDateTimeTEABase.h"
#include "DrawingD2D/WindowsUserActions/SetDateTimeToChannelValueTEA.h"
#include "DrawingD2D/WindowsUserActions/SetDateTimeToRetainValueTEA.h"
#include "DrawingD2D/WindowsUserActions/SetDateTimeToVariableTEA.h"
#include "DrawingD2D/WindowsUserActions/SetDimmingThemeClickAction.h"
#include "DrawingD2D/WindowsUserActions/SetRetainValueCheckBoxAction.h"
#include "DrawingD2D/WindowsUserActions/SetRetainValueClickAction.h"
#include "DrawingD2D/WindowsUserActions/SetRetainValueSDA.h"
#include "DrawingD2D/WindowsUserActions/SetRetainValueTextEditAction.h"
#include "DrawingD2D/WindowsUserActions/SetVariableValueCheckBoxAction.h"
#include "DrawingD2D/WindowsUserActions/SetVariableValueClickAction.h"
#include "DrawingD2D/WindowsUserActions/SetVariableValueSliderAction.h"
#include "DrawingD2D/WindowsUserActions/SetVariableValueTextEditAction.h"
#include "DrawingD2D/WindowsUserActions/ShowAlarmHistoryCA.h"
#include "DrawingD2D/WindowsUserActions/ShowAlarmPageClickAction.h"
#include "DrawingD2D/WindowsUserActions/ShowOperatorLogCA.h"
#include "DrawingD2D/WindowsUserActions/SkipChannelClickAction.h"
#include "DrawingD2D/WindowsUserActions/StopPTZClickAction.h"
#include "DrawingD2D/WindowsUserActions/TakeSnapshotClickAction.h"
#include "DrawingD2D/WindowsUserActions/TypedRetainValue.h"
#include "DrawingD2D/WindowsUserActions/UserLoginClickAction.h"
#include "DrawingD2D/WindowsUserActions/UserLogoutClickAction.h"
#include "DrawingD2D/WindowsUserActions/ZoomTrendingClickAction.h"
#include "DrawingLib/Type.h"

namespace Drawing::Windows {

// To add a class, include its header and put one Register line at the place the class has in the
// system's order, not simply at the end. Nothing here sorts the entries afterwards, so the
// position of the line is the whole mechanism. The function makes 135 registrations, from
// ChannelLimitTypeBinding as the first to StopPTZClickAction as the last, and names no class
// twice.
void RegisterRuntimeTypes()
{
    // Registration order is the order of creatable-type lists: keep it as the system lists its classes.
    static bool registered = false;
    // The flag is static and outlives the call, so a second call in the same process returns here
    // and registers nothing twice. It is a plain bool without a lock, so two threads must not make
    // the first call together.
    if (registered)
        return;
    // Set before the work starts, so a call made from within one of the steps below would return
    // at once instead of beginning the sequence again. The credential settings stand behind the
    // same flag and are applied on the first call only.
    registered = true;
    // Before any drawing is read: files leaving out a camera's credentials read as these settings.
    ApplyCameraCredentialSettings();

    // The channel bindings.
    Type::Register(ChannelLimitTypeBinding::StaticType);
    Type::Register(ChannelFirstLimitBinding::StaticType);
    Type::Register(ChannelSecondLimitBinding::StaticType);
    Type::Register(ChannelLockBinding::StaticType);
    Type::Register(ChannelRangeLowBinding::StaticType);
    Type::Register(ChannelRangeHighBinding::StaticType);
    // An inserted line shifts every class behind it. This is the seventh registration; a new one
    // placed just above it would become the seventh and make this the eighth, with all later
    // classes one place further on.
    Type::Register(ChannelDescriptionBinding::StaticType);
    Type::Register(ChannelRDTextValueBinding::StaticType);
    Type::Register(ChannelUnitsBinding::StaticType);
    Type::Register(ChannelSensFailBinding::StaticType);
    Type::Register(ChannelNotAvailableBinding::StaticType);
    Type::Register(ChannelFlashStateBinding::StaticType);
    Type::Register(ChannelSpecialValueBinding::StaticType);
    Type::Register(ChannelSpecialHasValueBinding::StaticType);
    Type::Register(ChannelNrDecimalsBinding::StaticType);
    Type::Register(ChannelTagNameBinding::StaticType);
    // The group is not alphabetical and must not be sorted: this class is the 17th and
    // ChannelCurrentAlarmBinding follows as the 18th, although C sorts before V.
    Type::Register(ChannelValueBinding::StaticType);
    Type::Register(ChannelCurrentAlarmBinding::StaticType);
    Type::Register(ChannelAlarmBinding::StaticType);
    Type::Register(ChannelInhibitedBinding::StaticType);
    Type::Register(ChannelAlarmNotAckBinding::StaticType);
    Type::Register(ChannelGeoBinding::StaticType);
    Type::Register(ChannelOffSetBinding::StaticType);
    // The clock and animation bindings.
    Type::Register(DateTimeBinding::StaticType);
    // The 23 channel bindings and DateTimeBinding come first, which makes this the 25th
    // registration. Moving a class between groups therefore changes its place in the lists, even
    // though the groups are only marked by comments.
    Type::Register(ValueTransitionBinding::StaticType);
    Type::Register(FilteredValueBinding::StaticType);
    Type::Register(FilteredAngleBinding::StaticType);
    Type::Register(AnimationTickBinding::StaticType);
    // The symbol and variable bindings.
    Type::Register(SymbolValueBinding::StaticType);
    Type::Register(VariableBinding::StaticType);
    // The name-lookup binding.
    Type::Register(NameLookupBinding::StaticType);
    // The local retain binding, the colour binding and the joined texts.
    Type::Register(RetainValueBinding::StaticType);
    Type::Register(ColorBinding::StaticType);
    Type::Register(StringInterpolateBinding::StaticType);
    // Registered under its own name beside the bindings, directly after StringInterpolateBinding.
    // Keep it ahead of the retain values, whose four lines form a sequence of their own.
    Type::Register(StringPropertyCollectionObject::StaticType);
    // The retain values: the kinds are asked in this order when a type is chosen for a property.
    Type::Register(RetainValue::StaticType);
    // Here the order decides a choice and not just a listing. RetainValue is asked first, then
    // this kind, then FloatRetainValue and last StringRetainValue, so swapping two lines can give
    // a property a different kind wherever more than one would accept it.
    Type::Register(BoolRetainValue::StaticType);
    Type::Register(FloatRetainValue::StaticType);
    Type::Register(StringRetainValue::StaticType);
    // The host-state bindings.
    Type::Register(::AlarmCountBinding::StaticType);
    // The leading :: names the class in the global namespace. Without it the lookup would start in
    // Drawing::Windows and go on to Drawing, and would take a class of the same name found there.
    // Keep the prefix when moving such a line.
    Type::Register(::AllowanceCheckBinding::StaticType);
    Type::Register(::KEPClientApplicationNumberBinding::StaticType);
    Type::Register(::KEPClientStringBinding::StaticType);
    Type::Register(::DimmingValueBinding::StaticType);
    Type::Register(::EASButtonStatusBinding::StaticType);
    Type::Register(::EASCabinDescriptionBinding::StaticType);
    Type::Register(::GEADeadManDescriptionBinding::StaticType);
    Type::Register(::GEADeadManStatusBinding::StaticType);
    // This and the next two classes are written without the :: prefix, as is
    // ChatMessageNumberBinding below, while the rest of the group is global. The prefix is chosen
    // class by class, so it cannot be added or dropped for the group as a whole.
    Type::Register(LoginSessionIdleTimeBinding::StaticType);
    Type::Register(LoginUserBinding::StaticType);
    // Its header is included from the WindowsUserActions folder, yet it is registered among the
    // bindings. The folder of a header says nothing about the place of its class in this order.
    Type::Register(LoginLevelBinding::StaticType);
    Type::Register(::RoleNotAvailableBinding::StaticType);
    Type::Register(::MiscellaneousStringBinding::StaticType);
    Type::Register(ChatMessageNumberBinding::StaticType);
    Type::Register(::PatrolTimerValueBinding::StaticType);
    Type::Register(::PatrolTimerStatusBinding::StaticType);
    Type::Register(::ScreenResolutionBinding::StaticType);
    Type::Register(::TOPButtonDescriptionBinding::StaticType);
    Type::Register(::TOPButtonStatusBinding::StaticType);
    // The list elements.
    Type::Register(ChannelXXXList::StaticType);
    Type::Register(AlarmList::StaticType);
    Type::Register(AlarmHistoryList::StaticType);
    // A separate class from ChannelXXXList, which opens this group. The similar names need two
    // registrations, and three other classes stand between them in the list order... AlarmList and
    // AlarmHistoryList among them.
    Type::Register(ChannelList::StaticType);
    Type::Register(GroupList::StaticType);
    Type::Register(GroupOverviewList::StaticType);
    Type::Register(MimicOverviewList::StaticType);
    Type::Register(VKPEASPanelList::StaticType);
    Type::Register(OperatorLogList::StaticType);
    // The trend charts and their runs.
    Type::Register(TrendChartRunBase::StaticType);
    // TrendChartRunBase is registered just before the two run classes, and the collection and the
    // charts come after them. Keep the whole block in this sequence when adding another kind of
    // run.
    Type::Register(TrendChartChannelRun::StaticType);
    Type::Register(TrendChartSymbolRun::StaticType);
    Type::Register(TrendChartRunCollection::StaticType);
    Type::Register(TrendChart::StaticType);
    Type::Register(GroupChart::StaticType);
    Type::Register(LogChart::StaticType);
    // The run chart and its runs.
    Type::Register(RunChartRun::StaticType);
    // This class is nested in RunChartRun, so it has to be named through it. The registration of
    // RunChartRun does not mention it, which is why it has a line of its own.
    Type::Register(RunChartRun::TimestampedChannelValueBinding::StaticType);
    Type::Register(RunChart::StaticType);
    // The camera feed.
    Type::Register(CameraFeed::StaticType);
    // The web browser.
    Type::Register(WebBrowser::StaticType);
    // The chat message list.
    Type::Register(ChatMessageList::StaticType);
    // The user actions of the runtime, in the order of the catalogue of actions (the library's own actions
    // stand between the play-window and the set-retain-value actions there).
    Type::Register(AckContextMenuAlarmClickAction::StaticType);
    Type::Register(AcknowledgeAlarmListAlarmsClickAction::StaticType);
    Type::Register(AcknowledgeChannelAlarmClickAction::StaticType);
    Type::Register(EASCallCabinPanelCA::StaticType);
    Type::Register(EASCommandClickAction::StaticType);
    Type::Register(EASSelectCabinPanelCA::StaticType);
    Type::Register(GeneralKEPClientCommandsClickAction::StaticType);
    Type::Register(HandleTOPButtonPressedCA::StaticType);
    Type::Register(PrintKEPClientPagesClickAction::StaticType);
    Type::Register(RequestStopHornClickAction::StaticType);
    Type::Register(ResetGEADeadManClickAction::StaticType);
    Type::Register(SetDimmingThemeClickAction::StaticType);
    Type::Register(ExecuteShellCommandUserAction::StaticType);
    Type::Register(OpenMimicByNumberClickAction::StaticType);
    Type::Register(ShowAlarmPageClickAction::StaticType);
    Type::Register(TakeSnapshotClickAction::StaticType);
    Type::Register(UserLoginClickAction::StaticType);
    Type::Register(UserLogoutClickAction::StaticType);
    // In the catalogue the library's own actions come before this group. They are not repeated
    // here, because RegisterLibraryTypes() has already run by then; in registration order they
    // precede every class of this function.
    Type::Register(SetRetainValueCheckBoxAction::StaticType);
    Type::Register(SetRetainValueClickAction::StaticType);
    Type::Register(SetRetainValueSDA::StaticType);
    Type::Register(SetRetainValueTextEditAction::StaticType);
    Type::Register(SetVariableValueCheckBoxAction::StaticType);
    Type::Register(SetVariableValueClickAction::StaticType);
    Type::Register(SetVariableValueSliderAction::StaticType);
    Type::Register(SetVariableValueTextEditAction::StaticType);
    Type::Register(::SetChannelValueCheckBoxAction::StaticType);
    // The classes for setting a channel value mix namespaces: the check box, SDA and TEA ones are
    // global, while this one and SetChannelValueFromGeoTEA are looked up from Drawing::Windows.
    // Copying a neighbouring line for a new action can therefore give the wrong scope.
    Type::Register(SetChannelValueClickAction::StaticType);
    Type::Register(::SetChannelValueSDA::StaticType);
    Type::Register(::SetChannelValueTEA::StaticType);
    Type::Register(SetChannelValueFromGeoTEA::StaticType);
    // Registered in its own right, ahead of the three SetDateTimeTo classes. It counts as an entry
    // in the order like the others, so removing it would move all that follow up by one.
    Type::Register(SetDateTimeTEABase::StaticType);
    Type::Register(SetDateTimeToChannelValueTEA::StaticType);
    Type::Register(SetDateTimeToRetainValueTEA::StaticType);
    Type::Register(SetDateTimeToVariableTEA::StaticType);
    Type::Register(LockChannelClickAction::StaticType);
    Type::Register(PulseAnalogChannelClickAction::StaticType);
    Type::Register(PulseChannelClickAction::StaticType);
    Type::Register(SkipChannelClickAction::StaticType);
    // The channel-list and trending actions.
    Type::Register(AddChannelToChannelList::StaticType);
    Type::Register(AddChannelToTrendingClickAction::StaticType);
    // Not a repeat of the line above: AddChannelToTrending and AddChannelToTrendingClickAction are
    // two classes with two headers, and each needs its registration.
    Type::Register(AddChannelToTrending::StaticType);
    Type::Register(RemoveChannelFromTrendingClickAction::StaticType);
    Type::Register(::ResetChannelList::StaticType);
    Type::Register(ZoomTrendingClickAction::StaticType);
    // The trend export, the paging and page actions and the chat message status.
    Type::Register(ExportTrendingClickAction::StaticType);
    Type::Register(::ShowAlarmHistoryCA::StaticType);
    // Stands between two global classes but is itself looked up from Drawing::Windows, so it takes
    // no :: prefix.
    Type::Register(SelectPageClickAction::StaticType);
    Type::Register(::ShowOperatorLogCA::StaticType);
    Type::Register(SetChatMessageStatusCA::StaticType);
    // The camera actions.
    Type::Register(CamContPTZClickAction::StaticType);
    // The camera actions close the order, far behind CameraFeed, which is the 79th registration
    // while this is the 133rd. Grouping them with the feed would shift all the classes in between.
    Type::Register(CamPTZPresetCA::StaticType);
    Type::Register(SetCameraRelayCA::StaticType);
    Type::Register(StopPTZClickAction::StaticType);
}

} // namespace Drawing::Windows
