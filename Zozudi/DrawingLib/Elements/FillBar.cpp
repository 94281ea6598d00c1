/*
 * Draws a bar whose filled part shows a value within a range, and publishes its settings as
 * property descriptors. The descriptors carry the defaults that the constructor copies into the
 * fields, and name the getters and setters; the setters store and invalidate, and Draw works from
 * the stored fields. Draw paints border, background, value fill and limit markers in that order,
 * later parts lying over earlier ones. DrawValueFill turns the value into a rectangle, and
 * BandStops turns the limits into gradient stops along it. Fill and markers measure from the edge
 * where RangeBegin lies, with the same scale, so a marker lines up with its colour change.
 */
#include "DrawingLib/Elements/FillBar.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "DrawingLib/Assert.h"
#include "DrawingLib/DrawContext.h"
#include "DrawingLib/Elements/ShapeHelpers.h"
#include "DrawingLib/Gradient.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/CoordPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Elements\\FillBar");

// One descriptor for each property, tying its name, help text and default to a getter and setter
// of the element. A new property needs a descriptor here, an entry in the table below and an
// initialiser in the constructor; without the table entry the type is registered without it.
struct FillBarDescriptors {
    using E = FillBar;
    using BoolPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    using ColorPD = StaticValuePropertyDescriptor<ColorPDTraits>;
    using CoordPD = StaticValuePropertyDescriptor<CoordPDTraits>;
    using FloatPD = StaticValuePropertyDescriptor<FloatPDTraits>;

    static constexpr const char16_t* Common = u"COMMON";
    static constexpr const char16_t* Colors = u"COLOR";

    static inline StaticValuePropertyDescriptor<DirectionPDTraits> fillDirectionPD{
        u"FillDirection", nullptr, Common, true, true, Direction::LeftToRight,
        Members<&E::GetFillDirection, &E::SetFillDirection>{}};
    static inline FloatPD rangeBeginPD{u"RangeBegin",
                                       u"The begin of the range. You would usually type a fixed value, or bind this "
                                       u"to a channel's Range Low property.",
                                       Common, true, true, 0.0f, Members<&E::GetRangeBegin, &E::SetRangeBegin>{}};
    static inline FloatPD rangeEndPD{u"RangeEnd",
                                     u"The end of the range. You would usually type a fixed value, or bind this to "
                                     u"a channel's Range High property.",
                                     Common, true, true, 100.0f, Members<&E::GetRangeEnd, &E::SetRangeEnd>{}};
    static inline StaticValuePropertyDescriptor<LimitTypePDTraits> limitTypePD{
        u"LimitType",
        u"The type of limits (VL/L, L/H etc.) You would usually select a fixed type, or bind this to a Channel "
        u"Limit Type.",
        Common, true, true, LimitType::LowAndHigh, Members<&E::GetLimitType, &E::SetLimitType>{}};
    // This default and that of SecondLimit cut the default range of 0 to 100 into 0-25, 25-75 and
    // 75-100, so the default value of 50 starts out in the normal zone of LowAndHigh.
    static inline FloatPD firstLimitPD{u"FirstLimit",
                                       u"The value of the first limit. You would usually type a fixed value, or bind "
                                       u"this to a Channel 1st Limit.",
                                       Common, true, true, 25.0f, Members<&E::GetFirstLimit, &E::SetFirstLimit>{}};
    static inline FloatPD secondLimitPD{u"SecondLimit",
                                        u"The value of the second limit. You would usually type a fixed value, or "
                                        u"bind this to a Channel 2nd Limit.",
                                        Common, true, true, 75.0f, Members<&E::GetSecondLimit, &E::SetSecondLimit>{}};
    static inline StaticValuePropertyDescriptor<LimitMarkerTypePDTraits> limitMarkerTypePD{
        u"LimitMarkerType", nullptr, Common, true, true, FillBar::LimitMarkerType::TriangleAndLine,
        Members<&E::GetLimitMarkerType, &E::SetLimitMarkerType>{}};
    static inline CoordPD limitMarkerSizePD{u"LimitMarkerSize",
                                            u"The size of the limit markers. They are displayed only of LimitType "
                                            u"specifies at least one limit. Use zero to hide them.",
                                            Common, true, true, 10.0f,
                                                Members<&E::GetLimitMarkerSize, &E::SetLimitMarkerSize>{}};
    static inline BoolPD useBeginValuePD{u"UseBeginValue",
                                         u"True to fill from BeginValue to Value, False to fill RangeBegin to Value.",
                                         Common, true, true, false,
                                             Members<&E::GetUseBeginValue, &E::SetUseBeginValue>{}};
    static inline FloatPD beginValuePD{u"BeginValue",
                                       u"The value where the fill begins. Ignored if UseBeginValue=False.", Common,
                                       true, true, 0.0f, Members<&E::GetBeginValue, &E::SetBeginValue>{}};
    static inline FloatPD valuePD{u"Value",
                                  u"Value to be displayed. You would usually bind this to a data source such as a ZA "
                                  u"Ridoza Channel Value.",
                                  Common, true, true, 50.0f, Members<&E::GetValue, &E::SetValue>{}};
    static inline ColorPD normalColorPD{u"NormalColor", nullptr, Colors, true, true,
                                        Element::GetPredefinedColorId(u"NoAlarmGreen"),
                                        Members<&E::GetNormalColor, &E::SetNormalColor>{}};
    static inline ColorPD limitLowColorPD{u"LimitLowColor", nullptr, Colors, true, true,
                                          Element::GetPredefinedColorId(u"AlarmRed"),
                                          Members<&E::GetLimitLowColor, &E::SetLimitLowColor>{}};
    static inline ColorPD limitHighColorPD{u"LimitHighColor", nullptr, Colors, true, true,
                                           Element::GetPredefinedColorId(u"AlarmRed"),
                                           Members<&E::GetLimitHighColor, &E::SetLimitHighColor>{}};
    static inline CoordPD borderWidthPD{u"BorderWidth", nullptr, Common, true, true, 2.0f,
                                        Members<&E::GetBorderWidth, &E::SetBorderWidth>{}};
    static inline ColorPD borderColorPD{u"BorderColor", nullptr, Common, true, true,
                                        Element::GetPredefinedColorId(u"Foreground"),
                                        Members<&E::GetBorderColor, &E::SetBorderColor>{}};
    static inline StaticValuePropertyDescriptor<LineStylePDTraits> borderStylePD{
        u"BorderStyle", nullptr, Common, true, true, LineStyle::Flat,
        Members<&E::GetBorderStyle, &E::SetBorderStyle>{}};
    static inline ColorPD fillColorPD{u"FillColor", nullptr, Common, true, true,
                                      Element::GetPredefinedColorId(u"Transparent"),
                                      Members<&E::GetFillColor, &E::SetFillColor>{}};
    static inline StaticValuePropertyDescriptor<FillPatternPDTraits> fillPatternPD{
        u"FillPattern", nullptr, Common, true, true, FillPattern::Solid,
        Members<&E::GetFillPattern, &E::SetFillPattern>{}};
    static inline ColorPD fillPatternColorPD{u"FillPatternColor", nullptr, Common, true, true,
                                             Element::GetPredefinedColorId(u"Foreground"),
                                             Members<&E::GetFillPatternColor, &E::SetFillPatternColor>{}};
    static inline ColorPD errorOverlayColorPD{u"ErrorOverlayColor", nullptr, Colors, true, true,
                                              Element::GetPredefinedColorId(u"Magenta"),
                                              Members<&E::GetErrorOverlayColor, &E::SetErrorOverlayColor>{}};
    static inline CoordPD cornerRoundRadiusPD{u"CornerRoundRadius", nullptr, u"LAYOUT", true, true, 5.0f,
                                              Members<&E::GetCornerRoundRadius, &E::SetCornerRoundRadius>{}};

    // Handed to StaticType together with its std::size, so entries can be added without keeping a
    // count elsewhere.
    static inline PropertyDescriptor* const table[] = {
        &fillDirectionPD, &rangeBeginPD,     &rangeEndPD,       &limitTypePD,      &firstLimitPD,
        &secondLimitPD,   &limitMarkerTypePD, &limitMarkerSizePD, &useBeginValuePD, &beginValuePD,
        &valuePD,         &normalColorPD,    &limitLowColorPD,  &limitHighColorPD, &borderWidthPD,
        &borderColorPD,   &borderStylePD,    &fillColorPD,      &fillPatternPD,    &fillPatternColorPD,
        &errorOverlayColorPD, &cornerRoundRadiusPD};
};

using D = FillBarDescriptors;

namespace {

// Walks to the entry whose name is null, so a table passed here must end with one. The
// terminator's own value is not compared: the 0 in {nullptr, 0} does not make 0 a valid number.
bool IsInTable(const EnumNameValuePair* table, int32_t value)
{
    for (; table->name != nullptr; ++table) {
        if (table->value == value)
            return true;
    }
    return false;
}

bool IsHorizontal(Direction direction)
{
    // Anything but the two horizontal directions counts as vertical, numbers outside the enum
    // included; Draw turns those away before it asks.
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft;
}

// The range as the fill sees it: which way it runs and its two ends in numeric order.
struct ValueRange {
    // Must stay declared ahead of lo and hi: members are initialised in order of declaration, and
    // both of the others read it.
    bool rising;
    float lo;
    float hi;

    ValueRange(float begin, float end) : rising(end > begin), lo(rising ? begin : end), hi(rising ? end : begin) {}

    // A NaN clamps to hi.
    float Clamp(float v) const
    {
        // Written as two comparisons because the outcome for NaN depends on their form: NaN < hi
        // is false, so hi is taken. On a range of 0 to 100, 120 gives 100, -5 gives 0 and NaN
        // gives 100. Infinite values land on the matching end.
        const float upper = v < hi ? v : hi;
        return lo < upper ? upper : lo;
    }
    // Equality counts as reached on a rising range but not on a falling one. Rising, a value of 25
    // has reached a limit of 25; falling, it has to drop below 25.
    bool HasReached(float v, float x) const { return rising ? v >= x : x > v; }
    // True when a fill starting at begin has x still ahead of it in the direction of the range. A
    // begin exactly on x counts on a rising range and not on a falling one.
    bool LiesBefore(float begin, float x) const { return rising ? x >= begin : begin > x; }
};

using Stop = std::pair<uint32_t, float>;

// The colours of the zones the fill passes, as gradient stops along the fill from begin (0) to value (1).
class BandStops {
public:
    // Value must differ from begin, as their difference is the divisor; DrawValueFill has returned
    // by then if the fill has no extent. The fractions also work for a fill that runs downwards:
    // begin 100 and value 0 put a limit of 75 at -25 / -100 = 0.25. A limit behind the begin gives
    // a negative fraction, one beyond the value gives more than 1.
    BandStops(float begin, float value, float firstLimit, float secondLimit, float transition)
        : _f1((firstLimit - begin) / (value - begin)),
          _f2((secondLimit - begin) / (value - begin)),
          _epsilon(transition)
    {
    }

    float F1() const { return _f1; }
    float F2() const { return _f2; }

    void At(uint32_t color, float position) { _stops.emplace_back(color, position); }
    // Two stops at one position where the fraction lies on the fill; a NaN fraction adds nothing.
    void Hard(float f, uint32_t before, uint32_t after)
    {
        if (OnFill(f)) {
            At(before, f);
            At(after, f);
        }
    }
    void Soft(float f, uint32_t before, uint32_t after)
    {
        // The stops may fall outside 0 to 1: with a half width of 0.05, a limit at 0.02 gives
        // stops at -0.03 and 0.07. Only the limit itself is tested, so a limit just past the value
        // starts no fade inside the fill.
        if (OnFill(f)) {
            At(before, f - _epsilon);
            At(after, f + _epsilon);
        }
    }

    // In order of position; stops at one position keep the order they were added in, so they make an edge.
    std::vector<Stop> Take()
    {
        // The sort is needed because callers add the limits in a fixed order, not in order of
        // position: filling down from 100 to 0 with limits 25 and 75, the second limit lies at
        // 0.25 and the first at 0.75. NaN positions would break the ordering, which is one reason
        // OnFill keeps them out.
        std::stable_sort(_stops.begin(), _stops.end(),
                         [](const Stop& a, const Stop& b) { return a.second < b.second; });
        // Moves the stops out and leaves the object without them, so call it once, after the last
        // stop has been added.
        return std::move(_stops);
    }

private:
    // The value end is left out: a limit equal to the value has fraction 1 and adds no stop, so
    // the fill does not change colour at its very edge. Comparisons with NaN are false, which
    // rejects it as well.
    static bool OnFill(float f) { return f >= 0 && f < 1; }

    float _f1;
    float _f2;
    float _epsilon;
    std::vector<Stop> _stops;
};

} // namespace

// Factory that StaticType holds so that a bar can be made from its type alone. The result is a
// bare new object; nothing here keeps or deletes it.
static Object* CreateFillBar()
{
    return new FillBar();
}

const Type FillBar::StaticType(u"FillBar", u"FillBar", &MovableSizableRectangularElement::StaticType,
                               &CreateFillBar, D::table, std::size(D::table));

// Takes the starting values from the descriptors, so a default is changed in one place and the two
// cannot drift apart. The fields are set directly, without the setters, and so without
// invalidating anything.
FillBar::FillBar()
    : _fillDirection(D::fillDirectionPD.GetDefaultValue()),
      _limitType(D::limitTypePD.GetDefaultValue()),
      _limitMarkerType(D::limitMarkerTypePD.GetDefaultValue()),
      _borderStyle(D::borderStylePD.GetDefaultValue()),
      _fillPattern(D::fillPatternPD.GetDefaultValue()),
      _useBeginValue(D::useBeginValuePD.GetDefaultValue()),
      _borderWidth(D::borderWidthPD.GetDefaultValue()),
      _cornerRoundRadius(D::cornerRoundRadiusPD.GetDefaultValue()),
      _rangeBegin(D::rangeBeginPD.GetDefaultValue()),
      _firstLimit(D::firstLimitPD.GetDefaultValue()),
      _secondLimit(D::secondLimitPD.GetDefaultValue()),
      _rangeEnd(D::rangeEndPD.GetDefaultValue()),
      _limitLowColor(D::limitLowColorPD.GetDefaultValue()),
      _normalColor(D::normalColorPD.GetDefaultValue()),
      _limitHighColor(D::limitHighColorPD.GetDefaultValue()),
      _fillColor(D::fillColorPD.GetDefaultValue()),
      _borderColor(D::borderColorPD.GetDefaultValue()),
      _fillPatternColor(D::fillPatternColorPD.GetDefaultValue()),
      _errorOverlayColor(D::errorOverlayColorPD.GetDefaultValue()),
      _beginValue(D::beginValuePD.GetDefaultValue()),
      _value(D::valuePD.GetDefaultValue()),
      _limitMarkerSize(D::limitMarkerSizePD.GetDefaultValue())
{
}

// Maps the older names to the current descriptors, so a value stored under either name reaches the
// same field. The whole name is compared: LimitLow matches here, while LimitLowColor goes on to
// the base class, as do the other names.
PropertyDescriptor* FillBar::GetPropertyDescriptor(std::u16string_view name) const
{
    // Names that older files use.
    if (name == u"LimitLow")
        return &D::firstLimitPD;
    if (name == u"LimitHigh")
        return &D::secondLimitPD;
    if (name == u"RangeLow")
        return &D::rangeBeginPD;
    if (name == u"RangeHigh")
        return &D::rangeEndPD;
    // The colour of the background behind the fill, not one of the zone colours.
    if (name == u"EmptyColor")
        return &D::fillColorPD;
    if (name == u"LineStyle")
        return &D::borderStylePD;
    if (name == u"LineWidth")
        return &D::borderWidthPD;
    if (name == u"RoundingRadius")
        return &D::cornerRoundRadiusPD;
    return MovableSizableRectangularElement::GetPropertyDescriptor(name);
}

PropertyDescriptor* FillBar::GetLineColorPD() { return &D::borderColorPD; }
// Gives the background colour of the bar. The zone colours of the value fill are reached through
// their own descriptors.
PropertyDescriptor* FillBar::GetFillColorPD() { return &D::fillColorPD; }
PropertyDescriptor* FillBar::GetFillPatternColorPD() { return &D::fillPatternColorPD; }
PropertyDescriptor* FillBar::GetLineWidthPD() { return &D::borderWidthPD; }
PropertyDescriptor* FillBar::GetCornerRadiusPD() { return &D::cornerRoundRadiusPD; }
PropertyDescriptor* FillBar::GetLineStylePD() { return &D::borderStylePD; }
PropertyDescriptor* FillBar::GetFillPatternPD() { return &D::fillPatternPD; }

// ---- Setters ----

void FillBar::SetFillDirection(Direction value)
{
    // A change of direction moves the markers from the top to the left side or back, yet the plain
    // setter is enough: GetDrawnArea adds the same margin on all four sides.
    if (IsInTable(DirectionNVPs, static_cast<int32_t>(value)))
        SetAndInvalidate(D::fillDirectionPD, _fillDirection, value);
}

void FillBar::SetLimitType(LimitType value)
{
    if (IsInTable(LimitTypeNVPs, static_cast<int32_t>(value)))
        SetAndInvalidate(D::limitTypePD, _limitType, value);
}

void FillBar::SetLimitMarkerType(LimitMarkerType value)
{
    // The markers stand outside the bar: the old area goes as well.
    if (IsInTable(LimitMarkerTypeNVPs, static_cast<int32_t>(value)))
        InvalidateAndSet(D::limitMarkerTypePD, _limitMarkerType, value);
}

// Invalidate reads this field through GetDrawnArea, so the old area has to be invalidated while
// the old size is still stored. Going from 20 to 5 shrinks the margin from 20.5 to 5.5, and
// without this the outer parts of the old markers would stay on screen.
void FillBar::SetLimitMarkerSize(float value) { InvalidateAndSet(D::limitMarkerSizePD, _limitMarkerSize, value); }
// This and the setters below change nothing that GetDrawnArea reads, so the area is the same
// before and after and one invalidation covers both.
void FillBar::SetRangeBegin(float value) { SetAndInvalidate(D::rangeBeginPD, _rangeBegin, value); }
void FillBar::SetRangeEnd(float value) { SetAndInvalidate(D::rangeEndPD, _rangeEnd, value); }
void FillBar::SetFirstLimit(float value) { SetAndInvalidate(D::firstLimitPD, _firstLimit, value); }
void FillBar::SetSecondLimit(float value) { SetAndInvalidate(D::secondLimitPD, _secondLimit, value); }
void FillBar::SetUseBeginValue(bool value) { SetAndInvalidate(D::useBeginValuePD, _useBeginValue, value); }
void FillBar::SetBeginValue(float value) { SetAndInvalidate(D::beginValuePD, _beginValue, value); }
void FillBar::SetValue(float value) { SetAndInvalidate(D::valuePD, _value, value); }
void FillBar::SetNormalColor(ColorId value) { SetAndInvalidate(D::normalColorPD, _normalColor, value); }
void FillBar::SetLimitLowColor(ColorId value) { SetAndInvalidate(D::limitLowColorPD, _limitLowColor, value); }
void FillBar::SetLimitHighColor(ColorId value) { SetAndInvalidate(D::limitHighColorPD, _limitHighColor, value); }
void FillBar::SetBorderWidth(float value) { SetAndInvalidate(D::borderWidthPD, _borderWidth, value); }
void FillBar::SetBorderColor(ColorId value) { SetAndInvalidate(D::borderColorPD, _borderColor, value); }
void FillBar::SetBorderStyle(LineStyle value) { SetAndInvalidate(D::borderStylePD, _borderStyle, value); }
void FillBar::SetFillColor(ColorId value) { SetAndInvalidate(D::fillColorPD, _fillColor, value); }
void FillBar::SetFillPattern(FillPattern value) { SetAndInvalidate(D::fillPatternPD, _fillPattern, value); }
void FillBar::SetFillPatternColor(ColorId value)
{
    SetAndInvalidate(D::fillPatternColorPD, _fillPatternColor, value);
}
void FillBar::SetErrorOverlayColor(ColorId value)
{
    SetAndInvalidate(D::errorOverlayColorPD, _errorOverlayColor, value);
}
void FillBar::SetCornerRoundRadius(float value)
{
    SetAndInvalidate(D::cornerRoundRadiusPD, _cornerRoundRadius, value);
}

// ---- Drawing ----

Rect FillBar::GetDrawnArea() const
{
    Rect area = GetBounds();
    if (_limitMarkerType != LimitMarkerType::None) {
        // The markers reach their full size beyond the bar, and the extra 0.5 leaves room for
        // their outline, which is drawn 0.5 wide. With size 10, bounds of 100 by 30 at the origin
        // become 121 by 51 at (-10.5, -10.5). The margin depends on the marker type alone, so it
        // is there even when the limit type shows no marker.
        const float grow = _limitMarkerSize + 0.5f;
        area = {area.x - grow, area.y - grow, area.width + 2 * grow, area.height + 2 * grow};
    }
    return area;
}

// Uses the same area that Draw tests for being dirty. If the two differed, a region could be
// invalidated and then skipped, or markers could be left unpainted.
void FillBar::Invalidate()
{
    PointF corners[4];
    GetRectCorners(GetDrawnArea(), corners);
    InvalidatePolygon(corners, 4, 0);
}

void FillBar::Draw(IRenderer* renderer, const DrawContext& context)
{
    PointF corners[4];
    GetRectCorners(GetDrawnArea(), corners);
    if (!renderer->IsRectDirty(corners, 4))
        return;
    // Checked before anything is painted, because the switches further on have no default: an
    // unknown direction would leave the fill covering the whole inside, and an unknown limit type
    // would leave the band without stops.
    if (!IsInTable(DirectionNVPs, static_cast<int32_t>(_fillDirection)) ||
        !IsInTable(LimitTypeNVPs, static_cast<int32_t>(_limitType))) {
        DRAWING_ASSERT(false, u"Not implemented.");
        return;
    }

    const Rect b = GetBounds();
    const float bw = GetBorderInset(_borderWidth);
    const Rect inner{b.x + bw, b.y + bw, b.width - 2 * bw, b.height - 2 * bw};
    // The inside corners follow the border's curve: radius 5 with an inset of 2 gives 3. An inset
    // as large as the radius or larger gives square corners rather than a negative radius.
    const float innerRadius = _cornerRoundRadius > bw ? _cornerRoundRadius - bw : 0.0f;

    if (const std::optional<LineColorForDraw> line =
            GetLineColorForDraw(context, _borderColor, _borderStyle, _borderWidth))
        renderer->DrawRectangle(line->color, line->style, line->width, &b, _cornerRoundRadius);

    // The background is always filled and never flashes.
    renderer->FillRectangle(ResolveColor(context, _fillColor, true),
                            IsHorizontal(_fillDirection) ? LightingStyle::Horizontal : LightingStyle::Vertical,
                            GetLightingIntensity(context), _fillPattern,
                            ResolveColor(context, _fillPatternColor, true), &inner, innerRadius);

    // With equal or non-finite range ends no value has a place on the bar: only the empty bar is drawn.
    if (_rangeBegin == _rangeEnd || !std::isfinite(_rangeBegin) || !std::isfinite(_rangeEnd))
        return;
    // noFill drops just the value fill; the markers below are still drawn. NaN has to be stopped
    // here, since Clamp would turn it into the upper end and show a full bar on a rising range. An
    // infinite value does pass and is drawn at an end of the range.
    if (!context.noFill && !std::isnan(_value))
        DrawValueFill(renderer, context, inner, innerRadius);

    const ValueRange range(_rangeBegin, _rangeEnd);
    // The first limit is in use for every type but None and OnlyHigh, the second for every type
    // but None and OnlyLow. OnlyHigh therefore reads SecondLimit and ignores FirstLimit.
    const bool first = _limitType == LimitType::VeryLowAndLow || _limitType == LimitType::LowAndHigh ||
                       _limitType == LimitType::HighAndVeryHigh || _limitType == LimitType::OnlyLow;
    const bool second = _limitType == LimitType::VeryLowAndLow || _limitType == LimitType::LowAndHigh ||
                        _limitType == LimitType::HighAndVeryHigh || _limitType == LimitType::OnlyHigh;
    // Clamped so that a marker stays at the bar: a limit of 120 on a range of 0 to 100 is marked
    // at 100. DrawValueFill uses the limits unclamped, so there the same limit is simply never
    // reached.
    if (first)
        DrawLimitMarker(renderer, context, inner, range.Clamp(_firstLimit), _limitLowColor);
    if (second)
        DrawLimitMarker(renderer, context, inner, range.Clamp(_secondLimit), _limitHighColor);
}

// Relies on Draw having checked that the range ends are finite and differ, so that the span is not
// zero, and that the value is not NaN. It works in four steps: distances along the bar, rectangle,
// colour stops, painting.
void FillBar::DrawValueFill(IRenderer* renderer, const DrawContext& context, const Rect& inner, float innerRadius)
{
    const ValueRange range(_rangeBegin, _rangeEnd);
    const float begin = _useBeginValue ? range.Clamp(_beginValue) : _rangeBegin;
    const float v = range.Clamp(_value);

    // Distances from the edge where RangeBegin lies. In double, so that no finite range overflows.
    const bool horizontal = IsHorizontal(_fillDirection);
    const double length = horizontal ? inner.width : inner.height;
    const double span = static_cast<double>(_rangeEnd) - _rangeBegin;
    // Works for falling ranges too, as both differences change sign: range 100 to 0, value 25 and
    // length 200 give -75 * 200 / -100 = 150. The result is negative for neither end, because
    // begin and value are clamped to the range.
    const float a = static_cast<float>((static_cast<double>(begin) - _rangeBegin) * length / span);
    const float bEdge = static_cast<float>((static_cast<double>(v) - _rangeBegin) * length / span);
    // An empty fill has no edge to brighten towards (its highlight would start at minus infinity).
    const float extent = std::fabs(bEdge - a);
    // The negated test also catches NaN, for which extent <= 0 would be false.
    if (!(extent > 0) || !std::isfinite(extent))
        return;

    Rect fill = inner;
    int32_t direction = 0;
    PointF from;
    PointF to;
    const float cx = inner.x + inner.width / 2;
    const float cy = inner.y + inner.height / 2;
    // The width or height is signed here and negative when the value lies nearer RangeBegin than
    // the begin does. With from and to taken before that is normalised, from is the begin edge and
    // to the value edge in both cases. For the reversed directions the distances count from the
    // right or bottom edge: inner width 200 and bEdge 150 put fill.x 50 from the left.
    switch (_fillDirection) {
    case Direction::LeftToRight:
        fill.x = inner.x + a;
        fill.width = bEdge - a;
        from = {fill.x, cy};
        to = {fill.x + fill.width, cy};
        break;
    case Direction::RightToLeft:
        fill.x = inner.x + inner.width - bEdge;
        fill.width = bEdge - a;
        direction = 2;
        from = {fill.x + fill.width, cy};
        to = {fill.x, cy};
        break;
    case Direction::TopToBottom:
        fill.y = inner.y + a;
        fill.height = bEdge - a;
        direction = 1;
        from = {cx, fill.y};
        to = {cx, fill.y + fill.height};
        break;
    case Direction::BottomToTop:
        fill.y = inner.y + inner.height - bEdge;
        fill.height = bEdge - a;
        direction = 3;
        from = {cx, fill.y + fill.height};
        to = {cx, fill.y};
        break;
    }
    // The gradients are laid over the normalised rectangle; where the value lies on the RangeBegin side of
    // the begin they are turned round, so that they still run from begin to value.
    if (fill.width < 0) {
        fill.x += fill.width;
        fill.width = -fill.width;
    }
    if (fill.height < 0) {
        fill.y += fill.height;
        fill.height = -fill.height;
    }
    Gradient band(direction);
    Gradient highlight(direction);
    // Without UseBeginValue the fill starts at RangeBegin and cannot run backwards, so no flip is
    // needed. On a rising range with begin 80 and value 30 the rectangle was normalised above, and
    // the flip puts position 0 back at 80.
    if (_useBeginValue && (range.rising ? _beginValue >= _value : _value > _beginValue)) {
        band.FlipDirection();
        highlight.FlipDirection();
    }

    // The zone colours are resolved with false as the last argument, where the background passes
    // true to keep from flashing.
    const uint32_t n = ResolveColor(context, _normalColor, false);
    const uint32_t c1 = ResolveColor(context, _limitLowColor, false);
    const uint32_t c2 = ResolveColor(context, _limitHighColor, false);
    BandStops stops(begin, v, _firstLimit, _secondLimit, _bandTransitionHalfWidth);
    const float f1 = stops.F1();
    const float f2 = stops.F2();
    // Tells whether the fill starts in the zone between the limits, whichever of them is larger.
    // The branches below ask it after LiesBefore, so what is left for their last branch is a begin
    // past the limits.
    const bool between = std::min(_firstLimit, _secondLimit) <= begin && begin < std::max(_firstLimit, _secondLimit);
    switch (_limitType) {
    case LimitType::None:
        stops.At(n, 0);
        break;
    case LimitType::VeryLowAndLow:
        // Once the value has reached the second limit the whole fill is normal, with no trace of
        // the low zones it passed. With limits 25 and 75 and a fill from 0, value 80 is one
        // colour, while value 50 puts the first limit at 0.5 and fades from c1 at 0.45 to c2 at
        // 0.55.
        if (range.HasReached(v, _secondLimit)) {
            stops.At(n, 0);
        } else if (range.LiesBefore(begin, _firstLimit)) {
            stops.At(c1, 0);
            stops.Soft(f1, c1, c2);
            stops.Hard(f2, c2, n);
        } else if (between) {
            stops.At(c2, 0);
            stops.Soft(f1, c2, c1);
            stops.Hard(f2, c2, n);
        } else {
            // The begin lies past both limits and the value runs back down. From 90 to 10 with
            // limits 25 and 75, the second limit is at 0.1875 and the first at 0.8125: normal, a
            // hard edge to c2, then a fade to c1 between 0.7625 and 0.8625.
            stops.At(n, 0);
            stops.Soft(f1, c2, c1);
            stops.Hard(f2, n, c2);
        }
        break;
    case LimitType::LowAndHigh:
        // A value past the first limit hides the low zone, but the high zone still shows as a
        // part: from 0 to 80 with limits 25 and 75 the fill is normal up to 75 / 80 = 0.9375 and
        // c2 beyond. At value 20 the first limit is at 1.25, off the fill, which is then c1
        // throughout.
        if (range.LiesBefore(begin, _firstLimit) && range.HasReached(v, _firstLimit)) {
            stops.At(n, 0);
            stops.Hard(f2, n, c2);
        } else if (range.LiesBefore(begin, _firstLimit)) {
            stops.At(c1, 0);
            stops.Hard(f1, c1, n);
            stops.Hard(f2, n, c2);
        } else if (between) {
            // The limits lie on opposite sides of the begin, so a fill crosses at most one of
            // them. From 50 with limits 25 and 75, value 10 changes to c1 at 0.625 and value 90
            // changes to c2 at 0.625.
            stops.At(n, 0);
            stops.Hard(f1, n, c1);
            stops.Hard(f2, n, c2);
        } else {
            stops.At(c2, 0);
            stops.Hard(f2, c2, n);
            stops.Hard(f1, n, c1);
        }
        break;
    case LimitType::HighAndVeryHigh:
        // Unlike the low types, the zones passed stay visible. From 0 to 100 with limits 25 and 75
        // the fill is normal up to 0.25, then c1, then fades to c2 between 0.70 and 0.80.
        if (range.LiesBefore(begin, _firstLimit)) {
            stops.At(n, 0);
            stops.Hard(f1, n, c1);
            stops.Soft(f2, c1, c2);
        } else if (between) {
            stops.At(c1, 0);
            stops.Hard(f1, c1, n);
            stops.Soft(f2, c1, c2);
        } else {
            stops.At(c2, 0);
            stops.Hard(f1, c1, n);
            stops.Soft(f2, c2, c1);
        }
        break;
    case LimitType::OnlyLow:
        if (range.LiesBefore(begin, _firstLimit) && range.HasReached(v, _firstLimit)) {
            stops.At(n, 0);
        } else if (range.LiesBefore(begin, _firstLimit)) {
            stops.At(c1, 0);
            stops.Hard(f1, c1, n);
        } else {
            stops.At(n, 0);
            stops.Hard(f1, n, c1);
        }
        break;
    case LimitType::OnlyHigh:
        // Works with the second limit and its colour alone; the first limit may hold any number
        // without effect.
        if (range.LiesBefore(begin, _secondLimit)) {
            stops.At(n, 0);
            stops.Hard(f2, n, c2);
        } else {
            stops.At(c2, 0);
            stops.Hard(f2, c2, n);
        }
        break;
    }
    for (const Stop& stop : stops.Take())
        band.AddStop(stop.first, stop.second);
    // The last 10 DIPs before the value edge brighten towards it. A fill far thinner than that starts its
    // highlight far before it, though never at minus infinity, where no colour is between the stops.
    highlight.AddStop(0x00FFFFFFu, std::max(1 - 10 / extent, -1e6f));
    highlight.AddStop(0xFFFFFFFFu, 1.1f);

    // Brushes are made from the rectangle after it was normalised, as the gradient positions are
    // laid out over it. The highlight is painted second because it brightens the band beneath it.
    const GradientDescription bandBrush = band.CreateBrush(fill.x, fill.y, fill.width, fill.height);
    renderer->FillRectangleWithBrush(&bandBrush, &fill, innerRadius);
    const GradientDescription highlightBrush = highlight.CreateBrush(fill.x, fill.y, fill.width, fill.height);
    renderer->FillRectangleWithBrush(&highlightBrush, &fill, innerRadius);

    if (context.selected) {
        // Quartered also when not dimmed: a hint, not part of the bar.
        const uint32_t color = FadeColor(ResolveColor(context, GetPredefinedColorId(u"Foreground"), false));
        // The arrow head is held to 20, to half the thinner side of the inside and to half the
        // fill, so it fits even a short fill. An inside of 200 by 30 with an extent of 100 gives
        // min(20, 15, 50) = 15.
        const float capSize = std::min(std::min(20.0f, std::min(inner.width, inner.height) * 0.5f), extent * 0.5f);
        renderer->DrawLineWithEnds(color, LineStyle::Sunken, 1.0f, from.x, from.y, CapStyle::Flat, 0, to.x, to.y,
                                   CapStyle::Arrow, capSize);
    }
}

// Paints one marker with its tip at the given value, which Draw has clamped. The position comes
// from the inner rectangle, like that of the fill, while the shape is attached to the outer bounds
// and so stands outside the border.
void FillBar::DrawLimitMarker(IRenderer* renderer, const DrawContext& context, const Rect& inner, float value,
                              ColorId color)
{
    if (_limitMarkerType == LimitMarkerType::None)
        return;
    const float s = _limitMarkerSize;
    // Half the base of the triangle, two thirds of its height: size 10 gives about 6.67, so a base
    // of about 13.3. This stays below the margin of GetDrawnArea, so a marker at an end of the
    // range is still inside the drawn area.
    const float d = s * 0.33333334f + s * 0.33333334f;
    const bool horizontal = IsHorizontal(_fillDirection);
    const double length = horizontal ? inner.width : inner.height;
    const float t = static_cast<float>((static_cast<double>(value) - _rangeBegin) * length /
                                       (static_cast<double>(_rangeEnd) - _rangeBegin));
    float p = 0;
    switch (_fillDirection) {
    case Direction::LeftToRight: p = inner.x + t; break;
    case Direction::RightToLeft: p = inner.x + inner.width - t; break;
    case Direction::TopToBottom: p = inner.y + t; break;
    case Direction::BottomToTop: p = inner.y + inner.height - t; break;
    }
    const Rect b = GetBounds();
    PointF points[6];
    uint32_t count = 0;
    if (_limitMarkerType == LimitMarkerType::Triangle) {
        // Horizontal bars carry the marker above them and vertical bars on their left, with the
        // tip touching the bounds.
        if (horizontal) {
            points[0] = {p, b.y};
            points[1] = {p - d, b.y - s};
            points[2] = {p + d, b.y - s};
        } else {
            points[0] = {b.x, p};
            points[1] = {b.x - s, p - d};
            points[2] = {b.x - s, p + d};
        }
        count = 3;
    } else {
        // The line crosses the whole bar and sticks out by half the marker size on the far side, 5
        // for size 10, which the margin of GetDrawnArea covers too.
        const float farEdge = (horizontal ? b.y + b.height : b.x + b.width) + s / 2;
        if (horizontal) {
            // Triangle and line form one outline of six points, in order around the shape: the tip
            // is widened to 2 so that it runs straight into the line, and no border is drawn
            // between the two.
            points[0] = {p - 1, b.y};
            points[1] = {p - d, b.y - s};
            points[2] = {p + d, b.y - s};
            points[3] = {p + 1, b.y};
            points[4] = {p + 1, farEdge};
            points[5] = {p - 1, farEdge};
        } else {
            points[0] = {b.x, p - 1};
            points[1] = {b.x - s, p - d};
            points[2] = {b.x - s, p + d};
            points[3] = {b.x, p + 1};
            points[4] = {farEdge, p + 1};
            points[5] = {farEdge, p - 1};
        }
        count = 6;
    }
    // Fill first, outline second, so that the thin border line stays visible on top of the limit
    // colour.
    renderer->FillPolygon(ResolveColor(context, color, true), 0, FillPattern::Solid, 0, points, count);
    renderer->DrawPolyline(ResolveColor(context, _borderColor, true), LineStyle::Flat, 0.5f, points, count, true,
                           CapStyle::Flat, 0, CapStyle::Flat, 0);
}

} // namespace Drawing
