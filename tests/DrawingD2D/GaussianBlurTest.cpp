#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "DrawingD2D/GaussianBlur.h"
#include "support/DifferingPixels.h"

namespace {

using Drawing::Windows::GaussianBlur;

double TotalAlpha(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

TEST(GaussianBlur, SpreadsADotEvenlyAndKeepsItsWeight)
{
    QImage image(41, 41, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 18; y < 23; ++y)
        for (int x = 18; x < 23; ++x)
            image.setPixel(x, y, qRgba(255, 255, 255, 255));
    const double before = TotalAlpha(image);
    GaussianBlur(image, 3);
    EXPECT_NEAR(TotalAlpha(image), before, before * 0.02);
    EXPECT_LT(qAlpha(image.pixel(20, 20)), 255);
    EXPECT_GT(qAlpha(image.pixel(20, 26)), 0) << "reaches two deviations out";
    EXPECT_EQ(qAlpha(image.pixel(20, 30)), qAlpha(image.pixel(30, 20)));
    EXPECT_EQ(qAlpha(image.pixel(10, 20)), qAlpha(image.pixel(30, 20)));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

TEST(GaussianBlur, ZeroDeviationLeavesTheImage)
{
    QImage image(3, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setPixel(1, 1, qRgba(10, 20, 30, 255));
    const QImage before = image;
    GaussianBlur(image, 0);
    EXPECT_EQ(image, before);
}

// The blur as a plain weighted sum at every pixel, rows then columns, with the same weights.
QImage ReferenceBlur(const QImage& source, double sigma)
{
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> kernel(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[i + radius] = std::exp(-(i * i) / (2 * sigma * sigma));
    for (double& k : kernel)
        k /= sum;
    QImage image = source;
    const auto pass = [&](bool rows) {
        const QImage from = image;
        const int lines = rows ? image.height() : image.width();
        const int count = rows ? image.width() : image.height();
        for (int l = 0; l < lines; ++l) {
            for (int i = 0; i < count; ++i) {
                double c[4] = {0, 0, 0, 0};
                for (int j = std::max(0, i - radius); j <= std::min(count - 1, i + radius); ++j) {
                    const QRgb p = rows ? from.pixel(j, l) : from.pixel(l, j);
                    const double k = kernel[j - i + radius];
                    c[0] += k * qRed(p);
                    c[1] += k * qGreen(p);
                    c[2] += k * qBlue(p);
                    c[3] += k * qAlpha(p);
                }
                const auto v = [](double x) { return std::min(255, static_cast<int>(x + 0.5)); };
                const QRgb out = qRgba(v(c[0]), v(c[1]), v(c[2]), v(c[3]));
                if (rows)
                    image.setPixel(i, l, out);
                else
                    image.setPixel(l, i, out);
            }
        }
    };
    pass(true);
    pass(false);
    return image;
}

// Wide flat bands, as a shadow hundreds of pixels wide makes, are passed over where the kernel sees one colour:
// the pixels stay those of the full weighted sum, at the image's edges, the bands' edges and a band's corners.
TEST(GaussianBlur, WideFlatBandsBlurAsTheFullSumBlursThem)
{
    QImage image(260, 180, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (x >= 30 && y >= 40 && y < 150)
                image.setPixel(x, y, qRgba(0, 0, 0, 255)); // a band running off the right edge
            if (x >= 100 && x < 110)
                image.setPixel(x, y, qRgba(200, 20, 20, 255)); // a narrow stripe across it
            if (x < 5 && y > 170)
                image.setPixel(x, y, qRgba(10, 120, 60, 255)); // a corner patch
        }
    }
    for (const double sigma : {3.0, 12.0, 64.0}) {
        QImage blurred = image;
        GaussianBlur(blurred, sigma);
        EXPECT_LE(TestSupport::LargestChannelDifference(blurred, ReferenceBlur(image, sigma)), 1)
            << "deviation " << sigma;
    }
}

} // namespace

namespace {

// A blur reads a bounded number of samples per pixel whatever its deviation: the direct sum up to a deviation of
// a few pixels, a lower resolution beyond.
TEST(GaussianBlur, SamplesReadPerPixelStayBoundedAtEveryDeviation)
{
    QImage dots(300, 200, QImage::Format_ARGB32_Premultiplied);
    dots.fill(Qt::transparent);
    // No flat runs for the direct sum to pass over: its worst case.
    for (int y = 0; y < dots.height(); y += 2)
        for (int x = y % 4; x < dots.width(); x += 4)
            dots.setPixel(x, y, qRgba(0, 0, 0, 255));
    const double pixels = double(dots.width()) * dots.height();
    for (const double sigma : {1.0, 3.0, Drawing::Windows::DirectBlurMaxDeviation, 8.5, 24.0, 64.0, 1e4, 1e30}) {
        QImage image = dots;
        const uint64_t taps = GaussianBlur(image, sigma);
        EXPECT_GT(taps, 0u) << sigma;
        EXPECT_LE(double(taps) / pixels, 2 * (6 * Drawing::Windows::DirectBlurMaxDeviation + 1) + 8) << sigma;
    }
}

} // namespace
