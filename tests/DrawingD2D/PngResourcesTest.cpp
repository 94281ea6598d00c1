#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/PngResources.h"
#include "RendererCanvas.h"
#include "support/FatalErrors.h"

namespace {

using namespace Drawing::Windows;

TEST(PngResources, BuiltInPicturesLoad)
{
    const AppGraphicObjects& graphics = TestSupport::SharedGraphics();
    EXPECT_EQ(graphics.GetLockImage().size(), QSize(32, 32));
    EXPECT_EQ(&graphics.GetLockImage(), &graphics.textures.at(0)) << "the padlock is texture 0";
    const QImage glow = graphics.GetGlowImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(glow.size(), QSize(50, 50));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(qAlpha(glow.pixel(x, y)), 64) << x << "," << y;
    EXPECT_GT(qGray(glow.pixel(15, 15)), qGray(glow.pixel(35, 35))) << "lit near (15, 15)";
}

TEST(PngResources, MissingPictureIsAFatalReport)
{
    TestSupport::EnsureQtApplication();
    EXPECT_BROKEN_INVARIANT(LoadPngResource(QStringLiteral("NoSuchPicture")), u"SUCCEEDED(hr)");
}

TEST(PngResources, FontFamiliesOfDrawingsAreSubstitutedCaselessly)
{
    EXPECT_EQ(AppGraphicObjects::SubstituteFontFamily(u"Arial"), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(AppGraphicObjects::SubstituteFontFamily(u"segoe ui"), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(AppGraphicObjects::SubstituteFontFamily(u"Courier New"), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(AppGraphicObjects::SubstituteFontFamily(u"Liberation Serif"), QStringLiteral("Liberation Serif"));
}

TEST(PngResources, SnapshotsAreCompressedQuicklyAndLoseNothing)
{
    TestSupport::EnsureQtApplication();
    QImage frame(400, 300, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(40, 120, 200, 180));
        for (int i = 0; i < 40; ++i)
            painter.drawEllipse(QRectF(i * 9, i * 6, 60, 40));
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("frame.png"));
    ASSERT_TRUE(WritePngSnapshot(frame, Drawing::StringBuffer(path.toStdU16String())));
    // A fast level still compresses: a level of 0 would store the pixels as they are.
    EXPECT_LT(QFileInfo(path).size(), frame.sizeInBytes() / 10);
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied), frame);
}

} // namespace
