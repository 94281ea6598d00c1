#pragma once

#include "PG/PGDialogs.h"

// The dialogs the editor's property grids open: those of the project windows and those embedded in the
// editor's own dialogs.
PG::DialogFactories MakeEditorDialogFactories();
