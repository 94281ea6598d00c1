// The shapes sample drawing as the test driver renders it, compared with its reviewed golden within the
// golden helper's tolerance (8 levels per channel, no pixel beyond). Regenerate with KOVA_UPDATE_GOLDENS=1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QImage>
#include <QTemporaryDir>

#include "GoldenImage.h"

TEST(ShapesSampleGolden, RenderOfTheShapesSampleMatchesItsGolden)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string out = folder.filePath(QStringLiteral("shapes-sample.png")).toStdString();
    const std::string command = std::string("\"") + DORVTOOL_PATH + "\" render ../samples/shapes.dorv \"" + out + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const QImage image(QString::fromStdString(out));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(480, 320)); // the drawing's own size
    TestSupport::CompareImageWithGolden("shapes-sample", image);
}
