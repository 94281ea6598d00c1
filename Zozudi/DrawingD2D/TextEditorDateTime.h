#pragma once

#include "DrawingD2D/TextEditor.h"

namespace Drawing::Windows {

// The in-place editor of a date or a time: digits go into the fields between the separators, typing over a
// whole date zeroes it, and the separators stay where they are. Input types 5 "dd-mm-yyyy", 6 "mm/dd/yyyy",
// 7 "yyyy-mm-dd" and 8 "hh:mm:ss"; no cut and no paste.
class TextEditorDateTime : public TextEditor {
public:
    static constexpr uint32_t DATELEN = 11;

    TextEditorDateTime(IPlayWindow* playWindow, IRenderer* renderer, ID2DZoomableWindow* zoomableWindow,
                       Element* element, ColorId backgroundColor, uint32_t inputType);

    bool OnKeyDown(uint32_t virtualKey, uint32_t flags) override;
    bool OnChar(char16_t unit) override;
    uint32_t GetInputType() const noexcept { return _inputType; }

private:
    struct Format {
        char16_t separator;
        int32_t maximums[3];
        uint32_t separatorPositions[2];
        uint32_t zeroingLength; // typing over a selection zeroes it in a longer text
    };
    static const Format* FindFormat(uint32_t inputType);
    uint32_t BuildFields(const Format& format, Field* fields) const;

    uint32_t _inputType;
};

} // namespace Drawing::Windows
