#pragma once

#include <array>
#include <cstdint>
#include <memory>

class QColorDialog;
class QWidget;

// Stands in for the system's colour dialog structure: the colour travels as 0xAABBGGRR, the system's colour
// layout with the alpha in the top byte; custom colours as 0x00BBGGRR.
struct CHOOSECOLORW {
    QWidget* hwndOwner = nullptr;
    uint32_t rgbResult = 0;
    std::array<uint32_t, 16> custColors{};
    uint32_t Flags = 0;
};

constexpr uint32_t CC_RGBINIT = 1;
constexpr uint32_t CC_FULLOPEN = 2;
constexpr uint32_t CC_PREVENTFULLOPEN = 4;
constexpr uint32_t CC_SOLIDCOLOR = 128;

// One run of the colour chooser with alpha over Qt's colour dialog, in two steps so that a test can answer
// the dialog without its modal loop: the constructor prepares the dialog from the structure, Finish writes
// the answer back into it.
class AlphaColorChooser {
public:
    explicit AlphaColorChooser(CHOOSECOLORW& choose);
    ~AlphaColorChooser();
    AlphaColorChooser(const AlphaColorChooser&) = delete;
    AlphaColorChooser& operator=(const AlphaColorChooser&) = delete;

    QColorDialog* GetDialog() const { return _dialog.get(); }
    // Whether the dialog offers the alpha: not when the caller prevents the full dialog.
    bool ShowsAlpha() const { return _showsAlpha; }
    // On OK: the chosen colour with the alpha into the structure; the custom colours back either way.
    // Returns the accepted flag.
    bool Finish(bool accepted);

private:
    CHOOSECOLORW& _choose;
    std::unique_ptr<QColorDialog> _dialog;
    bool _showsAlpha = true;
    // The alpha that comes back when the dialog cannot change it.
    uint32_t _fixedAlpha = 255;
};

// Runs the colour dialog modally with an alpha channel. True when the user pressed OK; the result colour is
// then 0xAABBGGRR. Without CC_RGBINIT the dialog starts opaque. With CC_PREVENTFULLOPEN the alpha cannot be
// edited: the caller's alpha comes back with CC_RGBINIT, otherwise 255.
bool ChooseColorWithAlpha(CHOOSECOLORW& choose);
