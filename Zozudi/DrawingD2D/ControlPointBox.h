#pragma once

#include <algorithm>

#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace Drawing::Windows {

// The controlPointRect() of a path of the points added, built as QPainterPath builds it: the far edges as
// widths, not as the maxima themselves. The filler and the stroker must see the very box Qt would.
class ControlPointBox {
public:
    void Add(const QPointF& p)
    {
        if (_count++ == 0) {
            _minX = _maxX = p.x();
            _minY = _maxY = p.y();
            return;
        }
        _minX = std::min(_minX, p.x());
        _maxX = std::max(_maxX, p.x());
        _minY = std::min(_minY, p.y());
        _maxY = std::max(_maxY, p.y());
    }
    int Count() const { return _count; }
    QRectF Rect() const { return _count == 0 ? QRectF() : QRectF(_minX, _minY, _maxX - _minX, _maxY - _minY); }

private:
    int _count = 0;
    qreal _minX = 0;
    qreal _maxX = 0;
    qreal _minY = 0;
    qreal _maxY = 0;
};

// A point as QTransform::map maps a path's point under a transform that at most scales and moves.
inline QPointF MapScaled(const QTransform& transform, const QPointF& p)
{
    return QPointF(transform.m11() * p.x() + transform.dx(), transform.m22() * p.y() + transform.dy());
}

} // namespace Drawing::Windows
