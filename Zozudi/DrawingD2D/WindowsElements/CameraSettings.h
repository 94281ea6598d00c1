#pragma once

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"

namespace Drawing::Windows {

// The ONVIF user names and passwords that new camera feeds and camera actions hold and that a file leaving
// the attributes out reads as: per-user settings (DefaultUsername, DefaultPassword, DefaultActionUsername and
// DefaultActionPassword under HKCU "Software\Dorvik\Cameras"), with these as their values when unset, and
// never logged. Feeds and actions have always had different ones, and files rely on each.
inline constexpr char16_t DefaultCameraUsername[] = u"admin";
inline constexpr char16_t DefaultCameraPassword[] = u"qorvu";
inline constexpr char16_t DefaultCameraActionUsername[] = u"qurel";
inline constexpr char16_t DefaultCameraActionPassword[] = u"qurel";

// The row of a camera's user name or password, whose default the settings give. A password is never shown:
// the grid masks it.
class CameraCredentialPD : public StaticValuePropertyDescriptor<StringPDTraits> {
public:
    CameraCredentialPD(const char16_t* name, const char16_t* helpText, const char16_t* category, bool secret,
                       const char16_t* builtInDefault, ValueAccessor<StringBuffer> accessor)
        : StaticValuePropertyDescriptor<StringPDTraits>(name, helpText, category, true, true,
                                                        StringBuffer(builtInDefault), accessor),
          _secret(secret),
          _builtInDefault(builtInDefault)
    {
    }

    bool IsSecret() const override { return _secret; }
    const char16_t* GetBuiltInDefault() const noexcept { return _builtInDefault; }
    // Start-up only, before any object of the class exists.
    void SetDefaultValue(StringBuffer value) { this->_defaultValue = std::move(value); }

private:
    bool _secret;
    const char16_t* _builtInDefault;
};

// Reads the four settings into the rows of the feeds and the actions; an unset one restores the built-in
// default. Called at start-up by RegisterRuntimeTypes, before any drawing is read.
void ApplyCameraCredentialSettings();

} // namespace Drawing::Windows
