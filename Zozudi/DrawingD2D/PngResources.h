#pragma once

#include <QImage>
#include <QString>

#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// The renderer's built-in pictures are PNG files among the program's Qt resources (":/DrawingD2D/<name>.png").
// A picture that is missing or cannot be decoded is a broken build: a fatal report; the result is then null.
QImage LoadPngResource(const QString& name);

// Writes a painted frame as a PNG file at a fast compression level, an opaque one as 24-bit RGB and the rest with
// their alpha; false when the file cannot be written.
bool WritePngSnapshot(const QImage& image, const StringBuffer& path);

} // namespace Drawing::Windows
