#include "DrawingD2D/WindowsBindings/PatrolTimerStatusBinding.h"

using namespace Drawing;

const Type PatrolTimerStatusBinding::StaticType(
    u"PatrolTimerStatusBinding", u"Patrol Timer Status", &Binding::StaticType,
    [] { return static_cast<Object*>(new PatrolTimerStatusBinding()); }, nullptr, 0);
const char16_t* const PatrolTimerStatusBinding::description = u"Binds the property to the status of the Patrol Timer";
const char16_t* const PatrolTimerStatusBinding::assertSource =
    u"WindowsBindings\\PatrolTimerStatusBinding";

void PatrolTimerStatusBinding::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer(u"Patrol Timer Status");
}

void PatrolTimerStatusBinding::Refresh()
{
    if (auto* host = Host()) {
        // A host that refuses leaves the status as it is: Off. Its result code is not looked at.
        uint32_t status = 0;
        host->GetPatrolTimerStatus(status);
        SetValue(static_cast<PatrolTimerStatus>(status));
    }
}
