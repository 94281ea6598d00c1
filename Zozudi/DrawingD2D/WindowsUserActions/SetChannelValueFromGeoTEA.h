#pragma once

#include <cstdint>

#include "DrawingLib/ConvertParams/TextInputType.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"
#include "DrawingLib/UserActions/ITextBoxUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// The geographic rows of the text-entry formats: what the text box's geographic editor offers.
inline constexpr char16_t TextInputTypeTypeName[] = u"TextInputType";
inline constexpr EnumNameValuePair TextInputTypeNVPs[] = {{u"Latitude (DMM)", 1},
                                                          {u"Latitude (DMS)", 2},
                                                          {u"Longitude (DMM)", 3},
                                                          {u"Longitude (DMS)", 4},
                                                          {nullptr, 0}};
using GeoTextInputTypePDTraits = EnumPDTraits<TextInputType, TextInputTypeTypeName, TextInputTypeNVPs>;

// Writes a latitude or longitude typed as degrees, minutes (and seconds) and hemisphere to a channel, packed as
// (degrees * 100 + minutes) * 100, negative to the south and west. The format and the number of decimals also
// choose the text box's geographic editor.
class SetChannelValueFromGeoTEA : public UserAction, public ITextBoxUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SetChannelValueFromGeoTEA() = default;
    SetChannelValueFromGeoTEA(const SetChannelValueFromGeoTEA&) = default;
    SetChannelValueFromGeoTEA* Clone() const override { return new SetChannelValueFromGeoTEA(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);
    TextInputType GetInputType() const noexcept { return _inputType; }
    void SetInputType(TextInputType inputType);
    uint32_t GetDecimalPlaces() const noexcept { return _decimalPlaces; }
    // Kept within 1 to 5.
    void SetDecimalPlaces(uint32_t places);

    // The packed value of a text in the format, or false when the text is not a position of that format: a
    // mark missing, a field without a number or too large for it, a minus sign, or a last unit other than the
    // format's two hemisphere letters. Fields above their largest value are capped.
    static bool ParseGeoText(std::u16string_view text, TextInputType inputType, double& value);

private:
    uint32_t _channelNumber = 0;
    TextInputType _inputType = TextInputType::LatitudeDMM;
    uint32_t _decimalPlaces = 3;
};

} // namespace Drawing::Windows
