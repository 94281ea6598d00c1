/*
 * Gives a rectangular element a rotation about an origin, optional cancelling of its container's
 * rotation and scaling, and a trail of past positions when it sits in a map. GetLocalTransform
 * builds the matrix from the layout values on each call, and MoveGrabHandle makes up for the
 * rotation when a side or corner is dragged. The trail properties are offered per instance,
 * assigned on entering a map and withdrawn on leaving. During play, AdvanceTrail and a timer tell
 * the container that the trail has changed; the samples live in a history created on demand and
 * dropped when play stops.
 */
#include "DrawingLib/Elements/RotatableRectangularElement.h"

#include <cmath>

#include "DrawingLib/Angles.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\RotatableRectangularElement");

struct RotatableRectangularElementDescriptors {
    using E = RotatableRectangularElement;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    using CoordPD = StaticValuePropertyDescriptor<CoordPDTraits>;
    using FloatPD = StaticValuePropertyDescriptor<FloatPDTraits>;
    using UInt32PD = StaticValuePropertyDescriptor<UInt32PDTraits>;

    static constexpr const char16_t* Layout = u"LAYOUT";
    static constexpr const char16_t* Trail = u"SNAIL TRAIL";

    static inline FloatPD originOffsetXPD{
        u"OriginOffsetX", nullptr, Layout, true, true, 0.5f, Members<&E::GetOriginOffsetX, &E::SetOriginOffsetX>{}};
    static inline FloatPD originOffsetYPD{
        u"OriginOffsetY", nullptr, Layout, true, true, 0.5f, Members<&E::GetOriginOffsetY, &E::SetOriginOffsetY>{}};
    static inline CoordPD originXPD{
        u"OriginX", nullptr, Layout, true, false, std::nullopt, Members<&E::GetOriginX, &E::SetOriginX>{}};
    static inline CoordPD originYPD{
        u"OriginY", nullptr, Layout, true, false, std::nullopt, Members<&E::GetOriginY, &E::SetOriginY>{}};
    static inline CoordPD rotationPD{
        u"Rotation", nullptr, Layout, true, true, 0.0f, Members<&E::GetRotation, &E::SetRotation>{}};
    static inline BoolPD revertContainerRotationPD{u"RevertContainerRotation",
                                                   nullptr,
                                                   Layout,
                                                   true,
                                                   true,
                                                   false,
                                                   Members<&E::GetRevertContainerRotation,
                                                           &E::SetRevertContainerRotation>{}};
    static inline BoolPD revertContainerScalingPD{u"RevertContainerScaling",
                                                  nullptr,
                                                  Layout,
                                                  true,
                                                  true,
                                                  false,
                                                  Members<&E::GetRevertContainerScaling,
                                                          &E::SetRevertContainerScaling>{}};

    static inline UInt32PD trailPeriodPD{
        u"TrailPeriod",
        u"Trail sampling period. One is fastest (every location update). Zero disables it.",
        Trail,
        true,
        true,
        0u,
        Members<&E::GetTrailPeriod, &E::SetTrailPeriod>{}};
    static inline UInt32PD trailLengthPD{
        u"TrailLength", u"Trail length in seconds.", Trail, true, true, 30u,
        Members<&E::GetTrailLength, &E::SetTrailLength>{}};
    static inline StaticValuePropertyDescriptor<TrailTypePDTraits> trailTypePD{
        u"TrailType",
        u"Type of trail. (To see the trail for an element on the map, you must set that element's TrailColor "
        u"property.)",
        Trail,
        true,
        true,
        TrailType::LinesWithDot,
        Members<&E::GetTrailType, &E::SetTrailType>{}};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> trailColorPD{u"TrailColor",
                                                                            nullptr,
                                                                            Trail,
                                                                            true,
                                                                            true,
                                                                            Element::GetPredefinedColorId(u"Red"),
                                                                            Members<&E::GetTrailColor,
                                                                                    &E::SetTrailColor>{}};
    static inline BoolPD trailHiddenPD{u"TrailHidden",
                                       u"Trail positions are collected even if it's hidden.",
                                       Trail,
                                       true,
                                       true,
                                       false,
                                       Members<&E::GetTrailHidden, &E::SetTrailHidden>{}};
    static inline BoolPD trailResetPD{u"TrailReset",
                                      u"Trail is cleared only when value goes from False to True (edge triggered).",
                                      Trail,
                                      true,
                                      false,
                                      false,
                                      Members<&E::GetTrailReset, &E::SetTrailReset>{}};
    static inline BoolPD trailOnTopPD{
        u"TrailOnTop", nullptr, Trail, true, true, true, Members<&E::GetTrailOnTop, &E::SetTrailOnTop>{}};

    // Holds only what every element of this type offers. The trail descriptors stay out of it and
    // reach an element through _instanceDescriptors.
    static inline PropertyDescriptor* const table[] = {
        &originOffsetXPD,           &originOffsetYPD,         &originXPD, &originYPD, &rotationPD,
        &revertContainerRotationPD, &revertContainerScalingPD};
    // The instance descriptors of an element inside a map, in this order.
    static inline PropertyDescriptor* const trailTable[] = {&trailPeriodPD, &trailLengthPD, &trailTypePD, &trailColorPD,
                                                            &trailHiddenPD, &trailResetPD,  &trailOnTopPD};

    // Appends to out and keeps what is already there. The cast is unchecked, so the object must be
    // a RotatableRectangularElement, as it is when the call comes through this type or one derived
    // from it.
    static void GetInstanceDescriptors(const Object* object, std::vector<PropertyDescriptor*>& out)
    {
        const auto* element = static_cast<const E*>(object);
        out.insert(out.end(), element->_instanceDescriptors.begin(), element->_instanceDescriptors.end());
    }
};

using D = RotatableRectangularElementDescriptors;

const Type RotatableRectangularElement::StaticType(u"RotatableRectangularElement", nullptr,
                                                   &MovableSizableRectangularElement::StaticType, nullptr, D::table,
                                                   std::size(D::table),
                                                   &D::GetInstanceDescriptors);

namespace {

// Clockwise on screen about (ox, oy), with the single-precision degree factor.
Matrix3x2 RotationAbout(float degrees, float ox, float oy)
{
    const float theta = degrees * RadiansPerDegree;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    // The last two values are chosen so that (ox, oy) maps to itself. For 90 degrees about (10,
    // 10), c is 0 and s is 1, the offsets are 20 and 0, and the point (20, 10) goes to (10, 20):
    // from right of the origin to below it.
    return {c, s, -s, c, ox - c * ox + s * oy, oy - s * ox - c * oy};
}

// Does nothing when no application is installed.
void NotifyDescriptorsChanged(Element* element)
{
    if (IDrawingApplication* application = GetDrawingApplication())
        application->OnElementDescriptorsChanged(element);
}

} // namespace

// Takes each starting value from its descriptor, so the default is written down in one place and a
// fresh element matches it.
RotatableRectangularElement::RotatableRectangularElement()
    : _originOffsetX(D::originOffsetXPD.GetDefaultValue()),
      _originOffsetY(D::originOffsetYPD.GetDefaultValue()),
      _rotation(D::rotationPD.GetDefaultValue()),
      _revertContainerRotation(D::revertContainerRotationPD.GetDefaultValue()),
      _revertContainerScaling(D::revertContainerScalingPD.GetDefaultValue()),
      _trailPeriod(D::trailPeriodPD.GetDefaultValue()),
      _trailLength(D::trailLengthPD.GetDefaultValue()),
      _trailType(D::trailTypePD.GetDefaultValue()),
      _trailColor(D::trailColorPD.GetDefaultValue()),
      _trailHidden(D::trailHiddenPD.GetDefaultValue()),
      _trailReset(D::trailResetPD.GetDefaultValue()),
      _trailOnTop(D::trailOnTopPD.GetDefaultValue())
{
}

RotatableRectangularElement::~RotatableRectangularElement() = default;

// "ChildrenRotation" is a second name for Rotation and leads to the same value. Trail names are
// looked up in the static table and not in _instanceDescriptors, so they resolve even while the
// element is outside a map. An unknown name beginning with "Trail" still goes on to the base
// class.
PropertyDescriptor* RotatableRectangularElement::GetPropertyDescriptor(std::u16string_view name) const
{
    if (name == u"ChildrenRotation")
        return &D::rotationPD;
    // The reader asks for every attribute of every image and frame: only names of trails are looked for here.
    if (name.starts_with(u"Trail")) {
        for (PropertyDescriptor* descriptor : D::trailTable) {
            if (descriptor->GetName().View() == name)
                return descriptor;
        }
    }
    return MovableSizableRectangularElement::GetPropertyDescriptor(name);
}

// Without a container, or with both revert flags off, this is the plain rotation about the origin,
// or the identity at exactly 0 degrees. Otherwise the rotation and scaling found in the direct
// container's GetTransform are cancelled; the translation in that matrix is not read, so the
// element still moves with its container.
Matrix3x2 RotatableRectangularElement::GetLocalTransform() const
{
    const float ox = GetOriginX();
    const float oy = GetOriginY();
    const IContainer* container = GetContainer();
    if ((!_revertContainerRotation && !_revertContainerScaling) || container == nullptr) {
        if (_rotation == 0)
            return Matrix3x2::Identity();
        return RotationAbout(_rotation, ox, oy);
    }
    const Matrix3x2 t = container->GetTransform();
    float angle = _rotation;
    // For a rotation matrix, -m21 is the sine and m11 the cosine, so atan2 gives back the
    // container's angle. With the container at 30 degrees and _rotation at 10, the angle becomes
    // -20, and the container's 30 brings the visible result to 10.
    if (_revertContainerRotation)
        angle -= std::atan2(-t.m21, t.m11) * DegreesPerRadian;
    const Matrix3x2 rotation = RotationAbout(angle, ox, oy);
    if (!_revertContainerScaling)
        return rotation;
    // Each factor is one over the length of a matrix column: a container scaled by 2 in x and 4 in
    // y gives kx 0.5 and ky 0.25.
    const float kx = 1 / std::sqrt(t.m11 * t.m11 + t.m21 * t.m21);
    const float ky = 1 / std::sqrt(t.m12 * t.m12 + t.m22 * t.m22);
    // The offsets hold the origin in place: with ox 10 and kx 0.5 the offset is 5, and 10 * 0.5 +
    // 5 is 10 again. The rotation keeps the same point fixed, so the product does as well.
    const Matrix3x2 scaling{kx, 0, 0, ky, ox - ox * kx, oy - oy * ky};
    return scaling * rotation;
}

// Here x and y are in the element's unrotated coordinates, the same ones GetBounds uses.
void RotatableRectangularElement::MoveGrabHandle(uint32_t handle, float x, float y, float minWidth, float minHeight)
{
    const Rect b = GetBounds();
    const PointF anchor = GetAnchorPoint(b, handle);
    // A handle that is already at the target changes nothing, so no setter runs and no
    // notification goes out.
    if (anchor.x == x && anchor.y == y)
        return;
    Rect moved = b;
    MoveAnchor(moved, handle, x, y, minWidth, minHeight);
    // MoveAnchor holds the opposite side still only in unrotated coordinates. Resizing also moves
    // the centre the element turns about, which would make that side drift on screen, so the
    // location is shifted by the difference between the new centre turned about the old one and
    // the new centre itself.
    const PointF c0{b.x + b.width / 2, b.y + b.height / 2};
    const PointF c1{moved.x + moved.width / 2, moved.y + moved.height / 2};
    // The compensation always turns about the centre, whatever the rotation origin.
    const PointF c1r = RotationAbout(_rotation, c0.x, c0.y).TransformPoint(c1);
    // Take bounds (0, 0, 100, 50) at 90 degrees with the middle of the right side dragged to (120,
    // 25). The centre goes from (50, 25) to (60, 25), which turned about the old centre is (50,
    // 35), so the location becomes (-10, 10). The middle of the left side shows at (50, -25) both
    // before and after.
    SetLocation(true, moved.x + (c1r.x - c1.x), moved.y + (c1r.y - c1.y));
    SetSize(true, moved.width, moved.height);
}

// Looks at the direct container only: an element in a group that lies in a map does not count as
// being in the map.
bool RotatableRectangularElement::IsInMap() const
{
    const IContainer* container = GetContainer();
    return container != nullptr && IsElementOfType(container->GetOwnerElement(), u"Map");
}

// Creates the history on first use, so elements without a trail carry just a null pointer. Code
// that only wants to look should test _history itself, as OnTrailTimer does, because calling this
// allocates.
std::deque<TrailSample>& RotatableRectangularElement::GetHistory()
{
    if (!_history)
        _history = std::make_unique<std::deque<TrailSample>>();
    return *_history;
}

// Samples may already exist at this point only if the container does background processing;
// OnPlayStopped drops them otherwise.
void RotatableRectangularElement::OnPlayStarted()
{
    const IContainer* container = GetContainer();
    DRAWING_ASSERT(!_history || _history->empty() || (container != nullptr && container->GetBackgroundProcessing()),
                   u"0 == _history.size() || (container && container->GetBackgroundProcessing())");
    _trailSampleCounter = 0;
    // The timer is scheduled only for an element that is visible, sits directly in a map and has a
    // trail that is not hidden and has a period and length above zero.
    if (!_trailHidden && _trailPeriod > 0 && _trailLength > 0 && GetVisible() && IsInMap()) {
        IDrawingApplication* application = GetDrawingApplication();
        if (IScheduler* scheduler = application != nullptr ? application->GetScheduler() : nullptr)
            scheduler->ScheduleTimer1(_trailTimer, &OnTrailTimer, this, 500, false);
    }
    MovableSizableRectangularElement::OnPlayStarted();
}

// Discards the samples and the timer handle, and sets the counter back so that the next run starts
// from nothing.
void RotatableRectangularElement::OnPlayStopped()
{
    MovableSizableRectangularElement::OnPlayStopped();
    _history.reset();
    _trailSampleCounter = 0;
    _trailTimer.reset();
}

void RotatableRectangularElement::OnTrailTimer(void* context, bool cancelled)
{
    auto* self = static_cast<RotatableRectangularElement*>(context);
    // The scheduler's rule: a callback told that its timer is cancelled releases the handle.
    if (cancelled) {
        self->_trailTimer.reset();
        return;
    }
    // The state may have changed since the timer was scheduled, so it is tested again on each
    // call. At least two samples are needed before the container is told. IsInMap also guarantees
    // that GetContainer below is not null.
    if (!self->IsInMap() || self->_trailHidden || self->_trailPeriod == 0 || self->_trailLength == 0 ||
        !self->_history || self->_history->size() <= 1)
        return;
    self->GetContainer()->OnChildTrailChanged(self);
}

// Counts updates during play and tells the container on every _trailPeriod-th one, starting with
// the first: a period of 3 reports at counts 0, 3 and 6. The test for period 0 must stay ahead of
// the remainder, which would otherwise divide by zero. _trailHidden is not looked at, so a hidden
// trail goes on collecting.
void RotatableRectangularElement::AdvanceTrail()
{
    if (!IsPlaying() || _trailPeriod == 0)
        return;
    const uint32_t n = _trailSampleCounter++;
    if (n % _trailPeriod == 0 && GetContainer() != nullptr)
        GetContainer()->OnChildTrailChanged(this);
}

// The container must not be null. Entering a map assigns the trail descriptors; entering anything
// else removes leftovers. The application is told in both cases, but not when an element without
// instance descriptors goes into an ordinary container.
void RotatableRectangularElement::OnInsertedIntoContainer(IContainer* container, uint32_t index, bool keepAttached)
{
    MovableSizableRectangularElement::OnInsertedIntoContainer(container, index, keepAttached);
    const bool inMap = IsElementOfType(container->GetOwnerElement(), u"Map");
    // Assigned rather than appended: an element let go by a destroyed map may still list them.
    if (!inMap && _instanceDescriptors.empty())
        return;
    _instanceDescriptors.clear();
    if (inMap)
        _instanceDescriptors.assign(std::begin(D::trailTable), std::end(D::trailTable));
    NotifyDescriptorsChanged(this);
}

void RotatableRectangularElement::OnRemovingFromContainer(IContainer* container, uint32_t index, bool keepAttached)
{
    // Withdrawn before the base class handles the removal, so the application hears of it while
    // that step is still to come. An element that has none causes no notification.
    if (!_instanceDescriptors.empty()) {
        _instanceDescriptors.clear();
        NotifyDescriptorsChanged(this);
    }
    MovableSizableRectangularElement::OnRemovingFromContainer(container, index, keepAttached);
}

void RotatableRectangularElement::SetOriginOffsetX(float value)
{
    SetLayoutValue(D::originOffsetXPD, _originOffsetX, value);
}

void RotatableRectangularElement::SetOriginOffsetY(float value)
{
    SetLayoutValue(D::originOffsetYPD, _originOffsetY, value);
}

// GetLocalTransform reads _rotation anew on each call, so no stored matrix has to be refreshed
// here.
void RotatableRectangularElement::SetRotation(float degrees)
{
    SetLayoutValue(D::rotationPD, _rotation, degrees);
}

void RotatableRectangularElement::SetRevertContainerRotation(bool value)
{
    SetLayoutValue(D::revertContainerRotationPD, _revertContainerRotation, value);
}

void RotatableRectangularElement::SetRevertContainerScaling(bool value)
{
    SetLayoutValue(D::revertContainerScalingPD, _revertContainerScaling, value);
}

// Resetting the counter makes the next AdvanceTrail during play report at once, whatever the
// period. The samples are released as a whole, and GetHistory makes a new container when one is
// needed.
void RotatableRectangularElement::ClearTrail()
{
    _history.reset();
    _trailSampleCounter = 0;
    InvalidateMap();
}

// Repaints the owner of the container and not just this element, because a trail runs over places
// the element has already left. It does not check for a map: whatever owns the container is
// invalidated, and without a container nothing happens.
void RotatableRectangularElement::InvalidateMap()
{
    if (IContainer* container = GetContainer())
        container->GetOwnerElement()->Invalidate();
}

// Only a real change to 0 clears the trail; setting 0 again does nothing. Going from one nonzero
// period to another keeps samples and counter, so after seven updates a change from 3 to 5 makes
// count 10 the next one reported.
void RotatableRectangularElement::SetTrailPeriod(uint32_t value)
{
    if (D::trailPeriodPD.SetIfChanged(this, _trailPeriod, value) && value == 0)
        ClearTrail();
}

// As with the period, a change to 0 clears the trail, while a different nonzero length removes no
// samples here.
void RotatableRectangularElement::SetTrailLength(uint32_t value)
{
    if (D::trailLengthPD.SetIfChanged(this, _trailLength, value) && value == 0)
        ClearTrail();
}

void RotatableRectangularElement::SetTrailType(TrailType value)
{
    SetAndInvalidate(D::trailTypePD, _trailType, value);
}

void RotatableRectangularElement::SetTrailColor(ColorId value)
{
    SetAndInvalidate(D::trailColorPD, _trailColor, value);
}

// Hiding keeps the history, so showing the trail again brings back the positions collected
// meanwhile; only a repaint is needed.
void RotatableRectangularElement::SetTrailHidden(bool value)
{
    if (D::trailHiddenPD.SetIfChanged(this, _trailHidden, value))
        InvalidateMap();
}

// The change back to false leaves the trail alone, but it has to happen before a second clear can.
void RotatableRectangularElement::SetTrailReset(bool value)
{
    // Edge triggered: only the change from false to true clears.
    if (D::trailResetPD.SetIfChanged(this, _trailReset, value) && value)
        ClearTrail();
}

// Changes how the trail is presented and leaves the samples and the counter untouched.
void RotatableRectangularElement::SetTrailOnTop(bool value)
{
    SetAndInvalidate(D::trailOnTopPD, _trailOnTop, value);
}

} // namespace Drawing
