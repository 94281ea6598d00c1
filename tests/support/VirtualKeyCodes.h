#pragma once

#include "DrawingD2D/VirtualKeyCodes.h"

// The Windows virtual-key codes the tests press: the list the code under test tests for.
namespace TestSupport::VirtualKeyCodes {
using namespace Drawing::Windows::VirtualKeyCodes;
} // namespace TestSupport::VirtualKeyCodes
