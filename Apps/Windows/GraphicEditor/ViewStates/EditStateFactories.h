#pragma once

#include <memory>

#include "ISelection.h"
#include "ViewStates/ViewState.h"

namespace Drawing {
class Element;
class RectangularElement;
}

// Makers of the states that the edit area's pointer input starts but that live with their own editing code.
// Each returns null when its state is not available.
std::unique_ptr<ViewState> MakeEditTextState(const ViewStateContext& context, Drawing::RectangularElement* element);
std::unique_ptr<ViewState> MakeMoveFloatingFramesState(const ViewStateContext& context,
                                                       Drawing::Element* frameOwner, const ElementList& selected);
