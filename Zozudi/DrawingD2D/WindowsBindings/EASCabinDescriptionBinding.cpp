/*
 * Registers a binding that takes its string value from the host's description of one EAS cabin
 * panel. The panel number is its single property, which the descriptor reaches through the getter
 * and setter. Refresh passes the stored number on and sets the value from the answer.
 */
#include "DrawingD2D/WindowsBindings/EASCabinDescriptionBinding.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

using namespace Drawing;

struct EASCabinDescriptionBindingDescriptors {
    using B = EASCabinDescriptionBinding;

    static inline StaticValuePropertyDescriptor<UInt32PDTraits> cabinPanelNumberPD{
        u"CabinPanelNumber", nullptr, nullptr, true, true, 0u,
        Members<&B::GetCabinPanelNumber, &B::SetCabinPanelNumber>{}};

    static inline PropertyDescriptor* const table[] = {&cabinPanelNumberPD};
};

using D = EASCabinDescriptionBindingDescriptors;

const Type EASCabinDescriptionBinding::StaticType(
    u"EASCabinDescriptionBinding", u"EAS Cabin Description", &Binding::StaticType,
    [] { return static_cast<Object*>(new EASCabinDescriptionBinding()); }, D::table, std::size(D::table));
const char16_t* const EASCabinDescriptionBinding::description =
    u"Binds the property to the description of the input panel number";
const char16_t* const EASCabinDescriptionBinding::assertSource =
    u"WindowsBindings\\EASCabinDescriptionBinding";

void EASCabinDescriptionBinding::GetDisplayName(StringBuffer& out) const
{
    // One-based for the reader; the host gets the number as stored.
    out = StringBuffer::Formatted(u"EAS Cabin %u Description", _cabinPanelNumber + 1);
}

void EASCabinDescriptionBinding::Refresh()
{
    // The number goes out unchanged: 0 here is the panel that GetDisplayName shows as Cabin 1.
    // While there is no host, no value is set.
    if (auto* host = Host())
        SetValue(host->GetEASCabinDescription(_cabinPanelNumber));
}
