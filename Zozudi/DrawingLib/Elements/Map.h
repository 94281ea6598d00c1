#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "DrawingLib/IScheduler.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

class RotatableRectangularElement;
class ValuePropertyDescriptor;
struct TrailSample;

// Kept and written back; nothing draws or behaves differently for it.
enum class ProjectionType : int32_t { Orthographic = 0, Perspective = 1 };

inline constexpr char16_t ProjectionTypeName[] = u"ProjectionType";
inline constexpr EnumNameValuePair ProjectionTypeNVPs[] = {{u"Orthographic", 0}, {u"Perspective", 1}, {nullptr, 0}};
using ProjectionTypePDTraits = EnumPDTraits<ProjectionType, ProjectionTypeName, ProjectionTypeNVPs>;

// A container that shows its children through a camera: the children live in map coordinates, the camera
// looks at (CameraX, CameraY), shows CameraViewWidth map units across the element's width and turns by
// CameraRotation degrees. While the drawing plays the operator pans by dragging and zooms with the wheel;
// the new camera values are written back to the channels the properties are bound to. Children that move
// leave snail trails, which the map records and draws below or above them.
class Map : public MovableSizableRectangularElement, public IContainer {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    Map();
    ~Map() override;

    // "OutlineWidth", "OutlineStyle" and "OutlineColor" are the older names of the border properties.
    PropertyDescriptor* GetPropertyDescriptor(std::u16string_view name) const override;

    void Draw(IRenderer* renderer, const DrawContext& context) override;
    // The bounds; the next two trail passes draw every trail in full.
    void Invalidate() override;
    // Buttons, moves and the wheel pan and zoom the map and never reach the children.
    void OnMouseMove(IPlayWindow* window, bool playing, float x, float y) override;
    void OnMouseButtonDown(IPlayWindow* window, bool playing, float x, float y,
                           RefCountedPtr<Element>& capturingElementOut) override;
    void OnMouseButtonUp(IPlayWindow* window, bool playing, float x, float y) override;
    // Always handled, so the play window never zooms over a map.
    bool OnMouseWheel(IPlayWindow* window, bool playing, float x, float y, int32_t delta) override;
    void OnPlayStopped() override;
    using Element::AsContainer;
    IContainer* AsContainer() override { return this; }
    uint32_t HitTest(const IZoomable* hitTransform, const DrawContext& context, float x, float y,
                     float tolerance) override;
    // Every child's place on screen depends on the bounds.
    void OnBoundsChanging() override;
    void OnBoundsChanged() override;

    ContainerElement& GetContainerElement() override { return _containerElement; }
    using IContainer::GetContainerElement;
    Element* GetOwnerElement() const override { return const_cast<Map*>(this); }
    // The trails of the children with TrailOnTop false, then true.
    void DrawUnderChildren(IRenderer* renderer, const DrawContext& context) override;
    void DrawOverChildren(IRenderer* renderer, const DrawContext& context) override;
    // Turning it on is refused while another map of the drawing processes in the background with the
    // same Identifier.
    void SetBackgroundProcessing(bool value) override;
    // Map coordinates to the element's: the camera point lands on the centre of the element.
    Matrix3x2 GetTransform() const override;
    // The inverse: the map point under a point of the element.
    PointF ElementToMap(float x, float y) const;
    bool GetClipToBounds() const override { return true; }
    // The bounds less BorderWidth on every side.
    Rect GetClientRect() const override;
    // Records the child's present position in its trail and repaints what appeared and expired.
    void OnChildTrailChanged(Element* child) override;

    // Empties the trail of every child and repaints the map.
    void ClearTrails();

    uint32_t GetIdentifier() const noexcept { return _identifier; }
    void SetIdentifier(uint32_t value);
    float GetCameraX() const noexcept { return _cameraX; }
    void SetCameraX(float value);
    float GetCameraY() const noexcept { return _cameraY; }
    void SetCameraY(float value);
    float GetCameraRotation() const noexcept { return _cameraRotation; }
    void SetCameraRotation(float value);
    float GetCameraViewWidth() const noexcept { return _cameraViewWidth; }
    void SetCameraViewWidth(float value);
    bool GetCameraLockX() const noexcept { return _cameraLockX; }
    bool GetCameraLockY() const noexcept { return _cameraLockY; }
    bool GetCameraLockRotation() const noexcept { return _cameraLockRotation; }
    bool GetCameraLockViewWidth() const noexcept { return _cameraLockViewWidth; }
    ProjectionType GetProjectionType() const noexcept { return _projectionType; }
    void SetProjectionType(ProjectionType value);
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

    bool IsPanning() const noexcept { return _panning; }
    bool IsZooming() const noexcept { return _zooming; }

private:
    friend struct MapDescriptors;

    // Repaints the bounds without asking for full trail passes.
    void InvalidateBounds();
    // The common setter rule: nothing when unchanged, the notifications around the store, then a repaint.
    template <typename V>
    void SetMapValue(ValuePropertyDescriptor* descriptor, V& field, const V& value);
    // A camera value through its lock; the pan and zoom tests are the callers'.
    void SetCameraValue(ValuePropertyDescriptor* descriptor, float& field, bool locked, float value);
    // Whether another map of this map's drawing processes in the background under the identifier; shows
    // the warning when there is one.
    bool RefuseDuplicateIdentifier(uint32_t identifier);
    // One pan or one zoom: the camera when it began, and whether the play window lets it write the camera
    // back, asked once, when it first changes a value bound to a channel.
    struct CameraGesture {
        enum class Permission : uint8_t { NotAsked, Granted, Refused };
        float x = 0;
        float y = 0;
        float viewWidth = 0;
        Permission permission = Permission::NotAsked;
    };
    // The width only for a zoom: during a pan the width still follows its bindings.
    enum class GestureWrites : uint8_t { Position, WidthAndPosition };
    CameraGesture BeginGesture() const;
    // The camera values the gesture changed, in writing order.
    std::vector<std::pair<ValuePropertyDescriptor*, float>> GetChangedValues(const CameraGesture& gesture,
                                                                             GestureWrites writes) const;
    void AskPermissionOnce(IPlayWindow* window, CameraGesture& gesture, GestureWrites writes);
    // Writes the changed values back when the play window allowed it.
    void WriteBackChanges(const CameraGesture& gesture, GestureWrites writes);
    // The channel the property is bound to, when it is bound to one.
    std::optional<uint32_t> FindWriteChannel(ValuePropertyDescriptor* descriptor);
    // Writes the value to the channel that the property is bound to, when it is bound to a channel.
    void WriteBack(ValuePropertyDescriptor* descriptor, float value);
    void DrawTrails(IRenderer* renderer, const DrawContext& context, bool onTop);
    void DrawTrail(IRenderer* renderer, const DrawContext& context, RotatableRectangularElement* child, bool full);
    // The box of the segment, grown by the dot's half size, through the camera and cut to the bounds.
    void InvalidateSegment(float x1, float y1, float x2, float y2);
    static void OnZoomCommitTimer(void* context, bool cancelled);

    ContainerElement _containerElement;
    uint32_t _identifier;
    float _cameraX;
    float _cameraY;
    float _cameraRotation;
    float _cameraViewWidth;
    bool _cameraLockX;
    bool _cameraLockY;
    bool _cameraLockRotation;
    bool _cameraLockViewWidth;
    ProjectionType _projectionType;
    float _borderWidth;
    ColorId _borderColor;
    LineStyle _borderStyle;
    ColorId _fillColor;
    FillPattern _fillPattern;

    bool _panning = false;
    PointF _panLast;
    CameraGesture _pan;
    bool _zooming = false;
    CameraGesture _zoom;
    std::unique_ptr<ITimerHandle> _zoomCommitTimer;
    uint8_t _fullTrailRedraws = 0;
};

} // namespace Drawing
