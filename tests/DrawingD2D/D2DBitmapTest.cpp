/*
 * Loads picture files into shared, reference-counted images and checks their sizes, frames and
 * pixels, and the codes returned on failure. The fixture writes small files into a temporary
 * directory, a test passes their paths to LoadImageFile and looks at the result through IImage or,
 * for the pixels of a frame, through D2DBitmap. Loads of one path share an image while a reference
 * to it is held, so the order in which a test writes, loads and releases decides what the next
 * load returns. The GIF builders put animations together byte by byte, so that the pixel each
 * frame must show is known.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DrawingD2D/D2DBitmap.h"
#include "RendererCanvas.h"

namespace {

using namespace Drawing;
using namespace Drawing::Windows;

// A 1 × 1 GIF of three frames: red, blue, red.
QByteArray ThreeFrameGif()
{
    const char header[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00"
                          "\xFF\x00\x00\x00\x00\xFF";
    // The length is passed because the data holds zero bytes, at which a plain string constructor
    // would stop; the 1 taken off drops the literal's terminator.
    QByteArray gif(header, sizeof header - 1);
    for (const char pixelCodes : {'\x44', '\x4C', '\x44'}) {
        const char frame[] = "\x21\xF9\x04\x00\x0A\x00\x00\x00"
                             "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                             "\x02\x02_\x01\x00";
        QByteArray bytes(frame, sizeof frame - 1);
        // The underscore marks the one byte that differs between frames. indexOf finds the first
        // of its value, so no earlier byte of the template may have it.
        bytes[bytes.indexOf('_')] = pixelCodes;
        gif += bytes;
    }
    return gif + ';';
}

// A GIF whose logical screen is width × height, with frames of one blue pixel each, the frame i at (i, 0) in
// its row: each frame decodes to the whole screen, with the pixels of the frames before it.
QByteArray ScreenGif(int width, int height, int frames)
{
    // GIF stores 16-bit numbers low byte first: 5600 is 0x15E0 and becomes E0 15.
    const auto le16 = [](int value) { return QByteArray(1, char(value & 0xFF)) + char((value >> 8) & 0xFF); };
    QByteArray gif = "GIF89a" + le16(width) + le16(height) + QByteArray("\x80\x00\x00\xFF\x00\x00\x00\x00\xFF", 9);
    for (int i = 0; i < frames; ++i)
        gif += '\x2C' + le16(i % width) + le16(0) + le16(1) + le16(1) + QByteArray("\x00\x02\x02\x4C\x01\x00", 6);
    return gif + ';';
}

// Gives each test a new temporary directory, so that file names can repeat between tests without
// one finding the file or the living image of another.
class D2DBitmapTest : public testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }

    StringBuffer Path(const char* name) const { return StringBuffer(_dir.filePath(QString::fromUtf8(name)).toStdU16String()); }

    StringBuffer WritePng(const char* name, int width, int height)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::green);
        EXPECT_TRUE(image.save(_dir.filePath(QString::fromUtf8(name)), "png"));
        return Path(name);
    }

    StringBuffer WriteBytes(const char* name, const QByteArray& bytes)
    {
        // The file object closes, and so flushes, as the function returns: the bytes are written
        // out before the caller can load the path.
        QFile file(_dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name);
    }

    QTemporaryDir _dir;
};

TEST_F(D2DBitmapTest, SamePathSharesOneImageWhileItLives)
{
    const StringBuffer path = WritePng("shared.png", 4, 3);
    RefCountedPtr<IImage> first, second;
    ASSERT_EQ(LoadImageFile(path, first), 0);
    // Overwrites the file while first still holds its image: a second load that read the disk
    // would report 8 × 5 instead of 4 × 3.
    WritePng("shared.png", 8, 5);
    ASSERT_EQ(LoadImageFile(path, second), 0);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(second->GetSize(), (SizeF{4, 3})) << "no second decode";
    EXPECT_EQ(second->GetFrameCount(), 1u);

    // Both references have to go: with either still held, the third load would get the old 4 × 3
    // image.
    first.Reset();
    second.Reset();
    RefCountedPtr<IImage> third;
    ASSERT_EQ(LoadImageFile(path, third), 0);
    EXPECT_EQ(third->GetSize(), (SizeF{8, 5})) << "the entry died with its image; the changed file is read";
}

TEST_F(D2DBitmapTest, PathsDifferingInCaseOrSeparatorAreSeparateImages)
{
    const StringBuffer path = WritePng("case.png", 2, 2);
    const QString upper = _dir.filePath(QStringLiteral("CASE.png"));
    QString backslashed = _dir.filePath(QStringLiteral("case.png"));
    backslashed.replace(backslashed.lastIndexOf(u'/'), 1, u'\\');
    // Only case.png was written, and still all three spellings must load. The images are held at
    // the same time, so different addresses do mean different objects; the address of a released
    // one could be used again.
    RefCountedPtr<IImage> plain, otherCase, otherSeparator;
    ASSERT_EQ(LoadImageFile(path, plain), 0);
    ASSERT_EQ(LoadImageFile(StringBuffer(upper.toStdU16String()), otherCase), 0);
    ASSERT_EQ(LoadImageFile(StringBuffer(backslashed.toStdU16String()), otherSeparator), 0);
    EXPECT_NE(plain.Get(), otherCase.Get());
    EXPECT_NE(plain.Get(), otherSeparator.Get());
    EXPECT_NE(otherCase.Get(), otherSeparator.Get());
}

TEST_F(D2DBitmapTest, FailuresReturnTheirCodeAndAreNotRemembered)
{
    QByteArray png;
    {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
    }
    ASSERT_TRUE(QDir(_dir.path()).mkdir(QStringLiteral("folder.png")));
    // Opening a pipe for reading normally blocks until something opens it for writing, so a loader
    // that simply opened this path would hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(_dir.filePath(QStringLiteral("pipe.png"))).constData(), 0600), 0);
    struct Case {
        const char* name;
        StringBuffer path;
        uint32_t result;
    } const cases[] = {
        {"missing file", Path("missing.png"), 0x80070002},
        {"not a picture", WriteBytes("text.png", "just some text, no picture"), WINCODEC_ERR_COMPONENTNOTFOUND},
        {"cut short", WriteBytes("cut.png", png.left(png.size() / 2)), WINCODEC_ERR_BADIMAGE},
        {"a folder", Path("folder.png"), 0x80070005},
        {"a named pipe, not waited on", Path("pipe.png"), 0x80070005},
    };
    for (const Case& c : cases) {
        // The pointer starts out holding an image, so the check for null below proves that a
        // failing load clears what it was given.
        RefCountedPtr<IImage> image = RefCountedPtr<IImage>(new D2DBitmap({}), adoptRef);
        EXPECT_EQ(uint32_t(LoadImageFile(c.path, image)), c.result) << c.name;
        EXPECT_FALSE(image) << c.name;
    }
    // The path that failed in the first case now holds a valid picture, so a remembered failure
    // would show here.
    WriteBytes("missing.png", png);
    RefCountedPtr<IImage> image;
    EXPECT_EQ(LoadImageFile(Path("missing.png"), image), 0) << "the failure was not cached";
    EXPECT_EQ(image->GetSize(), (SizeF{16, 16}));
}

TEST_F(D2DBitmapTest, AnimatedGifHasOneFramePerPicture)
{
    RefCountedPtr<IImage> image;
    ASSERT_EQ(LoadImageFile(WriteBytes("three.gif", ThreeFrameGif()), image), 0);
    ASSERT_EQ(image->GetFrameCount(), 3u);
    EXPECT_EQ(image->GetSize(), (SizeF{1, 1}));
    auto* bitmap = static_cast<D2DBitmap*>(image.Get());
    EXPECT_EQ(bitmap->GetFrame(0)->pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(bitmap->GetFrame(1)->pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(bitmap->GetFrame(2)->pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(bitmap->GetFrame(3), nullptr);

    // The renderer stretches the frame asked for, at the opacity asked for; a frame beyond the last draws
    // nothing.
    TestSupport::RendererCanvas canvas(30, 10);
    canvas.Renderer().DrawImageFrame(image.Get(), 1, Rect{0, 0, 10, 10}, 1);
    canvas.Renderer().DrawImageFrame(image.Get(), 1, Rect{10, 0, 10, 10}, 0.5f);
    canvas.Renderer().DrawImageFrame(image.Get(), 3, Rect{20, 0, 10, 10}, 1);
    EXPECT_EQ(canvas.Pixel(5, 5), qRgb(0, 0, 255));
    // Half-opaque blue over white: red is 0.5 × 0 + 0.5 × 255 = 127.5, while blue is 255 in both
    // and stays exact.
    EXPECT_NEAR(qRed(canvas.Pixel(15, 5)), 128, 2);
    EXPECT_EQ(qBlue(canvas.Pixel(15, 5)), 255);
    EXPECT_EQ(canvas.Pixel(25, 5), qRgb(255, 255, 255));
}

// Each frame of an animation decodes to the whole screen: a file of a few hundred bytes on a large screen would
// decode to gigabytes. An animation too large to decode at once decodes each frame as it is shown and holds one,
// and a picture that would hold more than its share even so is refused (the Bitmap then says "Can't load").
TEST_F(D2DBitmapTest, AnAnimationHoldsABoundedNumberOfDecodedFramesWhateverItsLength)
{
    const QRgb blue = qRgb(0, 0, 255);
    // A decoded frame takes width × height × 4 bytes: 125 440 000 on the 5600 square screen, so
    // eight would need about 1 GB. A full-HD frame takes 8 294 400; a hundred would need 829 MB,
    // but no more than two may be held.
    struct Case {
        const char* name;
        int width, height, frames;
        size_t framesHeld; // at most, besides the file's bytes; 0: refused
    } const cases[] = {
        {"8 one-pixel frames on a 5 600 square screen", 5600, 5600, 8, 0},
        {"400 of them", 5600, 5600, 400, 0},
        {"a full-HD animation of 100 frames", 1920, 1080, 100, 2},
        {"a small animation, decoded at once", 64, 64, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray gif = ScreenGif(c.width, c.height, c.frames);
        RefCountedPtr<IImage> image;
        const int32_t result = LoadImageFile(WriteBytes("screen.gif", gif), image);
        if (c.framesHeld == 0) {
            EXPECT_EQ(uint32_t(result), E_OUTOFMEMORY);
            EXPECT_FALSE(image);
            continue;
        }
        ASSERT_EQ(result, 0);
        ASSERT_EQ(image->GetFrameCount(), uint32_t(c.frames));
        EXPECT_EQ(image->GetSize(), (SizeF{float(c.width), float(c.height)}));
        auto* bitmap = static_cast<D2DBitmap*>(image.Get());
        size_t most = 0;
        // Played through twice, so the second round starts over from the first frame.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < c.frames; ++i) {
                const QImage* frame = bitmap->GetFrame(uint32_t(i));
                ASSERT_NE(frame, nullptr) << i;
                // Frame i shows the pixels 0 to i of the top row, so blue at i + 1 would mean a
                // later frame, or leftovers of the first round. Reading i + 1 needs fewer frames
                // than the screen has columns.
                EXPECT_EQ(frame->pixel(i, 0), blue) << i;
                EXPECT_NE(frame->pixel(i + 1, 0), blue) << i << ": a later frame's pixel";
                most = std::max(most, bitmap->GetDecodedBytes());
            }
        }
        EXPECT_EQ(bitmap->GetFrame(uint32_t(c.frames)), nullptr);
        const size_t frameBytes = size_t(c.width) * size_t(c.height) * 4;
        EXPECT_LE(most, c.framesHeld * frameBytes + size_t(gif.size()));
        // The cases all write the same screen.gif, so this image must be released before the next
        // load, which would otherwise share it.
        image.Reset();
    }
}

TEST_F(D2DBitmapTest, LockImageIsMadeOnceAndKept)
{
    const AppGraphicObjects& graphics = TestSupport::SharedGraphics();
    RefCountedPtr<IImage> first, second;
    ASSERT_EQ(LoadLockImage(graphics, first), 0);
    // With first released, the test holds no reference when second is loaded. Sharing is then
    // judged by second and third, which live together.
    first.Reset();
    ASSERT_EQ(LoadLockImage(graphics, second), 0);
    EXPECT_EQ(second->GetSize(), (SizeF{32, 32}));
    RefCountedPtr<IImage> third;
    LoadLockImage(graphics, third);
    EXPECT_EQ(second.Get(), third.Get());
}

} // namespace

namespace {

// Pictures decode by what they hold, whatever their names say: those told by their first bytes, and the rest
// that a decoder recognises.
TEST_F(D2DBitmapTest, PicturesDecodeByTheirContentNotTheirName)
{
    const auto encoded = [](const char* format) {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 255));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format)) << format;
        return bytes;
    };
    const QRgb blue = qRgb(0, 0, 255), red = qRgb(255, 0, 0);
    struct Case {
        const char* name;
        QByteArray bytes;
        QRgb firstPixel; // within a few levels: JPEG loses a little
    } const cases[] = {
        {"png named as a JPEG.jpg", encoded("png"), blue},
        {"jpeg named as a PNG.png", encoded("jpeg"), blue},
        {"gif named as a bitmap.bmp", ThreeFrameGif(), red},
        {"bmp named as a PNG.png", encoded("bmp"), blue},
    };
    for (const Case& c : cases) {
        RefCountedPtr<IImage> image;
        ASSERT_EQ(LoadImageFile(WriteBytes(c.name, c.bytes), image), 0) << c.name;
        const QImage* frame = static_cast<D2DBitmap*>(image.Get())->GetFrame(0);
        ASSERT_NE(frame, nullptr) << c.name;
        const QRgb pixel = frame->pixel(0, 0);
        // The channels are compared one by one because packed colours have no useful distance: one
        // level of red changes the number by 65536.
        EXPECT_NEAR(qRed(pixel), qRed(c.firstPixel), 3) << c.name;
        EXPECT_NEAR(qGreen(pixel), qGreen(c.firstPixel), 3) << c.name;
        EXPECT_NEAR(qBlue(pixel), qBlue(c.firstPixel), 3) << c.name;
    }
}

} // namespace
