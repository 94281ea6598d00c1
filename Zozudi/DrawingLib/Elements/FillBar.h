#pragma once

#include <cstdint>

#include "DrawingLib/Direction.h"
#include "DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "DrawingLib/FillPattern.h"
#include "DrawingLib/LimitType.h"
#include "DrawingLib/LineStyle.h"

namespace Drawing {

// The bar graph of a mimic: a rounded, bordered rectangle filled from the begin of its range towards its
// value, the fill coloured by the zones (normal, first limit, second limit) it passes through, with
// markers at the two limits standing outside the bar. It takes no input of its own.
class FillBar : public MovableSizableRectangularElement {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    enum class LimitMarkerType : uint8_t { None = 0, Triangle = 1, TriangleAndLine = 2 };

    FillBar();

    PropertyDescriptor* GetPropertyDescriptor(std::u16string_view name) const override;
    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void Invalidate() override;

    PropertyDescriptor* GetLineColorPD() override;
    PropertyDescriptor* GetFillColorPD() override;
    PropertyDescriptor* GetFillPatternColorPD() override;
    PropertyDescriptor* GetLineWidthPD() override;
    PropertyDescriptor* GetCornerRadiusPD() override;
    PropertyDescriptor* GetLineStylePD() override;
    PropertyDescriptor* GetFillPatternPD() override;

    // The bounds, grown by the markers when there are any.
    Rect GetDrawnArea() const;

    // The three enum setters keep their value for a number outside their tables: a binding may deliver one.
    Direction GetFillDirection() const noexcept { return _fillDirection; }
    void SetFillDirection(Direction value);
    float GetRangeBegin() const noexcept { return _rangeBegin; }
    void SetRangeBegin(float value);
    float GetRangeEnd() const noexcept { return _rangeEnd; }
    void SetRangeEnd(float value);
    LimitType GetLimitType() const noexcept { return _limitType; }
    void SetLimitType(LimitType value);
    float GetFirstLimit() const noexcept { return _firstLimit; }
    void SetFirstLimit(float value);
    float GetSecondLimit() const noexcept { return _secondLimit; }
    void SetSecondLimit(float value);
    LimitMarkerType GetLimitMarkerType() const noexcept { return _limitMarkerType; }
    void SetLimitMarkerType(LimitMarkerType value);
    float GetLimitMarkerSize() const noexcept { return _limitMarkerSize; }
    void SetLimitMarkerSize(float value);
    bool GetUseBeginValue() const noexcept { return _useBeginValue; }
    void SetUseBeginValue(bool value);
    float GetBeginValue() const noexcept { return _beginValue; }
    void SetBeginValue(float value);
    float GetValue() const noexcept { return _value; }
    void SetValue(float value);
    ColorId GetNormalColor() const noexcept { return _normalColor; }
    void SetNormalColor(ColorId value);
    ColorId GetLimitLowColor() const noexcept { return _limitLowColor; }
    void SetLimitLowColor(ColorId value);
    ColorId GetLimitHighColor() const noexcept { return _limitHighColor; }
    void SetLimitHighColor(ColorId value);
    float GetBorderWidth() const noexcept { return _borderWidth; }
    void SetBorderWidth(float value);
    ColorId GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(ColorId value);
    LineStyle GetBorderStyle() const noexcept { return _borderStyle; }
    void SetBorderStyle(LineStyle value);
    ColorId GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(ColorId value);
    FillPattern GetFillPattern() const noexcept { return _fillPattern; }
    void SetFillPattern(FillPattern value);
    ColorId GetFillPatternColor() const noexcept { return _fillPatternColor; }
    void SetFillPatternColor(ColorId value);
    ColorId GetErrorOverlayColor() const noexcept { return _errorOverlayColor; }
    void SetErrorOverlayColor(ColorId value);
    float GetCornerRoundRadius() const noexcept { return _cornerRoundRadius; }
    void SetCornerRoundRadius(float value);

private:
    friend struct FillBarDescriptors;

    // The value fill: band gradient, highlight and, when selected, the direction arrow.
    void DrawValueFill(IRenderer* renderer, const DrawContext& context, const Rect& inner, float innerRadius);
    void DrawLimitMarker(IRenderer* renderer, const DrawContext& context, const Rect& inner, float value,
                         ColorId color);

    Direction _fillDirection;
    LimitType _limitType;
    LimitMarkerType _limitMarkerType;
    LineStyle _borderStyle;
    FillPattern _fillPattern;
    bool _useBeginValue;
    float _borderWidth;
    float _cornerRoundRadius;
    float _rangeBegin;
    float _firstLimit;
    float _secondLimit;
    float _rangeEnd;
    ColorId _limitLowColor;
    ColorId _normalColor;
    ColorId _limitHighColor;
    ColorId _fillColor;
    ColorId _borderColor;
    ColorId _fillPatternColor;
    ColorId _errorOverlayColor;
    float _beginValue;
    float _value;
    float _limitMarkerSize;
    // Half the width of a soft change between the two limit colours, as a fraction of the fill.
    float _bandTransitionHalfWidth = 0.05f;
};

inline constexpr char16_t LimitMarkerTypeName[] = u"LimitMarkerType";
inline constexpr EnumNameValuePair LimitMarkerTypeNVPs[] = {
    {u"None", 0}, {u"Triangle", 1}, {u"TriangleAndLine", 2}, {nullptr, 0}};
using LimitMarkerTypePDTraits = EnumPDTraits<FillBar::LimitMarkerType, LimitMarkerTypeName, LimitMarkerTypeNVPs>;

} // namespace Drawing
