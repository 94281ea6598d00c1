#pragma once

#include <optional>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

namespace TestSupport {

// How many pixels of two pictures differ: over the first one, or only where it meets the region (pixel
// coordinates). A pixel the second picture lacks differs.
inline int CountDifferingPixels(const QImage& a, const QImage& b, const std::optional<QRegion>& within = std::nullopt)
{
    const QRegion compared = within ? *within & a.rect() : QRegion(a.rect());
    int differing = 0;
    for (const QRect& r : compared)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                differing += !b.valid(x, y) || a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return differing;
}

} // namespace TestSupport
