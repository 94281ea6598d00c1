/*
 * Lets a benchmark draw with the renderer's own file reading, text layouts and image loading, and
 * sets out the files such a drawing needs. The overrides only forward to Drawing::Windows
 * functions and keep no state. PlaceDrawing puts the drawing, its frame file and its bitmap in one
 * folder, because the drawing names the other two by paths relative to itself.
 */
#include "BenchApplication.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "BenchDrawing.h"
#include "DrawingD2D/D2DBitmap.h"
#include "DrawingD2D/D2DTextLayout.h"
#include "DrawingD2D/FileHelpers.h"

namespace Bench {

bool BenchApplication::ReadWholeFile(const Drawing::StringBuffer& path, std::vector<uint8_t>& bytes,
                                     Drawing::StringBuffer* errorText)
{
    // As the application reads: the stored path turned into a native one, so that a frame's ".\valve.dorv"
    // is found beside the drawing and the frame draws its small drawing.
    return Drawing::Windows::ReadWholeFile(path.GetText(), bytes, errorText);
}

Drawing::RefCountedPtr<Drawing::ITextLayout> BenchApplication::CreateTextLayout(const char16_t* text, int32_t length,
                                                                                const Drawing::Font& font,
                                                                                float maxWidth, bool multiLine)
{
    return Drawing::Windows::CreateD2DTextLayout(text, length, font, maxWidth, multiLine);
}

int32_t BenchApplication::LoadImageFile(const Drawing::StringBuffer& path, Drawing::RefCountedPtr<Drawing::IImage>& image)
{
    return Drawing::Windows::LoadImageFile(path, image);
}

namespace {

void WriteFile(const QString& path, const std::string& bytes)
{
    QFile file(path);
    // A short write counts as a failure too, and qFatal ends the process, so that no figure is
    // measured on a truncated drawing.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        qFatal("bench: cannot write %s", qPrintable(path));
}

} // namespace

Drawing::StringBuffer PlaceDrawing(const QString& folder, const BenchDrawing& drawing)
{
    const QDir dir(folder);
    QImage pump(48, 32, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before the shapes go on.
    pump.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&pump);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(40, 120, 200));
        painter.drawEllipse(QRectF(4, 2, 28, 28));
        painter.fillRect(QRectF(30, 10, 16, 12), QColor(200, 80, 40));
    }
    // The file name's suffix selects the image format.
    pump.save(dir.filePath(QString::fromLatin1(bitmapFileName)));
    WriteFile(dir.filePath(QString::fromLatin1(frameFileName)), drawing.frameBytes);
    const QString path = dir.filePath(QStringLiteral("overview.dorv"));
    WriteFile(path, drawing.bytes);
    return Drawing::StringBuffer(path.toStdU16String());
}

} // namespace Bench
