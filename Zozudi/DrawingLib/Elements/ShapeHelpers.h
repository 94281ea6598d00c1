#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/Matrix3x2.h"
#include "DrawingLib/PathGeometry.h"
#include "DrawingLib/PointF.h"

namespace Drawing {

class ColorTable;
class IRenderer;
struct DrawContext;

// What the shape elements (rectangle, line, ellipse, polyline) share: their setters' notifications, the
// colour table their repaints are decided with, and plain geometry for their hit tests, so that hit testing
// needs no renderer.

// The flattening tolerance of every geometry hit test, in window units.
inline constexpr float HitTestFlatteningTolerance = 0.25f;

// When a shape setter repaints: after the store only, or before it as well when the old area may reach
// further than the new one.
enum class ShapeRepaint : bool { After, BeforeAndAfter };

// Nothing when the value is unchanged (a NaN float always counts as a change). Otherwise the changing
// notification (repainting first when asked), the store, the changed notification and a repaint.
template <typename V>
void SetShapeProperty(Element* element, ShapeRepaint repaint, PropertyDescriptor* descriptor, V& field, const V& value)
{
    if (field == value)
        return;
    element->NotifyPropertyChanging(repaint == ShapeRepaint::BeforeAndAfter, descriptor);
    field = value;
    element->OnPropertyChanged(EventArgs{descriptor, -1, -1});
    element->Invalidate();
}

// The colour table of the project whose play windows show the element's drawing (through the frames that
// embed it); the predefined colours when that project has no table of its own. Null when the element is in
// no drawing or no play window shows it: there is nothing to repaint then. Colour bindings put their
// transient colours into this table, so that the repaint finds them.
ColorTable* GetRepaintColorTableInDrawing(const Element* element);
inline ColorTable* GetRepaintColorTable(const Element* element)
{
    // Asked where the setter is: an element being read from a file is in no drawing yet, and each property
    // set repaints it.
    return element->IsDetached() ? nullptr : GetRepaintColorTableInDrawing(element);
}

// Whether the element's drawing shows in a design view, which outlines borders and lines that show nothing
// and greys transparent texts (GetLineColorForDraw, GetTextColorForDraw).
bool IsShownInDesignView(const Element& element);

// Whether a shape shows anything, by the rule its drawing follows: an outline with a width in a visible colour,
// or a fill in a visible colour or hatched in one. A flashing shape always may, and so does every shape in a
// design view, which outlines it. The shapes' repaints ask this, so that what is drawn is also repainted when
// it moves.
bool ShapeShowsAnything(const Element& element, const ColorTable& table, ColorId lineColor, float lineWidth,
                        ColorId fillColor, FillPattern pattern, ColorId patternColor);

// How far a border reaches into its element: its width, and nothing where that is not positive (no border, or
// a width in device pixels, which borders do not take), which draws no border while playing.
inline float GetBorderInset(float borderWidth) { return borderWidth > 0 ? borderWidth : 0.0f; }

// The 8-bit luminance of "Intensity3DEffect" in the context's table, which scales the lighting of fills.
uint8_t GetLightingIntensity(const DrawContext& context);

// How far past its geometry, in the renderer's current units, a stroke whose width is given in device pixels (a
// negative width) reaches: half of it, at any zoom, and no further than as many DIPs; 0 for other widths.
float GetFixedWidthReach(IRenderer* renderer, float lineWidth);

// How far past its geometry an outline that no width shows reaches: the design view draws it a unit wide.
inline float GetUnseenOutlineReach(float lineWidth) { return lineWidth > 0 ? 0.0f : 0.5f; }

// The polygon corners (top-left, top-right, bottom-right, bottom-left) of a rectangle.
void GetRectCorners(const Rect& rect, PointF corners[4]);

// A figure of a geometry as straight segments, in the coordinates after the transform.
struct FlatFigure {
    std::vector<PointF> points;
    bool filled = true;
    bool closed = false;
};

void FlattenGeometry(const PathGeometry& geometry, const Matrix3x2& transform, float tolerance,
                     std::vector<FlatFigure>& out);

// Whether the filled figures contain (x, y) under the transform, with the geometry's fill rule; every
// filled figure counts as closed.
bool GeometryFillContains(const PathGeometry& geometry, const Matrix3x2& transform, float x, float y);

// Whether (x, y) lies on the stroke of every figure drawn with width (scaled by the transform), the half
// width being at least tolerance; joins round, ends flat.
bool GeometryStrokeContains(const PathGeometry& geometry, const Matrix3x2& transform, float width, float tolerance,
                            float x, float y);

} // namespace Drawing
