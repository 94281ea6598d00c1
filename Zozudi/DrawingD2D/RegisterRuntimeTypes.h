#pragma once

namespace Drawing::Windows {

// Registers the play runtime's classes in the system's order; called once at start-up after
// Drawing::RegisterLibraryTypes(), and by test main.
void RegisterRuntimeTypes();

} // namespace Drawing::Windows
