#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "DrawingLib/PointF.h"
#include "ViewStates/GrabHandleRef.h"
#include "ViewStates/ViewState.h"

namespace Drawing {
class Element;
}

// The edit area's default view state, the one it falls back to while no other state is installed: a press
// selects, a press on grab handles or on the text of the only selected text element installs their state, and a
// press dragged past the drag threshold installs the rubber band or a move of the selection. It is never
// installed itself, so the edit area's view state stays null meanwhile; it lives as long as the edit area and
// cancels itself when it goes. It hands a state it installs the press (and the move) that started it; the
// completion check of that state waits for the next event, as it does for any state.
class SelectAndDrag : public ViewState {
public:
    explicit SelectAndDrag(const ViewStateContext& context);
    ~SelectAndDrag() override;

    void MouseDown(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseUp(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseMove(int32_t pixelX, int32_t pixelY, float x, float y, uint32_t keyFlags) override;
    Qt::CursorShape GetCursor(int32_t pixelX, int32_t pixelY, float x, float y) override;
    // The edit area's own key commands run while no state is installed; Escape does not end this state.
    void KeyDown(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    // The selection's: a single selected container itself, else the container of the first selected element.
    Drawing::IContainer* GetActiveContainer() override;

    // Whether a press waits for its release or a drag.
    bool IsPressPending() const noexcept { return _beginningDrag; }
    // Forgets the pending press: a state was installed, the selection changed, or a box took the release.
    void ForgetPress();

private:
    // The states a press on grab handles or on an element's text starts, and a drag of a press.
    std::unique_ptr<ViewState> MakeGrabHandleState(std::vector<GrabHandleRef> handles);
    bool StartTextEditing(Drawing::Element* element);
    // Null when the press can start nothing.
    std::unique_ptr<ViewState> MakeDragState(Drawing::Element* pressed, uint32_t hitKind);
    // Exactly one element with editable text is selected and the point lies on that text.
    Drawing::Element* FindSelectedTextAt(Drawing::PointF dip);
    void SelectPressed(Drawing::Element* element, uint32_t modifiers);

    // The pending press: from a press that reached the element hit test until its release, the start of a
    // drag or a selection change.
    bool _beginningDrag = false;
    uint32_t _pressButton = 0;
    int32_t _pressPixelX = 0;
    int32_t _pressPixelY = 0;
    Drawing::PointF _pressPoint;
    uint32_t _pressModifiers = 0;
    Drawing::Element* _pressedElement = nullptr;
    uint32_t _pressedHitKind = 0;
};
