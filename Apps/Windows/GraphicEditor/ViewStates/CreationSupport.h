#pragma once

#include <cstdint>

#include "DrawingLib/PointF.h"
#include "UndoRedo.h"
#include "ViewStates/ViewState.h"

namespace Drawing {
class Element;
class IRenderer;
class Type;
} // namespace Drawing

// What the states that draw new elements share: where the pointer is in the drawing, which container takes
// the new element, the precise-angle rule, where tooltips go, the hints and the recorded creation. All
// geometry is in 32-bit floats, so the stored drawings get the same numbers as ever.
namespace CreationSupport {

// Hint ids of the hint bar, shared with the user's list of hidden hints.
inline constexpr uint32_t LineHintId = 4;
inline constexpr uint32_t RectangularHintId = 5;
inline constexpr uint32_t RotationHintId = 8;
inline constexpr uint32_t EllipseCenterHintId = 12;
inline constexpr uint32_t EllipseSizeHintId = 13;
inline constexpr uint32_t ArcStartHintId = 14;
inline constexpr uint32_t ArcLengthHintId = 15;

// The drawing's root container: every new element can go there.
Drawing::IContainer* GetRootContainer(IEditArea* area);
// A pointer position in window DIPs as a point in the child coordinates of the root container.
Drawing::PointF PointerToDrawing(IEditArea* area, Drawing::PointF windowPoint);
// Accepts the containers that may hold an element of the type.
ViewState::ContainerFilter Accepting(const Drawing::Type& type);
// The container a new element goes into: once it exists, its own; before, the deepest container under the
// pointer (window DIPs) that may hold the type.
Drawing::IContainer* TargetContainer(IEditArea* area, Drawing::Element* element, const Drawing::Type& type,
                                     Drawing::PointF windowPoint);
// A drawing point in the child coordinates of the container, and back.
Drawing::PointF DrawingToChild(Drawing::IContainer* container, Drawing::PointF drawingPoint);
Drawing::PointF ChildToDrawing(Drawing::IContainer* container, Drawing::PointF childPoint);
// A point of the container's child coordinates in window DIPs: where its tooltip is anchored.
Drawing::PointF ChildToWindow(IEditArea* area, Drawing::IContainer* container, Drawing::PointF childPoint);
// Each coordinate to the nearest multiple of the container's grid spacing, unless placing finely.
Drawing::PointF SnapToContainerGrid(Drawing::IContainer* container, Drawing::PointF point, bool finePlacement);

// From the reference to the point in 5-degree steps and whole units of length.
Drawing::PointF SnapToPreciseAngle(Drawing::PointF reference, Drawing::PointF point);

// The caption of the target highlight.
const char16_t* HighlightCaption(IEditArea* area, Drawing::IContainer* container);

// Nothing without a hint bar; a hint the user has hidden stays hidden.
void ShowHint(Drawing::Windows::IHintManager* hints, Drawing::IRenderer& window, uint32_t id, const char16_t* text);
void RemoveHint(Drawing::Windows::IHintManager* hints, Drawing::IRenderer& window, uint32_t id);

// Records the creation of the element, which is in its container already.
void RecordCreation(IActionList& actions, const char16_t* name, Drawing::Element* element);

} // namespace CreationSupport
