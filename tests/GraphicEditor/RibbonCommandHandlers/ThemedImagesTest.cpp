/*
 * Checks how an image gets a darker copy for each theme, from the dimming of one pixel to the
 * files on disk. FindMissingThemeVariants names the files that do not exist yet,
 * MakeThemedImagesMessage words the question about them, and GenerateThemedImages writes them
 * beside the source. The list is a snapshot, so a target can appear between the search and the
 * writing, and one test does just that. Each test works in a temporary folder of its own and often
 * judges by the files left in it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "DrawingD2D/QtStrings.h"
#include "DrawingLib/Colors/Themes.h"
#include "DrawingLib/Exception.h"
#include "RibbonCommandHandlers/ThemedImages.h"
#include "support/ScopedUmask.h"

using namespace Drawing;

namespace {

class ThemedImagesTest : public testing::Test {
protected:
    StringBuffer Path(const char* name) const { return StringBuffer::FromUtf8((dir.path() + "/" + name).toStdString()); }
    // A picture of odd width with one known pixel at (1, 1).
    StringBuffer WriteSource(const char* name, const char* format)
    {
        QImage image(5, 3, QImage::Format_ARGB32);
        image.fill(qRgba(10, 20, 30, 255));
        // The alpha is neither 0 nor 255, so a variant that loses or rescales it can be told from
        // a right one, and the three colour values differ, so swapped channels show.
        image.setPixel(1, 1, qRgba(51, 100, 200, 128));
        EXPECT_TRUE(image.save(Windows::ToQString(Path(name)), format));
        return Path(name);
    }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        // Hidden files are listed too, so a leftover temporary file with a leading dot would be
        // seen. QDir sorts by name, which lets the tests compare against a fixed list.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            names.push_back(name.toStdString());
        return names;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ThemedImagesTest, DimmingTruncatesTheColourAndKeepsAlpha)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(51, 100, 200, 128));
    DimImage(image, 40);
    // At 40 percent, red 51 gives 20.4 and is cut to 20; 100 and 200 give 40 and 80 exactly. The
    // alpha stays at 128.
    EXPECT_EQ(image.pixel(0, 0), qRgba(20, 40, 80, 128));
}

TEST_F(ThemedImagesTest, MissingVariantsAreListedInThemeOrderWithTheirBrightness)
{
    // A std::map runs by ascending key, so the order in the message comes from the theme ids and
    // not from the order written here.
    const std::map<uint32_t, StringBuffer> duskAndNight = {{Themes::Dusk, StringBuffer(u"/m/pump_Dusk.png")},
                                                           {Themes::Night, StringBuffer(u"/m/pump_Night.png")}};
    // The flag chooses between two texts: with true the message offers to create the files and
    // lists them with their brightness, with false it names the two images that could serve as the
    // source and offers nothing.
    const std::u16string text =
        MakeThemedImagesMessage(duskAndNight, true, StringBuffer(u"/m/pump.png"), StringBuffer(u"/m/pump_Day.png"));
    EXPECT_EQ(text, u"The selected image does not appear to have themed versions for Dusk, Night. Do want to create "
                    u"them now?\r\n\r\nThe following files will be created:\r\npump_Dusk.png (brightness down to "
                    u"40%)\r\npump_Night.png (brightness down to 20%)\r\n");
    const std::map<uint32_t, StringBuffer> day = {{Themes::Day, StringBuffer(u"/m/pump_Day.png")}};
    EXPECT_NE(MakeThemedImagesMessage(day, true, StringBuffer(u"/m/pump.png"), StringBuffer(u"/m/pump_Day.png"))
                  .find(u"pump_Day.png (brightness unchanged)\r\n"),
              std::u16string::npos);
    EXPECT_EQ(MakeThemedImagesMessage(day, false, StringBuffer(u"/m/pump.png"), StringBuffer(u"/m/pump_Day.png")),
              u"The selected image does not appear to have themed versions for Day.\r\n\r\nKOVA could generate these "
              u"themed files, but it needs either the original image (pump.png) or the image themed for Day "
              u"(pump_Day.png). Neither of these could be found.");
}

TEST_F(ThemedImagesTest, VariantsAreDimmedCopiesInTheSourcesFormat)
{
    struct Case {
        const char* name;
        const char* format;
        // How far a colour byte of the variant may lie from the dimmed source pixel; -1: lossy, not compared.
        int tolerance;
    };
    // TIFF comes from the image-formats plugins, which setup installs. Qt reads TIFF with premultiplied alpha,
    // so the half-transparent pixel's bytes come back rounded; Qt also reads its own plain-alpha TIFF with the
    // colour multiplied by the alpha once more, so the source is compared as Qt reads it.
    for (const Case& c : {Case{"pump.png", "png", 0}, Case{"tank.bmp", "bmp", -1}, Case{"valve.jpg", "jpeg", -1},
                          Case{"hull.tif", "tiff", 1}}) {
        const StringBuffer source = WriteSource(c.name, c.format);
        // Read back from the file and not taken from the constants, as the format may already have
        // altered the pixel when the source was saved.
        const QRgb original = QImage(Windows::ToQString(source)).pixel(1, 1);
        const std::map<uint32_t, StringBuffer> missing = FindMissingThemeVariants(source);
        // No variant exists yet, so all four themes are missing, Day included.
        ASSERT_EQ(missing.size(), 4u) << c.name;
        GenerateThemedImages(source, missing);
        for (const auto& [theme, path] : missing) {
            QImageReader reader(Windows::ToQString(path));
            EXPECT_EQ(reader.format(), QByteArray(c.format)) << path.ToUtf8();
            const QImage variant = reader.read();
            ASSERT_EQ(variant.size(), QSize(5, 3)) << path.ToUtf8();
            if (c.tolerance < 0)
                continue;
            // The brightness is a percentage, and the integer division below cuts off the fraction
            // just as the dimming does, which is why PNG can be held to a tolerance of 0.
            const int b = int(Themes::FindById(theme)->brightness);
            const QRgb pixel = variant.pixel(1, 1);
            EXPECT_NEAR(qRed(pixel), qRed(original) * b / 100, c.tolerance) << path.ToUtf8();
            EXPECT_NEAR(qGreen(pixel), qGreen(original) * b / 100, c.tolerance) << path.ToUtf8();
            EXPECT_NEAR(qBlue(pixel), qBlue(original) * b / 100, c.tolerance) << path.ToUtf8();
            EXPECT_EQ(qAlpha(pixel), 128) << path.ToUtf8();
        }
        // The search must recognise the files just written, so the names it looks for and the
        // names used for writing have to agree.
        EXPECT_TRUE(FindMissingThemeVariants(source).empty()) << c.name;
    }
    // The PNG keeps the source's own bytes exactly.
    EXPECT_EQ(QImage(Windows::ToQString(Path("pump_Dawn.png"))).pixel(1, 1), qRgba(30, 60, 120, 128));
    // Nothing but the sources and their variants.
    EXPECT_EQ(Files().size(), 20u);
}

// Palette sources, with a transparent entry or with one bit a pixel, keep every pixel's colour and alpha in
// each variant: the variants are 32-bit images.
TEST_F(ThemedImagesTest, PaletteSourcesKeepColoursAndAlphaInEveryVariant)
{
    for (const char* fixture : {"palette-transparent.png", "one-bit.png"}) {
        SCOPED_TRACE(fixture);
        const std::string copy = dir.path().toStdString() + "/" + fixture;
        // The fixture is copied first, because the variants are written into the folder of their
        // source.
        std::filesystem::copy_file(std::string(KOVA_FIXTURES_DIR "/images/") + fixture, copy);
        const StringBuffer source = StringBuffer::FromUtf8(copy);
        // Source and variant are both brought to 32 bits before the comparison, so pixel() gives
        // plain colour and alpha whatever the palette was.
        const QImage original = QImage(QString::fromStdString(copy)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(original.isNull());
        const std::map<uint32_t, StringBuffer> missing = FindMissingThemeVariants(source);
        GenerateThemedImages(source, missing);
        for (const auto& [theme, path] : missing) {
            SCOPED_TRACE(path.ToUtf8());
            const QImage variant = QImage(Windows::ToQString(path)).convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(variant.size(), original.size());
            const uint32_t b = Themes::FindById(theme)->brightness;
            for (int y = 0; y < original.height(); ++y) {
                for (int x = 0; x < original.width(); ++x) {
                    const QRgb want = original.pixel(x, y);
                    const QRgb got = variant.pixel(x, y);
                    EXPECT_EQ(qAlpha(got), qAlpha(want)) << x << "," << y;
                    // The colour of a fully transparent pixel is never seen, so only its alpha has
                    // to match.
                    if (qAlpha(want) == 0)
                        continue;
                    EXPECT_EQ(qRed(got), qRed(want) * b / 100) << x << "," << y;
                    EXPECT_EQ(qGreen(got), qGreen(want) * b / 100) << x << "," << y;
                    EXPECT_EQ(qBlue(got), qBlue(want) * b / 100) << x << "," << y;
                }
            }
        }
    }
}

// The variants are written under a temporary name made for the owner only; each ends with the modes of any
// new file under the umask.
TEST_F(ThemedImagesTest, VariantsHaveTheModesOfANewFileUnderTheUmask)
{
    // Gives each round its own file name. With one name for all, the second round would find no
    // variant missing, and its loop would check nothing.
    int n = 0;
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{002}}) {
        SCOPED_TRACE(mask);
        // The umask counts at the moment a file gets its modes, so it is set before the source and
        // the variants are written.
        const TestSupport::ScopedUmask scoped(mask);
        const std::string name = "pump" + std::to_string(n++) + ".png";
        const StringBuffer source = WriteSource(name.c_str(), "png");
        const std::map<uint32_t, StringBuffer> missing = FindMissingThemeVariants(source);
        GenerateThemedImages(source, missing);
        for (const auto& [theme, path] : missing) {
            struct stat info {};
            ASSERT_EQ(::stat(path.ToUtf8().c_str(), &info), 0);
            // The mask 07777 drops the file type and keeps the permission bits with setuid, setgid
            // and sticky. An ordinary file asked for with 0666 under the umask 022 ends as 0644,
            // whereas an owner-only temporary file would show 0600.
            EXPECT_EQ(info.st_mode & 07777, TestSupport::NewFileModeUnder(mask)) << path.ToUtf8();
        }
    }
}

TEST_F(ThemedImagesTest, AnExistingTargetStopsTheGenerationAndARetryWorks)
{
    const StringBuffer source = WriteSource("pump.png", "png");
    // Taken before the Dusk file is made, so the list still names Dusk as a file to write, and
    // only the writing itself can notice the clash.
    const std::map<uint32_t, StringBuffer> missing = FindMissingThemeVariants(source);
    // The Dusk file appears after the check.
    std::ofstream(Path("pump_Dusk.png").ToUtf8()) << "mine";
    try {
        GenerateThemedImages(source, missing);
        FAIL() << "no failure";
    } catch (const Exception& failure) {
        EXPECT_EQ(failure.GetMessage().ToUtf8(), "The file exists.");
    }
    std::ifstream kept(Path("pump_Dusk.png").ToUtf8());
    // The file that was in the way must keep its contents: the variant may not replace it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
    // Day and Dawn were written; nothing half-written is left.
    EXPECT_EQ(Files(), (std::vector<std::string>{"pump.png", "pump_Dawn.png", "pump_Day.png", "pump_Dusk.png"}));
    std::filesystem::remove(Path("pump_Dusk.png").ToUtf8());
    // The search runs again, because the old list still names Day and Dawn, which now exist and
    // would stop the generation in the same way. The new list holds only Dusk and Night.
    GenerateThemedImages(source, FindMissingThemeVariants(source));
    EXPECT_TRUE(FindMissingThemeVariants(source).empty());
}

TEST_F(ThemedImagesTest, ASourceQtCannotWriteBackIsRefusedAndWritesNothing)
{
    const std::string gif = dir.path().toStdString() + "/blink.gif";
    std::filesystem::copy_file(KOVA_FIXTURES_DIR "/images/two-frames.gif", gif);
    // Makes sure that Qt can read the GIF and sees more than one frame, so the failure below
    // cannot come from an unreadable source.
    ASSERT_GE(QImageReader(QString::fromStdString(gif)).imageCount(), 2);
    const StringBuffer source = StringBuffer::FromUtf8(gif);
    try {
        GenerateThemedImages(source, FindMissingThemeVariants(source));
        FAIL() << "no failure";
    } catch (const Exception& failure) {
        EXPECT_EQ(failure.GetMessage().ToUtf8(), "Can't convert");
    }
    // Only the source is left: the refusal has to come before a variant or a temporary file stays
    // behind.
    EXPECT_EQ(Files(), (std::vector<std::string>{"blink.gif"}));
}
