/*
 * Registers the binding's type with its factory and polls the host for its application number,
 * writing it to an unsigned 32-bit target at Start and on each tick.
 */
#include "DrawingD2D/WindowsBindings/KEPClientAppNumberBinding.h"

using namespace Drawing;

const Type KEPClientApplicationNumberBinding::StaticType(
    u"KEPClientApplicationNumberBinding", u"KEPClient App Number", &Binding::StaticType,
    [] { return static_cast<Object*>(new KEPClientApplicationNumberBinding()); }, nullptr, 0);
const char16_t* const KEPClientApplicationNumberBinding::description =
    u"Binds the property to the KEPClient Application Number";
const char16_t* const KEPClientApplicationNumberBinding::assertSource =
    u"WindowsBindings\\KEPClientAppNumberBinding";

void KEPClientApplicationNumberBinding::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer(u"KEPClient App Number");
}

void KEPClientApplicationNumberBinding::Refresh()
{
    // Asked again at each refresh, because the host may be null at one tick and installed by the
    // next.
    if (auto* host = Host())
        SetValue(host->GetKEPClientApplicationNumber());
}
