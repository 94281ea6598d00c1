#include <gtest/gtest.h>

#include <map>

#include <QByteArray>
#include <QImage>
#include <QString>

#include "DrawingD2D/QtTestApplication.h"
#include "Ribbon/RibbonMarkup.h"

using namespace Platform::Ribbon;

// The resources' initialiser is declared where this is called: outside any namespace.
static void InitRibbonResources()
{
    Q_INIT_RESOURCE(Ribbon);
}

namespace {

QByteArray Pixels(const QImage& image)
{
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    return QByteArray(reinterpret_cast<const char*>(plain.constBits()), plain.sizeInBytes());
}

} // namespace

// The markup compiled into the program names the images each command has; each must be there, at its size,
// and no two commands may share a picture.
TEST(RibbonImages, EveryCommandThatNamesImagesHasItsOwnAtTheSizesItNames)
{
    TestSupport::EnsureQtApplication();
    InitRibbonResources();
    RibbonMarkup markup;
    std::string error;
    ASSERT_TRUE(markup.Load(QStringLiteral(":/ribbon/Ribbon.xml"), error)) << error;

    std::map<QByteArray, uint32_t> seen;
    int withImages = 0;
    for (const RibbonCommand& command : markup.GetCommands()) {
        if (command.images.empty() || command.images == "-")
            continue;
        ++withImages;
        const QImage small(QStringLiteral(":/ribbon/images/%1.png").arg(command.id));
        ASSERT_EQ(small.size(), QSize(16, 16)) << command.id;
        EXPECT_TRUE(small.hasAlphaChannel()) << command.id;
        const auto [other, added] = seen.emplace(Pixels(small), command.id);
        EXPECT_TRUE(added) << command.id << " looks like " << other->second;

        const QImage large(QStringLiteral(":/ribbon/images/%1-large.png").arg(command.id));
        if (command.images.find("large") != std::string::npos)
            EXPECT_EQ(large.size(), QSize(32, 32)) << command.id;
        else
            EXPECT_TRUE(large.isNull()) << command.id;
    }
    EXPECT_EQ(withImages, 96);
}
