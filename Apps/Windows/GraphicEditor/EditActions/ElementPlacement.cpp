/*
 * Saves and restores the exact position of an element. Of reads the location and, for a line,
 * polyline or Bézier, the points; Restore sets the location first and the points after it, because
 * moving the location shifts the points too. Restore must be given the same kind of element that
 * Of read.
 */
#include "EditActions/ElementPlacement.h"

#include "DrawingLib/Elements/Bezier.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/Elements/Line.h"
#include "DrawingLib/Elements/Point.h"
#include "DrawingLib/Elements/PolyLine.h"

using namespace Drawing;

ElementPlacement ElementPlacement::Of(const Element* element)
{
    ElementPlacement placement{element->GetLocation(), {}};
    if (const auto* line = dynamic_cast<const Line*>(element)) {
        placement.points = {{line->GetX0(), line->GetY0()}, {line->GetX1(), line->GetY1()}};
    } else if (const auto* polyline = dynamic_cast<const PolyLine*>(element)) {
        for (uint32_t i = 0; i < polyline->GetPointCount(); ++i)
            placement.points.push_back(polyline->GetPoint(i)->GetCoord());
    } else if (const auto* bezier = dynamic_cast<const Bezier*>(element)) {
        for (uint32_t i = 0; i < bezier->GetPointCount(); ++i)
            placement.points.push_back(bezier->GetPoint(i));
    }
    return placement;
}

void ElementPlacement::Restore(Element* element) const
{
    element->SetLocation(location.x, location.y);
    if (points.empty())
        return;
    if (auto* line = dynamic_cast<Line*>(element)) {
        // Both indices exist, since Of stores exactly two points for a line.
        line->SetEndPoints(points[0].x, points[0].y, points[1].x, points[1].y);
    } else if (auto* polyline = dynamic_cast<PolyLine*>(element)) {
        // Bounded by both counts: if the number of points has changed since, only the positions
        // present in both are written.
        for (uint32_t i = 0; i < polyline->GetPointCount() && i < points.size(); ++i)
            polyline->SetPoint(i, points[i].x, points[i].y);
    } else if (auto* bezier = dynamic_cast<Bezier*>(element)) {
        for (uint32_t i = 0; i < bezier->GetPointCount() && i < points.size(); ++i)
            bezier->SetPoint(i, points[i].x, points[i].y);
    }
}
