#pragma once

#include <optional>
#include <set>
#include <vector>

#include "DrawingLib/PointF.h"
#include "DrawingLib/RefCountedPtr.h"
#include "ISelection.h"
#include "EditActions/MoveElementsEA.h"
#include "ViewStates/ViewState.h"

namespace Drawing {
class Element;
class IContainer;
} // namespace Drawing

// Drags the selected elements with the pointer: the pressed element's origin follows the pointer at the offset
// it was grabbed at, snapped to the grid of the container under the pointer, and the others keep their
// distance to it. Entering another container that takes them moves them into it at once. Alt places finely,
// Escape puts everything back; the release records one "Move element(s)".
class MoveSelectedElements : public ViewState {
public:
    // The pressed element must be selected and movable; every selected element shares its container, none is a
    // floating frame and the drawing's root is not selected.
    MoveSelectedElements(const ViewStateContext& context, Drawing::Element* clickedElement);
    ~MoveSelectedElements() override;
    // Lays out the highlight's captions ahead of the first drag (GetCaptionLayout).
    static void LayOutCaptions();

    void Start(uint32_t modifierFlags) override;
    void Complete(bool cancelled) override;
    void MouseDown(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseUp(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseMove(int32_t pixelX, int32_t pixelY, float x, float y, uint32_t keyFlags) override;
    void KeyDown(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    void KeyUp(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    void Draw() override;
    Drawing::IContainer* GetActiveContainer() override;

private:
    void MoveStep();
    void RecordFormerIndices();
    const char16_t* HighlightCaption(Drawing::IContainer* container) const;

    Drawing::RefCountedPtr<ISelection> _selection;
    // From Start to Complete.
    std::optional<PropertyForwardingSuspension> _forwardingSuspension;
    Drawing::Element* _clickedElement;
    Drawing::IContainer* _startContainer;
    std::vector<MoveRecord> _records;
    std::vector<Drawing::Element*> _movedElements;
    // Their types, each once: a container under the pointer is asked about each type rather than each element.
    std::vector<const Drawing::Type*> _movedTypes;
    // The container whose highlight the canvas shows; null before the first step.
    Drawing::IContainer* _shownContainer = nullptr;
    std::set<Drawing::IContainer*> _excludedContainers;
    Drawing::PointF _pressPoint;
    Drawing::PointF _grabOffset;
    Drawing::PointF _pointer;
    bool _finePlacement = false;
    bool _pressed = false;
    bool _indicesRecorded = false;
};
