/*
 * Gives tests elements whose handling by the drawing tree can be observed. Most overrides write a
 * line to the shared log or raise a counter and then hand on to the base class, so the normal
 * behaviour still runs; flags let an element take a press, gesture or wheel turn itself instead.
 * The frame passes repaint requests of its inner drawing on to its own area, and the zoom converts
 * points with one matrix.
 */
#include "support/TestElements.h"

#include <cstdio>

#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"

using namespace Drawing;

namespace TestSupport {

namespace {

struct TestPanelDescriptors {
    static auto& Table()
    {
        // Built on first use, because the static type record of TestPanel below asks for it during
        // static initialization. Returning the array by reference keeps its length for std::size.
        static PropertyDescriptor* const table[] = {
            &ContainerElement::GetChildrenPD(), &ContainerElement::GetGridSpacingPD(),
            &ContainerElement::GetClipToBoundsPD(), &ContainerElement::GetCoordSysPlacementPD()};
        return table;
    }
};

std::string Point(float x, float y)
{
    // %g drops trailing zeros, so 10 and 2.5 give "(10,2.5)", which keeps expected log lines
    // short.
    char text[64];
    std::snprintf(text, sizeof text, "(%g,%g)", x, y);
    return text;
}

} // namespace

const Type TestRectangle::StaticType(
    u"TestRectangle", nullptr, &RotatableRectangularElement::StaticType,
    [] { return static_cast<Object*>(new TestRectangle()); }, nullptr, 0);
// Elements made through this function use the default constructor, so they have no name and no log
// until a test sets them.
const Type TestPanel::StaticType(
    u"TestPanel", nullptr, &TestRectangle::StaticType, [] { return static_cast<Object*>(new TestPanel()); },
    TestPanelDescriptors::Table(), std::size(TestPanelDescriptors::Table()));
// This record and the next have no creating function, so neither type can be made through its
// record.
const Type TestMap::StaticType(u"Map", nullptr, &TestPanel::StaticType, nullptr, nullptr, 0);
const Type TestFloatingFrame::StaticType(u"FloatingFrame", nullptr, &TestRectangle::StaticType, nullptr, nullptr, 0);

void RegisterTestElementTypes()
{
    // Lets every test call this freely: the types are registered once per process.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Type::Register(TestRectangle::StaticType);
    Type::Register(TestPanel::StaticType);
}

void TestRectangle::Log(const std::string& line) const
{
    // An element created without a log stays silent.
    if (log != nullptr)
        log->push_back(name + " " + line);
}

void TestRectangle::Draw(IRenderer*, const DrawContext&)
{
    Log("draw");
}

void TestRectangle::Invalidate()
{
    ++invalidations;
    const Rect b = GetBounds();
    // The corners run round the rectangle from x, y: bounds at 10,20 sized 30 by 40 give (10,20),
    // (40,20), (40,60), (10,60).
    PointF corners[4] = {{b.x, b.y}, {b.x + b.width, b.y}, {b.x + b.width, b.y + b.height}, {b.x, b.y + b.height}};
    InvalidatePolygon(corners, 4, 0);
}

void TestRectangle::AttachDataProvider(IDataProvider* provider)
{
    // Logged before the base class acts, whereas detach is logged after it, so whatever the base
    // call logs falls between the two lines.
    Log("attach");
    RotatableRectangularElement::AttachDataProvider(provider);
}

void TestRectangle::DetachDataProvider(IDataProvider* provider)
{
    RotatableRectangularElement::DetachDataProvider(provider);
    Log("detach");
}

void TestRectangle::OnAddedToPlayWindow(IPlayWindow* window)
{
    RotatableRectangularElement::OnAddedToPlayWindow(window);
    Log("added to window");
}

void TestRectangle::OnRemovingFromPlayWindow(IPlayWindow* window)
{
    // Written before the base class starts the removal; the matching "added to window" line comes
    // after the base class has finished adding.
    Log("removing from window");
    RotatableRectangularElement::OnRemovingFromPlayWindow(window);
}

void TestRectangle::OnFlash(uint32_t counter)
{
    // Counted rather than logged, so flashing adds no lines to the log a test compares.
    ++flashTicks;
    RotatableRectangularElement::OnFlash(counter);
}

void TestRectangle::OnPlayStarted()
{
    Log("play started");
    RotatableRectangularElement::OnPlayStarted();
}

void TestRectangle::OnPlayStopped()
{
    RotatableRectangularElement::OnPlayStopped();
    Log("play stopped");
}

void TestRectangle::OnInsertedIntoContainer(IContainer* container, uint32_t index, bool keepAttached)
{
    Log("inserted at " + std::to_string(index));
    RotatableRectangularElement::OnInsertedIntoContainer(container, index, keepAttached);
}

void TestRectangle::OnRemovingFromContainer(IContainer* container, uint32_t index, bool keepAttached)
{
    Log("removing from " + std::to_string(index));
    RotatableRectangularElement::OnRemovingFromContainer(container, index, keepAttached);
}

void TestRectangle::OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                                      RefCountedPtr<Element>& capturingElementOut)
{
    Log("press " + Point(x, y));
    // Kept for every press that arrives, captured or not.
    lastPress = {x, y};
    // A capturing element names itself as the one to get the mouse and keeps the press from the
    // base class.
    if (capturesPress) {
        capturingElementOut = RefCountedPtr<Element>(this, addRef);
        return;
    }
    RotatableRectangularElement::OnMouseButtonDown(window, playing, x, y, capturingElementOut);
}

void TestRectangle::OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y)
{
    Log("release " + Point(x, y));
    RotatableRectangularElement::OnMouseButtonUp(window, playing, x, y);
}

bool TestRectangle::OnMouseWheel(IPlayWindow* window, bool playing, float x, float y, int32_t delta)
{
    Log("wheel " + Point(x, y));
    // True is returned without asking the base class, though the turn has already been logged.
    if (handlesWheel)
        return true;
    return RotatableRectangularElement::OnMouseWheel(window, playing, x, y, delta);
}

void TestRectangle::OnGesture(IPlayWindow* window, bool playing, const GestureArgs& gesture, float x, float y,
                              RefCountedPtr<Element>& capturingElementOut)
{
    Log("gesture " + Point(x, y));
    // The same flag governs presses and gestures, but a gesture leaves lastPress as it was.
    if (capturesPress) {
        capturingElementOut = RefCountedPtr<Element>(this, addRef);
        return;
    }
    RotatableRectangularElement::OnGesture(window, playing, gesture, x, y, capturingElementOut);
}

Matrix3x2 TestPanel::GetTransform() const
{
    // A set childTransform replaces the offset rather than adding to it. Without one, a child
    // point (5,5) in a panel at (10,20) maps to (15,25).
    return hasChildTransform ? childTransform : Matrix3x2::Translation(GetX(), GetY());
}

void TestPanel::OnChildInserted(uint32_t index, Element* child)
{
    Log("child inserted at " + std::to_string(index));
    IContainer::OnChildInserted(index, child);
}

void TestPanel::OnChildRemoved(uint32_t index, Element* child)
{
    Log("child removed from " + std::to_string(index));
    IContainer::OnChildRemoved(index, child);
}

void TestPanel::OnChildTrailChanged(Element*)
{
    // Only counted; nothing is passed on to IContainer, unlike in the two methods above.
    ++trailChanges;
}

TestFrame::TestFrame() : shown(MakeRefCounted<FrameRootElement>())
{
    // The inner drawing learns its frame here, once the member exists.
    shown->AttachToProjectOrFrame(this);
}

TestFrame::~TestFrame()
{
    // Must happen before the member is released: another holder could keep the inner drawing
    // alive, and it would still refer to a destroyed frame.
    shown->DetachFromProjectOrFrame(this);
}

void TestFrame::InvalidateRegion(const PointF* points, uint32_t count, float lineWidth, IPlayWindow*)
{
    // No points means the whole frame is repainted, which also counts in invalidations.
    if (count == 0) {
        Invalidate();
        return;
    }
    const Rect b = GetBounds();
    // Scales from the inner drawing's size to the frame's: a drawing 400 wide in a frame 200 wide
    // at x 50 gives 0.5, so its x of 100 lands at 100.
    const float sx = b.width / shown->GetWidth();
    const float sy = b.height / shown->GetHeight();
    std::vector<PointF> mapped(points, points + count);
    for (PointF& p : mapped)
        p = {b.x + p.x * sx, b.y + p.y * sy};
    // The line width follows the horizontal scale alone, so with 0.5 a width of 8 becomes 4.
    InvalidatePolygon(mapped.data(), count, lineWidth * sx);
}

void TestZoom::DrawingToScreenPoints(const PointF* in, PointF* out, uint32_t count) const
{
    for (uint32_t i = 0; i < count; ++i)
        out[i] = matrix.TransformPoint(in[i]);
}

SizeF TestZoom::ScaleSize(float width, float height) const
{
    // A size has no position, so the matrix's offset is left out: with m11 2 and m22 3, 10 by 10
    // becomes 20 by 30.
    return {width * matrix.m11, height * matrix.m22};
}

PointF TestZoom::ScreenToDrawing(float x, float y) const
{
    // Inverted on each call, so a test may change the matrix at any time; it must be invertible.
    // With scale 2 and offset 10, screen 30 gives 10.
    return Matrix3x2::Invert(matrix).TransformPoint({x, y});
}

} // namespace TestSupport
