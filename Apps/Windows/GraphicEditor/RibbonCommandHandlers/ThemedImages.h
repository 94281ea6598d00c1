#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "DrawingLib/StringBuffer.h"

class QImage;

// The theme variants of an image file ("pump_Dusk.png" beside "pump.png") that the image element loads for the
// selected theme, and their generation as dimmed copies of the original.

// The variants of the path that do not exist, by theme id ascending, Day included.
std::map<uint32_t, Drawing::StringBuffer> FindMissingThemeVariants(const Drawing::StringBuffer& path);

// The question of the image command about missing variants: the list of what is missing, then either the note
// that nothing can be generated (canGenerate false) or the files that would be created.
std::u16string MakeThemedImagesMessage(const std::map<uint32_t, Drawing::StringBuffer>& missing, bool canGenerate,
                                       const Drawing::StringBuffer& basePath, const Drawing::StringBuffer& dayPath);

// Whether the generation can write the source's variants back in its own format: not for a GIF nor a file of
// several frames. A file that cannot be read answers true, so that the generation says why.
bool CanGenerateThemedImagesFrom(const Drawing::StringBuffer& sourcePath);

// The note of the image command about missing variants when the source cannot be written back.
std::u16string MakeUnwritableThemedImagesMessage(const std::map<uint32_t, Drawing::StringBuffer>& missing,
                                                 const Drawing::StringBuffer& sourcePath);

// Dims the colour of every pixel of an ARGB32 (not premultiplied) image to the brightness in percent,
// truncating; alpha stays.
void DimImage(QImage& image, uint32_t brightness);

// Decodes the source once and writes one dimmed copy per missing variant, in the source's file format. Each
// file is written beside its target first and takes the target's name only when no file has it; a failure
// leaves nothing of that file behind. Throws Drawing::Exception with the user's message; variants written
// before a failure stay.
void GenerateThemedImages(const Drawing::StringBuffer& sourcePath,
                          const std::map<uint32_t, Drawing::StringBuffer>& missing);
