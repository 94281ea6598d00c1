#pragma once

#include "DrawingD2D/TextEditor.h"

namespace Drawing::Windows {

// The in-place editor of a latitude or a longitude in degrees with decimal minutes (DMM) or with seconds
// (DMS), the hemisphere letter last: digits go into the fields between the unit signs, "+" and "-" flip the
// hemisphere and Tab jumps to the next field. Input types 1 "Latitude (DMM)", 2 "Latitude (DMS)",
// 3 "Longitude (DMM)" and 4 "Longitude (DMS)"; any other type handles nothing. No cut and no paste.
class TextEditorGeo : public TextEditor {
public:
    TextEditorGeo(IPlayWindow* playWindow, IRenderer* renderer, ID2DZoomableWindow* zoomableWindow, Element* element,
                  ColorId backgroundColor, uint32_t inputType, uint32_t decimals);

    bool OnKeyDown(uint32_t virtualKey, uint32_t flags) override;
    bool OnChar(char16_t unit) override;
    uint32_t GetInputType() const noexcept { return _inputType; }
    uint32_t GetDecimals() const noexcept { return _decimals; }

private:
    struct Format {
        char16_t positive;
        char16_t negative;
        int32_t degreeDigits;
        bool seconds; // DMS
    };
    static const Format* FindFormat(uint32_t inputType);
    // Where each field sign stands, each searched after the last one found; -1 when missing.
    uint32_t FindSeparators(const Format& format, int32_t* positions) const;
    bool OnTab(const Format& format, uint32_t flags);

    uint32_t _inputType;
    uint32_t _decimals;
};

} // namespace Drawing::Windows
