/*
 * Sends a camera to a stored preset, chosen by a text token and a numeric profile. Execute checks
 * the token itself, because the base class knows just the address and login, and then posts a
 * callback with copies of both values through PostToCamera.
 */
#include "DrawingD2D/WindowsUserActions/CamPTZPresetCA.h"

#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

namespace {

using A = CamPTZPresetCA;
using C = CameraUserActionDescriptors;

struct Descriptors {
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> profileIDPD{
        u"ProfileID", nullptr, nullptr, true, true, 0u, Members<&A::GetProfileID, &A::SetProfileID>{}};
    // The token is text, so its default is the string 0 and not a number; the profile above is a
    // real integer.
    static inline StaticValuePropertyDescriptor<StringPDTraits> presetTokenPD{
        u"PresetToken", u"The name/value of the PTZ preset", nullptr, true, true, StringBuffer(u"0"),
        Members<&A::GetPresetToken, &A::SetPresetToken>{}};
    static inline PropertyDescriptor* const table[] = {&C::cameraAddressPD, &C::cameraUsernamePD, &C::cameraPasswordPD,
                                                       &profileIDPD, &presetTokenPD};
};

using D = Descriptors;

} // namespace

// Registered under a type name without the "CA" of its class.
const Type CamPTZPresetCA::StaticType(
    u"CamPTZPreset", u"Camera PTZ Preset", &UserAction::StaticType,
    [] { return static_cast<Object*>(new CamPTZPresetCA()); }, D::table, std::size(D::table));

// Takes the token from the descriptor, so the default is written down once. The profile gets its 0
// from the header instead.
CamPTZPresetCA::CamPTZPresetCA() : _presetToken(D::presetTokenPD.GetDefaultValue()) {}

void CamPTZPresetCA::SetProfileID(uint32_t value)
{
    D::profileIDPD.SetIfChanged(this, _profileID, value);
}

void CamPTZPresetCA::SetPresetToken(const StringBuffer& value)
{
    D::presetTokenPD.SetIfChanged(this, _presetToken, value);
}

void CamPTZPresetCA::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    // Runs before posting, so a token with a character above U+00FF throws to the caller of
    // Execute and no command is queued. It also comes ahead of the checks in PostToCamera, so a
    // bad token is reported before a bad address.
    RefuseWideText(D::presetTokenPD, _presetToken);
    // The callback owns its copy of the token, and the pointer passed to GotoPreset refers to that
    // copy, not to the action.
    PostToCamera([token = _presetToken, profile = _profileID](ICameraService& service, const StringBuffer& address) {
        service.GotoPreset(&address, &token, profile);
    });
}

} // namespace Drawing::Windows
