/*
 * Registers a parameterless, property-less binding type with its factory and copies the host's
 * dead-man description to the target at Start and on each tick.
 */
#include "DrawingD2D/WindowsBindings/GEADeadManDescriptionBinding.h"

using namespace Drawing;

const Type GEADeadManDescriptionBinding::StaticType(
    u"GEADeadManDescriptionBinding", u"GEA DeadMan Description", &Binding::StaticType,
    [] { return static_cast<Object*>(new GEADeadManDescriptionBinding()); }, nullptr, 0);
const char16_t* const GEADeadManDescriptionBinding::description =
    u"Binds the property to the description of the GEA or DeadMan Status";
const char16_t* const GEADeadManDescriptionBinding::assertSource =
    u"WindowsBindings\\GEADeadManDescriptionBinding";

void GEADeadManDescriptionBinding::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer(u"GEA DeadMan Description");
}

void GEADeadManDescriptionBinding::Refresh()
{
    // With no host installed nothing is written, so the target keeps whatever it showed before.
    if (auto* host = Host())
        SetValue(host->GetGEADeadManDescription());
}
