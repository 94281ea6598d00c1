/*
 * Checks the pictures and fonts the drawing code gets from its graphics objects, and the PNG
 * snapshots it writes. The snapshot tests paint a QImage, write it into a temporary folder and
 * read the file back, comparing pixels, size or the colour type in the header. Others make the
 * write fail and check that files already there keep their content. Tests that use Qt images or
 * resources first make sure that a Qt application exists.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <unistd.h>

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
    // Compares addresses, not pixels: the getter must hand out the stored texture itself, so a
    // copy would fail.
    EXPECT_EQ(&graphics.GetLockImage(), &graphics.textures.at(0)) << "the padlock is texture 0";
    const QImage glow = graphics.GetGlowImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(glow.size(), QSize(50, 50));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(qAlpha(glow.pixel(x, y)), 64) << x << "," << y;
    // Alpha is 64 everywhere, as just checked, so the light shows in the colour alone.
    EXPECT_GT(qGray(glow.pixel(15, 15)), qGray(glow.pixel(35, 35))) << "lit near (15, 15)";
}

TEST(PngResources, MissingPictureIsAFatalReport)
{
    TestSupport::EnsureQtApplication();
    EXPECT_BROKEN_INVARIANT(LoadPngResource(QStringLiteral("NoSuchPicture")), u"SUCCEEDED(hr)");
}

// "segoe ui" in lower case is the caseless case; the last family has no substitute and comes back
// unchanged.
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
        // The inner block ends the painter before the frame is written and compared.
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(40, 120, 200, 180));
        for (int i = 0; i < 40; ++i)
            painter.drawEllipse(QRectF(i * 9, i * 6, 60, 40));
    }
    // Deletes the folder and the snapshots in it when the test ends.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("frame.png"));
    ASSERT_TRUE(WritePngSnapshot(frame, Drawing::StringBuffer(path.toStdU16String())));
    // A fast level still compresses: a level of 0 would store the pixels as they are.
    EXPECT_LT(QFileInfo(path).size(), frame.sizeInBytes() / 10);
    // The ground is opaque white, so every pixel stays opaque and the conversion rounds nothing;
    // equality is exact.
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied), frame);
}

// The colour type byte of a PNG file's header: 2 is RGB, 6 RGB with alpha.
int PngColourType(const QString& path)
{
    // The byte sits at offset 25: 8 of signature, 8 of chunk length and type, 4 each of width and
    // height, 1 of bit depth. A missing or short file gives -1, which matches no expected type.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = file.read(26);
    return header.size() == 26 ? static_cast<unsigned char>(header[25]) : -1;
}

TEST(PngResources, SnapshotsOfOpaqueFramesAreRgbAndOthersKeepTheirAlpha)
{
    TestSupport::EnsureQtApplication();
    struct Case {
        const char* name;
        QImage::Format format;
        QColor ground;
        int colourType;
    };
    // The pixels decide, not the format: the first and third frames share one format, yet expect 2
    // and 6.
    const Case cases[] = {
        {"opaque premultiplied frame", QImage::Format_ARGB32_Premultiplied, Qt::white, 2},
        {"RGB frame", QImage::Format_RGB32, QColor(10, 20, 30), 2},
        {"frame with translucent pixels", QImage::Format_ARGB32_Premultiplied, QColor(255, 255, 255, 128), 6},
        {"transparent frame", QImage::Format_ARGB32_Premultiplied, Qt::transparent, 6},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        // Odd sizes and antialiased edges: every row filtered, every kind of pixel written.
        QImage frame(333, 77, c.format);
        // The ground settles the alpha: translucent ellipses over opaque pixels leave them opaque,
        // so only the last two frames keep any transparency.
        frame.fill(c.ground);
        {
            QPainter painter(&frame);
            painter.setRenderHint(QPainter::Antialiasing);
            for (int i = 0; i < 12; ++i) {
                painter.setBrush(QColor::fromHsv(i * 30, 200, 220, 90 + i * 10));
                painter.drawEllipse(QRectF(i * 27.3, i * 4.1, 50, 33));
            }
        }
        const QString path = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".png"));
        ASSERT_TRUE(WritePngSnapshot(frame, Drawing::StringBuffer(path.toStdU16String()))) << c.name;
        EXPECT_EQ(PngColourType(path), c.colourType) << c.name;
        // QImage equality also compares formats, and the loaded image may have another one than
        // the frame, so both sides are converted first.
        EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  frame.convertToFormat(QImage::Format_ARGB32_Premultiplied))
            << c.name;
    }
}

TEST(PngResources, ASnapshotIsNeverWrittenThroughALinkOrIntoAFileOfAnotherUser)
{
    TestSupport::EnsureQtApplication();
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("target.txt"));
    const struct {
        const char* name;
        QImage::Format format; // an opaque frame and one that is not take different writers
    } frames[] = {{"opaque", QImage::Format_RGB32}, {"translucent", QImage::Format_ARGB32_Premultiplied}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.name);
        QImage frame(8, 8, f.format);
        // The same colour serves both frames: RGB32 has no alpha and stays opaque, the other
        // format keeps the 128.
        frame.fill(QColor(10, 20, 30, 128));
        // Each round starts with a fresh target, so "kept" at its end cannot be left over from the
        // round before.
        QFile::remove(target);
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
        const QString link = folder.filePath(QString::fromLatin1(f.name) + QStringLiteral("-link.png"));
        ASSERT_TRUE(QFile::link(target, link));
        EXPECT_FALSE(WritePngSnapshot(frame, Drawing::StringBuffer(link.toStdU16String())));
        // Only root may give a file to another user, so under any other account this half is
        // skipped.
        if (::geteuid() == 0) {
            const QString theirs = folder.filePath(QString::fromLatin1(f.name) + QStringLiteral("-theirs.png"));
            QFile::copy(target, theirs);
            ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
            EXPECT_FALSE(WritePngSnapshot(frame, Drawing::StringBuffer(theirs.toStdU16String())));
            QFile read(theirs);
            ASSERT_TRUE(read.open(QIODevice::ReadOnly));
            EXPECT_EQ(read.readAll(), QByteArray("kept"));
        }
        // A false result alone would not show that the target was left alone; it could have been
        // emptied before the refusal.
        QFile read(target);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_EQ(read.readAll(), QByteArray("kept"));
    }
}

// The writer does not create the parent folder, and reports the failure by its result.
TEST(PngResources, SnapshotIntoAMissingFolderFails)
{
    TestSupport::EnsureQtApplication();
    QTemporaryDir folder;
    QImage frame(8, 8, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    const QString path = folder.filePath(QStringLiteral("missing/frame.png"));
    EXPECT_FALSE(WritePngSnapshot(frame, Drawing::StringBuffer(path.toStdU16String())));
}

} // namespace
