#pragma once

#include <cstdint>

#include "DrawingLib/HorzAlignment.h"
#include "DrawingLib/Matrix3x2.h"
#include "DrawingLib/PointF.h"
#include "DrawingLib/Rect.h"
#include "DrawingLib/VertAlignment.h"

namespace Drawing {

class Button;
class Element;
class IProjectOrFrame;
class IRenderer;
class ITextLayout;
class IZoomable;
class RectangularElement;
class RootElement;

// The even-odd test that every hit test of the system uses: a ray from the point towards +x crosses an odd
// number of the polygon's edges (the last vertex joined to the first). No points contain nothing.
bool IsPointInPolygon(const PointF* points, uint32_t count, float x, float y);

// Whether (px, py), in the hit transform's output coordinates, lies on the segment (root coordinates)
// drawn with the width; the half width is at least minHalfWidth, so thin lines stay clickable. No caps.
bool HitTestSegment(const IZoomable* hitTransform, float px, float py, float x1, float y1, float x2, float y2,
                    float width, float minHalfWidth);

// Where a text layout goes inside a box: its top-left corner and its size. An alignment outside the
// tables gives 0 for that coordinate; no layout has size 0.
Rect AlignTextLayout(const Rect& box, HorzAlignment horizontal, VertAlignment vertical, float horizontalMargin,
                     float verticalMargin, ITextLayout* layout);

// The rotation about the centre of the bounds that undoes the rotation of the transform, applied before it.
Matrix3x2 GetUprightTransform(const Matrix3x2& transform, const Rect& bounds);

// Undoes the rotation the renderer's transform applies, about the centre of the bounds, so that an element
// with KeepHorizontal draws upright; answers the transform to restore afterwards.
Matrix3x2 PushUprightTransform(IRenderer* renderer, const Rect& bounds);

// Per channel of two 0xAARRGGBB colours, (a·percent + b·(100 − percent)) / 100, truncated.
uint32_t BlendColor(uint32_t a, uint32_t b, uint32_t percent);

// The smallest upright rectangle that holds the points; count must be at least 1.
Rect BoundingBox(const PointF* points, uint32_t count);

// From the element's coordinates to those of the drawing the play window shows, through frames (each
// shown drawing mapped into its frame as the frame draws it); stops at a floating frame, whose coordinates
// are the window's.
Matrix3x2 GetElementToRootTransform(const Element* element);

// The frame element that shows root's drawing, and in inner the mapping of that drawing into the frame's
// coordinates, as the frame draws it; null for the drawing of a project or one shown nowhere.
const RectangularElement* GetShowingFrame(const RootElement* root, Matrix3x2& inner);

// The element keyboard input moves on to from current (null: none yet): the eligible element with the
// smallest TabIndex above current's, wrapping around to the smallest overall; frames are not entered.
Element* FindNextKeyboardInputElement(IProjectOrFrame* projectOrFrame, Element* current);

// The first button (exactly of the button class) whose LinkedKey or AlternateLinkedKey is the virtual-key
// code, topmost first, frames not entered; null when none.
Button* FindButtonByVirtualKey(IProjectOrFrame* projectOrFrame, uint32_t key);

} // namespace Drawing
