/*
 * Defines an action that passes a stored TOP button number to the host application when it runs.
 * The property descriptor reads and writes the number through the class's getter and setter, so
 * the setter's range check also covers values set that way.
 */
#include "DrawingD2D/WindowsUserActions/HandleTOPButtonPressedCA.h"

#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

struct HandleTOPButtonPressedCADescriptors {
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> tOPButtonNumberPD{
        u"TOPButtonNumber",
        nullptr,
        nullptr,
        true,
        true,
        0u,
        Members<&HandleTOPButtonPressedCA::GetTOPButtonNumber, &HandleTOPButtonPressedCA::SetTOPButtonNumber>{}};

    static inline PropertyDescriptor* const table[] = {&tOPButtonNumberPD};
};

using D = HandleTOPButtonPressedCADescriptors;

const Type HandleTOPButtonPressedCA::StaticType(
    u"HandleTOPButtonPressedCA", u"Handle TOPButton Pressed", &UserAction::StaticType,
    [] { return static_cast<Object*>(new HandleTOPButtonPressedCA()); }, D::table, std::size(D::table));

void HandleTOPButtonPressedCA::SetTOPButtonNumber(uint32_t value)
{
    // The accepted range is 0 to 14. Setting 15 while the number is 3 leaves 3 in place and never
    // reaches SetIfChanged, and the caller gets no error.
    if (value < 15)
        D::tOPButtonNumberPD.SetIfChanged(this, _tOPButtonNumber, value);
}

void HandleTOPButtonPressedCA::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    HostOf(application).HandleTOPButtonPressed(_tOPButtonNumber);
}

} // namespace Drawing::Windows
