#pragma once

#include <QImage>

namespace Drawing::Windows {

// Blurs a premultiplied ARGB image in place with a Gaussian of the standard deviation (pixels), one pass
// per axis; outside the image counts as transparent.
void GaussianBlur(QImage& image, double sigma);

} // namespace Drawing::Windows
