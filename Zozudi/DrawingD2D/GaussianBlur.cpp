#include "DrawingD2D/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Drawing::Windows {

namespace {

std::vector<float> MakeKernel(double sigma)
{
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<float> kernel(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[i + radius] = static_cast<float>(std::exp(-(i * i) / (2 * sigma * sigma)));
    for (float& k : kernel)
        k = static_cast<float>(k / sum);
    return kernel;
}

// One pass over a line of count contiguous pixels into dst, whose pixels lie step apart. Where the kernel
// covers pixels that are all alike, the weighted sum gives that pixel again (the weights add up to one, and
// the rounding error of the sum stays far below half a unit), so it is kept without the sum: a wide band of
// shadow costs the pixels along its edges, not its whole area. sameUntil is room for the line's runs.
void BlurLine(const QRgb* src, QRgb* dst, int count, int step, const std::vector<float>& kernel,
              std::vector<int>& sameUntil)
{
    const int radius = static_cast<int>(kernel.size() / 2);
    // sameUntil[j]: the last pixel of the run of pixels equal to src[j].
    for (int j = count - 1; j >= 0; --j)
        sameUntil[j] = j + 1 < count && src[j + 1] == src[j] ? sameUntil[j + 1] : j;
    for (int i = 0; i < count; ++i) {
        // Near the line's ends the kernel is cut short and its weights add up to less than one.
        if (i >= radius && i + radius < count && sameUntil[i - radius] >= i + radius) {
            dst[i * step] = src[i];
            continue;
        }
        float a = 0, r = 0, g = 0, b = 0;
        const int from = std::max(0, i - radius), to = std::min(count - 1, i + radius);
        for (int j = from; j <= to; ++j) {
            const QRgb p = src[j];
            const float k = kernel[j - i + radius];
            a += k * qAlpha(p);
            r += k * qRed(p);
            g += k * qGreen(p);
            b += k * qBlue(p);
        }
        auto c = [](float v) { return std::min(255, static_cast<int>(v + 0.5f)); };
        dst[i * step] = qRgba(c(r), c(g), c(b), c(a));
    }
}

} // namespace

void GaussianBlur(QImage& image, double sigma)
{
    if (!(sigma > 0) || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<float> kernel = MakeKernel(sigma);
    const int w = image.width(), h = image.height();
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    QRgb* pixels = reinterpret_cast<QRgb*>(image.bits());
    std::vector<QRgb> line(std::max(w, h));
    std::vector<int> sameUntil(std::max(w, h));
    for (int y = 0; y < h; ++y) {
        QRgb* row = pixels + y * stride;
        std::copy(row, row + w, line.begin());
        BlurLine(line.data(), row, w, 1, kernel, sameUntil);
    }
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            line[y] = pixels[y * stride + x];
        BlurLine(line.data(), pixels + x, h, stride, kernel, sameUntil);
    }
}

} // namespace Drawing::Windows
