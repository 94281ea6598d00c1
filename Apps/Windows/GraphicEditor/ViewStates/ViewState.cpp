/*
 * Supplies the common base of the edit area's interaction modes, and a derived kind that snaps the
 * pointer to a container's grid. A state starts Pending, takes input events and ends through
 * Complete, which records the outcome before it raises the event. The container lookup works in
 * the child coordinates of nested containers, while highlights and crosshairs are worked out in
 * window DIPs and painted under an identity transform. In the snapping kind, mouse events and Alt
 * changes lead to UpdateSnappedPoint, whose stored result Draw shows. The caches of child
 * positions and caption layouts take no lock, so they rely on the GUI thread.
 */
#include "ViewStates/ViewState.h"

#include <array>
#include <cmath>
#include <vector>

#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingD2D/VirtualKeyCodes.h"
#include "DrawingD2D/VirtualKeys.h"
#include "DrawingD2D/ZoomableWindow.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RootElement.h"
#include "EditAreaPainting.h"
#include "HintManager.h"
#include "IEditArea.h"
#include "IEditorProject.h"
#include "UndoRedo.h"

using namespace Drawing;
using namespace Drawing::Windows;
using namespace Drawing::Windows::VirtualKeyCodes;

DRAWING_ASSERT_SOURCE(u"ViewStates\\ViewState");

namespace {

constexpr uint32_t highlightArgb = 0xFF00008B;
constexpr uint32_t captionBackgroundArgb = 0xFFFFFFFF;
constexpr uint32_t crosshairArgb = 0xFF800000;
// This and the other lengths of the highlight and the crosshair are in window DIPs, so they do not
// grow with the zoom. GetContainerHighlightAreas derives its margin from this width and follows
// when it changes.
constexpr float highlightWidth = 3;
constexpr float captionGap = 4;
constexpr float crosshairArm = 17;
constexpr float crosshairWidth = 2;
constexpr float captionLayoutLimit = 10000;
constexpr float rootOutlineInset = 2;

// The positions, ascending, of the container's children that are containers themselves. A drag looks for the
// container under the pointer at every step, and the root of a large drawing has tens of thousands of
// children, few of them containers: the positions are found once for each list of children and kept for the
// few containers asked last. Drawing objects belong to the GUI thread, and so do these.
std::vector<uint32_t> FindContainerChildren(IContainer* container)
{
    // One remembered list. The container pointer is only compared, never followed, and a changed
    // stamp makes the entry miss, so a list is not reused after its children change.
    struct Found {
        IContainer* container = nullptr;
        uint64_t stamp = 0;
        std::vector<uint32_t> positions;
    };
    static std::array<Found, 4> found;
    static size_t next = 0;
    const uint64_t stamp = container->GetContainerElement().GetChildListStamp();
    for (const Found& f : found)
        if (f.container == container && f.stamp == stamp)
            return f.positions;
    // Slots are overwritten in turn, 0, 1, 2, 3 and then 0 again, whether or not the entry was
    // used lately. An outdated entry stays until its turn comes, but its stamp no longer matches.
    Found& f = found[next];
    next = (next + 1) % found.size();
    f = {container, stamp, {}};
    for (uint32_t i = 0; i < container->GetChildCount(); ++i)
        if (container->GetChild(i)->AsContainer() != nullptr)
            f.positions.push_back(i);
    return f.positions;
}

// Below this many children the walk over all of them costs less than keeping their positions.
constexpr uint32_t walkedChildrenMost = 64;

// Maps a point of the container's child coordinates to drawing coordinates.
PointF ChildToDrawing(IContainer* container, PointF p)
{
    // The order matters: the container's own transform leads from its children to its owner
    // element, and only from there does the owner lead to the root.
    PointF point = container->GetTransform().TransformPoint(p);
    container->GetOwnerElement()->TransformPointsToRoot(&point, 1);
    return point;
}

// The captions laid out so far, for the whole process: they are few, and the first one laid out waits for its
// font to load. Never destroyed, since the application's font cache goes before static objects do.
std::vector<std::pair<StringBuffer, RefCountedPtr<D2DTextLayout>>>& CaptionLayouts()
{
    static auto* layouts = new std::vector<std::pair<StringBuffer, RefCountedPtr<D2DTextLayout>>>();
    return *layouts;
}

} // namespace

// Looks the caption up by its characters, not by its address, so equal texts from different places
// share one layout. The caption must not be null; GetContainerHighlight returns before calling
// this when it has none.
RefCountedPtr<D2DTextLayout> ViewState::GetCaptionLayout(const char16_t* caption)
{
    auto& layouts = CaptionLayouts();
    for (const auto& [text, layout] : layouts)
        if (text.View() == std::u16string_view(caption))
            return layout;
    StringBuffer text(caption);
    // Arial medium 14; the font description has no medium weight, so the regular one stands in.
    RefCountedPtr<D2DTextLayout> layout = CreateD2DTextLayout(
        text.GetText(), int32_t(text.GetLength()), Font{StringBuffer(u"Arial"), 14}, captionLayoutLimit, true);
    // The text is moved into the list only now, because the layout above was still being made from
    // it.
    layouts.emplace_back(std::move(text), layout);
    return layout;
}

// The application and the edit area are kept as plain pointers and must outlive the state; the
// hint manager and the action list are held by counted references. The edit area is already asked
// for its hint manager here, so it cannot be null.
ViewState::ViewState(const ViewStateContext& context)
    : _app(context.application),
      _area(context.editArea),
      _hintManager(context.editArea->GetHintManager(), addRef),
      _actionList(context.actionList, addRef)
{
}

ViewState::~ViewState()
{
    DRAWING_ASSERT(_completion == Completion::CompletedOk || _completion == Completion::Canceled,
                   u"(_completion == Completion::CompletedOk) || (_completion == Completion::Canceled)");
}

void ViewState::Start(uint32_t) {}

// Ends the state exactly once; a second call trips the assertion. The outcome is stored before the
// event is raised, so a listener that asks IsPending already gets false. Nothing of the state is
// touched after the event, and an override that calls this should keep to that, since the edit
// area destroys completed states.
void ViewState::Complete(bool cancelled)
{
    DRAWING_ASSERT(_completion == Completion::Pending, u"_completion == Completion::Pending");
    _completion = cancelled ? Completion::Canceled : Completion::CompletedOk;
    RaiseEvent<ViewStateCompletedEvent>(GetEventSource(), this, cancelled);
}

// Goes through the virtual Complete, so a derived state's own cleanup there also runs when it is
// cut short.
void ViewState::CutShort()
{
    Complete(true);
}

bool ViewState::OutlivesDeactivation() const
{
    return false;
}

Qt::CursorShape ViewState::GetCursor(int32_t, int32_t, float, float)
{
    return Qt::ArrowCursor;
}

void ViewState::MouseDown(uint32_t, int32_t, int32_t, float, float, uint32_t) {}
void ViewState::MouseUp(uint32_t, int32_t, int32_t, float, float, uint32_t) {}
void ViewState::DblClick(uint32_t, int32_t, int32_t) {}
void ViewState::MouseMove(int32_t, int32_t, float, float, uint32_t) {}

void ViewState::KeyDown(uint32_t virtualKey, uint32_t, bool& handled)
{
    // Other keys leave handled as it came, so the caller can still act on them. After Complete
    // only the caller's variable is written, not a member.
    if (virtualKey == VK_ESCAPE) {
        Complete(true);
        handled = true;
    }
}

void ViewState::KeyUp(uint32_t, uint32_t, bool&) {}
void ViewState::Char(char16_t, uint32_t, bool&) {}
void ViewState::Draw() {}

IContainer* ViewState::GetActiveContainer()
{
    return nullptr;
}

// Searches depth first: the children are tried before the container itself, so the filter sees a
// container only when nothing inside it was accepted. A rejected container therefore does not hide
// accepted ones within it, and a null result from one child lets the search go on to the sibling
// beneath. The starting container's own bounds are not tested. If nothing is accepted the result
// is null and pointOut stays unchanged.
IContainer* ViewState::FindContainerAt(IContainer* container, const ContainerFilter& filter, PointF point,
                                       PointF* pointOut)
{
    // The container under the point among the child's own, if the child is a container holding the point.
    const auto findIn = [&](uint32_t position) -> IContainer* {
        Element* child = container->GetChild(position);
        IContainer* childContainer = child->AsContainer();
        if (childContainer == nullptr || !child->GetVisibleInLayout())
            return nullptr;
        // Two inversions are needed per level: this one takes the point into the child element's
        // coordinates, where its bounds are tested, and the next takes it into the coordinates of
        // that child's children. A transform without an inverse, such as a scale of zero, rules
        // the child out.
        Matrix3x2 toChild = child->GetLocalTransform();
        if (!toChild.Invert())
            return nullptr;
        const PointF inChild = toChild.TransformPoint(point);
        // Also clips the search: a nested container that sticks out of this one is not found at a
        // point outside these bounds.
        if (!EditAreaPainting::OwnerBounds(childContainer).Contains(inChild))
            return nullptr;
        Matrix3x2 toChildren = childContainer->GetTransform();
        if (!toChildren.Invert())
            return nullptr;
        return FindContainerAt(childContainer, filter, toChildren.TransformPoint(inChild), pointOut);
    };
    // The topmost child first.
    const uint32_t count = container->GetChildCount();
    // With 64 children the plain walk is still used; with 65 the kept positions are. Both go from
    // the last child to the first and give the same answer.
    if (count > walkedChildrenMost) {
        // A copy: the search inside a child may find the positions of other lists.
        const std::vector<uint32_t> positions = FindContainerChildren(container);
        // Testing before decrementing keeps the unsigned index from wrapping: positions 2, 5, 9
        // are tried as 9, 5, 2, and an empty list is not entered at all.
        for (size_t k = positions.size(); k-- > 0;)
            if (IContainer* found = findIn(positions[k]))
                return found;
    } else {
        for (uint32_t i = count; i-- > 0;)
            if (IContainer* found = findIn(i))
                return found;
    }
    if (!filter(container))
        return nullptr;
    // The point was converted on the way down, so at this level it is already in this container's
    // child coordinates.
    if (pointOut != nullptr)
        *pointOut = point;
    return container;
}

// The corners come in the order top left, top right, bottom right, bottom left, as seen before any
// rotation. GetContainerHighlight relies on that order to tell an upright container from a turned
// one.
std::array<PointF, 4> ViewState::GetContainerOutline(IContainer* container) const
{
    ZoomableWindow* window = _area->GetZoomableWindow();
    RootElement* root = _area->GetProject()->GetRootElement();
    if (root != nullptr && container == root->AsContainer()) {
        // The root is outlined along the visible window, whatever the scroll position or zoom. A
        // client area of 400 by 300 DIPs gives corners from (2, 2) to (398, 298).
        const SizeF client = window->PixelSizeToDips(window->width(), window->height());
        const float i = rootOutlineInset;
        return {PointF{i, i}, PointF{client.width - i, i}, PointF{client.width - i, client.height - i},
                PointF{i, client.height - i}};
    }
    Element* owner = container->GetOwnerElement();
    const Rect b = EditAreaPainting::OwnerBounds(container);
    std::array<PointF, 4> corners{PointF{b.x, b.y}, PointF{b.x + b.width, b.y},
                                  PointF{b.x + b.width, b.y + b.height}, PointF{b.x, b.y + b.height}};
    // The corners are mapped one by one instead of as a rectangle, so a rotated container keeps
    // its slanted outline. Both calls work in place on the same array.
    owner->TransformPointsToRoot(corners.data(), 4);
    window->DrawingToScreenPoints(corners.data(), corners.data(), 4);
    return corners;
}

// Computes the geometry for both the drawing and the list of covered areas, so that the two agree.
// A change of placement belongs here and not in either caller.
ViewState::ContainerHighlight ViewState::GetContainerHighlight(IContainer* container, const char16_t* caption) const
{
    ContainerHighlight h;
    h.outline = GetContainerOutline(container);
    if (caption == nullptr)
        return h;
    h.layout = GetCaptionLayout(caption);
    const float width = h.layout->GetWidth(), height = h.layout->GetHeight();
    const std::array<PointF, 4>& p = h.outline;
    // True only when the top side runs exactly to the right and the left side exactly downwards. A
    // quarter turn, a half turn or a mirrored container fails the test and gets its caption in the
    // middle.
    const bool upright = p[0].y == p[1].y && p[1].x > p[0].x && p[0].x == p[3].x && p[3].y > p[0].y;
    if (upright) {
        h.textOrigin.x = p[0].x + captionGap;
        // With the top left corner at (100, 50) and a caption 20 high, the text starts at (104,
        // 54) inside a root and at (104, 26) above another container.
        h.textOrigin.y = container->GetOwnerElement()->AsRootElement() != nullptr ? p[0].y + captionGap
                                                                                   : p[0].y - height - captionGap;
    } else {
        // The midpoint of two opposite corners is the centre of the outline at any angle.
        h.textOrigin.x = (p[0].x + p[2].x) * 0.5f - width * 0.5f;
        h.textOrigin.y = (p[0].y + p[2].y) * 0.5f - height * 0.5f;
    }
    // Rounds outwards to whole DIPs and adds a half, so that the border, 1 wide, fills whole DIP
    // rows and columns. Text from x 104.3 with width 50.2 gives left 103.5 and right 155.5.
    const float left = std::floor(h.textOrigin.x) - 0.5f, top = std::floor(h.textOrigin.y) - 0.5f;
    const float right = std::ceil(h.textOrigin.x + width) + 0.5f, bottom = std::ceil(h.textOrigin.y + height) + 0.5f;
    h.captionBox = {left, top, right - left, bottom - top};
    return h;
}

void ViewState::DrawContainerHighlight(IContainer* container, const char16_t* caption)
{
    DRAWING_ASSERT(container != nullptr, u"container != nullptr");
    ZoomableWindow* window = _area->GetZoomableWindow();
    Matrix3x2 saved;
    window->GetTransform(&saved);
    // The outline is already in window DIPs, so the drawing's zoom and scroll must not be applied
    // a second time.
    const Matrix3x2 identity = Matrix3x2::Identity();
    window->SetTransform(&identity);
    const ContainerHighlight h = GetContainerHighlight(container, caption);
    const std::array<PointF, 4>& p = h.outline;
    for (size_t i = 0; i < 4; ++i) {
        const PointF a = p[i], b = p[(i + 1) % 4];
        window->DrawLine(highlightArgb, a.x, a.y, b.x, b.y, highlightWidth);
    }
    if (h.layout) {
        // The order of painting counts: the white box covers what lies beneath, then come its
        // border and the text on top.
        const Rect& box = h.captionBox;
        window->FillRectangle(captionBackgroundArgb, LightingStyle::None, 0, FillPattern::Solid, 0, &box, 0);
        const PointF outline[4] = {{box.x, box.y},
                                   {box.x + box.width, box.y},
                                   {box.x + box.width, box.y + box.height},
                                   {box.x, box.y + box.height}};
        window->DrawPolyline(highlightArgb, LineStyle::Flat, 1, outline, 4, true, CapStyle::Flat, 0, CapStyle::Flat,
                             0);
        window->DrawTextLayout(h.layout.Get(), h.textOrigin.x, h.textOrigin.y, highlightArgb, Matrix3x2::Identity(),
                               nullptr, HorzAlignment::Left);
    }
    // Without this, whatever is painted next in drawing coordinates would land in the wrong place.
    window->SetTransform(&saved);
}

std::vector<RectF> ViewState::GetContainerHighlightAreas(IContainer* container, const char16_t* caption) const
{
    // Each side on its own, since one box around the outline would be all of it; a pixel more for the
    // smoothing of the lines' edges.
    const ContainerHighlight h = GetContainerHighlight(container, caption);
    // Half the line width plus one: 3 * 0.5 + 1 = 2.5 DIPs on each side.
    constexpr float reach = highlightWidth * 0.5f + 1;
    std::vector<RectF> areas;
    for (size_t i = 0; i < 4; ++i) {
        const PointF a = h.outline[i], b = h.outline[(i + 1) % 4];
        // A side may run in either direction, as the bottom one goes right to left, hence the
        // minimum and maximum. These areas hold left, top, right, bottom, unlike the caption box
        // with its width and height. The side from (2, 2) to (398, 2) gives -0.5, -0.5, 400.5,
        // 4.5.
        areas.push_back({std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach, std::max(a.x, b.x) + reach,
                         std::max(a.y, b.y) + reach});
    }
    if (h.layout) {
        const Rect& box = h.captionBox;
        areas.push_back({box.x - 1, box.y - 1, box.x + box.width + 1, box.y + box.height + 1});
    }
    return areas;
}

void ViewState::DrawCrosshair(PointF drawingPoint)
{
    ZoomableWindow* window = _area->GetZoomableWindow();
    Matrix3x2 saved;
    window->GetTransform(&saved);
    const Matrix3x2 identity = Matrix3x2::Identity();
    window->SetTransform(&identity);
    // Only the centre is mapped to the window; the arms are added afterwards, so the cross keeps
    // its size at any zoom.
    const PointF c = window->DrawingToScreen(drawingPoint.x, drawingPoint.y);
    window->DrawLine(crosshairArgb, c.x - crosshairArm, c.y, c.x + crosshairArm, c.y, crosshairWidth);
    window->DrawLine(crosshairArgb, c.x, c.y - crosshairArm, c.x, c.y + crosshairArm, crosshairWidth);
    window->SetTransform(&saved);
}

// Snapping ----------------------------------------------------------------------------------------------------

float StateSnapMouseToGrid::SnapToGrid(float value, float spacing)
{
    // Written as a negation so that a NaN spacing also returns the value unchanged. With spacing
    // 8, 11 gives floor(15 / 8) * 8 = 8, 12 gives 16, and -12 gives -8, since halves go up for
    // negative values too.
    if (!(spacing > 0))
        return value;
    // The reciprocal is multiplied, not divided, as the stored drawings were placed.
    return std::floor((value + spacing * 0.5f) * (1.0f / spacing)) * spacing;
}

void StateSnapMouseToGrid::Start(uint32_t modifierFlags)
{
    ViewState::Start(modifierFlags);
    // Alt may already be down when the state starts, in which case its key press went elsewhere
    // and has to be read from the flags.
    _finePlacement = (modifierFlags & AltKeyFlag) != 0;
}

void StateSnapMouseToGrid::MouseDown(uint32_t, int32_t, int32_t, float x, float y, uint32_t)
{
    _mousePoint = {x, y};
    UpdateSnappedPoint();
}

void StateSnapMouseToGrid::MouseMove(int32_t, int32_t, float x, float y, uint32_t)
{
    _mousePoint = {x, y};
    UpdateSnappedPoint();
}

void StateSnapMouseToGrid::KeyDown(uint32_t virtualKey, uint32_t, bool& handled)
{
    // Escape is taken even if handled is already set, unlike Alt below.
    if (virtualKey == VK_ESCAPE) {
        Complete(true);
        handled = true;
        return;
    }
    if (!handled && virtualKey == VK_MENU) {
        // A held key repeats its key-down message; the repeats change nothing and skip the update.
        if (!_finePlacement) {
            _finePlacement = true;
            UpdateSnappedPoint();
        }
        handled = true;
    }
}

void StateSnapMouseToGrid::KeyUp(uint32_t virtualKey, uint32_t, bool& handled)
{
    if (!handled && virtualKey == VK_MENU) {
        // The last mouse position is kept, so the point returns to the grid at once, without
        // waiting for the mouse to move.
        _finePlacement = false;
        UpdateSnappedPoint();
        handled = true;
    }
}

void StateSnapMouseToGrid::Draw()
{
    // Nothing is shown before the first update has found a container, nor once the state has
    // completed.
    if (IsPending() && _snappedContainer != nullptr)
        DrawCrosshair(ChildToDrawing(_snappedContainer, _snappedPoint));
}

// Takes the stored mouse point from window DIPs to the drawing, to the container's owner and to
// its child coordinates, and snaps it there. The grid thus follows a rotated or scaled container.
// Without an active container the previous snapped point is kept.
void StateSnapMouseToGrid::UpdateSnappedPoint()
{
    ZoomableWindow* window = _area->GetZoomableWindow();
    IContainer* container = GetActiveContainer();
    if (container == nullptr)
        return;
    PointF p = window->ScreenToDrawing(_mousePoint.x, _mousePoint.y);
    p = container->GetOwnerElement()->TransformPointFromRoot(p.x, p.y);
    Matrix3x2 toChildren = container->GetTransform();
    if (toChildren.Invert())
        p = toChildren.TransformPoint(p);
    if (!_finePlacement) {
        const float spacing = container->GetContainerElement().GetGridSpacing();
        p = {SnapToGrid(p.x, spacing), SnapToGrid(p.y, spacing)};
    }
    // The exact comparison is intended for repeated results: mouse moves within one grid cell
    // yield the same multiples and cause neither a notification nor a repaint.
    if (container == _snappedContainer && p.x == _snappedPoint.x && p.y == _snappedPoint.y)
        return;
    // Stored before the notification, so that an override that reads these members finds the new
    // values. After the call only the local window pointer is used.
    _snappedContainer = container;
    _snappedPoint = p;
    OnSnappedPointChanged(container, p.x, p.y);
    window->InvalidateDrawingRect(nullptr);
}
