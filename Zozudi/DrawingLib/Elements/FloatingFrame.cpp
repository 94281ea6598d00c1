/*
 * Runs a frame that lies directly in a play window's drawing coordinates, building on Frame for
 * loading, drawing and inner input. A changed path goes through LoadFromPath, and starting play
 * subscribes to the loaded root so that its Width and Height changes resize the frame. A press
 * goes to the inner drawing first and becomes a drag only if nothing there captures it; moves then
 * use the offset stored by the press until the button is released. Repaint requests go straight to
 * the window, unless the frame has a container, when Frame handles them.
 */
#include "DrawingLib/Elements/FloatingFrame.h"

#include <cmath>
#include <vector>

#include "DrawingLib/Assert.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/PropertyDescriptors/PathPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\FloatingFrame");

struct FloatingFrameDescriptors {
    using F = FloatingFrame;

    // Reads _ownPath rather than the path Frame has loaded, so the property keeps its text after
    // LoadFromPath is given an empty one.
    static inline StaticValuePropertyDescriptor<PathPDTraits> pathPD{
        u"Path",
        Frame::PathHelpText,
        u"COMMON",
        true,
        true,
        StringBuffer(),
        Members<&F::GetOwnPath, &F::SetPath>{},
        &GetDrawingFileFilter};

    static inline PropertyDescriptor* const table[] = {&pathPD};
};

using D = FloatingFrameDescriptors;

const Type FloatingFrame::StaticType(u"FloatingFrame", nullptr, &Frame::StaticType,
                                     [] { return static_cast<Object*>(new FloatingFrame()); }, D::table,
                                     std::size(D::table));

FloatingFrame::FloatingFrame() = default;

FloatingFrame::~FloatingFrame()
{
    // The subscription carries this frame as its context and the root is reference counted, so a
    // root that outlived the frame would call into a destroyed object.
    StopFollowingRootSize();
}

void FloatingFrame::SetPath(const StringBuffer& path)
{
    // Compared with the stored text, not with what is loaded: setting the same path on an emptied
    // frame loads nothing, which is what Reload is for.
    if (path == _ownPath)
        return;
    const EventArgs args{&D::pathPD, -1, -1};
    OnPropertyChanging(args);
    _ownPath = path;
    LoadFromPath(path);
    OnPropertyChanged(args);
}

void FloatingFrame::Reload()
{
    // LoadFromPath returns at once when this path is still the loaded one, so a repeated call does
    // not read the file again.
    LoadFromPath(_ownPath);
}

// Invalidation

void FloatingFrame::InvalidateInWindow(IPlayWindow* window)
{
    // The painted bounds include the reach of the shadow, which would otherwise leave traces
    // outside the frame when it moves.
    const Rect b = GetPaintedBounds();
    const PointF corners[4] = {{b.x, b.y}, {b.x + b.width, b.y}, {b.x + b.width, b.y + b.height}, {b.x, b.y + b.height}};
    window->InvalidateArea(corners, 4, 0);
}

void FloatingFrame::Invalidate()
{
    // A file may put a floating frame into a drawing's tree; there its coordinates are its container's.
    if (GetContainer() != nullptr) {
        Frame::Invalidate();
        return;
    }
    std::vector<IPlayWindow*> windows;
    GetPlayWindows(windows);
    if (windows.empty())
        return;
    DRAWING_ASSERT(windows.size() == 1, u"base::GetPlayWindows().size() == 1");
    for (IPlayWindow* window : windows)
        InvalidateInWindow(window);
}

void FloatingFrame::InvalidateRegion(const PointF* points, uint32_t count, float lineWidth, IPlayWindow* window)
{
    if (GetContainer() != nullptr) {
        Frame::InvalidateRegion(points, count, lineWidth, window);
        return;
    }
    if (window == nullptr) {
        std::vector<IPlayWindow*> windows;
        GetPlayWindows(windows);
        if (windows.empty())
            return;
        window = windows.front();
    }
    std::vector<PointF> mapped;
    // The line width is passed by reference and comes back scaled: a drawing 200 wide in a frame
    // 100 wide turns a width of 4 into 2. Mapping fails without a loaded root or with one of no
    // area, and then the whole frame is repainted.
    if (!MapInnerArea(points, count, lineWidth, mapped)) {
        InvalidateInWindow(window);
        return;
    }
    window->InvalidateArea(mapped.data(), count, lineWidth);
}

// Pointer input, in the play window's drawing coordinates

void FloatingFrame::OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                                      RefCountedPtr<Element>& capturingElementOut)
{
    // The inner drawing must be asked first, or the frame would take presses meant for its
    // buttons.
    Frame::OnMouseButtonDown(window, playing, x, y, capturingElementOut);
    if (capturingElementOut != nullptr)
        return;
    const Rect b = GetBounds();
    if (!playing || !b.Contains(x, y))
        return;
    capturingElementOut = RefCountedPtr<Element>(this, addRef);
    _dragging = true;
    // Keeps the grabbed point under the pointer: a frame at x 100 pressed at 130 stores 30, and a
    // move to 180 puts it at 150.
    _dragOffset = {x - b.x, y - b.y};
}

void FloatingFrame::OnMouseMove(IPlayWindow* window, bool, float x, float y)
{
    if (!_movableByUser || !_dragging || window == nullptr)
        return;
    const float newX = x - _dragOffset.x;
    const float newY = y - _dragOffset.y;
    // A position that is no number would go on to every repaint and to the window's pixel arithmetic.
    if (!std::isfinite(newX) || !std::isfinite(newY))
        return;
    const Rect visible = window->GetVisibleDrawingRect();
    // Stopped at the drawing's origin on the left and top, at the visible edge on the right and bottom.
    const float left = newX < 0 ? 0 : std::fmin(newX, visible.x + visible.width - GetWidth());
    // With a visible area from 0 to 600 and a frame 200 high, top stops at 400.
    const float top = newY < 0 ? 0 : std::fmin(newY, visible.y + visible.height - GetHeight());
    if (!std::isfinite(left) || !std::isfinite(top))
        return;
    SetLocation(true, left, top);
}

void FloatingFrame::OnMouseButtonUp(IPlayWindow*, bool, float, float)
{
    _dragging = false;
}

uint32_t FloatingFrame::HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                                float tolerance)
{
    if (context.noFill)
        return HitNothing;
    return Frame::HitTest(hitTransform, context, x, y, tolerance);
}

// Play

void FloatingFrame::OnPlayStarted()
{
    Frame::OnPlayStarted();
    // A second start without a stop must not subscribe twice, and a frame with no loaded drawing
    // has no size to follow.
    if (GetInnerRootElement() == nullptr || _sizeSource != nullptr)
        return;
    _sizeSource = RefCountedPtr<FrameRootElement>(GetInnerRootElement(), addRef);
    SubscribeEvent<PropertyChangedEvent>(static_cast<Object*>(_sizeSource.Get()), &OnRootPropertyChanged, this);
}

void FloatingFrame::OnPlayStopped()
{
    Frame::OnPlayStopped();
    StopFollowingRootSize();
}

void FloatingFrame::StopFollowingRootSize()
{
    if (_sizeSource == nullptr)
        return;
    // Unsubscribing comes before Reset because it needs the root, which the reference released
    // there may be the last to hold.
    UnsubscribeEvent<PropertyChangedEvent>(static_cast<Object*>(_sizeSource.Get()), &OnRootPropertyChanged, this);
    _sizeSource.Reset();
}

void FloatingFrame::OnRootPropertyChanged(void* context, Object* sender, const EventArgs& args)
{
    auto* frame = static_cast<FloatingFrame*>(context);
    auto* root = frame->_sizeSource.Get();
    // Other properties of the root also raise this event; only its Width and Height descriptors
    // matter here, and either one applies both dimensions.
    if (sender != static_cast<Object*>(root) ||
        (args.descriptor != root->GetPropertyDescriptor(u"Width") &&
         args.descriptor != root->GetPropertyDescriptor(u"Height")))
        return;
    // A drawing without a usable size (a live value that is no number) leaves the frame as it was.
    const float width = root->GetWidth();
    const float height = root->GetHeight();
    if (!std::isfinite(width) || !std::isfinite(height))
        return;
    frame->SetSize(true, width, height);
}

} // namespace Drawing
