#pragma once

#include <cstdint>

#include <QImage>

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
// How far (pixels) beyond a pixel the blur reads what it shows there.
int BlurReach(double sigma);

} // namespace Drawing::Windows
