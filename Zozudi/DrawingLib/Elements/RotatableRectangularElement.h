#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "DrawingLib/Elements/TrailType.h"
#include "DrawingLib/IScheduler.h"

namespace Drawing {

// One recorded position of a snail trail: when, the rotation origin in the container's coordinates, and
// the rotation.
struct TrailSample {
    uint64_t timeMs;
    float x;
    float y;
    float rotation;
};

// A movable rectangle rotated about an origin point inside it, optionally cancelling its container's
// rotation or scaling. Inside a map it has a snail trail: the map records its positions while the drawing
// plays and draws them.
class RotatableRectangularElement : public MovableSizableRectangularElement {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    RotatableRectangularElement();
    ~RotatableRectangularElement() override;

    // "ChildrenRotation" is the older name of Rotation; the trail properties are found even outside a map,
    // so that a file can set them before the element is put into its map.
    PropertyDescriptor* GetPropertyDescriptor(std::u16string_view name) const override;

    Matrix3x2 GetLocalTransform() const override;
    // The point is in the element's unrotated frame; the unmoved handles stay where they were on screen.
    void MoveGrabHandle(uint32_t handle, float x, float y, float minWidth, float minHeight) override;
    void OnPlayStarted() override;
    void OnPlayStopped() override;
    void OnInsertedIntoContainer(IContainer* container, uint32_t index, bool keepAttached) override;
    void OnRemovingFromContainer(IContainer* container, uint32_t index, bool keepAttached) override;
    void AdvanceTrail() override;

    // The trail descriptors while the element is in a map, otherwise none.
    std::vector<PropertyDescriptor*> GetInstanceDescriptors() const { return _instanceDescriptors; }
    // Appended to and pruned by the map.
    std::deque<TrailSample>& GetHistory();

    float GetOriginOffsetX() const noexcept { return _originOffsetX; }
    void SetOriginOffsetX(float value);
    float GetOriginOffsetY() const noexcept { return _originOffsetY; }
    void SetOriginOffsetY(float value);
    float GetOriginX() const { return _originOffsetX * GetWidth() + GetX(); }
    void SetOriginX(float value) { SetLocation(true, value - _originOffsetX * GetWidth(), GetY()); }
    float GetOriginY() const { return _originOffsetY * GetHeight() + GetY(); }
    void SetOriginY(float value) { SetLocation(true, GetX(), value - _originOffsetY * GetHeight()); }
    float GetRotation() const noexcept { return _rotation; }
    void SetRotation(float degrees);
    bool GetRevertContainerRotation() const noexcept { return _revertContainerRotation; }
    void SetRevertContainerRotation(bool value);
    bool GetRevertContainerScaling() const noexcept { return _revertContainerScaling; }
    void SetRevertContainerScaling(bool value);

    uint32_t GetTrailPeriod() const noexcept { return _trailPeriod; }
    void SetTrailPeriod(uint32_t value);
    uint32_t GetTrailLength() const noexcept { return _trailLength; }
    void SetTrailLength(uint32_t value);
    TrailType GetTrailType() const noexcept { return _trailType; }
    void SetTrailType(TrailType value);
    ColorId GetTrailColor() const noexcept { return _trailColor; }
    void SetTrailColor(ColorId value);
    bool GetTrailHidden() const noexcept { return _trailHidden; }
    void SetTrailHidden(bool value);
    bool GetTrailReset() const noexcept { return _trailReset; }
    void SetTrailReset(bool value);
    bool GetTrailOnTop() const noexcept { return _trailOnTop; }
    void SetTrailOnTop(bool value);

protected:
    // A value that moves the element or its children: the element and every child repaint before and after.
    template <typename PD, typename V>
    void SetLayoutValue(const PD& descriptor, V& field, const V& value)
    {
        if (PD::Traits::Equals(field, value))
            return;
        auto* pd = const_cast<PD*>(&descriptor);
        NotifyPropertyChanging(true, pd);
        field = value;
        OnPropertyChanged(EventArgs{pd, -1, -1});
        InvalidateSelfAndChildren();
    }

private:
    friend struct RotatableRectangularElementDescriptors;

    static void OnTrailTimer(void* context, bool cancelled);
    bool IsInMap() const;
    void ClearTrail();
    void InvalidateMap();

    float _originOffsetX;
    float _originOffsetY;
    float _rotation;
    bool _revertContainerRotation;
    bool _revertContainerScaling;
    uint32_t _trailSampleCounter = 0;
    std::vector<PropertyDescriptor*> _instanceDescriptors;
    uint32_t _trailPeriod;
    uint32_t _trailLength;
    TrailType _trailType;
    ColorId _trailColor;
    bool _trailHidden;
    bool _trailReset;
    bool _trailOnTop;
    // Made at first use: an empty deque allocates, and most elements never leave a trail.
    std::unique_ptr<std::deque<TrailSample>> _history;
    std::unique_ptr<ITimerHandle> _trailTimer;
};

} // namespace Drawing
