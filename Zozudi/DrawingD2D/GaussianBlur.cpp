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
// shadow costs the pixels along its edges, not its whole area. sameUntil is room for the line's runs. The
// answer is the samples read.
uint64_t BlurLine(const QRgb* src, QRgb* dst, int count, int step, const std::vector<float>& kernel,
                  std::vector<int>& sameUntil)
{
    const int radius = static_cast<int>(kernel.size() / 2);
    uint64_t taps = 0;
    // sameUntil[j]: the last pixel of the run of pixels equal to src[j].
    for (int j = count - 1; j >= 0; --j)
        sameUntil[j] = j + 1 < count && src[j + 1] == src[j] ? sameUntil[j + 1] : j;
    for (int i = 0; i < count; ++i) {
        // Near the line's ends the kernel is cut short and its weights add up to less than one.
        if (i >= radius && i + radius < count && sameUntil[i - radius] >= i + radius) {
            dst[i * step] = src[i];
            ++taps;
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
        taps += uint64_t(to - from + 1);
        auto c = [](float v) { return std::min(255, static_cast<int>(v + 0.5f)); };
        dst[i * step] = qRgba(c(r), c(g), c(b), c(a));
    }
    return taps;
}

uint64_t DirectBlur(QImage& image, double sigma)
{
    const std::vector<float> kernel = MakeKernel(sigma);
    const int w = image.width(), h = image.height();
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    QRgb* pixels = reinterpret_cast<QRgb*>(image.bits());
    std::vector<QRgb> line(std::max(w, h));
    std::vector<int> sameUntil(std::max(w, h));
    uint64_t taps = 0;
    for (int y = 0; y < h; ++y) {
        QRgb* row = pixels + y * stride;
        std::copy(row, row + w, line.begin());
        taps += BlurLine(line.data(), row, w, 1, kernel, sameUntil);
    }
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            line[y] = pixels[y * stride + x];
        taps += BlurLine(line.data(), pixels + x, h, stride, kernel, sameUntil);
    }
    return taps;
}

// A pixel's four channels in floating point, premultiplied as the image is.
struct Channels {
    float a = 0, r = 0, g = 0, b = 0;
    void Add(const Channels& c, float k)
    {
        a += k * c.a;
        r += k * c.r;
        g += k * c.g;
        b += k * c.b;
    }
};

// A grid of channels, row after row.
struct Grid {
    int width = 0, height = 0;
    std::vector<Channels> cells;
    Grid(int w, int h) : width(w), height(h), cells(size_t(w) * size_t(h)) {}
    Channels& At(int x, int y) { return cells[size_t(y) * size_t(width) + size_t(x)]; }
};

// The Gaussian blur of the grid along one axis, outside counting as transparent; the samples read. As for a
// line of pixels, a cell whose kernel covers only cells alike keeps its value without the sum.
uint64_t BlurGrid(Grid& grid, const std::vector<float>& kernel, bool alongRows)
{
    const int radius = static_cast<int>(kernel.size() / 2);
    const int lines = alongRows ? grid.height : grid.width, count = alongRows ? grid.width : grid.height;
    std::vector<Channels> line(static_cast<size_t>(count));
    std::vector<int> sameUntil(static_cast<size_t>(count));
    const auto same = [](const Channels& p, const Channels& q) {
        return p.a == q.a && p.r == q.r && p.g == q.g && p.b == q.b;
    };
    uint64_t taps = 0;
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < count; ++i)
            line[size_t(i)] = alongRows ? grid.At(i, l) : grid.At(l, i);
        for (int j = count - 1; j >= 0; --j)
            sameUntil[size_t(j)] =
                j + 1 < count && same(line[size_t(j + 1)], line[size_t(j)]) ? sameUntil[size_t(j + 1)] : j;
        for (int i = 0; i < count; ++i) {
            if (i >= radius && i + radius < count && sameUntil[size_t(i - radius)] >= i + radius) {
                ++taps;
                continue;
            }
            Channels sum;
            const int from = std::max(0, i - radius), to = std::min(count - 1, i + radius);
            for (int j = from; j <= to; ++j)
                sum.Add(line[size_t(j)], kernel[size_t(j - i + radius)]);
            taps += uint64_t(to - from + 1);
            (alongRows ? grid.At(i, l) : grid.At(l, i)) = sum;
        }
    }
    return taps;
}

// Lower resolution: the image is averaged over blocks of scale × scale pixels, the blocks blurred with the
// deviation that, with the block's own spread, gives the asked one, and the blur interpolated back between the
// blocks' centres. A block of transparency surrounds the image, for the blur that spills beyond its edges.
uint64_t ScaledBlur(QImage& image, double sigma, int scale, QPoint origin)
{
    const int w = image.width(), h = image.height();
    // Where the first pixel lies in its block.
    const auto within = [scale](int at) { return int(((int64_t(at) % scale) + scale) % scale); };
    const int shiftX = within(origin.x()), shiftY = within(origin.y());
    const int lowWidth = (w + shiftX + scale - 1) / scale + 2, lowHeight = (h + shiftY + scale - 1) / scale + 2;
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    QRgb* pixels = reinterpret_cast<QRgb*>(image.bits());
    const float block = 1.0f / (float(scale) * float(scale));
    Grid low(lowWidth, lowHeight);
    uint64_t taps = 0;
    // Each row's sums per block in whole numbers, then into the block's channels.
    std::vector<uint32_t> sums(static_cast<size_t>(lowWidth) * 4);
    for (int y = 0; y < h; ++y) {
        const QRgb* row = pixels + y * stride;
        std::fill(sums.begin(), sums.end(), 0u);
        // Run by run: a shadow's rows are mostly long runs of one pixel.
        int cellX = 1, x = 0, cellEnd = std::min(w, scale - shiftX);
        while (x < w) {
            const QRgb p = row[x];
            int run = x + 1;
            while (run < cellEnd && row[run] == p)
                ++run;
            const uint32_t count = uint32_t(run - x);
            uint32_t* sum = &sums[static_cast<size_t>(cellX) * 4];
            sum[0] += count * uint32_t(qAlpha(p));
            sum[1] += count * uint32_t(qRed(p));
            sum[2] += count * uint32_t(qGreen(p));
            sum[3] += count * uint32_t(qBlue(p));
            x = run;
            if (x == cellEnd) {
                ++cellX;
                cellEnd = std::min(w, cellEnd + scale);
            }
        }
        const int cellY = (y + shiftY) / scale + 1;
        for (int x = 1; x <= cellX && x < lowWidth; ++x) {
            const uint32_t* sum = &sums[static_cast<size_t>(x) * 4];
            Channels& cell = low.At(x, cellY);
            cell.a += block * float(sum[0]);
            cell.r += block * float(sum[1]);
            cell.g += block * float(sum[2]);
            cell.b += block * float(sum[3]);
        }
    }
    taps += uint64_t(w) * uint64_t(h);
    // The blocks are at most a million pixels wide: beyond, the blur is a wash either way.
    const double lowSigma = std::clamp(std::sqrt(std::max(sigma * sigma / (double(scale) * scale) - 1.0 / 12, 0.25)),
                                       0.5, DirectBlurMaxDeviation);
    const std::vector<float> kernel = MakeKernel(lowSigma);
    taps += BlurGrid(low, kernel, true);
    taps += BlurGrid(low, kernel, false);
    // Pixel i lies at (i + shift + 0.5) / scale + 0.5 in block coordinates, block j's centre at j.
    const auto place = [scale](int i, int& j, float& f) {
        const float u = (float(i) + 0.5f) / float(scale) + 0.5f;
        j = static_cast<int>(u);
        f = u - float(j);
    };
    // Where each pixel of a row falls between the blocks, the same for every row.
    std::vector<int> cellOf(static_cast<size_t>(w));
    std::vector<float> shareOf(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        place(x + shiftX, cellOf[size_t(x)], shareOf[size_t(x)]);
    // The weights are positive: no channel falls below zero. Premultiplied, none rises above the alpha.
    const auto pack = [](const Channels& c) {
        const int alpha = std::min(255, static_cast<int>(c.a + 0.5f));
        const auto channel = [alpha](float value) { return std::min(alpha, static_cast<int>(value + 0.5f)); };
        return qRgba(channel(c.r), channel(c.g), channel(c.b), alpha);
    };
    const auto same = [](const Channels& p, const Channels& q) {
        return p.a == q.a && p.r == q.r && p.g == q.g && p.b == q.b;
    };
    Grid column(lowWidth, 1);
    std::vector<QRgb> packed(static_cast<size_t>(lowWidth));
    for (int y = 0; y < h; ++y) {
        int j = 0;
        float fy = 0;
        place(y + shiftY, j, fy);
        for (int x = 0; x < lowWidth; ++x) {
            Channels c;
            c.Add(low.At(x, j), 1 - fy);
            c.Add(low.At(x, j + 1), fy);
            column.At(x, 0) = c;
            packed[size_t(x)] = pack(c);
        }
        QRgb* row = pixels + y * stride;
        for (int x = 0; x < w;) {
            const int i = cellOf[size_t(x)];
            // The pixels between the same two blocks' centres.
            int end = x + 1;
            while (end < w && cellOf[size_t(end)] == i)
                ++end;
            const Channels& left = column.At(i, 0);
            const Channels& right = column.At(i + 1, 0);
            // Between two alike blocks (the flat inside of a band, the clear beyond it) the pixels are theirs.
            if (same(left, right)) {
                std::fill(row + x, row + end, packed[size_t(i)]);
                x = end;
                continue;
            }
            for (; x < end; ++x) {
                const float fx = shareOf[size_t(x)];
                Channels c;
                c.Add(left, 1 - fx);
                c.Add(right, fx);
                row[x] = pack(c);
            }
        }
        taps += 2 * uint64_t(lowWidth) + 2 * uint64_t(w);
    }
    return taps;
}

} // namespace

namespace {

int BlockSize(double sigma)
{
    return static_cast<int>(std::min(std::ceil(sigma / DirectBlurMaxDeviation), 1e6));
}

} // namespace

uint64_t GaussianBlur(QImage& image, double sigma, QPoint origin)
{
    if (!(sigma > 0) || image.isNull())
        return 0;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (sigma <= DirectBlurMaxDeviation)
        return DirectBlur(image, sigma);
    return ScaledBlur(image, sigma, BlockSize(sigma), origin);
}

int BlurReach(double sigma)
{
    if (!(sigma > 0))
        return 0;
    const double direct = std::ceil(3 * std::min(sigma, 1e8)) + 1;
    // A pixel between two blocks' centres reads the blocks the kernel reaches from either, and each block the
    // pixels in it.
    return static_cast<int>(sigma <= DirectBlurMaxDeviation ? direct : direct + 3 * BlockSize(sigma));
}

} // namespace Drawing::Windows
