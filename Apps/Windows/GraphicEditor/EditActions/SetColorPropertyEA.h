#pragma once

#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "EditActions/SetPropertyEA.h"

// Sets a colour property of several objects to one colour id; the grid's colour rows and the ribbon's colour
// commands record with it. The creator names it ("Change %s color.").
using SetColorPropertyEditAction = UndoRedoSetProperty<Drawing::TypedValuePropertyDescriptor<Drawing::ColorPDTraits>>;
