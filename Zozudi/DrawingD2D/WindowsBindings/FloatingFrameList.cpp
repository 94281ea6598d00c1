/*
 * Keeps the frames that float over a play window in one list, bottom first and topmost last. Show
 * adds a record, places the frame by its opener and may start an opening animation and a close
 * timer; Close, the timer and the destructor end in Remove, which undoes this. Presses, wheel and
 * gestures go through the list from its end, painting from its beginning. Records are the context
 * of timers and event subscriptions, so they live on the heap and keep their address while the
 * list is reordered. Showing, removing and input assert that the project is playing.
 */
#include "DrawingD2D/WindowsBindings/FloatingFrameList.h"

#include <algorithm>

#include "DrawingD2D/IEditorKEPClientProject.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/Animation.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/FrameRootElement.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/IScheduler.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsBindings\\FloatingFrameList");

namespace {

constexpr ColorId floatingFrameBorderColor = 33;
constexpr ColorId floatingFrameBackgroundColor = 34;
constexpr uint32_t panGestureId = 4;
constexpr float borderWidth = 1.0f;

// Shifts a span that fits just far enough to lie in the visible one. With 0..100 visible and a
// size of 30, position 85 becomes 70 and -5 becomes 0.
void ClampInto(float& position, float size, float visibleStart, float visibleSize)
{
    if (position < visibleStart)
        position = visibleStart;
    else if (position + size > visibleStart + visibleSize)
        position = visibleStart + visibleSize - size;
}

// Whether the element belongs to the frame's drawing, directly or through frames inside it.
bool LiesInDrawingOf(const Element* element, const FloatingFrame* frame)
{
    IProjectOrFrame* projectOrFrame = element != nullptr ? element->TryGetProjectOrFrame() : nullptr;
    // The bound ends the climb even if the owners should form a loop; past 64 levels the answer is
    // false.
    for (int depth = 0; projectOrFrame != nullptr && depth < 64; ++depth) {
        const Element* owner = projectOrFrame->AsElement();
        if (owner == nullptr)
            return false;
        if (owner == frame)
            return true;
        projectOrFrame = owner->TryGetProjectOrFrame();
    }
    return false;
}

} // namespace

// One shown frame with all that ends when it is taken out. It must not be copied or moved while a
// subscription or timer holds its address.
struct FloatingFrameList::FloatingFrameInfo {
    // The way back to the list for the static callbacks, which are handed only the record.
    FloatingFrameList* _list;
    RefCountedPtr<FloatingFrame> frame;
    // Null when the frame was shown without an opener, and again once the opener has left the
    // window.
    RefCountedPtr<RectangularElement> opener;
    std::unique_ptr<Animation> animation;
    // Zero means that the frame does not close by itself.
    uint32_t closeAfterMs = 0;
    std::unique_ptr<ITimerHandle> closeTimer;
    // Offset of the frame's centre from the opener's centre; both zero asks for the place directly
    // above the opener.
    float dx = 0;
    float dy = 0;
    // The loaded root whose size changes re-place the frame while it opens; held so that the subscription
    // is dropped from the same object.
    RefCountedPtr<FrameRootElement> root;

    // Names the same object, handler and context as Show did, since an event arriving later would
    // otherwise reach a destroyed record.
    ~FloatingFrameInfo()
    {
        if (opener)
            UnsubscribeEvent<Element::RemovingFromPlayWindowEvent>(static_cast<Element*>(opener.Get()),
                                                                    &OnOpenerRemoving, this);
        if (root)
            UnsubscribeEvent<PropertyChangedEvent>(static_cast<Object*>(root.Get()), &OnRootPropertyChanged, this);
    }
};

// The pointers are held without a reference. Window and project must outlive the list, because the
// destructor still calls them when frames are left.
FloatingFrameList::FloatingFrameList(IDrawingApplication* application, IPlayWindow* playWindow,
                                     IEditorKEPClientProject* project)
    : _application(application),
      _playWindow(playWindow),
      _project(project)
{
}

FloatingFrameList::~FloatingFrameList()
{
    // Goes through Remove rather than clearing the list, so that each frame is told that it leaves
    // the window and that play stops. Remove asserts that the project is playing, so a list that
    // still has frames must go before play ends.
    while (!_floatingFrames.empty())
        Remove(_floatingFrames.back()->frame.Get());
}

void FloatingFrameList::AssertPlaying() const
{
    DRAWING_ASSERT(_project->IsPlaying(), u"_project->IsPlaying()");
}

// Gives end() for a frame that is not shown. Adding, removing or raising a frame makes the
// iterator invalid, so callers search again after running a handler.
std::vector<std::unique_ptr<FloatingFrameList::FloatingFrameInfo>>::iterator FloatingFrameList::Find(
    FloatingFrame* frame)
{
    return std::find_if(_floatingFrames.begin(), _floatingFrames.end(),
                        [frame](const auto& info) { return info->frame.Get() == frame; });
}

bool FloatingFrameList::IsFloatingFrameShown(FloatingFrame* frame) const
{
    AssertPlaying();
    return std::any_of(_floatingFrames.begin(), _floatingFrames.end(),
                       [frame](const auto& info) { return info->frame.Get() == frame; });
}

// Bottom first. The pointers carry no reference and hold good only while something else keeps the
// frames alive.
std::vector<FloatingFrame*> FloatingFrameList::GetFloatingFrames() const
{
    AssertPlaying();
    std::vector<FloatingFrame*> frames;
    for (const auto& info : _floatingFrames)
        frames.push_back(info->frame.Get());
    return frames;
}

// Showing and placing -------------------------------------------------------------------------------------

void FloatingFrameList::Show(FloatingFrame* frame, RectangularElement* opener, uint32_t animationMs,
                             uint32_t closeSeconds, float dx, float dy)
{
    AssertPlaying();
    // Find goes by the frame, so of two records for one frame it would reach only the first.
    DRAWING_ASSERT(!IsFloatingFrameShown(frame), u"!IsFloatingFrameShown(ff)");
    auto owned = std::make_unique<FloatingFrameInfo>();
    FloatingFrameInfo& info = *owned;
    info._list = this;
    info.frame = RefCountedPtr<FloatingFrame>(frame, addRef);
    info.opener = RefCountedPtr<RectangularElement>(opener, addRef);
    info.dx = dx;
    info.dy = dy;
    if (opener != nullptr)
        SubscribeEvent<Element::RemovingFromPlayWindowEvent>(static_cast<Element*>(opener), &OnOpenerRemoving, &info);
    // Without a loaded root there is no size to follow, and the frame is placed below without an
    // animation.
    if (FrameRootElement* root = frame->GetInnerRootElement()) {
        info.root = RefCountedPtr<FrameRootElement>(root, addRef);
        SubscribeEvent<PropertyChangedEvent>(static_cast<Object*>(root), &OnRootPropertyChanged, &info);
    }
    // Moves the pointer, not the record, so info and the contexts given out above stay valid. The
    // frame already counts as shown when it hears of play next.
    _floatingFrames.push_back(std::move(owned));

    frame->OnPlayStarted();
    frame->OnAddedToPlayWindow(_playWindow);

    Rect a;
    const Rect p = ComputePlacement(info, a);
    // The opening runs from the opener's rectangle to the final place. The frame is put on the
    // starting rectangle first, so a paint before the first tick finds it there.
    if (frame->GetInnerRootElement() != nullptr && animationMs != 0) {
        frame->SetLocation(true, a.x, a.y);
        frame->SetSize(true, a.width, a.height);
        info.animation = Animation::CreateBoundsAnimation(frame, a, p, animationMs);
        info.animation->Start(_application->GetAnimationTime());
    } else {
        frame->SetLocation(true, p.x, p.y);
        frame->SetSize(true, p.width, p.height);
    }
    if (closeSeconds != 0) {
        // Kept in milliseconds so that RestartCloseTimer can schedule the same span again; 5
        // seconds are stored as 5000.
        info.closeAfterMs = closeSeconds * 1000;
        _application->GetScheduler()->ScheduleTimer1(info.closeTimer, &OnCloseTimer, &info, info.closeAfterMs, false);
    }
    frame->Invalidate();
}

// A: the opener's rectangle in the window's drawing; without an opener the frame stands where it is.
Rect FloatingFrameList::ComputePlacement(const FloatingFrameInfo& info, Rect& openerBounds)
{
    FloatingFrame* frame = info.frame.Get();
    openerBounds = info.opener ? GetBoundsInRoot(info.opener.Get()) : frame->GetBounds();
    float width = frame->GetWidth(), height = frame->GetHeight();
    // The size to reach comes from the root, because a frame that is opening has a passing size,
    // at first that of the opener.
    if (const FrameRootElement* root = frame->GetInnerRootElement()) {
        width = root->GetWidth();
        height = root->GetHeight();
    }
    return Place(width, height, openerBounds, info.dx, info.dy, _playWindow->GetVisibleDrawingRect());
}

// Centres the frame on the opener's centre plus the offset, then lets its position relative to the
// opener decide which axis is clamped and which flips to the opposite side. Flipping keeps the
// opener visible where clamping would slide the frame over it. Opener at (100, 100) sized 40 by
// 20, frame 60 by 30, offset (0, -40): the frame lands at (90, 55). If the visible area starts at
// y 60, y becomes 120, just below the opener.
Rect FloatingFrameList::Place(float width, float height, const Rect& a, float dx, float dy, const Rect& v)
{
    // This case clamps and does not flip: an opener at y 10 with a frame 30 high gives -20, which
    // becomes 0 when the visible area starts there, and the frame then overlaps the opener.
    if (dx == 0 && dy == 0) {
        // Directly above the opener, centred on it.
        float x = a.x + a.width / 2 - width / 2, y = a.y - height;
        ClampInto(x, width, v.x, v.width);
        ClampInto(y, height, v.y, v.height);
        return {x, y, width, height};
    }
    float x = a.x + a.width / 2 + dx - width / 2;
    float y = a.y + a.height / 2 + dy - height / 2;
    const Rect frame{x, y, width, height};
    const bool coversOpener = frame.Contains(a.x, a.y) && frame.Contains(a.x + a.width, a.y) &&
                              frame.Contains(a.x, a.y + a.height) && frame.Contains(a.x + a.width, a.y + a.height);
    // A frame over the whole opener has no side to flip to, so both axes are only clamped.
    if (coversOpener) {
        ClampInto(x, width, v.x, v.width);
        ClampInto(y, height, v.y, v.height);
    } else if (a.y + a.height > y + height) {
        // Above the opener: below it when the top leaves the visible area.
        if (y < v.y)
            y = a.y + a.height;
        ClampInto(x, width, v.x, v.width);
    } else if (y > a.y) {
        // Below the opener: above it when the bottom leaves the visible area.
        if (y + height > v.y + v.height)
            y = a.y - height;
        ClampInto(x, width, v.x, v.width);
    } else if (a.x + a.width > x + width) {
        // Left of the opener: right of it when the left edge leaves the visible area. The cases
        // above have taken every frame that does not span the opener's full height.
        if (x < v.x)
            x = a.x + a.width;
        ClampInto(y, height, v.y, v.height);
    } else if (x > a.x) {
        // Right of the opener: left of it when the right edge leaves. With the opener at x 100, 40
        // wide, a frame 60 wide at 140 ends at 200; if only 180 is visible from 0, it goes to 40.
        if (x + width > v.x + v.width)
            x = a.x - width;
        ClampInto(y, height, v.y, v.height);
    }
    return {x, y, width, height};
}

// Gives a running opening new bounds when the root's width or height changes, so that it ends at
// the right size. Once the animation is over, or if there was none, the frame stays where it is.
void FloatingFrameList::OnRootPropertyChanged(void* context, Object* sender, const EventArgs& args)
{
    auto* info = static_cast<FloatingFrameInfo*>(context);
    FrameRootElement* root = info->root.Get();
    if (sender != static_cast<Object*>(root) || !info->animation ||
        info->animation->GetState() != Animation::State::Running ||
        (args.descriptor != root->GetPropertyDescriptor(u"Width") &&
         args.descriptor != root->GetPropertyDescriptor(u"Height")))
        return;
    Rect a;
    const Rect p = info->_list->ComputePlacement(*info, a);
    info->animation->UpdateBounds(a, p);
}

// Closing ------------------------------------------------------------------------------------------------------

void FloatingFrameList::Close(FloatingFrame* frame)
{
    // Remove lets go of the record's reference, which may be the last, and the frame is still used
    // after it.
    const RefCountedPtr<FloatingFrame> keep(frame, addRef);
    Remove(frame);
    frame->Invalidate();
}

void FloatingFrameList::Remove(FloatingFrame* frame)
{
    AssertPlaying();
    auto it = Find(frame);
    DRAWING_ASSERT(it != _floatingFrames.end(), u"it != _floatingFrames.end()");
    // Tested again so that an unlisted frame ends here if the assertion returns.
    if (it == _floatingFrames.end())
        return;
    const RefCountedPtr<FloatingFrame> keep(frame, addRef);
    _playWindow->InvalidateArea(nullptr, 0, 0);
    // Out of the list before the frame hears of it, so nothing it does finds the record again.
    std::unique_ptr<FloatingFrameInfo> info = std::move(*it);
    _floatingFrames.erase(it);
    // Subscriptions, timer handle and animation go with the record, before the frame is told to
    // leave, so none of them acts on a frame being taken down.
    info.reset();
    frame->OnRemovingFromPlayWindow(_playWindow);
    frame->OnPlayStopped();
    frame->LoadFromPath(StringBuffer());
}

void FloatingFrameList::OnCloseTimer(void* context, bool cancelled)
{
    auto* info = static_cast<FloatingFrameInfo*>(context);
    // A cancelled timer only gives up its handle; the frame stays shown.
    if (cancelled) {
        info->closeTimer.reset();
        return;
    }
    FloatingFrameList* list = info->_list;
    const bool listed = std::any_of(list->_floatingFrames.begin(), list->_floatingFrames.end(),
                                    [info](const auto& listedInfo) { return listedInfo.get() == info; });
    DRAWING_ASSERT(listed, u"it != ffInfo->_list->_floatingFrames.end()");
    if (!listed)
        return;
    // Close destroys the record, so the handle is dropped first and info must not be used after
    // the call.
    info->closeTimer.reset();
    list->Close(info->frame.Get());
}

// Counts the full span anew after a wheel turn or press that the frame received: with 5000 ms, a
// press 4 seconds after showing puts the closing off to 9 seconds.
void FloatingFrameList::RestartCloseTimer(FloatingFrameInfo& info)
{
    if (info.closeAfterMs == 0)
        return;
    info.closeTimer.reset();
    _application->GetScheduler()->ScheduleTimer1(info.closeTimer, &OnCloseTimer, &info, info.closeAfterMs, false);
}

void FloatingFrameList::OnOpenerRemoving(void* context, Element* sender, IPlayWindow* const& window)
{
    auto* info = static_cast<FloatingFrameInfo*>(context);
    if (window != info->_list->_playWindow)
        return;
    // Unsubscribed and cleared here, so the record's destructor finds no opener and does not
    // unsubscribe a second time.
    UnsubscribeEvent<Element::RemovingFromPlayWindowEvent>(sender, &OnOpenerRemoving, info);
    info->opener.Reset();
    // The record may be destroyed during this call, so it has to be the last use of info.
    info->_list->_playWindow->RemoveFloatingFrame(info->frame.Get());
}

// Input --------------------------------------------------------------------------------------------------------

bool FloatingFrameList::OnMouseWheel(IPlayWindow* window, bool playing, int32_t delta, float x, float y)
{
    AssertPlaying();
    bool consumed = false;
    // On a copy: a wheel handler may close frames.
    std::vector<RefCountedPtr<FloatingFrame>> frames;
    for (const auto& info : _floatingFrames)
        frames.push_back(info->frame);
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        FloatingFrame* frame = it->Get();
        // The loop does not stop at the first taker: every frame under the point is offered the
        // wheel, topmost first, and one that takes it makes the result true.
        if (!frame->GetBounds().Contains(x, y) || !frame->OnMouseWheel(window, playing, x, y, delta))
            continue;
        consumed = true;
        auto listed = Find(frame);
        if (listed != _floatingFrames.end())
            RestartCloseTimer(**listed);
    }
    return consumed;
}

void FloatingFrameList::OnMouseButtonDown(float x, float y, RefCountedPtr<Element>& capturingOut)
{
    AssertPlaying();
    capturingOut.Reset();
    RefCountedPtr<FloatingFrame> target;
    // From the top down to the first frame that holds the point. Frames passed on the way close if
    // they close on deselect, so a press outside all frames closes every one of that sort.
    for (size_t i = _floatingFrames.size(); i-- > 0;) {
        // Closing one frame can take others with it, which may leave the index past the end.
        if (i >= _floatingFrames.size())
            continue;
        FloatingFrame* frame = _floatingFrames[i]->frame.Get();
        if (frame->GetBounds().Contains(x, y)) {
            target = _floatingFrames[i]->frame;
            break;
        }
        if (frame->GetCloseOnDeselect())
            Close(frame);
    }
    if (!target)
        return;
    Raise(size_t(Find(target.Get()) - _floatingFrames.begin()));
    target->OnMouseButtonDown(_playWindow, true, x, y, capturingOut);
    // Searched again because the press may have closed the frame or changed the order; target
    // keeps the frame itself alive.
    auto listed = Find(target.Get());
    if (listed != _floatingFrames.end())
        RestartCloseTimer(**listed);
}

void FloatingFrameList::OnGesture(const GestureArgs& gesture, float x, float y, RefCountedPtr<Element>& capturingOut)
{
    AssertPlaying();
    capturingOut.Reset();
    for (size_t i = _floatingFrames.size(); i-- > 0;) {
        RefCountedPtr<FloatingFrame> frame = _floatingFrames[i]->frame;
        if (!frame->GetBounds().Contains(x, y))
            continue;
        // Raising moves the record to the end, so the index is not used again and the frame is
        // held by a reference of its own.
        Raise(i);
        // The topmost frame under the point ends the search whatever the gesture; other gestures
        // raise it but are not passed on, to it or to the frames beneath.
        if (gesture.id == panGestureId)
            frame->OnGesture(_playWindow, true, gesture, x, y, capturingOut);
        return;
    }
}

void FloatingFrameList::Raise(size_t index)
{
    if (index + 1 >= _floatingFrames.size())
        return;
    const FloatingFrameInfo& top = *_floatingFrames.back();
    // A topmost frame opened from inside this one stays above it; raising the outer frame would
    // cover what it has just opened. Only the topmost frame is checked.
    if (top.opener && LiesInDrawingOf(top.opener.Get(), _floatingFrames[index]->frame.Get()))
        return;
    std::unique_ptr<FloatingFrameInfo> raised = std::move(_floatingFrames[index]);
    _floatingFrames.erase(_floatingFrames.begin() + std::ptrdiff_t(index));
    _floatingFrames.push_back(std::move(raised));
    _playWindow->InvalidateArea(nullptr, 0, 0);
}

// Painting -----------------------------------------------------------------------------------------------------

bool FloatingFrameList::HoldsKeyboardInput(FloatingFrame* frame) const
{
    const Element* input = _playWindow->GetKeyboardInputElement();
    IProjectOrFrame* projectOrFrame = input != nullptr ? input->TryGetProjectOrFrame() : nullptr;
    // Only the direct owner counts, unlike in LiesInDrawingOf: input in a frame nested inside this
    // one draws no border here.
    return projectOrFrame != nullptr && projectOrFrame->AsElement() == frame;
}

void FloatingFrameList::Draw(IRenderer* renderer, const DrawContext& context)
{
    for (const auto& info : _floatingFrames) {
        FloatingFrame* frame = info->frame.Get();
        Matrix3x2 saved;
        // Saved for each frame and set back after it, so that one frame's transform does not carry
        // over to the next.
        renderer->GetTransform(&saved);
        const Matrix3x2 local = frame->GetLocalTransform();
        renderer->PushTransform(&local);
        const Rect bounds = frame->GetBounds();
        renderer->FillRectangle(context.colorTable->GetArgb(floatingFrameBackgroundColor), LightingStyle::None, 0,
                                FillPattern::Solid, 0, &bounds, 0);
        frame->Draw(renderer, context);
        if (frame->GetUserActionsLocked())
            frame->DrawLockOverlay(renderer, context);
        // Drawn after the content and the lock overlay, so neither hides the border.
        if (HoldsKeyboardInput(frame))
            renderer->DrawRectangle(context.colorTable->GetArgb(floatingFrameBorderColor), LineStyle::Flat, borderWidth,
                                    &bounds, 0);
        renderer->SetTransform(&saved);
    }
}

void FloatingFrameList::Animate()
{
    // Read once, so all frames opening at the same time advance to the same moment; Show starts
    // the animations on this clock too.
    const uint64_t now = _application->GetAnimationTime();
    for (const auto& info : _floatingFrames) {
        if (info->animation && info->animation->GetState() == Animation::State::Running)
            info->animation->Tick(now);
    }
}

// Asks for another paint of each frame still opening, so the requests go on while its animation
// runs and end with it.
void FloatingFrameList::AfterPaint()
{
    for (const auto& info : _floatingFrames) {
        if (info->animation && info->animation->GetState() == Animation::State::Running)
            info->frame->Invalidate();
    }
}

} // namespace Drawing::Windows
