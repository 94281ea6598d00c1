#pragma once

#include <string>
#include <vector>

#include "DrawingLib/Elements/ContainerElement.h"
#include "DrawingLib/Elements/FrameRootElement.h"
#include "DrawingLib/Elements/IContainer.h"
#include "DrawingLib/Elements/RotatableRectangularElement.h"
#include "DrawingLib/IProjectOrFrame.h"
#include "DrawingLib/IZoomable.h"

namespace TestSupport {

// A rotatable rectangle that logs what the tree does to it as "<name> <operation>" into a shared log, and
// can take presses and wheel turns. Registered as "TestRectangle".
class TestRectangle : public Drawing::RotatableRectangularElement {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }

    TestRectangle() = default;
    TestRectangle(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}

    void Draw(Drawing::IRenderer* renderer, const Drawing::DrawContext& context) override;
    // The bounds, through InvalidatePolygon.
    void Invalidate() override;
    bool GetVisibleInLayout() const override { return visibleInLayout; }

    void AttachDataProvider(Drawing::IDataProvider* provider) override;
    void DetachDataProvider(Drawing::IDataProvider* provider) override;
    void OnAddedToPlayWindow(Drawing::IPlayWindow* window) override;
    void OnRemovingFromPlayWindow(Drawing::IPlayWindow* window) override;
    void OnPlayStarted() override;
    void OnPlayStopped() override;
    // Counted in flashTicks.
    void OnFlash(uint32_t counter) override;
    void OnInsertedIntoContainer(Drawing::IContainer* container, uint32_t index, bool keepAttached) override;
    void OnRemovingFromContainer(Drawing::IContainer* container, uint32_t index, bool keepAttached) override;
    void OnMouseButtonDown(Drawing::IPlayWindow* window, bool playing, float x, float y,
                           Drawing::RefCountedPtr<Drawing::Element>& capturingElementOut) override;
    void OnMouseButtonUp(Drawing::IPlayWindow* window, bool playing, float x, float y) override;
    bool OnMouseWheel(Drawing::IPlayWindow* window, bool playing, float x, float y, int32_t delta) override;
    void OnGesture(Drawing::IPlayWindow* window, bool playing, const Drawing::GestureArgs& gesture, float x, float y,
                   Drawing::RefCountedPtr<Drawing::Element>& capturingElementOut) override;

    void Log(const std::string& line) const;

    std::string name;
    std::vector<std::string>* log = nullptr;
    bool visibleInLayout = true;
    bool capturesPress = false;
    bool handlesWheel = false;
    int invalidations = 0;
    int flashTicks = 0;
    Drawing::PointF lastPress{-1, -1}; // where the last press reached the element
};

// A rotatable container whose children's coordinates start at its top-left corner (or follow
// childTransform when one is set). Registered as "TestPanel".
class TestPanel : public TestRectangle, public Drawing::IContainer {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }

    TestPanel() : _container(this) {}
    TestPanel(std::string name, std::vector<std::string>* log) : TestRectangle(std::move(name), log), _container(this)
    {
    }

    using Drawing::Element::AsContainer;
    Drawing::IContainer* AsContainer() override { return this; }
    Drawing::ContainerElement& GetContainerElement() override { return _container; }
    using Drawing::IContainer::GetContainerElement;
    Drawing::Element* GetOwnerElement() const override { return const_cast<TestPanel*>(this); }
    Drawing::Matrix3x2 GetTransform() const override;
    bool GetClipToBounds() const override { return _container.GetClipToBounds(); }
    Drawing::Rect GetClientRect() const override { return GetBounds(); }
    void OnChildInserted(uint32_t index, Drawing::Element* child) override;
    void OnChildRemoved(uint32_t index, Drawing::Element* child) override;
    void OnChildTrailChanged(Drawing::Element* child) override;

    bool hasChildTransform = false;
    Drawing::Matrix3x2 childTransform;
    int trailChanges = 0;

private:
    Drawing::ContainerElement _container;
};

// A container that the trail code takes for a map: its record is named "Map" (never registered).
class TestMap : public TestPanel {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }
    using TestPanel::TestPanel;
};

// An element in no container whose coordinates are the window's: its record is named "FloatingFrame".
class TestFloatingFrame : public TestRectangle {
public:
    static const Drawing::Type StaticType;
    const Drawing::Type& GetType() const override { return StaticType; }
};

// A frame element that shows a drawing of its own, as the frames do: it is that drawing's project or frame.
class TestFrame : public TestRectangle, public Drawing::IProjectOrFrame {
public:
    TestFrame();
    ~TestFrame() override;

    Drawing::FrameRootElement* GetRootElement() const override { return shown.Get(); }
    Drawing::Element* AsElement() override { return this; }
    Drawing::IProject* AsProject() override { return nullptr; }
    // Maps the shown drawing's points into the frame and repaints them as part of the frame's area.
    void InvalidateRegion(const Drawing::PointF* points, uint32_t count, float lineWidth,
                          Drawing::IPlayWindow* window) override;
    bool AreUserActionsLocked() const override { return Drawing::Element::AreUserActionsLocked(); }
    bool IsPlaying() const override { return Drawing::Element::IsPlaying(); }
    void GetPlayWindows(std::vector<Drawing::IPlayWindow*>& out) const override { out.clear(); }
    const Drawing::StringBuffer& GetFilePath() const override { return path; }
    void RegisterBinding(Drawing::Binding*) override {}
    void UnregisterBinding(Drawing::Binding*) override {}
    bool AnyBindingRegistered() const override { return false; }
    const void* GetBeforeWriteEventSource() const override { return this; }
    const void* GetAfterWriteEventSource() const override { return this; }

    Drawing::RefCountedPtr<Drawing::FrameRootElement> shown;
    Drawing::StringBuffer path;
};

// A view that maps root coordinates by a matrix.
class TestZoom : public Drawing::IZoomable {
public:
    explicit TestZoom(Drawing::Matrix3x2 matrix = {}) : matrix(matrix) {}

    void DrawingToScreenPoints(const Drawing::PointF* in, Drawing::PointF* out, uint32_t count) const override;
    Drawing::PointF DrawingToScreen(float x, float y) const override { return matrix.TransformPoint({x, y}); }
    Drawing::SizeF ScaleSize(float width, float height) const override;
    float ScaleLength(float length) const override { return length * matrix.m11; }
    Drawing::PointF ScreenToDrawing(float x, float y) const override;
    int32_t ZoomToRect(const Drawing::Rect*, float, float, bool) override { return 0; }
    Drawing::Matrix3x2 GetDrawingTransform() const override { return matrix; }

    Drawing::Matrix3x2 matrix;
};

// Registers TestRectangle and TestPanel once.
void RegisterTestElementTypes();

} // namespace TestSupport
