/*
 * Finds which theme variants of an image file are missing, words the question or refusal shown to
 * the user, and writes the missing files as dimmed copies. The map from theme id to target path
 * made by the search is the input of both the messages and the generation. Generation decodes the
 * source into 32-bit pixels, then for each target copies, dims, encodes in memory and finally
 * publishes the file under its name. Failures during generation are thrown as Exception with a
 * text for the user.
 */
#include "RibbonCommandHandlers/ThemedImages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <filesystem>
#include <vector>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>

#include "DrawingD2D/FileHelpers.h"
#include "DrawingD2D/QtStrings.h"
#include "Files/RegularFile.h"
#include "DrawingLib/Colors/Themes.h"
#include "DrawingLib/Elements/Image.h"
#include "DrawingLib/Exception.h"

using namespace Drawing;

namespace {

// Both separators are accepted, so "images\pump.png" and "images/pump.png" both give "pump.png". A
// path without a separator is returned whole.
std::u16string FileNameOf(const StringBuffer& path)
{
    const std::u16string_view view = path.View();
    const size_t separator = view.find_last_of(u"\\/");
    return std::u16string(separator == std::u16string_view::npos ? view : view.substr(separator + 1));
}

bool FileExists(const StringBuffer& path)
{
    // The overload with an error code does not throw. It answers false on an error, so a path that
    // cannot be examined counts as missing.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path.ToUtf8()), error);
}

uint32_t BrightnessOf(uint32_t theme)
{
    // An id outside the table gets 100, which leaves the colours unchanged in DimImage.
    const ThemeInfo* info = Themes::FindById(theme);
    return info != nullptr ? info->brightness : 100;
}

// A palette or 1-bit source is written with 32 bits a pixel: converting the dimmed colours back into a
// palette would dither them and drop the palette's transparency, even for the unchanged Day variant.
QImage::Format WrittenFormatOf(QImage::Format source)
{
    switch (source) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        return QImage::Format_ARGB32;
    default:
        return source;
    }
}

// The encoded file, in the source's format and each frame's own pixel layout.
QByteArray Encode(const QImage& dimmed, QImage::Format ownFormat, const QByteArray& format)
{
    // Dimming works on ARGB32, so the result is converted back to the frame's own layout here. A
    // failed conversion yields a null image, which the next check catches.
    QImage out = ownFormat == QImage::Format_Invalid ? dimmed : dimmed.convertToFormat(ownFormat);
    if (out.isNull())
        throw Exception(u"Cannot convert the file.");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(out))
        throw Exception(StringBuffer(Windows::FromQString(writer.errorString())));
    return bytes;
}

// Writes the bytes beside the target and gives them the target's name only when no file has it.
void WriteNew(const StringBuffer& target, const QByteArray& bytes)
{
    const std::filesystem::path targetPath(target.ToUtf8());
    // The temporary file must be in the target's directory, because a hard link cannot cross file
    // systems. Its destructor deletes it, so the exceptions below leave no partial file behind.
    QTemporaryFile temporary(QString::fromStdString((targetPath.parent_path() / ".themed-XXXXXX").string()));
    // Comparing the count catches a short write as well as an error, and flushing brings out
    // buffered write failures before the file gets its final name.
    if (!temporary.open() || temporary.write(bytes) != bytes.size() || !temporary.flush())
        throw Exception(StringBuffer(Windows::FromQString(temporary.errorString())));
    // The temporary file is its owner's only; the variant gets the modes of any new file under the umask.
    if (::fchmod(temporary.handle(), Windows::GetNewFileMode()) != 0)
        throw Exception(StringBuffer::FromUtf8(std::strerror(errno)));
    temporary.close();
    // A hard link never replaces a file, so a file that appeared meanwhile stays as it is.
    std::error_code error;
    // After this call both names refer to the same data. Deleting the temporary name when the
    // function ends leaves the target in place.
    std::filesystem::create_hard_link(temporary.fileName().toStdString(), targetPath, error);
    if (error) {
        if (error == std::errc::file_exists)
            throw Exception(u"The file exists.");
        throw Exception(StringBuffer::FromUtf8(error.message()));
    }
}

} // namespace

std::map<uint32_t, StringBuffer> FindMissingThemeVariants(const StringBuffer& path)
{
    std::map<uint32_t, StringBuffer> missing;
    const ThemeInfo* themes = Themes::GetAll();
    for (uint32_t i = 0; i < Themes::Count; ++i) {
        // The answer holds only for this moment. A variant may appear before the generation runs,
        // which is why WriteNew refuses an existing target instead of relying on this map.
        const StringBuffer variant = Image::GetThemeVariant(path, themes[i].id);
        if (!FileExists(variant))
            missing.emplace(themes[i].id, variant);
    }
    return missing;
}

namespace {

std::u16string MissingVariantsText(const std::map<uint32_t, StringBuffer>& missing)
{
    std::u16string text = u"The selected image does not appear to have themed versions for ";
    bool first = true;
    for (const auto& [theme, path] : missing) {
        // The separator goes before every name but the first, so two missing themes read "A, B."
        // with the full stop added at the end.
        if (!first)
            text += u", ";
        const ThemeInfo* info = Themes::FindById(theme);
        text += info != nullptr ? info->name : u"";
        first = false;
    }
    return text + u".";
}

// Qt writes one frame per file and no GIF: such sources cannot be written back in their own format.
bool CanWriteBack(size_t frames, const QByteArray& format)
{
    return frames == 1 && QImageWriter::supportedImageFormats().contains(format);
}

} // namespace

bool CanGenerateThemedImagesFrom(const StringBuffer& sourcePath)
{
    QImageReader reader(Windows::ToQString(sourcePath));
    const QByteArray format = reader.format();
    // A file that cannot be read is told by the generation, with the reader's reason.
    if (format.isEmpty() || !reader.canRead())
        return true;
    // Qt reports 0 images for formats without animation and a negative count on error. Both are
    // raised to 1, which also keeps a negative number from turning into a huge size_t.
    return CanWriteBack(static_cast<size_t>(std::max(reader.imageCount(), 1)), format);
}

std::u16string MakeUnwritableThemedImagesMessage(const std::map<uint32_t, StringBuffer>& missing,
                                                 const StringBuffer& sourcePath)
{
    return MissingVariantsText(missing) + u"\r\n\r\nKOVA cannot generate these themed files from " +
           FileNameOf(sourcePath) + u": it writes no GIF images and no images of several frames. Use another tool "
                                   u"on such images.";
}

std::u16string MakeThemedImagesMessage(const std::map<uint32_t, StringBuffer>& missing, bool canGenerate,
                                       const StringBuffer& basePath, const StringBuffer& dayPath)
{
    std::u16string text = MissingVariantsText(missing);
    if (!canGenerate) {
        text += u"\r\n\r\nKOVA could generate these themed files, ";
        text += u"but it needs either the original image (" + FileNameOf(basePath) + u") ";
        text += u"or the image themed for Day (" + FileNameOf(dayPath) + u"). ";
        text += u"Neither of these could be found.";
        return text;
    }
    text += u" Do want to create them now?\r\n\r\nThe following files will be created:\r\n";
    for (const auto& [theme, path] : missing) {
        text += FileNameOf(path);
        // A theme with brightness 60 is listed as "(brightness down to 60%)"; the doubled percent
        // sign in the format prints one.
        const uint32_t brightness = BrightnessOf(theme);
        if (brightness == 100)
            text += u" (brightness unchanged)\r\n";
        else
            text += std::u16string(StringBuffer::Formatted(u" (brightness down to %d%%)\r\n", int32_t(brightness)).View());
    }
    return text;
}

// With brightness 50, the pixel 0xFF804020 becomes 0xFF402010: red 128 gives 64, green 64 gives 32
// and blue 32 gives 16. The brightness must not exceed 100, since a channel result above 255 would
// spill into its neighbour when the parts are joined.
void DimImage(QImage& image, uint32_t brightness)
{
    for (int y = 0; y < image.height(); ++y) {
        // Rows are fetched one by one because scanLine accounts for the row stride. It also
        // detaches the image from shared pixel data before the writes.
        auto* pixel = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const uint32_t p = pixel[x];
            const uint32_t r = ((p >> 16) & 0xFF) * brightness / 100;
            const uint32_t g = ((p >> 8) & 0xFF) * brightness / 100;
            const uint32_t b = (p & 0xFF) * brightness / 100;
            pixel[x] = (p & 0xFF000000) | (r << 16) | (g << 8) | b;
        }
    }
}

void GenerateThemedImages(const StringBuffer& sourcePath, const std::map<uint32_t, StringBuffer>& missing)
{
    QFile file;
    // The reader below works on this open file, not on the path, so the file that was checked is
    // the one decoded.
    if (!Platform::Files::OpenRegularFile(file, QFile::encodeName(Windows::ToQString(sourcePath)).toStdString()))
        throw Exception(StringBuffer(Windows::FromQString(QString::fromLocal8Bit(std::strerror(errno)))));
    QImageReader reader(&file);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        throw Exception(StringBuffer(Windows::FromQString(reader.errorString())));
    // The pixels are held as ARGB32 for DimImage, while ownFormat remembers the layout that Encode
    // restores.
    struct Frame {
        QImage pixels;
        QImage::Format ownFormat;
    };
    std::vector<Frame> frames;
    do {
        QImage frame = reader.read();
        // A null frame ends the loop. If it was the first one, the empty list leads to the
        // reader's error text below.
        if (frame.isNull())
            break;
        if (frame.width() == 0 || frame.height() == 0)
            throw Exception(u"Image with zero width or height is not supported.");
        frames.push_back({frame.convertToFormat(QImage::Format_ARGB32), WrittenFormatOf(frame.format())});
    } while (reader.jumpToNextImage());
    if (frames.empty())
        throw Exception(StringBuffer(Windows::FromQString(reader.errorString())));
    // This test counts the frames actually decoded, whereas CanGenerateThemedImagesFrom goes by
    // the reported count and also lets unreadable files through.
    if (!CanWriteBack(frames.size(), format))
        throw Exception(u"Can't convert");
    for (const auto& [theme, target] : missing) {
        // Each theme starts from a deep copy of the undimmed pixels. Dimming one image repeatedly
        // would add up: 80 percent followed by 50 percent would give 40.
        QImage dimmed = frames.front().pixels.copy();
        DimImage(dimmed, BrightnessOf(theme));
        WriteNew(target, Encode(dimmed, frames.front().ownFormat, format));
    }
}
