/*
 * Shows the floating frames of a selected button on the canvas and turns the places they are left
 * at into offsets of the button's actions. FollowSelection decides which button owns the mode and,
 * when that changes, leaves the old one before entering the new. Entering saves each frame's
 * bounds before moving it; leaving reads the shown bounds into offsets and only then restores the
 * saved ones. In between, the owner's property-changing event ends the mode when its action lists
 * are about to change.
 */
#include "FrameDesignMode.h"

#include <utility>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/FrameRootElement.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptorBase.h"
#include "DrawingLib/UserActions/OpenFrameUserAction.h"
#include "DrawingLib/UserActions/SavedProperty.h"

DRAWING_ASSERT_SOURCE(u"FrameDesignMode");

using Drawing::Button;
using Drawing::FloatingFrame;
using Drawing::OpenFrameUserAction;
using Drawing::PointF;

namespace {

// The centre of the button's bounding box in root coordinates, turned with the button.
PointF OwnerCenter(const Button* button)
{
    const Drawing::Rect box = Drawing::GetBoundsInRoot(button);
    return {box.x + box.width * 0.5f, box.y + box.height * 0.5f};
}

// Through the descriptor, which raises the notifications only when the value differs.
void SetOffset(OpenFrameUserAction* action, const char16_t* name, float value)
{
    using CoordPD = Drawing::TypedValuePropertyDescriptorBase<Drawing::CoordPDTraits>;
    // A name without a descriptor, or with one of another type, gives null here, and the action
    // stays as it is.
    auto* descriptor = dynamic_cast<CoordPD*>(action->GetPropertyDescriptor(name));
    if (descriptor != nullptr && descriptor->GetValue(action) != value)
        descriptor->SetValue(action, value);
}

} // namespace

void FrameDesignMode::ForEachOpenFrameAction(const Button* button,
                                             const std::function<void(OpenFrameUserAction*, FloatingFrame*)>& f)
{
    // A copy: a handler may change the list.
    const auto actions = button->GetClickActions().GetActions();
    for (const auto& action : actions) {
        auto* openFrame = dynamic_cast<OpenFrameUserAction*>(action.Get());
        auto* frame = openFrame != nullptr ? dynamic_cast<FloatingFrame*>(openFrame->GetFrame()) : nullptr;
        if (frame != nullptr)
            f(openFrame, frame);
    }
}

void FrameDesignMode::FollowSelection(const ElementList& selection)
{
    // The button that should own the mode after this call; null means the mode ends.
    Button* candidate = nullptr;
    if (selection.size() == 1) {
        if (auto* button = dynamic_cast<Button*>(selection.front().Get())) {
            bool opensFrames = false;
            ForEachOpenFrameAction(button, [&](OpenFrameUserAction*, FloatingFrame*) { opensFrames = true; });
            if (opensFrames)
                candidate = button;
        }
    }
    // Without this, selecting a shown frame in order to move it would end the mode and put the
    // frame back. Only the first selected element is looked at, so a larger selection that begins
    // with a shown frame keeps the mode too.
    if (!selection.empty() && _designModeFloatingFrameOwner) {
        if (auto* selectedFrame = dynamic_cast<FloatingFrame*>(selection.front().Get())) {
            ForEachOpenFrameAction(_designModeFloatingFrameOwner.Get(), [&](OpenFrameUserAction*, FloatingFrame* frame) {
                if (frame == selectedFrame)
                    candidate = _designModeFloatingFrameOwner.Get();
            });
        }
    }
    // Also covers null against null. Returning here keeps the frames where the user has put them,
    // since entering again would load and place them anew.
    if (candidate == _designModeFloatingFrameOwner.Get())
        return;
    LeaveFrameDesignMode();
    if (candidate != nullptr)
        EnterFrameDesignMode(candidate);
}

void FrameDesignMode::EnterFrameDesignMode(Button* button)
{
    DRAWING_ASSERT(!_designModeFloatingFrameOwner, u"_designModeFloatingFrameOwner == nullptr");
    if (_designModeFloatingFrameOwner || button == nullptr)
        return;
    _designModeFloatingFrameOwner = Drawing::RefCountedPtr<Button>(button, Drawing::addRef);
    ForEachOpenFrameAction(button, [&](OpenFrameUserAction* action, FloatingFrame* frame) {
        // Loaded before the size is read, because the frame is shown at the size of its inner root
        // element; without one it keeps its own width and height.
        frame->LoadFromPath(frame->GetOwnPath());
        frame->OnAddedToPlayWindow(_window);
        float width = frame->GetWidth();
        float height = frame->GetHeight();
        if (const Drawing::FrameRootElement* root = frame->GetInnerRootElement()) {
            width = root->GetWidth();
            height = root->GetHeight();
        }
        // Must come before SetLocation and SetSize, which overwrite these bounds. The counted
        // reference keeps the frame alive even if its action lets go of it while the mode is on.
        _savedPlaces.push_back({Drawing::RefCountedPtr<FloatingFrame>(frame, Drawing::addRef), frame->GetBounds()});
        const PointF place =
            PlaceOf(OwnerCenter(button), {action->GetXOffset(), action->GetYOffset()}, width, height);
        frame->SetLocation(true, place.x, place.y);
        frame->SetSize(true, width, height);
        frame->Invalidate();
    });
    // The event carries a bare pointer to this object, so it must be unsubscribed before the
    // object goes; the destructor sees to that through LeaveFrameDesignMode.
    Drawing::SubscribeEvent<Drawing::PropertyChangingEvent>(button, &OnOwnerPropertyChanging, this);
}

// The order matters: the offsets are worked out from the shown bounds, so the saved bounds may go
// back only afterwards. The local reference keeps the button alive to the end, and a nested call
// finds no owner and returns at once.
void FrameDesignMode::LeaveFrameDesignMode()
{
    if (!_designModeFloatingFrameOwner)
        return;
    // Off before anything is written: the offsets' own notifications must not find the mode on.
    const Drawing::RefCountedPtr<Button> owner = std::move(_designModeFloatingFrameOwner);
    Drawing::UnsubscribeEvent<Drawing::PropertyChangingEvent>(owner.Get(), &OnOwnerPropertyChanging, this);
    ForEachOpenFrameAction(owner.Get(), [&](OpenFrameUserAction* action, FloatingFrame* frame) {
        const PointF center = OwnerCenter(owner.Get());
        const Drawing::Rect bounds = frame->GetBounds();
        // Turning a place back into offsets through floats would change an offset of 10.1 to 10.099998: only a
        // frame moved away from where its offsets put it gives new ones.
        const PointF placed =
            PlaceOf(center, {action->GetXOffset(), action->GetYOffset()}, bounds.width, bounds.height);
        // Example: with the owner's centre at x 200, a frame 100 wide and an XOffset of 10, the
        // placed x is 200 + 10 - 50 = 160. A frame still at 160 writes nothing; one moved to 180
        // gives 180 + 50 - 200 = 30. The axes are handled apart, so a sideways move leaves YOffset
        // alone.
        if (bounds.x != placed.x)
            SetOffset(action, u"XOffset", bounds.x + bounds.width * 0.5f - center.x);
        if (bounds.y != placed.y)
            SetOffset(action, u"YOffset", bounds.y + bounds.height * 0.5f - center.y);
        frame->Invalidate();
        frame->OnRemovingFromPlayWindow(_window);
    });
    // Walks the saved list, not the button's actions, so each frame shown on entering is restored
    // whatever the actions hold by now. The list is emptied first, so code called from the
    // notifications finds no saved places.
    for (const SavedFramePlace& saved : std::exchange(_savedPlaces, {})) {
        saved.frame->SetLocation(true, saved.bounds.x, saved.bounds.y);
        saved.frame->SetSize(true, saved.bounds.width, saved.bounds.height);
    }
}

// Calls must come in pairs with no leaving in between: after a single call the frames stand at
// their saved places, and LeaveFrameDesignMode would turn those into offsets. With the mode off
// the list is empty and nothing happens.
void FrameDesignMode::SwapSavedPlaces()
{
    for (SavedFramePlace& saved : _savedPlaces) {
        const Drawing::Rect shown = saved.frame->GetBounds();
        saved.frame->SetLocation(false, saved.bounds.x, saved.bounds.y);
        saved.frame->SetSize(false, saved.bounds.width, saved.bounds.height);
        saved.bounds = shown;
    }
}

PointF FrameDesignMode::PlaceOf(PointF ownerCenter, PointF offset, float width, float height)
{
    return {ownerCenter.x + offset.x - width * 0.5f, ownerCenter.y + offset.y - height * 0.5f};
}

void FrameDesignMode::OnOwnerPropertyChanging(void* context, Drawing::Object* owner, const Drawing::EventArgs& args)
{
    auto* mode = static_cast<FrameDesignMode*>(context);
    DRAWING_ASSERT(owner == mode->_designModeFloatingFrameOwner.Get(), u"o == area->_designModeFloatingFrameOwner");
    if (args.descriptor == nullptr)
        return;
    // The list of actions is about to change: the frames shown may no longer be the button's.
    const Drawing::StringBuffer& name = args.descriptor->GetName();
    // The event comes before the change, so leaving still walks the old action list and can write
    // the offsets and take the frames off the canvas. It also unsubscribes this handler while the
    // handler is running.
    if (name == u"ClickActions" || name == u"MouseButtonDownActions")
        mode->LeaveFrameDesignMode();
}
