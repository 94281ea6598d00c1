/*
 * Drags floating frames and stores the result as offsets on the actions that open them, not as a
 * location. While dragging, only the frames' locations change, from the grab points taken at the
 * press. MouseUp turns each final place into an offset between the frame's centre and the owner's,
 * and one history step writes the offsets for all frames together. A cancelled drag puts the
 * frames back to their locations at the press and leaves the offsets untouched.
 */
#include "ViewStates/MoveFloatingFrames.h"

#include <cmath>

#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptorBase.h"
#include "DrawingLib/UserActions/OpenFrameUserAction.h"
#include "FrameDesignMode.h"
#include "IEditArea.h"
#include "UndoRedo.h"

using namespace Drawing;

DRAWING_ASSERT_SOURCE(u"ViewStates\\MoveFloatingFrames");

namespace {

// The centre of the owner's bounding box in root coordinates, where its frames are centred from.
PointF OwnerCenter(const Element* owner)
{
    // An owner that is not rectangular has no box to take a centre from, so the offsets are then
    // counted from a default point.
    const auto* rectangular = dynamic_cast<const RectangularElement*>(owner);
    if (rectangular == nullptr)
        return {};
    const Rect box = GetBoundsInRoot(rectangular);
    return {box.x + box.width * 0.5f, box.y + box.height * 0.5f};
}

// Through the descriptor, so that the grid and the file see the change as any other.
void SetOffsets(OpenFrameUserAction* action, PointF offset)
{
    using CoordPD = TypedValuePropertyDescriptorBase<CoordPDTraits>;
    // Each coordinate is written only if it differs, so a purely horizontal move leaves YOffset
    // alone.
    for (const auto& [name, value] : {std::pair{u"XOffset", offset.x}, std::pair{u"YOffset", offset.y}}) {
        auto* descriptor = dynamic_cast<CoordPD*>(action->GetPropertyDescriptor(name));
        if (descriptor != nullptr && descriptor->GetValue(action) != value)
            descriptor->SetValue(action, value);
    }
}

// Holds references, because the history keeps these records after the state that made them has
// ended.
struct FrameOffsetRecord {
    RefCountedPtr<OpenFrameUserAction> action;
    RefCountedPtr<FloatingFrame> frame;
    PointF before;
    PointF after;
};

} // namespace

MoveFloatingFrames::MoveFloatingFrames(const ViewStateContext& context, Element* frameOwner,
                                       const ElementList& selected)
    : ViewState(context), _frameOwner(frameOwner, addRef)
{
    // Only the floating frames move: other elements of a mixed selection have no offsets to take.
    for (const RefCountedPtr<Element>& element : selected)
        if (auto* frame = dynamic_cast<FloatingFrame*>(element.Get()))
            _frames.push_back({RefCountedPtr<FloatingFrame>(frame, addRef), 0, 0, frame->GetLocation()});
}

MoveFloatingFrames::~MoveFloatingFrames() = default;

void MoveFloatingFrames::Complete(bool cancelled)
{
    // Before a press no frame has been moved, so there is nothing to put back.
    if (cancelled && _pressed) {
        for (const DraggedFrame& dragged : _frames)
            dragged.frame->SetLocation(dragged.pressLocation.x, dragged.pressLocation.y);
        _area->GetZoomableWindow()->InvalidateDrawingRect(nullptr);
    }
    ViewState::Complete(cancelled);
}

void MoveFloatingFrames::MouseDown(uint32_t, int32_t pixelX, int32_t pixelY, float x, float y, uint32_t)
{
    _pressed = true;
    _pressPixel = {pixelX, pixelY};
    _pressDip = {x, y};
    _pressPoint = _area->GetZoomableWindow()->ScreenToDrawing(x, y);
    for (DraggedFrame& dragged : _frames) {
        const Rect bounds = dragged.frame->GetBounds();
        // A frame at (300, 200) pressed at (320, 210) has the grab point (20, 10). With the
        // pointer at (355.4, 240.2), MouseMove rounds 335.4 and 230.2 and puts the frame at (335,
        // 230).
        dragged.grabX = _pressPoint.x - bounds.x;
        dragged.grabY = _pressPoint.y - bounds.y;
        // Replaces the location read in the constructor, so a cancel returns to the place at the
        // press.
        dragged.pressLocation = dragged.frame->GetLocation();
    }
}

void MoveFloatingFrames::MouseMove(int32_t, int32_t, float x, float y, uint32_t)
{
    if (!_pressed)
        return;
    _pointer = {x, y};
    const PointF p = _area->GetZoomableWindow()->ScreenToDrawing(x, y);
    for (const DraggedFrame& dragged : _frames)
        dragged.frame->SetLocation(std::round(p.x - dragged.grabX), std::round(p.y - dragged.grabY));
    _area->GetZoomableWindow()->InvalidateDrawingRect(nullptr);
}

void MoveFloatingFrames::MouseUp(uint32_t, int32_t, int32_t, float, float, uint32_t)
{
    const auto* owner = dynamic_cast<const Button*>(_frameOwner.Get());
    const PointF center = OwnerCenter(_frameOwner.Get());
    std::vector<FrameOffsetRecord> records;
    for (const DraggedFrame& dragged : _frames) {
        OpenFrameUserAction* ofca = nullptr;
        if (owner != nullptr)
            FrameDesignMode::ForEachOpenFrameAction(owner, [&](OpenFrameUserAction* action, FloatingFrame* frame) {
                // The first action found that opens the frame is the one that takes the new
                // offset.
                if (ofca == nullptr && frame == dragged.frame.Get())
                    ofca = action;
            });
        DRAWING_ASSERT(ofca != nullptr, u"ofca != nullptr");
        // A frame that none of the owner's actions opens has nowhere to store an offset and gets
        // no record.
        if (ofca == nullptr)
            continue;
        const Rect bounds = dragged.frame->GetBounds();
        // A frame at (300, 200) sized 100 by 60 has its centre at (350, 230); with the owner's
        // centre at (200, 150) the offset is (150, 80).
        const PointF after{bounds.x + bounds.width * 0.5f - center.x, bounds.y + bounds.height * 0.5f - center.y};
        // The old offset comes from the action itself and not from the drag, so undo restores
        // exactly what was stored.
        records.push_back({RefCountedPtr<OpenFrameUserAction>(ofca, addRef), dragged.frame, {ofca->GetXOffset(), ofca->GetYOffset()}, after});
    }
    // The lambda captures this reference and a copy of the records rather than the state, which
    // may be gone when the step is undone.
    const RefCountedPtr<Element> frameOwner = _frameOwner;
    _actionList->DoAndRecord(MakeUndoRedoAction(u"Move floating frame", [records, frameOwner](UndoOrRedo direction) {
        // Worked out anew at each run, so the frame is placed by where its owner is at that
        // moment.
        const PointF ownerCenter = OwnerCenter(frameOwner.Get());
        for (const FrameOffsetRecord& record : records) {
            const PointF offset = direction == UndoOrRedo::Redo ? record.after : record.before;
            SetOffsets(record.action.Get(), offset);
            // A frame shown in design mode follows its offsets, so that leaving the mode writes back these
            // offsets and not the place the frame was dragged to.
            std::vector<IPlayWindow*> windows;
            record.frame->GetPlayWindows(windows);
            // A frame without play windows is not on show; its stored offsets are all there is to
            // change.
            if (windows.empty())
                continue;
            const Rect bounds = record.frame->GetBounds();
            const PointF place = FrameDesignMode::PlaceOf(ownerCenter, offset, bounds.width, bounds.height);
            if (bounds.x != place.x || bounds.y != place.y)
                record.frame->SetLocation(place.x, place.y);
        }
    }));
    Complete(false);
    _area->GetZoomableWindow()->InvalidateDrawingRect(nullptr);
}
