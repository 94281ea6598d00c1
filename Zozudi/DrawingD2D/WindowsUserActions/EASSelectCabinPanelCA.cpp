/*
 * Implements the button action that selects a cabin panel in one of two roles. Two properties, the
 * panel number and the role, are described in one table and set separately; Execute sends both to
 * the host in a single call.
 */
#include "DrawingD2D/WindowsUserActions/EASSelectCabinPanelCA.h"

#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

struct EASSelectCabinPanelCADescriptors {
    using A = EASSelectCabinPanelCA;
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> cabinPanelNumberPD{
        u"CabinPanelNumber", nullptr, nullptr, true, true, 0u,
        Members<&A::GetCabinPanelNumber, &A::SetCabinPanelNumber>{}};
    static inline StaticValuePropertyDescriptor<SelectCabinTypePDTraits> selectCabinTypePD{
        u"SelectCabinType",
        u"Select the desired operation",
        nullptr,
        true,
        true,
        CabinOnDuty,
        Members<&A::GetSelectCabinType, &A::SetSelectCabinType>{}};
    static inline PropertyDescriptor* const table[] = {&cabinPanelNumberPD, &selectCabinTypePD};
};

using D = EASSelectCabinPanelCADescriptors;

const Type EASSelectCabinPanelCA::StaticType(
    u"EASSelectCabinPanelCA", u"Select CabinPanel", &UserAction::StaticType,
    [] { return static_cast<Object*>(new EASSelectCabinPanelCA()); }, D::table, std::size(D::table));

void EASSelectCabinPanelCA::SetCabinPanelNumber(uint32_t value)
{
    // A number of 24 or more keeps the former panel, without an error to the caller.
    if (value < 24)
        D::cabinPanelNumberPD.SetIfChanged(this, _cabinPanelNumber, value);
}

void EASSelectCabinPanelCA::SetSelectCabinType(_ENUM_CABIN_SELECT_TYPE value)
{
    // Unlike the panel number, the role is passed on without a range check.
    D::selectCabinTypePD.SetIfChanged(this, _selectCabinType, value);
}

void EASSelectCabinPanelCA::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    // The role goes first and the panel second. Both are uint32_t, so swapping them would still
    // compile. CabinStdBy with panel 5 becomes SelectEASCabinPanel(1, 5).
    HostOf(application).SelectEASCabinPanel(static_cast<uint32_t>(_selectCabinType), _cabinPanelNumber);
}

} // namespace Drawing::Windows
