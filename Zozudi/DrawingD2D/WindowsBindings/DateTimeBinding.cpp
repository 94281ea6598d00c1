/*
 * Writes the host's current time to the bound property, once in Start and then at each one-second
 * tick. The tick handler is static and finds its binding through the context pointer given to
 * _tick, and Stop removes that subscription.
 */
#include "DrawingD2D/WindowsBindings/DateTimeBinding.h"

#include "DrawingD2D/IEditorKEPClientApplication.h"

namespace Drawing::Windows {

const Type DateTimeBinding::StaticType(u"DateTimeBinding", u"Current Date/Time", &Binding::StaticType,
                                       [] { return static_cast<Object*>(new DateTimeBinding()); }, nullptr, 0);

DateTimeBinding::DateTimeBinding(const DateTimeBinding& other)
    : TypedBinding(other), IFormulaBinding(other)
{
}

void DateTimeBinding::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer(u"DateTime");
}

const char16_t* DateTimeBinding::GetDescription() const
{
    return u"Binds the property to the computer's current date and time. The current time is written to the "
           u"property every second.";
}

void DateTimeBinding::Start()
{
    // The first write does not wait for a tick, which could leave the property without a current
    // time for up to a second.
    WriteCurrentTime();
    _tick.Add();
}

void DateTimeBinding::Stop()
{
    _tick.Remove();
}

void DateTimeBinding::OnOneSecondTick(void* context, void*, const NoEventArgument&)
{
    static_cast<DateTimeBinding*>(context)->WriteCurrentTime();
}

void DateTimeBinding::WriteCurrentTime()
{
    // The tick carries no time: the host's clock is read instead.
    if (const IEditorKEPClientApplication* host = GetEditorKEPClientApplication())
        SetValue(host->GetCurrentTime());
}

} // namespace Drawing::Windows
