/*
 * Builds two editing states and hands them back as plain ViewStates, so callers need neither
 * class; a null element yields no text state, while the frame-moving state is built
 * unconditionally.
 */
#include "ViewStates/EditStateFactories.h"

#include "ViewStates/EditTextVS.h"
#include "ViewStates/MoveFloatingFrames.h"

std::unique_ptr<ViewState> MakeEditTextState(const ViewStateContext& context, Drawing::RectangularElement* element)
{
    if (element == nullptr)
        return nullptr;
    return std::make_unique<ViewStateEditText>(context, element);
}

std::unique_ptr<ViewState> MakeMoveFloatingFramesState(const ViewStateContext& context,
                                                       Drawing::Element* frameOwner, const ElementList& selected)
{
    return std::make_unique<MoveFloatingFrames>(context, frameOwner, selected);
}
