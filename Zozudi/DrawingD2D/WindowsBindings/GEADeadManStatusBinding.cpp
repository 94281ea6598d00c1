/*
 * Registers the status binding's type with its factory and writes the host's dead-man status to a
 * boolean target whenever the base refreshes it.
 */
#include "DrawingD2D/WindowsBindings/GEADeadManStatusBinding.h"

using namespace Drawing;

const Type GEADeadManStatusBinding::StaticType(
    u"GEADeadManStatusBinding", u"Get GEA DeadMan Status", &Binding::StaticType,
    [] { return static_cast<Object*>(new GEADeadManStatusBinding()); }, nullptr, 0);
const char16_t* const GEADeadManStatusBinding::description = u"Binds the property to the status of the GEA DeadMan";
const char16_t* const GEADeadManStatusBinding::assertSource =
    u"WindowsBindings\\GEADeadManStatusBinding";

void GEADeadManStatusBinding::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer(u"GEA DeadMan Status");
}

void GEADeadManStatusBinding::Refresh()
{
    // No host means no write: the target is not forced to false.
    if (auto* host = Host())
        SetValue(host->GetGEADeadManStatus());
}
