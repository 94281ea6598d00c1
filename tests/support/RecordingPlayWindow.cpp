/*
 * Implements a play window that records requests in plain containers, so a test can inspect them
 * afterwards. Floating frames are more than recorded: they are held by reference and get their
 * start, add, remove and stop callbacks in a fixed order. Closing a frame and destroying the
 * window share one removal path. Some methods also append a line to an optional log, which can
 * show the order of events across objects that write to it.
 */
#include "support/RecordingPlayWindow.h"

#include <algorithm>

namespace TestSupport {

Drawing::Rect RecordingPlayWindow::Area::Bounds() const
{
    if (points.empty())
        return {};
    // Starts from the first point, not from zero, so an area away from the origin is not stretched
    // to it: (3,4) and (10,6) give left 3, top 4, width 7, height 2.
    float left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (const Drawing::PointF& p : points) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

RecordingPlayWindow::~RecordingPlayWindow()
{
    // Each pass erases one entry, which ends the loop, and the frames get their removal callbacks
    // while the window's members still exist.
    while (!floatingFrames.empty())
        RemoveFloatingFrame(floatingFrames.back().Get());
}

void RecordingPlayWindow::InvalidateArea(const Drawing::PointF* points, uint32_t count, float lineWidth)
{
    // A null pointer with count 0 is stored as an area without points, which stands for the whole
    // window.
    areas.push_back(Area{std::vector<Drawing::PointF>(points, points + count), lineWidth});
    if (log != nullptr)
        log->push_back(name + " invalidate");
}

// Ignores who is asking: the answer is whatever the test put in permission, and the counter tells
// how often it was asked.
uint32_t RecordingPlayWindow::CheckPermission(Drawing::IContainer*, Drawing::Element*)
{
    ++permissionQuestions;
    if (log != nullptr)
        log->push_back(name + " permission");
    return permission;
}

void RecordingPlayWindow::ShowMessageBox(const Drawing::StringBuffer& text)
{
    messages.emplace_back(text.View());
    if (log != nullptr)
        log->push_back(name + " message");
}

void RecordingPlayWindow::OnLinkedKeyDown(uint32_t virtualKey)
{
    linkedKeysDown.push_back(virtualKey);
}

void RecordingPlayWindow::SimulateKeyPress(uint32_t virtualKey)
{
    simulatedKeys.push_back(virtualKey);
}

void RecordingPlayWindow::SetKeyboardInputElement(Drawing::Element* element,
                                                  Drawing::IKeyboardInputElement::TextEnteredCallback callback,
                                                  void* context, bool keyboard)
{
    // Only the latest request is kept, each call overwriting the one before; the callback is
    // stored here, not called.
    keyboardInput = element;
    textEnteredCallback = callback;
    textEnteredContext = context;
    showKeyboard = keyboard;
}

void RecordingPlayWindow::ShowFloatingFrame(Drawing::FloatingFrame* frame, Drawing::RectangularElement*, float, float,
                                            uint32_t, uint32_t)
{
    // The list takes its own reference and is filled before the callbacks, so a frame that asks
    // during them is already shown. Position and size are ignored.
    floatingFrames.emplace_back(frame, Drawing::addRef);
    frame->OnPlayStarted();
    frame->OnAddedToPlayWindow(this);
    frame->Invalidate();
}

void RecordingPlayWindow::CloseFloatingFrame(Drawing::FloatingFrame* frame)
{
    // The list's reference is gone after this, so the caller needs its own for the Invalidate that
    // follows, which also runs when the frame was not shown.
    RemoveFloatingFrame(frame);
    frame->Invalidate();
}

void RecordingPlayWindow::RemoveFloatingFrame(Drawing::FloatingFrame* frame)
{
    const auto it = std::find_if(floatingFrames.begin(), floatingFrames.end(),
                                 [frame](const auto& shown) { return shown.Get() == frame; });
    if (it == floatingFrames.end())
        return;
    // Holds the frame alive through the callbacks below, since erasing may drop the last other
    // reference. Erasing first means a nested removal of a frame listed once finds nothing and
    // returns.
    const Drawing::RefCountedPtr<Drawing::FloatingFrame> removed = *it;
    floatingFrames.erase(it);
    InvalidateArea(nullptr, 0, 0);
    frame->OnRemovingFromPlayWindow(this);
    frame->OnPlayStopped();
    frame->LoadFromPath(Drawing::StringBuffer());
}

// The pointers carry no reference, so they are good only while something else keeps the frames
// alive.
std::vector<Drawing::FloatingFrame*> RecordingPlayWindow::GetFloatingFrames() const
{
    std::vector<Drawing::FloatingFrame*> frames;
    for (const auto& frame : floatingFrames)
        frames.push_back(frame.Get());
    return frames;
}

bool RecordingPlayWindow::IsFloatingFrameShown(Drawing::FloatingFrame* frame) const
{
    const std::vector<Drawing::FloatingFrame*> frames = GetFloatingFrames();
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
}

// Looks through all recorded areas, so one whole-window request keeps this true until areas is
// cleared.
bool RecordingPlayWindow::WholeWindowInvalidated() const
{
    return std::any_of(areas.begin(), areas.end(), [](const Area& area) { return area.points.empty(); });
}

} // namespace TestSupport
