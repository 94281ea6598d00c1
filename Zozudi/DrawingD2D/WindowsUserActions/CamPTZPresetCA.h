/*
 * Declares the preset action, which adds a profile number and a preset token to the address and
 * login of its base class.
 */
#pragma once

#include <cstdint>

#include "DrawingD2D/WindowsUserActions/CameraUserAction.h"

namespace Drawing::Windows {

// Moves a network camera to one of its stored PTZ presets.
class CamPTZPresetCA : public CameraUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // Not defaulted in the class, because the token's default comes from a descriptor that is
    // visible in the source file alone.
    CamPTZPresetCA();
    CamPTZPresetCA(const CamPTZPresetCA&) = default;
    CamPTZPresetCA* Clone() const override { return new CamPTZPresetCA(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    uint32_t GetProfileID() const noexcept { return _profileID; }
    void SetProfileID(uint32_t value);
    const StringBuffer& GetPresetToken() const noexcept { return _presetToken; }
    void SetPresetToken(const StringBuffer& value);

private:
    // Has to match the default of the ProfileID descriptor.
    uint32_t _profileID = 0;
    StringBuffer _presetToken;
};

} // namespace Drawing::Windows
