#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <Qt>

#include "DrawingLib/Event.h"
#include "DrawingLib/Font.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/WindowCoordinates.h"

namespace Drawing {
class IContainer;
}
namespace Drawing::Windows {
class D2DTextLayout;
class IHintManager;
}
class IActionList;
class IEditArea;
class IEditorApplication;
class ViewState;

// What every view state is built from: the application, the edit area that runs it and the project's undo
// history. The edit area makes one on demand; it holds no references.
struct ViewStateContext {
    IEditorApplication* application;
    IEditArea* editArea;
    IActionList* actionList;
};

// Raised on the state (the state object is the sender) when it completes; the argument is true when it was
// cancelled.
struct ViewStateCompletedEvent {
    using Sender = ViewState;
    using Argument = bool;
};

// One interaction mode of the edit area that spans several input events (a rubber band, a move, a line
// drawn point by point). The edit area installs it as its one current state, hands it every pointer, key and
// paint event, and destroys it once it is no longer Pending. A state ends itself with Complete; it must never
// be destroyed while Pending. Pointer coordinates come as client pixels and window DIPs; modifier flags are
// Shift 4, Ctrl 8, Alt 32 (MouseMove gets the mouse message's key flags instead). GUI thread only.
class ViewState {
public:
    enum class Completion : int32_t { Pending = 0, CompletedOk = 1, Canceled = 2 };

    explicit ViewState(const ViewStateContext& context);
    virtual ~ViewState();
    ViewState(const ViewState&) = delete;
    ViewState& operator=(const ViewState&) = delete;

    // Called once right after the edit area installs the state, with the modifiers held then; the state may
    // complete inside it.
    virtual void Start(uint32_t modifierFlags);
    virtual void Complete(bool cancelled);
    // Something outside the state ends it (a command, a save, the start of play, the window's close): a
    // gesture is cancelled; a state that holds typing keeps it as one step, as only Escape throws typing away.
    virtual void CutShort();
    // Whether the state stays while another window has the keyboard and the pointer. A gesture does not: the
    // release or Escape that would end it goes to that window. Typing waits for the user's return.
    virtual bool OutlivesDeactivation() const;
    virtual Qt::CursorShape GetCursor(int32_t pixelX, int32_t pixelY, float x, float y);
    virtual void MouseDown(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers);
    virtual void MouseUp(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers);
    virtual void DblClick(uint32_t modifiers, int32_t pixelX, int32_t pixelY);
    virtual void MouseMove(int32_t pixelX, int32_t pixelY, float x, float y, uint32_t keyFlags);
    // Escape cancels the state.
    virtual void KeyDown(uint32_t virtualKey, uint32_t modifiers, bool& handled);
    virtual void KeyUp(uint32_t virtualKey, uint32_t modifiers, bool& handled);
    virtual void Char(char16_t character, uint32_t modifiers, bool& handled);
    // After the drawing is painted, in drawing coordinates, while the project does not play.
    virtual void Draw();
    // The container the state works in, whose grid the edit area shows; null for none.
    virtual Drawing::IContainer* GetActiveContainer();

    Completion GetCompletion() const noexcept { return _completion; }
    bool IsPending() const noexcept { return _completion == Completion::Pending; }
    const void* GetEventSource() const noexcept { return this; }

    // The deepest container under the point (in the container's child coordinates) that the filter accepts,
    // topmost children first; the point in that container's child coordinates goes to pointOut.
    using ContainerFilter = std::function<bool(Drawing::IContainer*)>;
    // The caption's layout in the captions' font, made once for the process and shared. A canvas lays out the
    // captions of a drag when it is made, so that the drag's first step does not wait for their font.
    static Drawing::RefCountedPtr<Drawing::Windows::D2DTextLayout> GetCaptionLayout(const char16_t* caption);

    static Drawing::IContainer* FindContainerAt(Drawing::IContainer* container, const ContainerFilter& filter,
                                                Drawing::PointF point, Drawing::PointF* pointOut);

protected:
    // What DrawContainerHighlight draws, in window DIPs.
    struct ContainerHighlight {
        std::array<Drawing::PointF, 4> outline;
        // Null without a caption.
        Drawing::RefCountedPtr<Drawing::Windows::D2DTextLayout> layout;
        Drawing::PointF textOrigin;
        Drawing::Rect captionBox;
    };
    ContainerHighlight GetContainerHighlight(Drawing::IContainer* container, const char16_t* caption) const;

    // The container's outline in window DIPs: the window inset by 2 for the drawing's root container.
    std::array<Drawing::PointF, 4> GetContainerOutline(Drawing::IContainer* container) const;
    // The outline in dark blue with the caption in a white box: inside the top-left corner for a root,
    // above an upright container, centred on a turned one.
    void DrawContainerHighlight(Drawing::IContainer* container, const char16_t* caption);
    // What the highlight covers in window DIPs: a box around each side of the outline and the caption's box.
    std::vector<Drawing::RectF> GetContainerHighlightAreas(Drawing::IContainer* container,
                                                           const char16_t* caption) const;
    // A dark red cross 34 DIPs wide at a drawing point.
    void DrawCrosshair(Drawing::PointF drawingPoint);

    Completion _completion = Completion::Pending;
    IEditorApplication* _app;
    IEditArea* _area;
    Drawing::RefCountedPtr<Drawing::Windows::IHintManager> _hintManager;
    Drawing::RefCountedPtr<IActionList> _actionList;
};

// The base of the states whose pointer snaps to the grid of the container it refers to; Alt places finely.
class StateSnapMouseToGrid : public ViewState {
public:
    using ViewState::ViewState;

    void Start(uint32_t modifierFlags) override;
    void MouseDown(uint32_t button, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t modifiers) override;
    void MouseMove(int32_t pixelX, int32_t pixelY, float x, float y, uint32_t keyFlags) override;
    void KeyDown(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    void KeyUp(uint32_t virtualKey, uint32_t modifiers, bool& handled) override;
    void Draw() override;
    Drawing::IContainer* GetActiveContainer() override = 0;

    // The nearest multiple of the spacing, halves up; unchanged for a spacing of 0 or less.
    static float SnapToGrid(float value, float spacing);

protected:
    // The snapped point or its container changed; the point is in the container's child coordinates.
    virtual void OnSnappedPointChanged(Drawing::IContainer* container, float x, float y) = 0;
    void UpdateSnappedPoint();

    bool _finePlacement = false;
    Drawing::PointF _mousePoint;
    Drawing::IContainer* _snappedContainer = nullptr;
    Drawing::PointF _snappedPoint;
};
