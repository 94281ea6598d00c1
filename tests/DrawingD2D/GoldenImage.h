#pragma once

#include <functional>

#include <QImage>

#include "DrawingLib/IRenderer.h"

namespace TestSupport {

// Compares an image with our own reviewed golden tests/fixtures/renderer/<name>.png, within a few levels of
// anti-aliasing; on a difference the actual image is written to the temporary folder. With
// KOVA_UPDATE_GOLDENS=1 the golden is written instead: look at every changed one before committing it.
void CompareImageWithGolden(const char* name, const QImage& image);

// The same for what draw paints on a white offscreen canvas of the given size.
void CompareWithGolden(const char* name, int width, int height, const std::function<void(Drawing::IRenderer&)>& draw);

} // namespace TestSupport
