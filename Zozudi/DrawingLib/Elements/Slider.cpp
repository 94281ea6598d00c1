/*
 * Shows a value as a thumb on a horizontal track and lets a press or a gesture change it in steps.
 * The descriptors lead to the setters, which keep the range positive and the step within it. A
 * hold begins in StartHold, follows the pointer through FollowPointer and finishes in EndHold or
 * AbandonHold; in between, _acceptsValues makes SetValue refuse values that do not come from the
 * pointer. PointOf and ValueAt convert between values and positions for drawing and input, and
 * GetDrawnArea is used for both repainting and the dirty test.
 */
#include "DrawingLib/Elements/Slider.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

#include "DrawingLib/Assert.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/GestureFlags.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/ITextLayout.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/UserActions/ISliderUserAction.h"
#include "DrawingLib/Xml/AttributeReadingOrder.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\Slider");

namespace {

// Step marks closer than this many to the track are not drawn: they would make one solid line, and a
// tiny step over a wide range would otherwise draw without end.
constexpr double MaxStepMarks = 10000;

// The cast is unchecked: the object must be a Slider, which holds as long as these functions are
// reached through the Slider's own descriptors.
Slider* AsSlider(Object* object)
{
    return static_cast<Slider*>(object);
}

const Slider* AsSlider(const Object* object)
{
    return static_cast<const Slider*>(object);
}

// A cast across to the interface, so any object may be asked; null gives false.
bool IsSliderAction(const Object* object)
{
    return dynamic_cast<const ISliderUserAction*>(object) != nullptr;
}

void InsertDraggingActionPD(Object* object, uint32_t index, Object* action)
{
    AsSlider(object)->InsertDraggingAction(index, action);
}
bool RemoveDraggingActionPD(Object* object, uint32_t index)
{
    AsSlider(object)->RemoveDraggingAction(index);
    return true;
}
uint32_t CountDraggingActions(const Object* object)
{
    return AsSlider(object)->GetDraggingActions().GetCount();
}
Object* DraggingActionAt(const Object* object, uint32_t index)
{
    return AsSlider(object)->GetDraggingActions().GetAt(index);
}
void InsertReleaseActionPD(Object* object, uint32_t index, Object* action)
{
    AsSlider(object)->InsertReleaseAction(index, action);
}
bool RemoveReleaseActionPD(Object* object, uint32_t index)
{
    AsSlider(object)->RemoveReleaseAction(index);
    return true;
}
uint32_t CountReleaseActions(const Object* object)
{
    return AsSlider(object)->GetReleaseActions().GetCount();
}
Object* ReleaseActionAt(const Object* object, uint32_t index)
{
    return AsSlider(object)->GetReleaseActions().GetAt(index);
}
// Offers the types that pass the same test as the insert methods, so a type that can be chosen is
// also one that can be inserted.
void SliderActionTypes(const Object*, std::vector<const Type*>& types)
{
    UserActionList::ListCreatableTypes(types, &IsSliderAction);
}
// A file may name any object in a list: refused here, it becomes a load message instead of a broken invariant.
bool AcceptsSliderAction(const Object*, const Object* item)
{
    const auto* action = dynamic_cast<const UserAction*>(item);
    // An action that already has an owner is refused, since it would then stand in two lists. The
    // null test comes first because GetOwner is called on the cast pointer.
    return action != nullptr && action->GetOwner() == nullptr && IsSliderAction(item);
}

} // namespace

// Describes the properties and holds their defaults, which the constructor reads back so that a
// default is written in one place. Those defaults must satisfy the setters' rules among
// themselves, because the constructor does not run the setters: 0 is below 100, the value 20 lies
// between them, and the step 5 fits the range.
struct SliderDescriptors {
    using E = Slider;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;
    using CoordPD = StaticValuePropertyDescriptor<CoordPDTraits>;

    static constexpr const char16_t* Common = u"COMMON";

    static inline CoordPD minValuePD{u"MinValue", u"The minimum value the user can select.", Common, true, true,
                                     0.0f, Members<&E::GetMinValue, &E::SetMinValue>{}};
    static inline CoordPD maxValuePD{u"MaxValue", u"The maximum value the user can select.", Common, true, true,
                                     100.0f, Members<&E::GetMaxValue, &E::SetMaxValue>{}};
    static inline CoordPD beginValuePD{u"BeginValue", u"The value where the Slider fill begins.", Common, true, true,
                                       0.0f, Members<&E::GetBeginValue, &E::SetBeginValue>{}};
    static inline CoordPD valuePD{u"Value", u"The currently selected value for this slider.", Common, true, true,
                                  20.0f, Members<&E::GetValue, &E::SetValue>{}};
    static inline CoordPD stepPD{u"Step", u"Specifies the size of each thumb movement.", Common, true, true, 5.0f,
                                 Members<&E::GetStep, &E::SetStep>{}};
    static inline BoolPD showStepsPD{u"ShowSteps", u"Specifies whether to show steps on the slider track.", Common,
                                     true, true, false, Members<&E::GetShowSteps, &E::SetShowSteps>{}};
    static inline BoolPD showThumbLabelPD{u"ShowThumbLabel",
                                          u"Specifies whether to show thumb label with the current value. Thumb label "
                                          u"will only show when dragging or click to thumb.",
                                          Common, true, true, true,
                                              Members<&E::GetShowThumbLabel, &E::SetShowThumbLabel>{}};
    static inline BoolPD roundCapPD{u"RoundCap", u"Specifies whether to round Begin/End Cap.", Common, true, true,
                                    false, Members<&E::GetRoundCap, &E::SetRoundCap>{}};
    static inline CoordPD lineWidthPD{u"LineWidth", u"Specifies the width of track.", Common, true, true, 2.0f,
                                      Members<&E::GetLineWidth, &E::SetLineWidth>{}};
    // SetThumbSize stores this in the element's height, so the slider's constructor has no field
    // to fill for it.
    static inline CoordPD thumbSizePD{u"ThumbSize", u"Specifies the size of thumb.", Common, true, true, 30.0f,
                                      Members<&E::GetThumbSize, &E::SetThumbSize>{}};
    static inline CoordPD thumbTextSizePD{u"ThumbTextSize", u"Specifies the size of thumb text.", Common, true, true,
                                          12.0f, Members<&E::GetThumbTextSize, &E::SetThumbTextSize>{}};
    static inline ColorPD thumbColorPD{u"ThumbColor", u"Specifies the color of thumb.", Common, true, true,
                                       Element::GetPredefinedColorId(u"Comment"),
                                       Members<&E::GetThumbColor, &E::SetThumbColor>{}};
    static inline ColorPD thumbTextColorPD{u"ThumbTextColor", u"Specifies the color of text in thumb label.", Common,
                                           true, true, Element::GetPredefinedColorId(u"White"),
                                           Members<&E::GetThumbTextColor, &E::SetThumbTextColor>{}};
    static inline ColorPD activeTrackColorPD{u"ActiveTrackColor",
                                             u"The color for the active portion of the slider track.", Common, true,
                                             true, Element::GetPredefinedColorId(u"Comment"),
                                             Members<&E::GetActiveTrackColor, &E::SetActiveTrackColor>{}};
    static inline ColorPD inactiveTrackColorPD{u"InactiveTrackColor",
                                               u"The color for the inactive portion of the slider track.", Common,
                                               true, true, Element::GetPredefinedColorId(u"Gray"),
                                               Members<&E::GetInactiveTrackColor, &E::SetInactiveTrackColor>{}};
    static inline ColorPD stepColorPD{u"StepColor", u"Specifies the color of step.", Common, true, true,
                                      Element::GetPredefinedColorId(u"Black"),
                                                                    Members<&E::GetStepColor, &E::SetStepColor>{}};
    static inline ObjectCollectionPropertyDescriptor draggingActionsPD{
        u"DraggingActions",
        u"A list of actions performed when the end user dragging thumb. When more than one action is specified, "
        u"they are initiated all at once.",
        Common, true, true, &InsertDraggingActionPD, &RemoveDraggingActionPD, &CountDraggingActions,
        &DraggingActionAt, &SliderActionTypes, &AcceptsSliderAction};
    static inline ObjectCollectionPropertyDescriptor releaseActionsPD{
        u"ReleaseActions",
        u"A list of actions performed when the end user release thumb. When more than one action is specified, "
        u"they are initiated all at once.",
        Common, true, true, &InsertReleaseActionPD, &RemoveReleaseActionPD, &CountReleaseActions, &ReleaseActionAt,
        &SliderActionTypes, &AcceptsSliderAction};

    // StaticType is given this table, so a new descriptor has to be entered here as well as
    // defined above.
    static inline PropertyDescriptor* const table[] = {
        &minValuePD,     &maxValuePD,       &beginValuePD,       &valuePD,           &stepPD,
        &showStepsPD,    &showThumbLabelPD, &roundCapPD,         &lineWidthPD,       &thumbSizePD,
        &thumbTextSizePD, &thumbColorPD,    &thumbTextColorPD,   &activeTrackColorPD, &inactiveTrackColorPD,
        &stepColorPD,    &draggingActionsPD, &releaseActionsPD};
};

using D = SliderDescriptors;

static Object* CreateSlider()
{
    return new Slider();
}

const Type Slider::StaticType(u"Slider", u"Slider", &RotatableRectangularElement::StaticType, &CreateSlider,
                              D::table, std::size(D::table));

Slider::Slider()
    : _minValue(D::minValuePD.GetDefaultValue()),
      _maxValue(D::maxValuePD.GetDefaultValue()),
      _value(D::valuePD.GetDefaultValue()),
      _lineWidth(D::lineWidthPD.GetDefaultValue()),
      _thumbTextSize(D::thumbTextSizePD.GetDefaultValue()),
      _step(D::stepPD.GetDefaultValue()),
      _beginValue(D::beginValuePD.GetDefaultValue()),
      _thumbColor(D::thumbColorPD.GetDefaultValue()),
      _activeTrackColor(D::activeTrackColorPD.GetDefaultValue()),
      _thumbTextColor(D::thumbTextColorPD.GetDefaultValue()),
      _inactiveTrackColor(D::inactiveTrackColorPD.GetDefaultValue()),
      _stepColor(D::stepColorPD.GetDefaultValue()),
      _showSteps(D::showStepsPD.GetDefaultValue()),
      _showThumbLabel(D::showThumbLabelPD.GetDefaultValue()),
      _roundCap(D::roundCapPD.GetDefaultValue()),
      // The label's family; ThumbTextSize gives its size.
      _thumbLabelFont{StringBuffer(u"Arial"), 12.0f, false, false, false}
{
}

// Clear is given the slider as the owner, so the lists are emptied here, while the slider's own
// part is still whole.
Slider::~Slider()
{
    _releaseActions.Clear(this);
    _draggingActions.Clear(this);
}

// Values meet the setters in the order of the attributes. A Value of 150 set while the maximum is
// still the default 100 would be cut to 100, even if a MaxValue of 200 came next; a MinValue of
// 150 would be refused outright. The comparison passed here is the strict one that the two bound
// setters use.
void Slider::PrepareAttributesForReading(std::vector<XmlAttribute>& attributes)
{
    // The range first, before the value and the step that it bounds.
    OrderBoundsForReading<CoordPDTraits>(attributes, u"MinValue", u"MaxValue", _maxValue,
                                         [](float min, float max) { return min < max; });
}

// ---- Setters ----

void Slider::SetMinValue(float value)
{
    // Infinite ends would put every value at one end of the track and the step marks out of count.
    if (!std::isfinite(value) || !(value < _maxValue))
        return;
    // The new bound is stored and announced before the value and the step are adjusted, since
    // their setters check against the stored range. With a range of 0 to 100, value 20 and step 5,
    // a minimum of 98 moves the value to 98 and then cuts the step to 2.
    const EventArgs args{&D::minValuePD, -1, -1};
    OnPropertyChanging(args);
    _minValue = value;
    OnPropertyChanged(args);
    // The thumb moves with the range even where Value stays.
    Invalidate();
    if (_value < _minValue)
        SetValue(_minValue);
    if (_maxValue - _minValue < _step)
        SetStep(_maxValue - _minValue);
}

void Slider::SetMaxValue(float value)
{
    // A maximum equal to the minimum is refused as well, so the range stays above zero; PointOf
    // divides by it.
    if (!std::isfinite(value) || !(value > _minValue))
        return;
    const EventArgs args{&D::maxValuePD, -1, -1};
    OnPropertyChanging(args);
    _maxValue = value;
    OnPropertyChanged(args);
    Invalidate();
    // With a minimum of 0, value 20 and step 5, lowering the maximum to 3 brings first the step
    // and then the value down to 3.
    if (_maxValue - _minValue < _step)
        SetStep(_maxValue - _minValue);
    if (_maxValue < _value)
        SetValue(_maxValue);
}

void Slider::SetValue(float value)
{
    // During a hold, values from elsewhere would pull the thumb from under the pointer. NaN is
    // refused because the comparisons in min and max below would let it through; infinities are
    // simply clamped to an end.
    if (!_acceptsValues || std::isnan(value))
        return;
    value = std::min(value, _maxValue);
    value = std::max(value, _minValue);
    // The value is clamped but not rounded to the step: with a step of 5, a value of 22 set here
    // stays 22. The rounding belongs to ValueAt, for pointer input.
    SetAndInvalidate(D::valuePD, _value, value);
}

// Refuses an unsuitable step instead of adjusting it: over a range of 0 to 100 a step of 150
// leaves the old one. A step equal to the range must stay allowed, because the bound setters pass
// exactly that.
void Slider::SetStep(float value)
{
    // A step of zero or less (or NaN) would leave the value grid undefined and the step marks endless.
    if (value == _step || value > _maxValue - _minValue || !(value > 0))
        return;
    SetAndInvalidate(D::stepPD, _step, value);
}

// The thumb's size is the element's height. SetSize is told to notify, so the notices for the
// height fall between the two for ThumbSize.
void Slider::SetThumbSize(float value)
{
    if (value == GetHeight())
        return;
    const EventArgs args{&D::thumbSizePD, -1, -1};
    OnPropertyChanging(args);
    SetSize(true, GetWidth(), value);
    OnPropertyChanged(args);
}

// Not bounded by the range here; Draw brings it onto the track when it paints.
void Slider::SetBeginValue(float value) { SetAndInvalidate(D::beginValuePD, _beginValue, value); }
void Slider::SetShowSteps(bool value) { SetAndInvalidate(D::showStepsPD, _showSteps, value); }
// Both change the area drawn (the label, the track's width), so the old one is repainted too.
void Slider::SetShowThumbLabel(bool value) { InvalidateAndSet(D::showThumbLabelPD, _showThumbLabel, value); }
void Slider::SetLineWidth(float value) { InvalidateAndSet(D::lineWidthPD, _lineWidth, value); }
void Slider::SetRoundCap(bool value) { SetAndInvalidate(D::roundCapPD, _roundCap, value); }
// The label's disc is sized from the thumb, not from its text, so the drawn area stays the same
// and a repaint after the store is enough.
void Slider::SetThumbTextSize(float value) { SetAndInvalidate(D::thumbTextSizePD, _thumbTextSize, value); }
void Slider::SetThumbColor(ColorId value) { SetAndInvalidate(D::thumbColorPD, _thumbColor, value); }
void Slider::SetThumbTextColor(ColorId value) { SetAndInvalidate(D::thumbTextColorPD, _thumbTextColor, value); }
void Slider::SetActiveTrackColor(ColorId value)
{
    SetAndInvalidate(D::activeTrackColorPD, _activeTrackColor, value);
}
void Slider::SetInactiveTrackColor(ColorId value)
{
    SetAndInvalidate(D::inactiveTrackColorPD, _inactiveTrackColor, value);
}
void Slider::SetStepColor(ColorId value) { SetAndInvalidate(D::stepColorPD, _stepColor, value); }

// ---- Action lists ----

void Slider::InsertDraggingAction(uint32_t index, Object* action)
{
    // An index equal to the count is allowed and appends. The conditions are tested again after
    // the asserts, so that a wrong index or a foreign action leaves the list as it was wherever
    // execution continues past a failed assert.
    DRAWING_ASSERT(index <= _draggingActions.GetCount(), u"index <= slider->_draggingActions.size()");
    auto* asUserAction = dynamic_cast<UserAction*>(action);
    DRAWING_ASSERT(asUserAction != nullptr, u"asUserAction != nullptr");
    DRAWING_ASSERT(IsSliderAction(asUserAction), u"dynamic_cast<ISliderUserAction*>(asUserAction) != nullptr");
    if (index > _draggingActions.GetCount() || asUserAction == nullptr || !IsSliderAction(asUserAction))
        return;
    // The descriptor tells the shared list code which of the slider's two list properties is
    // changing.
    _draggingActions.Insert(this, index, asUserAction, &D::draggingActionsPD);
}

void Slider::RemoveDraggingAction(uint32_t index)
{
    DRAWING_ASSERT(index < _draggingActions.GetCount(), u"index < slider->_draggingActions.size()");
    if (index < _draggingActions.GetCount())
        _draggingActions.RemoveAt(this, index, &D::draggingActionsPD);
}

// Follows the same rules as InsertDraggingAction; AcceptsSliderAction checks items for both lists,
// so a change to what is accepted concerns all three.
void Slider::InsertReleaseAction(uint32_t index, Object* action)
{
    DRAWING_ASSERT(index <= _releaseActions.GetCount(), u"index <= slider->_releaseActions.size()");
    auto* asUserAction = dynamic_cast<UserAction*>(action);
    DRAWING_ASSERT(asUserAction != nullptr, u"asUserAction != nullptr");
    DRAWING_ASSERT(IsSliderAction(asUserAction), u"dynamic_cast<ISliderUserAction*>(asUserAction) != nullptr");
    if (index > _releaseActions.GetCount() || asUserAction == nullptr || !IsSliderAction(asUserAction))
        return;
    _releaseActions.Insert(this, index, asUserAction, &D::releaseActionsPD);
}

void Slider::RemoveReleaseAction(uint32_t index)
{
    DRAWING_ASSERT(index < _releaseActions.GetCount(), u"index < slider->_releaseActions.size()");
    if (index < _releaseActions.GetCount())
        _releaseActions.RemoveAt(this, index, &D::releaseActionsPD);
}

void Slider::AttachDataProvider(IDataProvider* provider)
{
    // The base is attached first and, in DetachDataProvider, detached last, so the actions are
    // attached only while the element itself is.
    RotatableRectangularElement::AttachDataProvider(provider);
    _releaseActions.AttachDataProvider(provider);
    _draggingActions.AttachDataProvider(provider);
}

void Slider::DetachDataProvider(IDataProvider* provider)
{
    _releaseActions.DetachDataProvider(provider);
    _draggingActions.DetachDataProvider(provider);
    RotatableRectangularElement::DetachDataProvider(provider);
}

void Slider::OnVisibleInLayoutChanged()
{
    // Running actions are cancelled on either change, to shown or to hidden, but only while
    // playing.
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    if (projectOrFrame != nullptr && projectOrFrame->IsPlaying()) {
        for (const UserActionList* list : {&_releaseActions, &_draggingActions}) {
            // The loop walks a copy that holds its own references, so both the iteration and the
            // actions stay valid even if a Cancel changes the list.
            const std::vector<RefCountedPtr<UserAction>> copy = list->GetActions();
            for (const RefCountedPtr<UserAction>& action : copy)
                action->Cancel();
        }
    }
    RotatableRectangularElement::OnVisibleInLayoutChanged();
}

// ---- Geometry ----

PointF Slider::PointOf(double value) const
{
    // Maps the range linearly onto the width, at mid height. With bounds from 0 to 200 and a range
    // of 0 to 100, the value 20 lies at x = 40. The range is taken in double because the
    // difference of two large finite floats can overflow a float.
    const Rect b = GetBounds();
    const double x = b.x + b.width * (value - _minValue) / (static_cast<double>(_maxValue) - _minValue);
    // A double beyond the range of float must not be cast to one, hence the clamp.
    return {static_cast<float>(std::clamp(x, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX))),
            b.y + b.height / 2};
}

bool Slider::ValueAt(float x, float& value) const
{
    // The inverse of PointOf, rounded to the nearest step counted from the minimum. With a width
    // of 200, a range of 0 to 100 and a step of 5, x = 47 is 23.5, or 4.7 steps, which rounds to 5
    // steps and gives 25. Where it returns false, value is left untouched.
    const Rect b = GetBounds();
    if (b.width == 0)
        return false;
    const double range = static_cast<double>(_maxValue) - _minValue;
    // The grid starts at the minimum, so the maximum may lie off it. With a range of 0 to 100 and
    // a step of 30, the track's end gives 90; a pointer far enough past the end gives 120, which
    // SetValue cuts to 100.
    const double v = std::floor(range * ((static_cast<double>(x) - b.x) / b.width) / _step + 0.5) * _step + _minValue;
    if (!std::isfinite(v))
        return false;
    // Beyond the track the grid value lies outside the range; the setter clamps it, but the comparison with
    // the current value uses it as it is, so every move out there counts as a change.
    value = static_cast<float>(std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
    return true;
}

bool Slider::IsThumbHit(float x, float y) const
{
    // The thumb is a disc as wide as the element is high: at a height of 30, points up to 15 from
    // its centre hit it, including those beyond the bounds when it stands at an end.
    const PointF t = PointOf(_value);
    return std::hypot(x - t.x, y - t.y) <= GetHeight() / 2;
}

bool Slider::IsTrackHit(float x, float y) const
{
    const Rect b = GetBounds();
    // Round caps lengthen the track by half its width at both ends. With bounds 200 by 30 and a
    // line width of 2, the track is hit from x = -1 up to 201 and from y = 14 up to 16, the upper
    // limits left out.
    const float c = _roundCap ? _lineWidth / 2 : 0.0f;
    const float cy = b.y + b.height / 2;
    return b.x - c <= x && x < b.x - c + b.width + 2 * c && cy - _lineWidth / 2 <= y && y < cy + _lineWidth / 2;
}

Rect Slider::GetDrawnArea() const
{
    const Rect b = GetBounds();
    // The thumb's centre can stand at either end of the track, so the area reaches half a thumb
    // past both, or half the line width if the track is thicker than the thumb.
    const float s = std::max(_lineWidth, b.height);
    const float cy = b.y + b.height / 2;
    if (!IsLabelShown())
        return {b.x - s / 2, cy - s / 2, b.width + s, s};
    // These measures repeat those of DrawThumbLabel and must change with them, or parts of the
    // label would be left behind or cut off. At a height of 30, r is 22.5 and the label's top lies
    // 15 + 22.5 + 31.8 = 69.3 above the track's middle.
    const float r = 0.75f * b.height;
    const float up = b.height / 2 + r + r * 1.4142135f;
    // The label's disc is wider than the thumb, so it decides the overhang at the sides unless the
    // track is thicker still.
    const float m = std::max(s / 2, r);
    return {b.x - m, cy - up, b.width + 2 * m, s / 2 + up};
}

// Uses the drawn area instead of the bounds, because the thumb and its label reach past them. The
// area depends on whether the label shows, so callers that change this must mind whether they call
// before or after the change.
void Slider::Invalidate()
{
    PointF corners[4];
    GetRectCorners(GetDrawnArea(), corners);
    InvalidatePolygon(corners, 4, 0);
}

// ---- Drawing ----

void Slider::DrawDisc(IRenderer* renderer, PointF center, float radius, uint32_t color, uint32_t patternColor) const
{
    // A pen's width may be negative, and the caps pass half of it as the radius.
    const float r = std::fabs(radius);
    PathGeometry circle;
    circle.BeginFigure({center.x + r, center.y});
    // Two half circles, because an arc that ends where it starts does not determine a circle.
    circle.AddArc({center.x - r, center.y}, r, r, 0, true, false);
    circle.AddArc({center.x + r, center.y}, r, r, 0, true, false);
    circle.EndFigure(true);
    renderer->FillGeometry(circle, BrushDescription::Patterned(color, FillPattern::Solid, patternColor));
}

void Slider::DrawThumbLabel(IRenderer* renderer, const DrawContext& context, PointF thumb, uint32_t color,
                            uint32_t patternColor) const
{
    // The label is a drop: a triangle standing on the top of the thumb with a disc above it.
    const float h = GetHeight();
    const float r = 0.75f * h;
    const PointF tip{thumb.x, thumb.y - h / 2};
    // Seen from the tip, the disc's centre is r * √2 up, so the two lines at 45 degrees touch the
    // circle at a distance r from the tip, which is r / √2 across and up. The triangle's sides
    // thus run into the disc without a corner.
    const float k = r * 0.70710677f;
    const PointF pin[4] = {tip, {thumb.x + k, tip.y - k}, {thumb.x - k, tip.y - k}, tip};
    renderer->FillPolygon(color, 0, FillPattern::Solid, patternColor, pin, 4);
    const PointF center{thumb.x, tip.y - r * 1.4142135f};
    DrawDisc(renderer, center, r, color, patternColor);

    IDrawingApplication* application = GetDrawingApplication();
    // A size that is no positive number gives no text to lay out.
    if (application == nullptr || !(_thumbTextSize > 0) || !std::isfinite(_thumbTextSize))
        return;
    // A copy, so that the size set here does not change the stored font.
    Font font = _thumbLabelFont;
    font._size = _thumbTextSize;
    // %g writes up to six significant digits and drops trailing zeros: 20 gives "20" and 0.5 gives
    // "0.5".
    const StringBuffer text = StringBuffer::Formatted(u"%g", _value);
    const RefCountedPtr<ITextLayout> layout = application->CreateTextLayout(text.GetText(), -1, font, 0, true);
    if (!layout)
        return;
    // Turned back by the element's rotation about the label's centre, so that the text stays upright.
    const Matrix3x2 upright = Matrix3x2::Translation(-center.x, -center.y) * Matrix3x2::Rotation(-GetRotation()) *
                              Matrix3x2::Translation(center.x, center.y);
    renderer->DrawTextLayout(layout.Get(), center.x - layout->GetWidth() / 2, center.y - layout->GetHeight() / 2,
                             ResolveColor(context, _thumbTextColor, true), upright, nullptr, HorzAlignment::Center);
}

// Paints from back to front: the active part of the track, the inactive part, the step marks, then
// the thumb or its label on top.
void Slider::Draw(IRenderer* renderer, const DrawContext& context)
{
    // The whole drawn area, not only the bounds: the caps, the thumb and its label reach beyond them.
    PointF corners[4];
    GetRectCorners(GetDrawnArea(), corners);
    if (!renderer->IsRectDirty(corners, 4))
        return;

    const Rect b = GetBounds();
    const PointF s{b.x, b.y + b.height / 2};
    const PointF e{b.x + b.width, s.y};
    const PointF t = PointOf(_value);
    // The active part begins on the track: a begin value outside the range draws at the track's nearer end, one
    // that is no number at the minimum. The stored value stays as given.
    const float begin = std::isfinite(_beginValue) ? std::clamp(_beginValue, _minValue, _maxValue) : _minValue;
    // At the minimum the start point is used directly, so the active part begins exactly where the
    // track does.
    const PointF p = begin == _minValue ? s : PointOf(begin);
    // The ends are flat so that the parts meet without overlapping; round track ends are added as
    // separate discs.
    auto line = [&](const LineColorForDraw& pen, PointF from, PointF to) {
        renderer->DrawLineWithEnds(pen.color, pen.style, pen.width, from.x, from.y, CapStyle::Flat, 0, to.x, to.y,
                                   CapStyle::Flat, 0);
    };

    // The range can change while a hold makes SetValue refuse the adjustment, so the value may lie
    // outside it for a while. Below the minimum the active part is left out, and above the maximum
    // the inactive part.
    if (_minValue <= _value) {
        if (const std::optional<LineColorForDraw> pen =
                GetLineColorForDraw(context, _activeTrackColor, LineStyle::Flat, _lineWidth)) {
            // The active part lies between the begin value and the current one, whichever comes
            // first, and is drawn from left to right. With a begin value of 50 and a value of 20
            // it runs from 20 to 50.
            if (_value <= begin)
                line(*pen, t, p);
            else
                line(*pen, p, t);
            // A cap as wide as the stroke drawn: a width that shows nothing draws the design view's unit-wide one.
            if (_roundCap) {
                DrawDisc(renderer, p, pen->width / 2, pen->color, 0);
                if (_value == _maxValue)
                    DrawDisc(renderer, e, pen->width / 2, pen->color, 0);
            }
        }
    }
    if (_value <= _maxValue) {
        if (const std::optional<LineColorForDraw> pen =
                GetLineColorForDraw(context, _inactiveTrackColor, LineStyle::Flat, _lineWidth)) {
            // The inactive part is what the active one leaves free. Beginning at the minimum, that
            // is one piece right of the thumb; with a begin value of 30 and a value of 60 it is 0
            // to 30 and 60 to 100; with 50 and 20 it is 0 to 20 and 50 to 100.
            if (begin == _minValue) {
                line(*pen, t, e);
            } else if (begin < _value) {
                line(*pen, s, p);
                line(*pen, t, e);
            } else {
                line(*pen, s, t);
                line(*pen, p, e);
            }
            if (_roundCap) {
                DrawDisc(renderer, e, pen->width / 2, pen->color, 0);
                if (_value == _minValue)
                    DrawDisc(renderer, s, pen->width / 2, pen->color, 0);
            }
        }
    }
    if (_showSteps && _minValue < _maxValue) {
        // The marks take the track's line width, so they stand out by colour and not by height.
        const std::optional<LineColorForDraw> pen =
            GetLineColorForDraw(context, _stepColor, LineStyle::Flat, _lineWidth);
        const double range = static_cast<double>(_maxValue) - _minValue;
        if (pen && range / _step <= MaxStepMarks) {
            for (double k = 0;; ++k) {
                // Computed afresh from the count, so that rounding errors do not add up over
                // thousands of steps.
                const double v = _minValue + k * _step;
                if (!(v < _maxValue))
                    break;
                const PointF mark = PointOf(v);
                renderer->DrawLineWithEnds(pen->color, pen->style, pen->width, mark.x, mark.y, CapStyle::Round,
                                           pen->width, mark.x + 2, mark.y, CapStyle::Flat, 0);
                // The loop stops short of the maximum, so its last round also marks the track's
                // end, drawn inwards to stay on the track. With a range of 0 to 100 and a step of
                // 30, the marks stand at 0, 30, 60 and 90, and the round for 90 adds the one at
                // 100.
                if (v + _step >= _maxValue)
                    renderer->DrawLineWithEnds(pen->color, pen->style, pen->width, e.x - 2, e.y, CapStyle::Flat, 0,
                                               e.x, e.y, CapStyle::Round, pen->width);
            }
        }
    }
    const std::optional<FillColorForDraw> fill =
        GetFillColorForDraw(context, _thumbColor, FillPattern::Solid, GetPredefinedColorId(u"Transparent"));
    // The label takes the place of the thumb's disc and shares its fill, so a thumb colour that
    // gives no fill hides both.
    if (fill) {
        if (IsLabelShown())
            DrawThumbLabel(renderer, context, t, fill->color, fill->patternColor);
        else
            DrawDisc(renderer, t, b.height / 2, fill->color, fill->patternColor);
    }
}

// ---- Input ----

void Slider::RunActions(IPlayWindow* window, const UserActionList& list)
{
    // Something run earlier may have taken the slider out of its drawing; its actions are then not
    // started.
    if (TryGetProjectOrFrame() == nullptr)
        return;
    // An action may drop the last outside reference to the slider, which owns the list being run.
    const RefCountedPtr<Slider> hold(this, addRef);
    list.Run(window);
}

void Slider::SetValueFromPointer(float value)
{
    // Opens the gate for this one value and then puts it back as it was, so that other sources
    // stay shut out for the rest of the hold. The destructor does this on every way out,
    // exceptions included.
    const bool accepted = _acceptsValues;
    _acceptsValues = true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{_acceptsValues, accepted};
    SetValue(value);
}

void Slider::StartHold()
{
    // The answer belongs to one hold, so every new hold forgets the previous one.
    _dragPermission = DragPermission::NotAsked;
    Invalidate();
    // From here on, one of the ways to end a hold has to run, or SetValue would go on refusing
    // values: EndHold, AbandonHold, or OnPlayStopped through the latter.
    _acceptsValues = false;
}

void Slider::FollowPointer(IPlayWindow* window, float x)
{
    float v = 0;
    // Moves within one step change nothing and run no actions: with a width of 200, a range of 0
    // to 100 and a step of 5, x = 47 and x = 49 both give 25.
    if (!ValueAt(x, v) || v == _value)
        return;
    // The value is set before the actions run, so they find the new one. It changes even where
    // permission is later refused, which holds back the actions alone.
    SetValueFromPointer(v);
    if (_draggingActions.IsEmpty())
        return;
    // Dragging actions change what the operator may change: the window is asked once per drag, before the
    // first of them runs. Without a container nothing is permitted.
    IContainer* container = GetContainer();
    if (_dragPermission == DragPermission::NotAsked && container != nullptr) {
        const RefCountedPtr<Slider> hold(this, addRef);
        // Later moves of the same drag reuse this answer, so a refusal lasts until the next hold.
        _dragPermission = window->CheckPermission(container, this) != 0 ? DragPermission::Granted
                                                                        : DragPermission::Refused;
    }
    if (_dragPermission == DragPermission::Granted)
        RunActions(window, _draggingActions);
}

void Slider::EndHold(IPlayWindow* window, float x, float valueAtStart)
{
    // Values are accepted again however the actions end.
    struct Accept {
        bool& flag;
        ~Accept() { flag = true; }
    } accept{_acceptsValues};
    // A dragged thumb has already followed the pointer, so only the drag is ended. A press on the
    // track has changed nothing yet, and the value jumps to the pointer here, at the release.
    if (_dragging) {
        // Comes before the flag is cleared, so that the area of the state being left is repainted.
        Invalidate();
        _dragging = false;
    } else {
        float v = 0;
        if (ValueAt(x, v) && v != _value)
            SetValueFromPointer(v);
    }
    IContainer* container = GetContainer();
    // Compared with the start of the hold, not with the last move: a thumb dragged from 20 to 40
    // and back to 20 runs no release actions.
    if (_value == valueAtStart || container == nullptr)
        return;
    const RefCountedPtr<Slider> hold(this, addRef);
    // Permission is asked here separately from the drag's answer, and only when there is an action
    // to run.
    if (!_releaseActions.IsEmpty() && window->CheckPermission(container, this) != 0)
        RunActions(window, _releaseActions);
}

void Slider::OnMouseButtonDown(IPlayWindow*, bool playing, float x, float y,
                               RefCountedPtr<Element>& capturingElementOut)
{
    if (!playing || AreUserActionsLocked())
        return;
    // The thumb is tested first because it lies over the track; a press on both counts as a drag.
    const bool thumbHit = IsThumbHit(x, y);
    if (!thumbHit && !IsTrackHit(x, y))
        return;
    // The start value and the drag flag are set before StartHold, whose repaint should already see
    // the drag.
    _valueAtPress = _value;
    _dragging = thumbHit;
    // The slider names itself as the capturing element, so the moves and the release that complete
    // the hold are meant for it even when the pointer has left it.
    capturingElementOut = RefCountedPtr<Element>(this, addRef);
    StartHold();
}

void Slider::OnMouseMove(IPlayWindow* window, bool playing, float x, float)
{
    // After a press on the track _dragging is false, so moves are ignored until the release.
    if (_dragging && playing)
        FollowPointer(window, x);
}

void Slider::OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float)
{
    if (playing && !AreUserActionsLocked()) {
        EndHold(window, x, _valueAtPress);
        return;
    }
    // If playing stopped or the actions were locked during the hold, it ends without another
    // change of value and without release actions.
    AbandonHold();
}

// Ends a hold without looking at the pointer; values already set by the drag stay. It may be
// called when there is no hold, as OnPlayStopped does, and then just leaves values accepted.
void Slider::AbandonHold()
{
    if (_dragging) {
        Invalidate();
        _dragging = false;
    }
    _acceptsValues = true;
}

void Slider::OnGesture(IPlayWindow* window, bool playing, const GestureArgs& gesture, float x, float y,
                       RefCountedPtr<Element>& capturingElementOut)
{
    // The base class comes first, and a gesture it captures is not the slider's to handle.
    RotatableRectangularElement::OnGesture(window, playing, gesture, x, y, capturingElementOut);
    if (capturingElementOut)
        return;
    const bool thumbHit = IsThumbHit(x, y);
    // A tracked gesture goes on when the pointer leaves the thumb; any other must be on the thumb
    // to be considered.
    if (!thumbHit && !_gestureTracked)
        return;
    const bool active = playing && !AreUserActionsLocked();
    // Unlike a press, a gesture cannot begin on the track alone.
    if (gesture.flags == GestureBeginFlag) {
        if (!thumbHit)
            return;
        if (active) {
            _valueAtGestureBegin = _value;
            _dragging = true;
            StartHold();
        }
        // Tracked even where no hold may start, so the slider keeps capturing the gesture to its
        // end without changing the value.
        _gestureTracked = true;
        _gestureEnded = false;
    } else if ((gesture.flags & (GestureInertiaFlag | GestureEndFlag)) != 0) {
        // Inertia and the end can both arrive for one gesture. The first of them finishes the
        // hold, and the flag keeps a later one from finishing it again and running the release
        // actions twice.
        if (!_gestureEnded) {
            if (active)
                EndHold(window, x, _valueAtGestureBegin);
            else
                AbandonHold();
            _gestureEnded = true;
            _gestureTracked = false;
        }
    } else if (gesture.flags == 0) {
        // A gesture with no flags is a plain move and is handled like one of the mouse.
        if (_dragging && playing)
            FollowPointer(window, x);
    } else {
        // Any other combination of flags is left uncaptured.
        return;
    }
    capturingElementOut = RefCountedPtr<Element>(this, addRef);
}

void Slider::OnPlayStopped()
{
    // A hold that never sees its release must not leave the slider refusing values, the restored ones
    // among them.
    AbandonHold();
    // A gesture cut off by the stop must not be taken up again, and its late end is ignored
    // because it already counts as ended.
    _gestureTracked = false;
    _gestureEnded = true;
    RotatableRectangularElement::OnPlayStopped();
}

} // namespace Drawing
