#pragma once

#include "DrawingLib/Bindings/Binding.h"

namespace Drawing {

// Marks every binding that is not a binding to a property a frame exports.
class NonFrameBinding : public Binding {
public:
    NonFrameBinding() = default;
    NonFrameBinding(const NonFrameBinding&) = default;
};

} // namespace Drawing
