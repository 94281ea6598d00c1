#pragma once

namespace Drawing::Windows {

// The ONVIF user names and passwords that new camera feeds and camera actions hold and that a file leaving
// the attributes out reads as: kept as settings of their own rather than written into the classes' code, and
// never logged. Feeds and actions have always had different ones, and files rely on each.
inline constexpr char16_t DefaultCameraUsername[] = u"admin";
inline constexpr char16_t DefaultCameraPassword[] = u"qorvu";
inline constexpr char16_t DefaultCameraActionUsername[] = u"qurel";
inline constexpr char16_t DefaultCameraActionPassword[] = u"qurel";

} // namespace Drawing::Windows
