/*
 * Writes the host's dimming value to the bound property each time Refresh runs.
 */
#include "DrawingD2D/WindowsBindings/DimmingValueBinding.h"

using namespace Drawing;

const Type DimmingValueBinding::StaticType(
    u"DimmingValueBinding", u"KEPClient Dimming Value", &Binding::StaticType,
    [] { return static_cast<Object*>(new DimmingValueBinding()); }, nullptr, 0);
const char16_t* const DimmingValueBinding::description =
    u"Binds the property to the dimming value received from KEPClient";
const char16_t* const DimmingValueBinding::assertSource = u"WindowsBindings\\DimmingValueBinding";

void DimmingValueBinding::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer(u"DimmingValue");
}

void DimmingValueBinding::Refresh()
{
    // Without a host nothing is written, so the property keeps the value it had.
    if (auto* host = Host())
        SetValue(host->GetDimmingValue());
}
