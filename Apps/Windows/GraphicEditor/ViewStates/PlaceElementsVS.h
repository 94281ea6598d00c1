#pragma once

#include <functional>
#include <unordered_set>
#include <vector>

#include "ClipboardHelpers.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"
#include "ViewStates/ViewState.h"

namespace Drawing {
class Element;
class IContainer;
} // namespace Drawing

// Elements not yet in the drawing follow the pointer, snapped to the grid of the container under it, until a
// click places them there as one action under the caller's name and selects them. They keep their layout:
// the first element's origin lands on the snapped point. A container never receives itself or anything
// inside the elements. Escape takes them out of the drawing again and records nothing.
class StatePlacingElements : public StateSnapMouseToGrid {
public:
    using PlacedCallback = std::function<void()>;

    // None of the elements may be in a container yet.
    StatePlacingElements(const ViewStateContext& context, const char16_t* actionName,
                         std::vector<Drawing::RefCountedPtr<Drawing::Element>> elements, PlacedCallback onPlaced);
    ~StatePlacingElements() override;

    void Start(uint32_t modifierFlags) override;
    void Complete(bool cancelled) override;
    Qt::CursorShape GetCursor(int32_t pixelX, int32_t pixelY, float x, float y) override;
    void MouseDown(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseUp(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void Draw() override;
    Drawing::IContainer* GetActiveContainer() override;

protected:
    void OnSnappedPointChanged(Drawing::IContainer* container, float x, float y) override;

private:
    Drawing::StringBuffer _actionName;
    std::vector<Drawing::RefCountedPtr<Drawing::Element>> _elements;
    std::unordered_set<Drawing::IContainer*> _excludedContainers;
    std::vector<Drawing::PointF> _offsets;
    bool _pressed = false;
    PlacedCallback _onPlaced;
};

// Paste: the elements on the clipboard, merged into the project's colours, start to follow the pointer as
// "Paste elements" with an empty selection. False when the clipboard held no elements.
bool PasteElementsToPlace(IEditArea& area, const ViewStateContext& context, const ShowRebaseDialog& showRebaseDialog);
