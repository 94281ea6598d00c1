/*
 * Shows child elements through a movable camera and draws the trails they leave. GetTransform
 * turns the camera values into the matrix from map to element coordinates, and ElementToMap goes
 * the other way for the pointer. Bindings, drags and wheel steps all change the camera through
 * SetCameraValue, but while a gesture runs the public setters of the values it moves ignore calls.
 * A gesture starts with a snapshot, asks permission once a bound value has moved, and ends by
 * writing the changed values to their channels. Trail samples live in each child's history; new
 * and expired segments are repainted one by one.
 */
#include "DrawingLib/Elements/Map.h"

#include <chrono>
#include <cmath>
#include <deque>
#include <vector>

#include "DrawingLib/Angles.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/RootElement.h"
#include "DrawingLib/Elements/RotatableRectangularElement.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/IProject.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/NumberText.h"
#include "DrawingLib/PathGeometry.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\Map");

namespace {

// Half the side of a trail dot, in map units; also the margin of a repainted segment.
constexpr float DotHalfSize = 1.5f;
// A zoom ends this long after the last wheel step; the camera values are written back then.
constexpr uint32_t ZoomCommitDelayMs = 500;

constexpr char16_t WidthHelp[] = u"The width of the border, in pixels. This value is scaled by zooming in the "
                                 u"application and by the Windows DPI setting.";

// The clock of trail samples: the animation clock, steady and in milliseconds.
uint64_t NowMs()
{
    // Without an application the steady clock stands in. Trail code uses these times just to work
    // out the age of a sample, so the zero point of the clock does not matter.
    if (const IDrawingApplication* application = GetDrawingApplication())
        return application->GetAnimationTime();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

void AddDot(PathGeometry& dots, const TrailSample& sample)
{
    // A sample at (10, 20) becomes the square from (8.5, 18.5) to (11.5, 21.5). The corners run in
    // the same direction for every dot, which the winding fill in DrawTrail needs to keep
    // overlapping dots solid.
    dots.BeginFigure({sample.x - DotHalfSize, sample.y - DotHalfSize});
    dots.AddLine({sample.x + DotHalfSize, sample.y - DotHalfSize});
    dots.AddLine({sample.x + DotHalfSize, sample.y + DotHalfSize});
    dots.AddLine({sample.x - DotHalfSize, sample.y + DotHalfSize});
    dots.EndFigure(true);
}

// The two corners of the box of a segment, grown on every side.
void SegmentBox(const TrailSample& a, const TrailSample& b, float margin, PointF box[2])
{
    // The ends may come in any order: (10, 5) and (4, 9) with a margin of 1.5 give (2.5, 3.5) and
    // (11.5, 10.5).
    box[0] = {std::fmin(a.x, b.x) - margin, std::fmin(a.y, b.y) - margin};
    box[1] = {std::fmax(a.x, b.x) + margin, std::fmax(a.y, b.y) + margin};
}

// The project whose window shows the drawing, through the frames that embed it; null for none.
IProject* FindShowingProject(IProjectOrFrame* drawing)
{
    // Each turn steps one drawing outwards: a project ends the search, a frame hands over to the
    // drawing that contains it, and a frame placed nowhere ends it with null.
    while (drawing != nullptr) {
        if (IProject* project = drawing->AsProject())
            return project;
        const Element* frame = drawing->AsElement();
        drawing = frame != nullptr ? frame->TryGetProjectOrFrame() : nullptr;
    }
    return nullptr;
}

} // namespace

// The properties of Map with their defaults. The constructor takes its start values from these
// descriptors and the setters name them in their change events, so a default is changed here and
// nowhere else.
struct MapDescriptors {
    using M = Map;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;
    using CoordPD = StaticValuePropertyDescriptor<CoordPDTraits>;

    static constexpr const char16_t* Camera = u"CAMERA";

    // Assignments run through SetIdentifier, which can turn a value down while background
    // processing is on.
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> identifierPD{
        u"Identifier", u"Identifier of the Map. Based on a index starting with zero.", u"COMMON", true, true, 0u,
        Members<&M::GetIdentifier, &M::SetIdentifier>{}};
    static inline CoordPD cameraXPD{u"CameraX",
                                    u"The X coordinate of the point on the map where the camera is aimed.",
                                    Camera,
                                    true,
                                    true,
                                    0.0f,
                                    Members<&M::GetCameraX, &M::SetCameraX>{}};
    static inline CoordPD cameraYPD{u"CameraY",
                                    u"The Y coordinate of the point on the map where the camera is aimed.",
                                    Camera,
                                    true,
                                    true,
                                    0.0f,
                                    Members<&M::GetCameraY, &M::SetCameraY>{}};
    static inline CoordPD cameraRotationPD{u"CameraRotation",
                                           u"Camera rotation in degrees. Increasing this value will rotate the camera "
                                           u"counterclockwise, so the map content will rotate on screen clockwise.",
                                           Camera,
                                           true,
                                           true,
                                           0.0f,
                                           Members<&M::GetCameraRotation, &M::SetCameraRotation>{}};
    static inline CoordPD cameraViewWidthPD{u"CameraViewWidth",
                                            u"The width \"seen\" by the camera. Lowering this value has the same "
                                            u"effect as moving the camera closer.",
                                            Camera,
                                            true,
                                            true,
                                            1000.0f,
                                            Members<&M::GetCameraViewWidth, &M::SetCameraViewWidth>{}};
    // The locks are plain fields: they only keep the camera where it is and repaint nothing.
    static inline BoolPD cameraLockXPD{u"CameraLockX",
                                       u"Locks the camera on the X axis where the camera is currently aimed.",
                                       Camera,
                                       true,
                                       true,
                                       false,
                                       {&M::_cameraLockX}};
    static inline BoolPD cameraLockYPD{u"CameraLockY",
                                       u"Locks the camera on the Y axis where the camera is currently aimed.",
                                       Camera,
                                       true,
                                       true,
                                       false,
                                       {&M::_cameraLockY}};
    static inline BoolPD cameraLockRotationPD{u"CameraLockRotation",
                                              u"Locks the camera rotation where the camera is currently set at.",
                                              Camera,
                                              true,
                                              true,
                                              false,
                                              {&M::_cameraLockRotation}};
    static inline BoolPD cameraLockViewWidthPD{u"CameraLockViewWidth",
                                               u"Locks the camera width where the camera is currently set at.",
                                               Camera,
                                               true,
                                               true,
                                               false,
                                               {&M::_cameraLockViewWidth}};
    static inline StaticValuePropertyDescriptor<ProjectionTypePDTraits> projectionTypePD{
        u"ProjectionType", nullptr, Camera, false, true, ProjectionType::Orthographic,
        Members<&M::GetProjectionType, &M::SetProjectionType>{}};
    static inline CoordPD borderWidthPD{
        u"BorderWidth", WidthHelp, u"COMMON", true, true, 2.0f, Members<&M::GetBorderWidth, &M::SetBorderWidth>{}};
    static inline ColorPD borderColorPD{u"BorderColor", nullptr, u"COMMON", true, true,
                                        Element::GetPredefinedColorId(u"Foreground"),
                                        Members<&M::GetBorderColor, &M::SetBorderColor>{}};
    static inline StaticValuePropertyDescriptor<LineStylePDTraits> borderStylePD{
        u"BorderStyle", nullptr, u"COMMON", true, true, LineStyle::Flat,
        Members<&M::GetBorderStyle, &M::SetBorderStyle>{}};
    static inline ColorPD fillColorPD{u"FillColor", nullptr, u"COMMON", true, true,
                                      Element::GetPredefinedColorId(u"Background"),
                                      Members<&M::GetFillColor, &M::SetFillColor>{}};
    static inline StaticValuePropertyDescriptor<FillPatternPDTraits> fillPatternPD{
        u"FillPattern", nullptr, u"COMMON", true, true, FillPattern::Solid,
        Members<&M::GetFillPattern, &M::SetFillPattern>{}};

    // A static inside a function is built on the first call, so StaticType can use the table
    // during static initialisation. The return type is a reference to the array, not a pointer,
    // which lets std::size count the entries.
    static auto& Table()
    {
        static PropertyDescriptor* const table[] = {&identifierPD,
                                                    &ContainerElement::GetChildrenPD(),
                                                    &ContainerElement::GetGridSpacingPD(),
                                                    &cameraXPD,
                                                    &cameraYPD,
                                                    &cameraRotationPD,
                                                    &cameraViewWidthPD,
                                                    &cameraLockXPD,
                                                    &cameraLockYPD,
                                                    &cameraLockRotationPD,
                                                    &cameraLockViewWidthPD,
                                                    &projectionTypePD,
                                                    &borderWidthPD,
                                                    &borderColorPD,
                                                    &borderStylePD,
                                                    &fillColorPD,
                                                    &fillPatternPD,
                                                    &ContainerElement::GetBackgroundProcessingPD(),
                                                    &ContainerElement::GetPermissionLevelRequestedPD(),
                                                    &ContainerElement::GetUserActionPasswordTimeoutPD()};
        return table;
    }
};

using D = MapDescriptors;

const Type Map::StaticType(u"Map", nullptr, &MovableSizableRectangularElement::StaticType,
                           [] { return static_cast<Object*>(new Map()); }, D::Table(), std::size(D::Table()));

// The fields are filled directly rather than through the setters, so building a map raises no
// change events and repaints nothing.
Map::Map()
    : _containerElement(this),
      _identifier(D::identifierPD.GetDefaultValue()),
      _cameraX(D::cameraXPD.GetDefaultValue()),
      _cameraY(D::cameraYPD.GetDefaultValue()),
      _cameraRotation(D::cameraRotationPD.GetDefaultValue()),
      _cameraViewWidth(D::cameraViewWidthPD.GetDefaultValue()),
      _cameraLockX(D::cameraLockXPD.GetDefaultValue()),
      _cameraLockY(D::cameraLockYPD.GetDefaultValue()),
      _cameraLockRotation(D::cameraLockRotationPD.GetDefaultValue()),
      _cameraLockViewWidth(D::cameraLockViewWidthPD.GetDefaultValue()),
      _projectionType(D::projectionTypePD.GetDefaultValue()),
      _borderWidth(D::borderWidthPD.GetDefaultValue()),
      _borderColor(D::borderColorPD.GetDefaultValue()),
      _borderStyle(D::borderStylePD.GetDefaultValue()),
      _fillColor(D::fillColorPD.GetDefaultValue()),
      _fillPattern(D::fillPatternPD.GetDefaultValue())
{
}

Map::~Map()
{
    // A pending zoom commit carries this map as a bare pointer, so its timer handle is let go
    // before any member is destroyed.
    _zoomCommitTimer.reset();
}

PropertyDescriptor* Map::GetPropertyDescriptor(std::u16string_view name) const
{
    // The Outline names are accepted as other names for the Border properties. They are missing
    // from the table, so they resolve here alone; the rest goes to the base class.
    if (name == u"OutlineWidth")
        return &D::borderWidthPD;
    if (name == u"OutlineStyle")
        return &D::borderStylePD;
    if (name == u"OutlineColor")
        return &D::borderColorPD;
    return MovableSizableRectangularElement::GetPropertyDescriptor(name);
}

Matrix3x2 Map::GetTransform() const
{
    const Rect b = GetBounds();
    // Only the width sets the scale; the height shows as much of the map as fits. Bounds of 500 by
    // 300 at the origin with a view width of 1000 give a scale of 0.5. With the camera at (200,
    // 100) and no rotation the offsets are 250 - 100 = 150 and 150 - 50 = 100, so the camera point
    // lands on (250, 150), the centre. The view width must stay above 0, which SetCameraViewWidth
    // and OnMouseWheel see to.
    const float scale = b.width / _cameraViewWidth;
    const float theta = _cameraRotation * RadiansPerDegree;
    const float c = scale * std::cos(theta);
    const float s = scale * std::sin(theta);
    const float cx = b.x + b.width / 2;
    const float cy = b.y + b.height / 2;
    return {c, s, -s, c, cx - (_cameraX * c - _cameraY * s), cy - (_cameraX * s + _cameraY * c)};
}

PointF Map::ElementToMap(float x, float y) const
{
    // Measured from the centre, so that the camera point itself comes back exactly.
    const Rect b = GetBounds();
    // Undoes GetTransform step by step: offset from the centre, division by the scale, then
    // rotation by the opposite angle. In a 500 by 300 map at the origin with view width 1000 and
    // camera (200, 100), the point (350, 150) is 100 right of the centre, thus 200 map units, and
    // gives (400, 100). Any change to the matrix has to be mirrored here, or zooming no longer
    // holds the point under the pointer.
    const float scale = b.width / _cameraViewWidth;
    const float ox = (x - (b.x + b.width / 2)) / scale;
    const float oy = (y - (b.y + b.height / 2)) / scale;
    const float theta = _cameraRotation * RadiansPerDegree;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    return {_cameraX + ox * c + oy * s, _cameraY - ox * s + oy * c};
}

Rect Map::GetClientRect() const
{
    const Rect b = GetBounds();
    // Written as a negation so that a NaN width also counts as no border. A border of 2 on a 100
    // by 60 map leaves 96 by 56.
    if (!(_borderWidth > 0))
        return b;
    return {b.x + _borderWidth, b.y + _borderWidth, b.width - 2 * _borderWidth, b.height - 2 * _borderWidth};
}

void Map::Draw(IRenderer* renderer, const DrawContext& context)
{
    const Rect b = GetBounds();
    PointF corners[4];
    GetRectCorners(b, corners);
    if (!renderer->IsRectDirty(corners, 4))
        return;
    // The fill comes before the border so that it cannot cover it. Trails are not painted here but
    // in DrawUnderChildren and DrawOverChildren.
    DrawFill(renderer, context, _borderWidth, _fillColor, _fillPattern, GetPredefinedColorId(u"Foreground"),
             LightingStyle::None, 0);
    if (const std::optional<LineColorForDraw> line = GetLineColorForDraw(context, _borderColor, _borderStyle, _borderWidth))
        renderer->DrawRectangle(line->color, line->style, line->width, &b, 0);
}

void Map::Invalidate()
{
    InvalidateBounds();
    // One full redraw for the trail pass under the children and one for the pass over them, as
    // DrawTrails takes one off per call. Code that merely moves the camera calls InvalidateBounds
    // and leaves this count alone.
    _fullTrailRedraws = 2;
}

void Map::InvalidateBounds()
{
    PointF corners[4];
    GetRectCorners(GetBounds(), corners);
    InvalidatePolygon(corners, 4, 0);
}

uint32_t Map::HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y, float tolerance)
{
    // The outline is tested first because the border lies along the edge of the filled area; a
    // point that meets both counts as the outline.
    if (HitTestOutline(hitTransform, context, _borderColor, 1.0f, x, y, tolerance))
        return HitOutline;
    if (HitTestFill(hitTransform, context, _borderWidth, _fillColor, _fillPattern, GetPredefinedColorId(u"Foreground"),
                    x, y))
        return HitInside;
    return HitNothing;
}

void Map::OnBoundsChanging()
{
    // The transform depends on the bounds, so a move or resize shifts every child on screen. This
    // call covers their old places and the one in OnBoundsChanged their new ones.
    InvalidateChildren();
}

void Map::OnBoundsChanged()
{
    InvalidateChildren();
}

// ---- Camera and the common setters ----

template <typename V>
void Map::SetMapValue(ValuePropertyDescriptor* descriptor, V& field, const V& value)
{
    // An equal value raises no events and no repaint. Otherwise the field changes between the two
    // events, so a listener to the first still reads the old value and a listener to the second
    // the new one.
    if (field == value)
        return;
    OnPropertyChanging(EventArgs{descriptor, -1, -1});
    field = value;
    OnPropertyChanged(EventArgs{descriptor, -1, -1});
    // A camera change is no reason to redraw every trail in full.
    InvalidateBounds();
}

// Gestures and bindings both end here, so a lock holds against either.
void Map::SetCameraValue(ValuePropertyDescriptor* descriptor, float& field, bool locked, float value)
{
    // A channel without a value delivers NaN; the camera keeps its place instead of losing the picture.
    if (locked || !std::isfinite(value))
        return;
    SetMapValue(descriptor, field, value);
}

void Map::SetCameraX(float value)
{
    // While a gesture moves the camera, a value from a binding would pull it away from the
    // pointer. Such a value is dropped, not kept for later. The gestures themselves call
    // SetCameraValue directly and so pass this guard.
    if (_panning || _zooming)
        return;
    SetCameraValue(&D::cameraXPD, _cameraX, _cameraLockX, value);
}

void Map::SetCameraY(float value)
{
    if (_panning || _zooming)
        return;
    SetCameraValue(&D::cameraYPD, _cameraY, _cameraLockY, value);
}

void Map::SetCameraRotation(float value)
{
    // No gesture changes the rotation, so it needs no guard and may change in the middle of a
    // drag; OnMouseMove reads it afresh at every move.
    SetCameraValue(&D::cameraRotationPD, _cameraRotation, _cameraLockRotation, value);
}

void Map::SetCameraViewWidth(float value)
{
    // A pan leaves the view width alone, so this setter stays open during one and is shut by a
    // zoom only.
    if (_zooming)
        return;
    // Zero or less would scale the children to infinity or mirror them.
    if (!(value > 0))
        return;
    SetCameraValue(&D::cameraViewWidthPD, _cameraViewWidth, _cameraLockViewWidth, value);
}

void Map::SetProjectionType(ProjectionType value)
{
    SetMapValue(&D::projectionTypePD, _projectionType, value);
}

void Map::SetBorderWidth(float value)
{
    SetMapValue(&D::borderWidthPD, _borderWidth, value);
}

void Map::SetBorderColor(ColorId value)
{
    SetMapValue(&D::borderColorPD, _borderColor, value);
}

void Map::SetBorderStyle(LineStyle value)
{
    SetMapValue(&D::borderStylePD, _borderStyle, value);
}

void Map::SetFillColor(ColorId value)
{
    SetMapValue(&D::fillColorPD, _fillColor, value);
}

void Map::SetFillPattern(FillPattern value)
{
    SetMapValue(&D::fillPatternPD, _fillPattern, value);
}

// ---- Identifier uniqueness ----

bool Map::RefuseDuplicateIdentifier(uint32_t identifier)
{
    // Returns true when the identifier must be turned down. A map that is not yet in a drawing
    // with a root has nothing to be compared with, so its identifier passes.
    IProjectOrFrame* drawing = TryGetProjectOrFrame();
    RootElement* root = drawing != nullptr ? drawing->GetRootElement() : nullptr;
    if (root == nullptr)
        return false;
    bool duplicate = false;
    bool stop = false;
    root->ForEachChild(
        true,
        [&](Element* element, bool* stopOut) {
            const auto* other = dynamic_cast<const Map*>(element);
            // Only other maps with background processing on count as rivals. Several maps may
            // therefore share the default 0 as long as no more than one of them has it on.
            if (other != nullptr && other != this && other->GetBackgroundProcessing() &&
                other->_identifier == identifier) {
                duplicate = true;
                *stopOut = true;
            }
        },
        &stop);
    if (!duplicate)
        return false;
    // The warning needs a project and an application to show it, but the refusal stands without
    // them.
    IProject* project = FindShowingProject(drawing);
    if (IDrawingApplication* application = GetDrawingApplication(); application != nullptr && project != nullptr)
        application->ShowWarning(
            project, StringBuffer(u"Duplicate Identifier!"),
            StringBuffer(u"To enable background processing set an unique Identifier for this container within this "
                         u"Mimic."));
    return true;
}

void Map::SetIdentifier(uint32_t value)
{
    if (value == _identifier)
        return;
    // With background processing off a duplicate is let through; SetBackgroundProcessing makes the
    // check when it is switched on.
    if (GetBackgroundProcessing() && RefuseDuplicateIdentifier(value))
        return;
    SetMapValue(&D::identifierPD, _identifier, value);
}

void Map::SetBackgroundProcessing(bool value)
{
    // Checked just on the step from off to on. If maps A and B both have identifier 0 and A is on,
    // switching B on is refused and it stays off; giving B the identifier 1 first lets it through.
    if (value && !GetBackgroundProcessing() && RefuseDuplicateIdentifier(_identifier))
        return;
    _containerElement.SetBackgroundProcessing(value);
}

// ---- Pointer input ----

void Map::OnMouseButtonDown(IPlayWindow*, bool playing, float x, float y, RefCountedPtr<Element>& capturingElementOut)
{
    // Children never get the press: the map keeps the pointer for panning.
    const Rect b = GetBounds();
    if (!playing || AreUserActionsLocked() || !b.Contains(x, y))
        return;
    // The last point is updated at every move, while _pan keeps the camera as it was at the press.
    // The release compares against _pan, so a coordinate that ends where it began is not written.
    _panLast = {x, y};
    _pan = BeginGesture();
    _panning = true;
    capturingElementOut = RefCountedPtr<Element>(this, addRef);
}

void Map::OnMouseMove(IPlayWindow* window, bool, float x, float y)
{
    if (!_panning)
        return;
    // Map units per element unit: a view width of 1000 in a map 500 wide gives 2. A pointer going
    // 10 to the right then yields dx = -20, and at rotation 0 the camera moves from 200 to 180,
    // which carries the content 10 to the right.
    const float k = _cameraViewWidth / GetWidth();
    const float dx = (_panLast.x - x) * k;
    const float dy = (_panLast.y - y) * k;
    const float theta = _cameraRotation * RadiansPerDegree;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    // Turned back by the camera's rotation, so the content follows the pointer at any angle.
    SetCameraValue(&D::cameraXPD, _cameraX, _cameraLockX, _cameraX + dx * c + dy * s);
    // The new Y rests on dx and dy, not on the X just set, so a locked X does not disturb it.
    SetCameraValue(&D::cameraYPD, _cameraY, _cameraLockY, _cameraY + dy * c - dx * s);
    // Moves on even when a lock held the camera, so a distance refused once is not made up by a
    // later move.
    _panLast = {x, y};
    // Must follow the camera changes: the question is asked only if a bound value already differs
    // from the snapshot.
    AskPermissionOnce(window, _pan, GestureWrites::Position);
}

void Map::OnMouseButtonUp(IPlayWindow*, bool playing, float, float)
{
    // The pan ends before anything is written, so a failed write cannot leave the camera deaf to its bindings.
    _panning = false;
    if (!playing)
        return;
    WriteBackChanges(_pan, GestureWrites::Position);
}

bool Map::OnMouseWheel(IPlayWindow* window, bool playing, float x, float y, int32_t delta)
{
    // A locked width stops the whole step. Were the position still adjusted, the wheel would pan
    // the map instead of zooming it.
    if (!playing || _cameraLockViewWidth || AreUserActionsLocked())
        return true;
    // Only the sign of delta counts, not its size. The factors are reciprocal, so a step out and a
    // step in cancel: 1000 to 1500 and back to 1000.
    const float f = delta < 0 ? 1.5f : 2.0f / 3.0f;
    // Taken before the width changes, because ElementToMap works with the current camera.
    const PointF w = ElementToMap(x, y);
    // Steps that follow within the commit delay belong to one zoom. They share the first step's
    // snapshot, and with it one permission answer and one write-back.
    if (!_zooming)
        _zoom = BeginGesture();
    _zooming = true;
    // Many steps inwards could underflow the width to 0, by which GetTransform would divide. An
    // overflow to infinity is turned down by SetCameraValue.
    if (const float width = _cameraViewWidth * f; width > 0)
        SetCameraValue(&D::cameraViewWidthPD, _cameraViewWidth, _cameraLockViewWidth, width);
    // Keeps the map point under the pointer in place. With the pointer at 400, the camera at 200
    // and a factor of 1.5, the camera goes to 400 - 200 * 1.5 = 100. In a map 500 wide that point
    // was 200 * 0.5 = 100 from the centre and, with the width now 1500, is 300 / 3 = 100 from it
    // again.
    SetCameraValue(&D::cameraXPD, _cameraX, _cameraLockX, w.x - (w.x - _cameraX) * f);
    SetCameraValue(&D::cameraYPD, _cameraY, _cameraLockY, w.y - (w.y - _cameraY) * f);
    AskPermissionOnce(window, _zoom, GestureWrites::WidthAndPosition);
    // Drops the timer of the step before, so the delay counts from the latest step.
    _zoomCommitTimer.reset();
    IDrawingApplication* application = GetDrawingApplication();
    IScheduler* scheduler = application != nullptr ? application->GetScheduler() : nullptr;
    if (scheduler != nullptr)
        scheduler->ScheduleTimer1(_zoomCommitTimer, &OnZoomCommitTimer, this, ZoomCommitDelayMs, false);
    else
        _zooming = false; // nothing would ever end it
    return true;
}

void Map::OnZoomCommitTimer(void* context, bool cancelled)
{
    // The context is the map that OnMouseWheel passed to ScheduleTimer1 as a bare pointer, which
    // is why the destructor and OnPlayStopped both drop the timer.
    auto* self = static_cast<Map*>(context);
    // The zoom ends before the writes: a failed write must not keep the timer retrying with the camera deaf
    // to its bindings. The handle goes in every case, as the scheduler asks of a cancelled callback.
    self->_zooming = false;
    self->_zoomCommitTimer.reset();
    // A zoom that was cancelled or outlasted play keeps its camera on screen but writes nothing to
    // the channels.
    if (cancelled || !self->IsPlaying())
        return;
    self->WriteBackChanges(self->_zoom, GestureWrites::WidthAndPosition);
}

void Map::OnPlayStopped()
{
    MovableSizableRectangularElement::OnPlayStopped();
    // A drag or zoom cut short by the stop would otherwise keep the camera setters ignoring every value.
    _panning = false;
    _zooming = false;
    // The write-back of an unfinished zoom is dropped together with its timer.
    _zoomCommitTimer.reset();
}

Map::CameraGesture Map::BeginGesture() const
{
    // The rotation is left out because no gesture changes it. Permission starts as not asked, so
    // an answer holds for one gesture and the next one asks anew.
    return {_cameraX, _cameraY, _cameraViewWidth, CameraGesture::Permission::NotAsked};
}

std::vector<std::pair<ValuePropertyDescriptor*, float>> Map::GetChangedValues(const CameraGesture& gesture,
                                                                              GestureWrites writes) const
{
    std::vector<std::pair<ValuePropertyDescriptor*, float>> changed;
    // The width is compared for a zoom only. During a pan a binding may still change it, and that
    // change must not be written back as if the user had made it. The order here, width, X, Y, is
    // also the order of the writes.
    if (writes == GestureWrites::WidthAndPosition && _cameraViewWidth != gesture.viewWidth)
        changed.emplace_back(&D::cameraViewWidthPD, _cameraViewWidth);
    if (_cameraX != gesture.x)
        changed.emplace_back(&D::cameraXPD, _cameraX);
    if (_cameraY != gesture.y)
        changed.emplace_back(&D::cameraYPD, _cameraY);
    return changed;
}

void Map::AskPermissionOnce(IPlayWindow* window, CameraGesture& gesture, GestureWrites writes)
{
    // Either answer stands for the rest of the gesture. As long as no bound value has moved the
    // state stays at not asked, so a later move or step can still bring up the question.
    if (gesture.permission != CameraGesture::Permission::NotAsked)
        return;
    // Only a change that would reach a channel asks: panning an unbound map needs no permission.
    bool bound = false;
    for (const auto& [descriptor, value] : GetChangedValues(gesture, writes))
        bound = bound || FindWriteChannel(descriptor).has_value();
    if (!bound)
        return;
    // Without a container or a window nothing is permitted.
    IContainer* container = GetContainer();
    // The gesture is a member of this map and is written to after CheckPermission returns, so the
    // extra reference keeps the map alive through that call.
    const RefCountedPtr<Map> hold(this, addRef);
    const bool granted = container != nullptr && window != nullptr && window->CheckPermission(container, this) != 0;
    // A refusal does not stop the gesture: the camera keeps moving on screen, and WriteBackChanges
    // withholds the writes.
    gesture.permission = granted ? CameraGesture::Permission::Granted : CameraGesture::Permission::Refused;
}

void Map::WriteBackChanges(const CameraGesture& gesture, GestureWrites writes)
{
    // A gesture that never asked ends here too, since no value bound to a channel had changed when
    // it last looked.
    if (gesture.permission != CameraGesture::Permission::Granted)
        return;
    // WriteBack throws when a write fails, so the values after the failed one are not sent.
    for (const auto& [descriptor, value] : GetChangedValues(gesture, writes))
        WriteBack(descriptor, value);
}

std::optional<uint32_t> Map::FindWriteChannel(ValuePropertyDescriptor* descriptor)
{
    // Yields a channel just for a binding of type ChannelValueBinding or one derived from it. No
    // binding, another kind of binding, or a channel number that cannot be parsed all give
    // nullopt, which callers take as nothing to write to.
    Binding* binding = FindBinding(descriptor);
    const Type* channelValueBinding = Type::FindByName(u"ChannelValueBinding");
    if (binding == nullptr || channelValueBinding == nullptr || !binding->GetType().IsDerivedFrom(*channelValueBinding))
        return std::nullopt;
    PropertyDescriptor* channelPD = binding->GetPropertyDescriptor(u"ChannelNumber");
    ValuePropertyDescriptor* channelValuePD = channelPD != nullptr ? channelPD->AsValuePD() : nullptr;
    if (channelValuePD == nullptr)
        return std::nullopt;
    StringBuffer text;
    // The number is read as text through the property system and parsed back, so this code needs
    // neither the binding's class nor the stored type of the property.
    channelValuePD->GetValueText(binding, text);
    uint32_t channel = 0;
    if (!ParseNumber(text.View(), channel))
        return std::nullopt;
    return channel;
}

void Map::WriteBack(ValuePropertyDescriptor* descriptor, float value)
{
    // Looked up at the moment of writing rather than remembered from the permission check, so the
    // binding in force now decides. Without a channel the value is silently left unwritten.
    const std::optional<uint32_t> channel = FindWriteChannel(descriptor);
    IDrawingApplication* application = GetDrawingApplication();
    if (!channel || application == nullptr)
        return;
    // A negative result is an error and becomes an exception carrying the application's text for
    // it. The callers have ended their gesture by then.
    const int32_t result = application->SetChannelValue(*channel, value);
    if (result < 0)
        throw Exception(StringBuffer::Formatted(u"Could not write %g to channel %d (%s).", value,
                                                static_cast<int32_t>(*channel), application->GetErrorText(result)));
}

// ---- Snail trails ----

void Map::OnChildTrailChanged(Element* child)
{
    DRAWING_ASSERT(child != nullptr, u"child");
    auto* element = dynamic_cast<RotatableRectangularElement*>(child);
    if (element == nullptr)
        return;
    const float x = element->GetOriginX();
    const float y = element->GetOriginY();
    // A position without a value (a NaN channel) is not a place on the map.
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    const uint64_t now = NowMs();
    // While the trail is hidden, or the map neither plays nor processes in the background, samples
    // are still recorded and expired but no segment is repainted.
    const bool quiet = element->GetTrailHidden() || (!IsPlaying() && !GetBackgroundProcessing());
    std::deque<TrailSample>& history = element->GetHistory();
    // Seconds to milliseconds, widened before the multiplication so that it is done in 64 bits.
    const uint64_t lengthMs = static_cast<uint64_t>(element->GetTrailLength()) * 1000;
    // The oldest samples are in front, so the loop stops at the first one young enough. With a
    // length of 5 a sample from 1000 is still kept at 6000 and goes at 6001. The first comparison
    // guards the unsigned subtraction, which would wrap to a huge age for a sample later than now.
    while (!history.empty() && now > history.front().timeMs && now - history.front().timeMs > lengthMs) {
        const TrailSample expired = history.front();
        history.pop_front();
        // The piece of trail between the expired sample and the next one has to vanish from the
        // screen. When the last sample goes there is no such piece.
        if (!quiet && !history.empty())
            InvalidateSegment(expired.x, expired.y, history.front().x, history.front().y);
    }
    // A child that stands still keeps one point, with a fresh time.
    if (!history.empty() && history.back().x == x && history.back().y == y) {
        history.back().timeMs = now;
        return;
    }
    // Has to run before the push, while back() is still the previous sample, the start of the new
    // segment.
    if (!quiet && !history.empty())
        InvalidateSegment(history.back().x, history.back().y, x, y);
    history.push_back({now, x, y, element->GetRotation()});
}

void Map::InvalidateSegment(float x1, float y1, float x2, float y2)
{
    // The box is built in map units, with room for the dots at both ends. A segment from (0, 0) to
    // (10, 0) covers -1.5 to 11.5 across and -1.5 to 1.5 down.
    PointF corners[4] = {{std::fmin(x1, x2) - DotHalfSize, std::fmin(y1, y2) - DotHalfSize},
                         {std::fmax(x1, x2) + DotHalfSize, std::fmin(y1, y2) - DotHalfSize},
                         {std::fmax(x1, x2) + DotHalfSize, std::fmax(y1, y2) + DotHalfSize},
                         {std::fmin(x1, x2) - DotHalfSize, std::fmax(y1, y2) + DotHalfSize}};
    Matrix3x2::TransformPoints(GetTransform(), corners, 4);
    // A rotated camera tilts the box, so the upright rectangle around its four transformed corners
    // is taken. It may be larger than the segment needs, which costs some repainting but misses
    // nothing.
    float left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const PointF& p : corners) {
        left = std::fmin(left, p.x);
        right = std::fmax(right, p.x);
        top = std::fmin(top, p.y);
        bottom = std::fmax(bottom, p.y);
    }
    const Rect b = GetBounds();
    // Clipped to the map's bounds, so a segment outside the view causes no repaint and one partly
    // inside repaints just that part.
    left = std::fmax(left, b.x);
    top = std::fmax(top, b.y);
    right = std::fmin(right, b.x + b.width);
    bottom = std::fmin(bottom, b.y + b.height);
    // Outside the map, or not a number: nothing to repaint.
    if (!(right > left) || !(bottom > top))
        return;
    PointF box[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    InvalidatePolygon(box, 4, 0);
}

void Map::ClearTrails()
{
    for (const RefCountedPtr<Element>& child : _containerElement.GetChildren()) {
        if (auto* element = dynamic_cast<RotatableRectangularElement*>(child.Get()))
            element->GetHistory().clear();
    }
    // With the histories gone the old segments can no longer be found one by one, so the whole map
    // is repainted.
    Invalidate();
}

void Map::DrawUnderChildren(IRenderer* renderer, const DrawContext& context)
{
    DrawTrails(renderer, context, false);
}

void Map::DrawOverChildren(IRenderer* renderer, const DrawContext& context)
{
    DrawTrails(renderer, context, true);
}

void Map::DrawTrails(IRenderer* renderer, const DrawContext& context, bool onTop)
{
    bool full = false;
    if (_fullTrailRedraws > 0) {
        // Counted down even if no child has a trail in this pass, so that the count of 2 set by
        // Invalidate covers both passes.
        --_fullTrailRedraws;
        full = true;
    }
    // A local vector with references of its own: a change to the map's children while drawing
    // neither upsets the loop nor frees a child in use.
    const std::vector<RefCountedPtr<Element>> children = _containerElement.GetChildren();
    for (const RefCountedPtr<Element>& child : children) {
        auto* element = dynamic_cast<RotatableRectangularElement*>(child.Get());
        // Each trail is drawn in just one of the two passes, chosen by its on-top flag. A history
        // of one sample has no segment to draw; DrawTrail relies on at least two being there.
        if (element == nullptr || element->GetTrailOnTop() != onTop || !element->GetVisible() ||
            element->GetTrailHidden() || element->GetTrailPeriod() == 0 || element->GetTrailLength() == 0 ||
            element->GetHistory().size() <= 1)
            continue;
        DrawTrail(renderer, context, element, full);
    }
}

void Map::DrawTrail(IRenderer* renderer, const DrawContext& context, RotatableRectangularElement* child, bool full)
{
    const TrailType type = child->GetTrailType();
    const uint32_t color = ResolveColor(context, child->GetTrailColor(), false);
    if (type == TrailType::None || IsTransparent(color))
        return;
    // One unit wide on screen at any zoom.
    Matrix3x2 transform;
    renderer->GetTransform(&transform);
    // The length of the matrix's m11 and m21 pair is the scale whatever the rotation. At a scale
    // of 0.5 the line is 2 map units wide and thus 1 on screen. A scale of 0 gives infinity, and
    // the width falls back to 1.
    float width = 1 / std::sqrt(transform.m11 * transform.m11 + transform.m21 * transform.m21);
    if (!std::isfinite(width))
        width = 1;
    const bool lines = type == TrailType::Lines || type == TrailType::LinesWithDot;
    const bool dots = type == TrailType::Dots || type == TrailType::LinesWithDot;
    const std::deque<TrailSample>& history = child->GetHistory();
    const size_t n = history.size();
    PathGeometry dotGeometry;
    // Samples lie close together, so dots often overlap. Under the winding rule the overlaps stay
    // filled; under an even-odd rule they would become holes.
    dotGeometry.SetFillMode(PathGeometry::FillMode::Winding);

    // A full redraw sends the whole history without asking which parts are dirty, the line as a
    // single polyline. The other branches test each segment and draw those in the dirty area.
    if (full) {
        if (lines) {
            std::vector<PointF> points;
            points.reserve(n);
            for (size_t i = n; i > 0; --i)
                points.push_back({history[i - 1].x, history[i - 1].y});
            renderer->DrawPolyline(color, LineStyle::Flat, width, points.data(), static_cast<uint32_t>(n), false,
                                   CapStyle::Flat, 0, CapStyle::Flat, 0);
        }
        if (dots) {
            for (size_t i = n; i > 0; --i)
                AddDot(dotGeometry, history[i - 1]);
        }
    } else if (!dots) {
        // Index i runs from n - 1 down to 1 and pairs each sample with the one before it, so the
        // unsigned i - 1 cannot drop below 0.
        for (size_t i = n - 1; i > 0; --i) {
            const TrailSample& newer = history[i];
            const TrailSample& older = history[i - 1];
            PointF box[2];
            SegmentBox(newer, older, 0, box);
            if (renderer->IsRectDirty(box, 2))
                renderer->DrawLine(color, newer.x, newer.y, older.x, older.y, width);
        }
    } else {
        // The newest dot is added up front and each segment then adds just its older end, so no
        // dot comes twice. With three samples the order is 2, then 1, then 0.
        AddDot(dotGeometry, history[n - 1]);
        for (size_t i = n - 1; i > 0; --i) {
            const TrailSample& newer = history[i];
            const TrailSample& older = history[i - 1];
            PointF box[2];
            // Grown by half a dot, so a segment whose line is outside the dirty area is still
            // taken when one of its dots reaches in.
            SegmentBox(newer, older, DotHalfSize, box);
            if (!renderer->IsRectDirty(box, 2))
                continue;
            AddDot(dotGeometry, older);
            if (lines)
                renderer->DrawLine(color, newer.x, newer.y, older.x, older.y, width);
        }
    }
    // All dots are filled in one call after the lines. They lie on top of them, and overlapping
    // dots in a translucent colour do not darken each other. A trail of lines alone has no figures
    // and skips the call.
    if (!dotGeometry.GetFigures().empty())
        renderer->FillGeometry(dotGeometry, BrushDescription::Solid(color));
}

} // namespace Drawing
