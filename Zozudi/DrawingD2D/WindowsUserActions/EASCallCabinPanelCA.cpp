/*
 * Implements the button action that calls one cabin panel. The descriptor table exposes the panel
 * number as a property through the getter and setter, StaticType ties that table to a factory for
 * new actions, and Execute hands the stored number to the host.
 */
#include "DrawingD2D/WindowsUserActions/EASCallCabinPanelCA.h"

#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

struct EASCallCabinPanelCADescriptors {
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> cabinPanelNumberPD{
        u"CabinPanelNumber",
        nullptr,
        nullptr,
        true,
        true,
        0u,
        Members<&EASCallCabinPanelCA::GetCabinPanelNumber, &EASCallCabinPanelCA::SetCabinPanelNumber>{}};

    static inline PropertyDescriptor* const table[] = {&cabinPanelNumberPD};
};

using D = EASCallCabinPanelCADescriptors;

const Type EASCallCabinPanelCA::StaticType(
    u"EASCallCabinPanelCA", u"Call CabinPanel", &UserAction::StaticType,
    [] { return static_cast<Object*>(new EASCallCabinPanelCA()); }, D::table, std::size(D::table));

void EASCallCabinPanelCA::SetCabinPanelNumber(uint32_t value)
{
    // Panels run from 0 to 23. With 5 stored, 23 replaces it, while 24 leaves 5 in place and never
    // reaches the descriptor.
    if (value < 24)
        D::cabinPanelNumberPD.SetIfChanged(this, _cabinPanelNumber, value);
}

void EASCallCabinPanelCA::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    HostOf(application).CallEASCabinPanel(_cabinPanelNumber);
}

} // namespace Drawing::Windows
