// The text-box sample drawing as the test driver renders it (single-line, wrapped with a scroll bar, turned,
// obfuscated, kept upright in a turned panel), compared with its reviewed golden within the golden helper's
// tolerance. Regenerate with KOVA_UPDATE_GOLDENS=1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QImage>
#include <QTemporaryDir>

#include "GoldenImage.h"

TEST(TextBoxesSampleGolden, RenderOfTheTextBoxesSampleMatchesItsGolden)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string out = folder.filePath(QStringLiteral("textboxes-sample.png")).toStdString();
    const std::string command =
        std::string("\"") + DORVTOOL_PATH + "\" render ../samples/textboxes.dorv \"" + out + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const QImage image(QString::fromStdString(out));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(480, 320));
    TestSupport::CompareImageWithGolden("textboxes-sample", image);
}
