#pragma once

namespace Drawing::Windows {

// The ONVIF user name and password a new camera feed holds and that a file leaving the attributes out reads
// as: kept as settings of their own rather than written into the element's code, and never logged.
inline constexpr char16_t DefaultCameraUsername[] = u"admin";
inline constexpr char16_t DefaultCameraPassword[] = u"qorvu";

} // namespace Drawing::Windows
