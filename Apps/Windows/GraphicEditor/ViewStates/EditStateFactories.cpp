#include "ViewStates/EditStateFactories.h"

std::unique_ptr<ViewState> MakeEditTextState(const ViewStateContext&, Drawing::RectangularElement*)
{
    return nullptr;
}

std::unique_ptr<ViewState> MakeMoveFloatingFramesState(const ViewStateContext&, Drawing::Element*,
                                                       const ElementList&)
{
    return nullptr;
}
