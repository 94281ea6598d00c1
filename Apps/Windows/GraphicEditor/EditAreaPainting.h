#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/IRenderer.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/StringBuffer.h"
#include "DrawingLib/WindowCoordinates.h"
#include "IEditorProject.h"

namespace Drawing {
class Element;
class IContainer;
namespace Windows {
class QtRenderer;
} // namespace Windows
} // namespace Drawing

// The overlays the edit area paints over the drawing, each through the renderer alone, so that a recording
// renderer shows what a paint draws. Sizes are window DIPs whatever the zoom.
namespace EditAreaPainting {

// The window's mapping: window DIP = drawing point × zoom + origin; the client area in DIPs.
struct View {
    float zoom = 1;
    Drawing::PointF origin;
    Drawing::SizeF client;

    Drawing::PointF ToWindow(Drawing::PointF p) const { return {p.x * zoom + origin.x, p.y * zoom + origin.y}; }
};

// Overlay colours.
inline constexpr uint32_t AxisArgb = 0xFFFF8C00;
inline constexpr uint32_t HandleFillArgb = 0xFFFFFFFF;
inline constexpr uint32_t HandleOutlineArgb = 0xFF0000FF;
inline constexpr uint32_t DisabledHandleFillArgb = 0xFF808080;
inline constexpr uint32_t DisabledHandleOutlineArgb = 0xFFA9A9A9;
inline constexpr uint32_t RotationDiscArgb = 0x80FFFFFF;
inline constexpr uint32_t RotationRingArgb = 0x800000FF;
inline constexpr uint32_t ErrorBoxArgb = 0xFFFFFFFF;
inline constexpr uint32_t ErrorTextArgb = 0xFFFF0000;

// The container's grid and axes over the extent GetGridExtent gave (a paint drawn part by part finds it once),
// with the renderer's transform in the container owner's coordinates (it is restored). Only the grid lines
// inside the window are drawn, so far-away children cost nothing.
void DrawContainerGrid(Drawing::IRenderer& renderer, Drawing::IContainer* container, const Drawing::RectF& extent,
                       const View& view, uint32_t gridArgb);
// What the container's grid and axes cover, in its child coordinates: its owner's bounds, the origin and every
// child's grab handles.
Drawing::RectF GetGridExtent(Drawing::IContainer* container);

// What the container's owner alone makes of its grid's extent, in the container's child coordinates: the
// owner's bounds and the origin. The grid and its axes reach further only where children's grab handles lie
// outside this rectangle.
Drawing::Rect GetGridOwnerExtent(Drawing::IContainer* container);

// The window DIPs that the canvas may paint for an element while editing beyond what its own repaint covers,
// with its children: its grab handles with their marks, its rotation point, and its outline, text and lines
// of construction drawn in the design view also where it shows nothing while playing (an invisible border,
// a transparent line, a Bezier's tangent legs). Left above right when there is nothing.
Drawing::RectF GetEditorMarksArea(Drawing::Element* element, const View& view);
// The points those marks are drawn around, in drawing coordinates (left above right when there are none), and
// how far the marks reach from them: so many DIPs and so many drawing units.
Drawing::RectF GetEditorMarksBox(Drawing::Element* element);
inline constexpr float EditorMarksReachDips = 4.5f + 2;
inline constexpr float EditorMarksReachUnits = 1;

// Dashed lines just outside the drawing's area that run to the window's edges; drawn in window DIPs.
void DrawBorderGuides(Drawing::IRenderer& renderer, const View& view, float drawingWidth, float drawingHeight,
                      uint32_t foregroundArgb);

// The element's grab handles in window DIPs; the primary element of a selection of several gets an inner mark.
void DrawGrabHandles(Drawing::IRenderer& renderer, Drawing::Element* element, bool primary, const View& view);
// The same on a window's renderer painting at full opacity, whose device has pixelRatio pixels per DIP: with a
// whole number of pixels per DIP (up to 4) and the identity transform, each handle is copied from a picture of its
// kind drawn once at that ratio, which gives the same pixels at a fraction of the cost (a selection of a thousand
// elements has thousands of handles).
void DrawGrabHandles(Drawing::Windows::QtRenderer& renderer, Drawing::Element* element, bool primary,
                     const View& view, double pixelRatio);

// One grab handle as the window shows it: the centre of its pixel in window DIPs, and its kind.
struct GrabHandleMark {
    Drawing::PointF centre;
    bool enabled = true;
    bool primary = false;
};
// Appends the element's handles. A paint drawn part by part finds the handles of a selection once and draws
// them in each part.
void AddGrabHandleMarks(std::vector<GrabHandleMark>& marks, Drawing::Element* element, bool primary,
                        const View& view);
// The same for those of the element's handles whose square reaches the window's client area (view.client): no
// part of a paint shows the others, and a selection of tens of thousands has most of its handles outside.
void AddVisibleGrabHandleMarks(std::vector<GrabHandleMark>& marks, Drawing::Element* element, bool primary,
                               const View& view);
// Draws the handles as DrawGrabHandles on a window's renderer does. Copied handles outside the part being
// painted are passed by before any renderer call.
void DrawGrabHandleMarks(Drawing::Windows::QtRenderer& renderer, const std::vector<GrabHandleMark>& marks,
                         double pixelRatio);

// The rotation point of a rotatable element: a translucent disc with a blue ring.
void DrawRotationMarker(Drawing::IRenderer& renderer, Drawing::Element* element, const View& view);

// The position read-out of a movable, sizable element: "X:%g  Y:%g\rW:%g H:%g" in a half-transparent tool tip
// 6 DIPs right of and below its top-left corner on the screen; nothing for other elements.
void DrawPositionReadout(Drawing::IRenderer& renderer, Drawing::Element* element, const View& view);

// The lines of the frame-properties box: one per frame binding, "name (type) -> property.Class", in the order
// 0 as registered, 1 ascending, 2 descending.
std::vector<Drawing::StringBuffer> GetFramePropertyLines(const IEditorProject::RegisteredBindings& bindings,
                                                         uint16_t order);

// The bounds of the container's owner element (0 wide and high for an owner without bounds).
Drawing::Rect OwnerBounds(Drawing::IContainer* container);

// Red text in a white box at the window's top-left corner.
void DrawErrorLine(Drawing::IRenderer& renderer, const Drawing::StringBuffer& text);

} // namespace EditAreaPainting
