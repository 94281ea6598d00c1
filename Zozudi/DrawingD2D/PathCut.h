#pragma once

#include <functional>

#include <QPainterPath>
#include <QRectF>

namespace Drawing::Windows {

// Cuts paths to a box before Qt sees them, keeping what they paint inside it: Qt flattens, dashes and strokes a
// path over its whole length at device size, however little of it shows. Every figure is taken as it is where it
// lies within the box; beyond, curves give way to their control polygons (which lie in the same hull) and lines
// are cut at a box around it, so that a shape thousands of windows wide costs what a window's worth of it does.
namespace PathCut {

// Moves each end of the segment a-b that lies outside the box to where the segment's line leaves the box
// (beyond it by the box's size at most); false when no part of the segment comes near the box. An end inside
// the box keeps its exact point, and a segment between points 1e26 away still crosses the box where it should.
bool CutSegment(QPointF& a, QPointF& b, const QRectF& box);

// The path filled inside the box as the path is, with every fill rule; its figures closed, as a fill closes them.
// Curves are halved until each piece either misses the box or is no larger than the box, and lines cut at the
// box widened by its size, which holds those pieces whole.
QPainterPath CutFill(const QPainterPath& path, const QRectF& box);

// The parts of the path within the box, each an open figure (a closed figure left whole stays closed), with the
// length of its figure before the part begins: a dashed pen restarts its pattern at every figure, and a part
// continues its figure's dashes from there. The box holds every point whose stroke may paint what is kept.
void CutStroke(const QPainterPath& path, const QRectF& box,
               const std::function<void(const QPainterPath& part, qreal lengthBefore)>& part);

// The path with each curve replaced by lines no further than the tolerance from it, in at most maxLines lines a
// curve; lines and figures as they are.
QPainterPath FlattenCurves(const QPainterPath& path, qreal tolerance, int maxLines);

} // namespace PathCut

} // namespace Drawing::Windows
