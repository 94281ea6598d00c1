#pragma once

#include "DrawingLib/Event.h"

namespace Drawing {

class UserAction;

// Raised by a timed action (source and sender: the action) when it finishes; a playing button repaints.
struct UserActionCompletedEvent {
    using Sender = UserAction;
    using Argument = NoEventArgument;
};

} // namespace Drawing
