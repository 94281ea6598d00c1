#include "DrawingD2D/WindowsUserActions/AckContextMenuAlarmClickAction.h"

#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/IProjectOrFrame.h"

namespace Drawing::Windows {

const Type AckContextMenuAlarmClickAction::StaticType(
    u"AckContextMenuAlarmClickAction", u"Ack Context Menu Alarm", &UserAction::StaticType,
    [] { return static_cast<Object*>(new AckContextMenuAlarmClickAction()); }, nullptr, 0);

// Only a button inside an alarm list's context menu acknowledges; elsewhere nothing happens. The menu's
// alarm entries reach the host once the alarm lists hold them; until then the host's own refusal stands.
void AckContextMenuAlarmClickAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    const Type* menuType = Type::FindByName(u"AlarmListContextMenu");
    IProjectOrFrame* projectOrFrame = GetOwner() != nullptr ? GetOwner()->TryGetProjectOrFrame() : nullptr;
    auto* menu = dynamic_cast<Object*>(projectOrFrame);
    if (menuType == nullptr || menu == nullptr || !menu->GetType().IsDerivedFrom(*menuType))
        return;
    throw NotImplementedException(u"Acknowledge of Alarms Not implemented in KOVA");
}

} // namespace Drawing::Windows
