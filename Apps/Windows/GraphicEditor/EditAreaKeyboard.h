#pragma once

#include <cstdint>

#include "Dialogs/DialogService.h"
#include "DrawingLib/StringBuffer.h"

class IActionList;
class ISelection;

// Moves the selected elements by an arrow key (virtual keys 37 to 40): the first one onto the next grid line
// of its container in that direction, or by a whole step when it lies on one (1 with Alt or without a grid),
// the others by the same offset. Repeated presses on one axis with the same selection grow the last arrow-key
// action instead of adding one, unless the last save includes that action or undone steps lie ahead. An
// element that cannot move is named in a "Not Movable" message titled with the title, and nothing moves.
void MoveSelectedElementsByArrowKey(ISelection& selection, Platform::WindowHandle owner,
                                    const Drawing::StringBuffer& title, IActionList& actionList, uint32_t virtualKey,
                                    uint32_t modifiers);
