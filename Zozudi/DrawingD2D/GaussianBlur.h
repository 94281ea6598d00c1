#pragma once

#include <cstdint>

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QTransform>

class QPainter;

namespace Drawing::Windows {

// Beyond this deviation (pixels) the blur is taken at a lower resolution: a wider Gaussian is smooth enough
// that interpolating it between samples a few pixels apart stays within a level of the full sum.
constexpr double DirectBlurMaxDeviation = 8;

#include <QPoint>

// Blurs a premultiplied ARGB image in place with a Gaussian of the standard deviation (pixels), one pass
// per axis; outside the image counts as transparent. origin is where the image's first pixel lies on the
// target: a lower-resolution blur takes its blocks at whole multiples there, so that two images cut from one
// picture blur alike where both hold all that reaches a pixel (see BlurReach). The answer is the weighted
// samples read, at most a bounded number per pixel of the image whatever the deviation.
uint64_t GaussianBlur(QImage& image, double sigma, QPoint origin = QPoint());
// Fills the shape (drawing units, toDevice to device pixels) with an opaque colour and draws its blur over the
// painter, whose transform is the identity, where it meets visible. Beyond DirectBlurMaxDeviation the shape is
// filled and blurred at a lower resolution, in blocks at whole multiples of the block size on the device, and
// only as far as visible reads it, and the painter scales it up smoothly: the work per pixel of visible is Qt's,
// and two repaints show alike what both cover. The answer is the weighted samples read.
uint64_t DrawBlurredShape(QPainter& painter, const QPainterPath& shape, const QTransform& toDevice, QColor color,
                          double sigma, QRect visible);
// How far (pixels) beyond a pixel the blur reads what it shows there.
int BlurReach(double sigma);

} // namespace Drawing::Windows
