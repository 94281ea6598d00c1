#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QString>

// The per-user settings of the camera layer, under HKCU "Software\Dorvik\Cameras":
//   RequestTimeout=dword:...            the time-out of one camera request in milliseconds (default 3000,
//                                       taken between 100 and 60000)
//   DefaultUsername, DefaultPassword    what new camera feeds hold and files leaving them out read as
//   DefaultActionUsername, DefaultActionPassword   the same for the camera buttons
// and per camera, under "Software\Dorvik\Cameras\<camera address>", StreamUri<profile>=string:rtsp://...,
// which wins over the address the camera would give.
namespace DORONVIFLibrary {

inline constexpr char CamerasSettingsKey[] = "Software\\Dorvik\\Cameras";
inline constexpr int DefaultRequestTimeoutMs = 3000;
inline constexpr int MinRequestTimeoutMs = 100;
inline constexpr int MaxRequestTimeoutMs = 60000;

std::string StreamUriValueName(uint32_t profile);

// The request time-out in force, read afresh.
int ReadRequestTimeoutMs();
// A string value of the cameras' key; nullopt when missing or not a string.
std::optional<QString> ReadCamerasText(const QString& name);
// The stream address the settings give for the camera and profile: plain ASCII, or nullopt.
std::optional<std::string> ReadConfiguredStreamUri(const std::string& address, uint32_t profile);

} // namespace DORONVIFLibrary
