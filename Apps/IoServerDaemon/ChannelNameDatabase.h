#pragma once

#include <string>

#include "DrawingD2D/IoServer/IoServerScenario.h"

namespace IoServerDaemon {

// Writes the tag names of the scenario's channels as the alarm system's name table,
// ChannelName(ChannelName, ChannelNr), into a new SQLite file (an existing one is replaced), so that the
// channel-name lookup finds the daemon's channels through ODBC. False with the reason when it cannot.
bool WriteChannelNameDatabase(const Drawing::Windows::IoServerScenario& scenario, const std::string& path,
                              std::string& error);

} // namespace IoServerDaemon
