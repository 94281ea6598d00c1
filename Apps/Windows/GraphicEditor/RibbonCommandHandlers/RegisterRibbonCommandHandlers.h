#pragma once

// Registers the factory of every ribbon handler class, in the system's order; called once at start-up (and by
// the tests), a second call changes nothing.
void RegisterRibbonCommandHandlers();
void UnregisterRibbonCommandHandlers();
