#pragma once

// The view states name the buttons from the window layer's list, the one the play window uses.
#include "DrawingD2D/MouseButtons.h"

using Drawing::Windows::LeftButtonHeldFlag;
using Drawing::Windows::LeftMouseButton;
using Drawing::Windows::MiddleButtonHeldFlag;
using Drawing::Windows::RightButtonHeldFlag;
using Drawing::Windows::RightMouseButton;
