// The text sheet compared with our own reviewed golden in tests/fixtures/renderer (see GoldenImage.h).
#include <gtest/gtest.h>

#include "DrawingD2D/D2DTextLayout.h"
#include "GoldenImage.h"
#include "RendererCanvas.h"

namespace {

using namespace Drawing;
using Drawing::Windows::CreateD2DTextLayout;

void Text(IRenderer& r, std::u16string_view text, const Font& font, float x, float y, uint32_t color,
          HorzAlignment alignment = HorzAlignment::Left, const Matrix3x2& transform = {}, const Rect* clip = nullptr,
          float maxWidth = 0, bool multiLine = true)
{
    const auto layout = CreateD2DTextLayout(text.data(), int32_t(text.size()), font, maxWidth, multiLine);
    r.DrawTextLayout(layout.Get(), x, y, color, transform, clip, alignment);
}

TEST(QtRendererGolden, MessageBoxAndTextLayouts)
{
    TestSupport::EnsureQtApplication();
    TestSupport::CompareWithGolden("text", 480, 240, [](IRenderer& r) {
        // A message longer than its box wraps at the box's width and runs on below the frame.
        const Rect box{10, 10, 150, 30};
        r.DrawMessageBox(u"The drawing could not be shown because its file is missing.", &box);

        Text(r, u"Regular", Font{u"Arial", 16}, 200, 10, 0xFF000000);
        Text(r, u"Bold", Font{u"Arial", 16, true}, 280, 10, 0xFF000000);
        Text(r, u"Italic", Font{u"Arial", 16, false, true}, 330, 10, 0xFF000000);
        Text(r, u"Underlined", Font{u"Arial", 16, false, false, true}, 380, 10, 0xFF000000);
        Text(r, u"Segoe UI 18 bold", Font{u"Segoe UI", 18, true}, 200, 40, 0xFF1F3F8F);
        Text(r, u"Courier New 14", Font{u"Courier New", 14}, 200, 70, 0xFFE08020);

        // Lines aligned among themselves inside the block.
        const Font small{u"Arial", 13};
        Text(r, u"left\r\naligned lines", small, 10, 100, 0xFF000000, HorzAlignment::Left);
        Text(r, u"centred\r\naligned lines", small, 120, 100, 0xFF000000, HorzAlignment::Center);
        Text(r, u"right\r\naligned lines", small, 230, 100, 0xFF000000, HorzAlignment::Right);
        // Wrapped at 60 DIPs; the single-line one shows its first line only.
        Text(r, u"wrapped into several lines", small, 340, 100, 0xFF000000, HorzAlignment::Left, {}, nullptr, 60);
        Text(r, u"first line only", small, 410, 100, 0xFF000000, HorzAlignment::Left, {}, nullptr, 60, false);

        // Rotated text inside a clip that stays upright in the caller's coordinates.
        const Rect clip{20, 170, 100, 40};
        r.DrawRectangle(0xFF808080, LineStyle::Flat, 1, &clip, 0);
        Text(r, u"Rotated and clipped", Font{u"Arial", 16}, 0, 0, 0xFFB02020, HorzAlignment::Left,
             Matrix3x2::Rotation(-20) * Matrix3x2::Translation(20, 205), &clip);
        // Half transparent over a bar.
        const Rect bar{200, 170, 200, 30};
        r.FillRectangle(0xFF1F3F8F, LightingStyle::None, 0, FillPattern::Solid, 0, &bar, 0);
        Text(r, u"Half transparent", Font{u"Arial", 20, true}, 210, 172, 0x80FFFFFF);
    });
}

} // namespace
