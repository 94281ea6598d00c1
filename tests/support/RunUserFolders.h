#pragma once

namespace TestSupport {

// Points the per-user settings and data folders (XDG_CONFIG_HOME, XDG_DATA_HOME) of a test run at a folder of
// the run's own, removed when the process ends, and points them back there when each test ends. A test that
// points them at its own temporary folder would otherwise leave them naming that folder after removing it, and
// the next write of the user's registry, by a later test of the same process, would make it again.
// Call once, after InitGoogleTest.
void UseRunUserFolders();

} // namespace TestSupport
