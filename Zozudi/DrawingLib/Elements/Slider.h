#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/Elements/RotatableRectangularElement.h"
#include "DrawingLib/Elements/UserActionList.h"
#include "DrawingLib/Font.h"

namespace Drawing {

// The value slider of a mimic: a horizontal track with a round thumb that the operator drags, or clicks
// the track to jump to, while the drawing plays. The value snaps to a grid of steps. Its dragging actions
// run after every change during a drag, its release actions when the operator lets go of a changed value;
// both read the slider's Value. While the operator holds it the slider refuses values from elsewhere.
class Slider : public RotatableRectangularElement {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    Slider();
    ~Slider() override;

    void PrepareAttributesForReading(std::vector<XmlAttribute>& attributes) override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;
    void Draw(IRenderer* renderer, const DrawContext& context) override;
    void DrawLockOverlay(IRenderer*, const DrawContext&) override {}
    void Invalidate() override;
    void OnMouseMove(IPlayWindow* window, bool playing, float x, float y) override;
    void OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                           RefCountedPtr<Element>& capturingElementOut) override;
    void OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y) override;
    void OnGesture(IPlayWindow* window, bool playing, const GestureArgs& gesture, float x, float y,
                   RefCountedPtr<Element>& capturingElementOut) override;
    void OnVisibleInLayoutChanged() override;
    void OnPlayStopped() override;

    // The track with the thumb, and the thumb label while it shows.
    Rect GetDrawnArea() const;
    bool IsDragging() const noexcept { return _dragging; }
    bool AcceptsValues() const noexcept { return _acceptsValues; }

    const UserActionList& GetDraggingActions() const noexcept { return _draggingActions; }
    const UserActionList& GetReleaseActions() const noexcept { return _releaseActions; }
    // Through the descriptors' insert and remove functions, with their checks.
    void InsertDraggingAction(uint32_t index, Object* action);
    void RemoveDraggingAction(uint32_t index);
    void InsertReleaseAction(uint32_t index, Object* action);
    void RemoveReleaseAction(uint32_t index);

    // MinValue and MaxValue ignore NaN, infinities and any value that would leave the range empty.
    float GetMinValue() const noexcept { return _minValue; }
    void SetMinValue(float value);
    float GetMaxValue() const noexcept { return _maxValue; }
    void SetMaxValue(float value);
    float GetBeginValue() const noexcept { return _beginValue; }
    void SetBeginValue(float value);
    // Ignored while the operator holds the slider and for NaN; otherwise clamped into the range.
    float GetValue() const noexcept { return _value; }
    void SetValue(float value);
    // Ignored unless above 0 and not above the range.
    float GetStep() const noexcept { return _step; }
    void SetStep(float value);
    bool GetShowSteps() const noexcept { return _showSteps; }
    void SetShowSteps(bool value);
    bool GetShowThumbLabel() const noexcept { return _showThumbLabel; }
    void SetShowThumbLabel(bool value);
    bool GetRoundCap() const noexcept { return _roundCap; }
    void SetRoundCap(bool value);
    float GetLineWidth() const noexcept { return _lineWidth; }
    void SetLineWidth(float value);
    // The thumb's diameter is the slider's height.
    float GetThumbSize() const { return GetHeight(); }
    void SetThumbSize(float value);
    float GetThumbTextSize() const noexcept { return _thumbTextSize; }
    void SetThumbTextSize(float value);
    ColorId GetThumbColor() const noexcept { return _thumbColor; }
    void SetThumbColor(ColorId value);
    ColorId GetThumbTextColor() const noexcept { return _thumbTextColor; }
    void SetThumbTextColor(ColorId value);
    ColorId GetActiveTrackColor() const noexcept { return _activeTrackColor; }
    void SetActiveTrackColor(ColorId value);
    ColorId GetInactiveTrackColor() const noexcept { return _inactiveTrackColor; }
    void SetInactiveTrackColor(ColorId value);
    ColorId GetStepColor() const noexcept { return _stepColor; }
    void SetStepColor(ColorId value);

private:
    friend struct SliderDescriptors;

    // Where a value lies on the track (in double, so that no finite value overflows on the way).
    PointF PointOf(double value) const;
    // The grid value nearest to x; false when x gives none (a track of no width).
    bool ValueAt(float x, float& value) const;
    bool IsThumbHit(float x, float y) const;
    bool IsTrackHit(float x, float y) const;
    bool IsLabelShown() const { return _showThumbLabel && _dragging; }

    // The operator's own change: set while values are accepted for this one call.
    void SetValueFromPointer(float value);
    // A move while dragging: the value follows x and the dragging actions run after each change.
    void FollowPointer(IPlayWindow* window, float x);
    // The end of a press or a gesture: the value is final; the release actions run when it changed.
    void EndHold(IPlayWindow* window, float x, float valueAtStart);
    void StartHold();
    // Locked or stopped while held: the hold ends without a value or actions, so that the slider does not go
    // on refusing values.
    void AbandonHold();
    // Runs a list when the slider is in a drawing.
    void RunActions(IPlayWindow* window, const UserActionList& list);
    void DrawDisc(IRenderer* renderer, PointF center, float radius, uint32_t color, uint32_t patternColor) const;
    void DrawThumbLabel(IRenderer* renderer, const DrawContext& context, PointF thumb, uint32_t color,
                        uint32_t patternColor) const;

    bool _dragging = false;
    float _minValue;
    float _maxValue;
    float _value;
    float _lineWidth;
    float _thumbTextSize;
    float _step;
    float _valueAtPress = 0;
    float _valueAtGestureBegin = 0;
    float _beginValue;
    ColorId _thumbColor;
    ColorId _activeTrackColor;
    ColorId _thumbTextColor;
    ColorId _inactiveTrackColor;
    ColorId _stepColor;
    bool _showSteps;
    bool _showThumbLabel;
    bool _roundCap;
    bool _acceptsValues = true;
    bool _gestureEnded = true;
    bool _gestureTracked = false;
    // The permission for this drag's dragging actions: asked before the first of them runs.
    enum class DragPermission : uint8_t { NotAsked, Granted, Refused };
    DragPermission _dragPermission = DragPermission::NotAsked;
    UserActionList _releaseActions;
    UserActionList _draggingActions;
    Font _thumbLabelFont;
};

} // namespace Drawing
