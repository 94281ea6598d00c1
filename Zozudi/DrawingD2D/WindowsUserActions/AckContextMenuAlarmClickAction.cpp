#include "DrawingD2D/WindowsUserActions/AckContextMenuAlarmClickAction.h"

#include "DrawingD2D/WindowsElements/AlarmListContextMenu.h"
#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/IProjectOrFrame.h"

namespace Drawing::Windows {

const Type AckContextMenuAlarmClickAction::StaticType(
    u"AckContextMenuAlarmClickAction", u"Ack Context Menu Alarm", &UserAction::StaticType,
    [] { return static_cast<Object*>(new AckContextMenuAlarmClickAction()); }, nullptr, 0);

// Only a button inside an alarm list's context menu acknowledges, the alarm of the row the menu opened on;
// elsewhere nothing happens.
void AckContextMenuAlarmClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    IProjectOrFrame* projectOrFrame = GetOwner() != nullptr ? GetOwner()->TryGetProjectOrFrame() : nullptr;
    auto* menu = dynamic_cast<AlarmListContextMenu*>(projectOrFrame);
    if (menu == nullptr)
        return;
    const AlarmListEntry entry = menu->GetSelectedEntry();
    const UpdateRecordTable records{{entry.channel(), menu->GetSelectedUpdateRecord()}};
    HostOf(application).AcknowledgeAlarmListAlarms({entry}, records);
}

} // namespace Drawing::Windows
