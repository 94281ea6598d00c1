#pragma once

#include <functional>
#include <vector>

#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/RefCountedPtr.h"
#include "Selection.h"

namespace Drawing {
class IPlayWindow;
class OpenFrameUserAction;
} // namespace Drawing

// While a button that opens floating frames is the only selected element, its frames are shown on the canvas
// where they will open (centred on the button, shifted by each action's offsets), so that the user can place
// them. Showing them changes no saved value: leaving puts each frame's own place and size back, and writes an
// offset only for a frame that stands elsewhere than its offsets put it (a recorded drag has already written
// its offsets). The edit area keeps one, hands it every selection change while the drawing does not play, and
// ends it before a drag of ordinary elements, when play starts and when it is destroyed. GUI thread only.
class FrameDesignMode {
public:
    // The window the frames are shown in (the edit area); it must outlive the mode.
    explicit FrameDesignMode(Drawing::IPlayWindow* window) : _window(window) {}
    ~FrameDesignMode() { LeaveFrameDesignMode(); }
    FrameDesignMode(const FrameDesignMode&) = delete;
    FrameDesignMode& operator=(const FrameDesignMode&) = delete;

    // The button whose frames are shown, or null while the mode is off.
    Drawing::Button* GetOwner() const noexcept { return _designModeFloatingFrameOwner.Get(); }

    // Enters for a single selected button with open-frame actions, stays on while one of its shown frames is
    // selected, and leaves for anything else.
    void FollowSelection(const ElementList& selection);
    // Swaps each shown frame's place and size with its saved ones, without notifications: twice gives back the
    // display. Around the writing of the drawing, so that the file gets the saved values.
    void SwapSavedPlaces();
    // The mode must be off.
    void EnterFrameDesignMode(Drawing::Button* button);
    // Nothing when the mode is off.
    void LeaveFrameDesignMode();

    // Each open-frame action of the button's click actions that has a floating frame, first to last.
    static void ForEachOpenFrameAction(
        const Drawing::Button* button,
        const std::function<void(Drawing::OpenFrameUserAction* action, Drawing::FloatingFrame* frame)>& f);
    // Where a frame of the given size opens: centred on the owner's centre shifted by the offset. One
    // computation for showing and for following a recorded drag, so that an unmoved frame stands exactly there.
    static Drawing::PointF PlaceOf(Drawing::PointF ownerCenter, Drawing::PointF offset, float width, float height);

private:
    static void OnOwnerPropertyChanging(void* context, Drawing::Object* owner, const Drawing::EventArgs& args);

    // A shown frame's saved place and size, given back when the mode ends.
    struct SavedFramePlace {
        Drawing::RefCountedPtr<Drawing::FloatingFrame> frame;
        Drawing::Rect bounds;
    };

    Drawing::IPlayWindow* _window;
    Drawing::RefCountedPtr<Drawing::Button> _designModeFloatingFrameOwner;
    std::vector<SavedFramePlace> _savedPlaces;
};
