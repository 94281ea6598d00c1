#include <gtest/gtest.h>

#include "DrawingD2D/GaussianBlur.h"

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

} // namespace
