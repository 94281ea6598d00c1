/*
 * Declares the two cabin roles with their texts, and the action that pairs a role with a panel
 * number. A new action stands for panel 0 on duty until its properties are set.
 */
#pragma once

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Execute sends these numbers to the host as they are, so renumbering them changes what the host
// receives, not just the names here.
enum _ENUM_CABIN_SELECT_TYPE : int32_t {
    CabinOnDuty = 0,
    CabinStdBy = 1,
};
inline constexpr char16_t SelectCabinTypeName[] = u"SelectCabinType";
// Each number must equal its enumerator above. The row with the null name marks the end and is not
// a role.
inline constexpr EnumNameValuePair SelectCabinTypeNVPs[] = {{u"Cabin OnDuty", 0}, {u"Cabin StdBy", 1}, {nullptr, 0}};
using SelectCabinTypePDTraits = EnumPDTraits<_ENUM_CABIN_SELECT_TYPE, SelectCabinTypeName, SelectCabinTypeNVPs>;

// Selects a cabin panel of the emergency alarm system as on duty or stand-by.
class EASSelectCabinPanelCA : public UserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    EASSelectCabinPanelCA() = default;
    EASSelectCabinPanelCA(const EASSelectCabinPanelCA&) = default;
    EASSelectCabinPanelCA* Clone() const override { return new EASSelectCabinPanelCA(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    uint32_t GetCabinPanelNumber() const noexcept { return _cabinPanelNumber; }
    // Values of 24 and above are ignored.
    void SetCabinPanelNumber(uint32_t value);
    _ENUM_CABIN_SELECT_TYPE GetSelectCabinType() const noexcept { return _selectCabinType; }
    void SetSelectCabinType(_ENUM_CABIN_SELECT_TYPE value);

private:
    friend struct EASSelectCabinPanelCADescriptors;

    uint32_t _cabinPanelNumber = 0;
    _ENUM_CABIN_SELECT_TYPE _selectCabinType = CabinOnDuty;
};

} // namespace Drawing::Windows
