#pragma once

#include <algorithm>
#include <cstdlib>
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

// How many pixels differ between the pictures where the mask is opaque black: the pixels a clip lets through
// wholly, when the mask is a black fill of everything drawn through it on white.
inline int CountDifferingWhereBlack(const QImage& a, const QImage& b, const QImage& mask)
{
    int differing = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            differing += mask.pixel(x, y) == 0xFF000000 && a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return differing;
}

// The largest difference of a channel between two pictures, 255 where their sizes differ.
inline int LargestChannelDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 255;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

// How many pixels of two pictures differ by more than the tolerance in a channel; every pixel where their sizes
// differ.
inline int CountPixelsDifferingBeyond(const QImage& a, const QImage& b, int tolerance)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            differing += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                   std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))}) > tolerance
                             ? 1
                             : 0;
        }
    return differing;
}

} // namespace TestSupport
