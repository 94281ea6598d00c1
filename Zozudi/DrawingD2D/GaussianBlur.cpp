#include "DrawingD2D/GaussianBlur.h"

#include <QPainter>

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

// A pixel's cover alone: for a shape of one opaque colour, whose channels all follow its alpha.
void Add(float& sum, float c, float k) { sum += k * c; }
void Add(Channels& sum, const Channels& c, float k) { sum.Add(c, k); }
bool Same(float p, float q) { return p == q; }
bool Same(const Channels& p, const Channels& q) { return p.a == q.a && p.r == q.r && p.g == q.g && p.b == q.b; }

// A grid of cells, row after row.
template <class Cell> struct Grid {
    int width = 0, height = 0;
    std::vector<Cell> cells;
    Grid(int w, int h) : width(w), height(h), cells(size_t(w) * size_t(h)) {}
    Cell& At(int x, int y) { return cells[size_t(y) * size_t(width) + size_t(x)]; }
};

// The Gaussian blur of the grid along one axis, outside counting as transparent, where the cells of keep need
// it: along rows every row at keep's columns, then along columns keep's columns at its rows. The answer is the
// samples read. As for a line of pixels, a cell whose kernel covers only cells alike keeps its value without
// the sum.
template <class Cell>
uint64_t BlurGrid(Grid<Cell>& grid, const std::vector<float>& kernel, bool alongRows, const QRect& keep)
{
    const int radius = static_cast<int>(kernel.size() / 2);
    // The weights four at a time, the last ones zero: one test of the loop's end per four samples.
    const int size = (static_cast<int>(kernel.size()) + 3) / 4 * 4;
    std::vector<float> weights(kernel);
    weights.resize(size_t(size), 0.0f);
    const int count = alongRows ? grid.width : grid.height;
    const int firstLine = alongRows ? 0 : keep.left(), lastLine = alongRows ? grid.height - 1 : keep.right();
    const int first = alongRows ? keep.left() : keep.top(), last = alongRows ? keep.right() : keep.bottom();
    // The line between cells of transparency on either side: the sum needs no cut at the line's ends, and the
    // weights beyond them add zeros, which leave a sum as it is.
    std::vector<Cell> padded(static_cast<size_t>(count) + static_cast<size_t>(radius + size));
    Cell* line = padded.data() + radius;
    std::vector<int> sameUntil(static_cast<size_t>(count));
    // The line before and its blur: a line alike blurs alike, as the rows across a straight band do.
    std::vector<Cell> before(static_cast<size_t>(count)), blurred(static_cast<size_t>(std::max(0, last - first + 1)));
    const float* w = weights.data();
    uint64_t taps = 0;
    for (int l = firstLine; l <= lastLine; ++l) {
        for (int i = 0; i < count; ++i)
            line[i] = alongRows ? grid.At(i, l) : grid.At(l, i);
        taps += uint64_t(count);
        const bool again = l > firstLine && std::equal(line, line + count, before.begin(),
                                                       [](const Cell& p, const Cell& q) { return Same(p, q); });
        if (!again) {
            std::copy(line, line + count, before.begin());
            for (int j = count - 1; j >= 0; --j)
                sameUntil[size_t(j)] = j + 1 < count && Same(line[j + 1], line[j]) ? sameUntil[size_t(j + 1)] : j;
            for (int i = first; i <= last; ++i) {
                Cell& sum = blurred[size_t(i - first)];
                if (i >= radius && i + radius < count && sameUntil[size_t(i - radius)] >= i + radius) {
                    sum = line[i];
                    ++taps;
                    continue;
                }
                sum = Cell{};
                const Cell* from = line + (i - radius);
                for (int k = 0; k < size; k += 4) {
                    Add(sum, from[k], w[k]);
                    Add(sum, from[k + 1], w[k + 1]);
                    Add(sum, from[k + 2], w[k + 2]);
                    Add(sum, from[k + 3], w[k + 3]);
                }
                taps += uint64_t(size);
            }
        }
        for (int i = first; i <= last; ++i)
            (alongRows ? grid.At(i, l) : grid.At(l, i)) = blurred[size_t(i - first)];
    }
    return taps;
}

// The widest block that leaves the blur more than half DirectBlurMaxDeviation blocks wide, smooth enough to
// interpolate between blocks within a level: the fewest blocks to blur. A power of two, so that a block's
// place on the device and the scale back up are exact in floating point.
int BlockSize(double sigma)
{
    int block = 1;
    while (block < (1 << 20) && 2 * block * (DirectBlurMaxDeviation / 2) < sigma)
        block *= 2;
    return block;
}

// The deviation in blocks that, with the block's own spread, gives the asked one. The blocks are at most a
// million pixels wide: beyond, the blur is a wash either way.
double BlockDeviation(double sigma, int scale)
{
    return std::clamp(std::sqrt(std::max(sigma * sigma / (double(scale) * scale) - 1.0 / 12, 0.25)), 0.5,
                      DirectBlurMaxDeviation);
}

// The cells of part of the grid as a premultiplied image of 16 bits a channel. The weights are positive: no
// channel falls below zero. Premultiplied, none rises above the alpha.
QImage Pack(Grid<Channels>& grid, const QRect& part)
{
    QImage image(part.size(), QImage::Format_RGBA64_Premultiplied);
    for (int y = 0; y < part.height(); ++y) {
        QRgba64* row = reinterpret_cast<QRgba64*>(image.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            const Channels& c = grid.At(part.x() + x, part.y() + y);
            const auto wide = [](float level) {
                return static_cast<quint16>(std::clamp(level * 257.0f + 0.5f, 0.0f, 65535.0f));
            };
            const quint16 alpha = wide(c.a);
            row[x] = QRgba64::fromRgba64(std::min(wide(c.r), alpha), std::min(wide(c.g), alpha),
                                         std::min(wide(c.b), alpha), alpha);
        }
    }
    return image;
}

// Draws the blocks, scale pixels wide with block (0, 0) at origin (device pixels), interpolated between the
// blocks' centres by Qt's smooth transform, over part of the painter's device (its transform the identity). In
// 16 bits a channel the interpolation rounds to the nearest level; in 8 it falls up to two levels short. Band by
// band of rows, so that what is kept stays small whatever the part.
void DrawScaledUp(QPainter& painter, const QImage& blocks, int scale, QPointF origin, const QRect& part)
{
    constexpr int bandRows = 64;
    QImage wide(part.width(), std::min(part.height(), bandRows), QImage::Format_RGBA64_Premultiplied);
    for (int top = part.top(); top <= part.bottom(); top += bandRows) {
        wide.fill(Qt::transparent);
        {
            QPainter p(&wide);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setWorldTransform(QTransform(scale, 0, 0, scale, origin.x() - part.x(), origin.y() - top));
            p.drawImage(QPointF(0, 0), blocks);
        }
        const int rows = std::min(bandRows, part.bottom() + 1 - top);
        painter.drawImage(QPoint(part.x(), top), wide.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                          QRect(0, 0, part.width(), rows));
    }
}

// Lower resolution: the image is averaged over blocks of scale × scale pixels, the blocks blurred, and the blur
// interpolated back between the blocks' centres. A block of transparency surrounds the image, for the blur that
// spills beyond its edges.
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
    Grid<Channels> low(lowWidth, lowHeight);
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
    const std::vector<float> kernel = MakeKernel(BlockDeviation(sigma, scale));
    const QRect all(0, 0, lowWidth, lowHeight);
    taps += BlurGrid(low, kernel, true, all);
    taps += BlurGrid(low, kernel, false, all);
    const QImage blocks = Pack(low, all);
    taps += uint64_t(lowWidth) * uint64_t(lowHeight);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Block 1 begins shift pixels before the image.
    DrawScaledUp(painter, blocks, scale, QPointF(-double(scale) - shiftX, -double(scale) - shiftY), image.rect());
    return taps;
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

uint64_t DrawBlurredShape(QPainter& painter, const QPainterPath& shape, const QTransform& toDevice, QColor color,
                          double sigma, QRect visible)
{
    if (!(sigma > 0) || visible.isEmpty() || shape.isEmpty())
        return 0;
    color.setAlpha(255);
    // Only as far as the shape reaches on the device, widened by what the blur reads.
    const QRectF bounds = toDevice.mapRect(shape.controlPointRect());
    const auto fill = [&](QImage& image, const QTransform& toImage) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setWorldTransform(toDevice * toImage);
        p.fillPath(shape, color);
    };
    if (sigma <= DirectBlurMaxDeviation) {
        const int margin = BlurReach(sigma);
        const QRect reach = visible.adjusted(-margin, -margin, margin, margin);
        const QRectF shown = bounds.intersected(QRectF(reach));
        if (shown.isEmpty())
            return 0;
        const QRect area = shown.toAlignedRect().adjusted(-margin, -margin, margin, margin).intersected(reach);
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        fill(image, QTransform::fromTranslate(-area.x(), -area.y()));
        const uint64_t taps = GaussianBlur(image, sigma, area.topLeft());
        const QRect part = visible & area;
        painter.drawImage(part.topLeft(), image, part.translated(-area.topLeft()));
        return taps;
    }
    const int scale = BlockSize(sigma);
    const std::vector<float> kernel = MakeKernel(BlockDeviation(sigma, scale));
    const int radius = static_cast<int>(kernel.size() / 2);
    const auto block = [scale](double at) { return static_cast<int>(std::floor(at / scale)); };
    // The blocks of the visible pixels, and one more on each side for the interpolation between centres; of
    // those, the ones the shape's blur reaches.
    QRect shown(QPoint(block(visible.left()) - 1, block(visible.top()) - 1),
                QPoint(block(visible.right()) + 1, block(visible.bottom()) + 1));
    const QRect read = shown.adjusted(-radius, -radius, radius, radius);
    const QRectF reached = bounds.intersected(QRectF(read.x() * double(scale), read.y() * double(scale),
                                                     read.width() * double(scale), read.height() * double(scale)));
    if (reached.isEmpty())
        return 0;
    shown &= QRect(QPoint(block(reached.left()), block(reached.top())),
                   QPoint(block(reached.right()), block(reached.bottom())))
                 .adjusted(-radius - 1, -radius - 1, radius + 1, radius + 1);
    if (shown.isEmpty())
        return 0;
    // The shown blocks read the blocks the kernel reaches: filled there at the blocks' resolution, the
    // antialiasing gives each block the part of it the shape covers.
    const QRect cells = shown.adjusted(-radius, -radius, radius, radius);
    QImage filled(cells.size(), QImage::Format_Alpha8);
    fill(filled, QTransform(1.0 / scale, 0, 0, 1.0 / scale, -cells.x(), -cells.y()));
    Grid<float> grid(cells.width(), cells.height());
    for (int y = 0; y < cells.height(); ++y) {
        const uchar* row = filled.constScanLine(y);
        for (int x = 0; x < cells.width(); ++x)
            grid.At(x, y) = float(row[x]);
    }
    uint64_t taps = uint64_t(cells.width()) * uint64_t(cells.height());
    const QRect keep = shown.translated(-cells.topLeft());
    taps += BlurGrid(grid, kernel, true, keep);
    taps += BlurGrid(grid, kernel, false, keep);
    // The colour's channels follow the blurred cover, premultiplied in 16 bits a channel.
    QImage blocks(keep.size(), QImage::Format_RGBA64_Premultiplied);
    for (int y = 0; y < keep.height(); ++y) {
        QRgba64* row = reinterpret_cast<QRgba64*>(blocks.scanLine(y));
        for (int x = 0; x < keep.width(); ++x) {
            const float cover = std::clamp(grid.At(keep.x() + x, keep.y() + y) / 255.0f, 0.0f, 1.0f);
            const auto wide = [cover](int level) { return static_cast<quint16>(cover * float(level) * 257.0f + 0.5f); };
            row[x] = QRgba64::fromRgba64(wide(color.red()), wide(color.green()), wide(color.blue()), wide(255));
        }
    }
    taps += uint64_t(shown.width()) * uint64_t(shown.height());
    const QPoint origin(shown.x() * scale, shown.y() * scale);
    const QRect part = visible & QRect(origin, shown.size() * scale);
    DrawScaledUp(painter, blocks, scale, origin, part);
    return taps;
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
