/*
 * Paints into an offscreen canvas and holds the result against a stored PNG, pixel by pixel.
 * CompareWithGolden runs the draw callback on a fresh RendererCanvas, finishes it and hands the
 * image to CompareImageWithGolden, which either rewrites the stored file or compares with it. The
 * path is relative, so the tests have to run from the folder that holds fixtures.
 */
#include "GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QDir>

#include "RendererCanvas.h"

namespace TestSupport {

namespace {

// Anti-aliasing may differ by a few levels between Qt builds; nothing else may.
constexpr int channelTolerance = 8;

QString GoldenPath(const char* name)
{
    return QStringLiteral("fixtures/renderer/%1.png").arg(QLatin1String(name));
}

} // namespace

void CompareImageWithGolden(const char* name, const QImage& image)
{
    // Both images are brought to unpremultiplied ARGB32, so a difference in storage format alone
    // does not count.
    const QImage actual = image.convertToFormat(QImage::Format_ARGB32);
    const QString path = GoldenPath(name);
    if (qEnvironmentVariableIntValue("KOVA_UPDATE_GOLDENS") == 1) {
        ASSERT_TRUE(actual.save(path, "png")) << path.toStdString();
        return;
    }
    const QImage golden = QImage(path).convertToFormat(QImage::Format_ARGB32);
    // A file that cannot be loaded gives a null image, which stays null through the conversion
    // above.
    ASSERT_FALSE(golden.isNull()) << "missing golden " << path.toStdString();
    ASSERT_EQ(golden.size(), actual.size());
    int worst = 0, worstX = 0, worstY = 0, bad = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y), g = golden.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(g)), std::abs(qGreen(a) - qGreen(g)),
                                    std::abs(qBlue(a) - qBlue(g)), std::abs(qAlpha(a) - qAlpha(g))});
            // With a tolerance of 8, a channel of 100 against 108 passes, and 109 makes the pixel
            // bad.
            if (d > channelTolerance)
                ++bad;
            if (d > worst)
                worst = d, worstX = x, worstY = y;
        }
    if (bad > 0) {
        const QString out = QDir::temp().filePath(QStringLiteral("%1.actual.png").arg(QLatin1String(name)));
        actual.save(out, "png");
        ADD_FAILURE() << name << ": " << bad << " pixels differ by more than " << channelTolerance
                      << ", worst " << worst << " at (" << worstX << "," << worstY << "); actual written to "
                      << out.toStdString();
    }
}

void CompareWithGolden(const char* name, int width, int height, const std::function<void(Drawing::IRenderer&)>& draw)
{
    RendererCanvas canvas(width, height);
    draw(canvas.Renderer());
    CompareImageWithGolden(name, canvas.Finish());
}

} // namespace TestSupport
