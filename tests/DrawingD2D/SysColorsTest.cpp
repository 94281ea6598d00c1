/*
 * Installs a palette of known colours and checks that three lookups agree on each: a packed number
 * with red in the lowest byte, a float colour and a 0xAARRGGBB value. The palette belongs to the
 * whole application, so the fixture restores it to keep other tests unaffected.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include "DrawingD2D/SysColors.h"
#include "QtTestApplication.h"

namespace {

using namespace Drawing::Windows;

// The application's palette, replaced for one test and put back afterwards.
class SysColorsTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        saved = QGuiApplication::palette();
    }
    void TearDown() override { QGuiApplication::setPalette(saved); }

    QPalette saved;
};

TEST_F(SysColorsTest, SystemColoursComeFromThePaletteAsOpaqueFloatColours)
{
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(0x10, 0x20, 0x30));
    palette.setColor(QPalette::Text, QColor(255, 128, 0));
    // Must follow the plain Text colour, because setColor without a group sets all groups and
    // would overwrite this one.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    QGuiApplication::setPalette(palette);
    const struct {
        const char* label;
        int32_t index;
        // Red is lowest, so the colour 0x10, 0x20, 0x30 reads 0x302010 here and 0xFF102030 in
        // argb.
        uint32_t bgr;
        ColorF color;
        uint32_t argb; // as the renderer takes it
    } cases[] = {
        {"window: the background of text", COLOR_WINDOW, 0x302010, {0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1},
         0xFF102030},
        {"window text", COLOR_WINDOWTEXT, 0x0080FF, {1, 128 / 255.0f, 0, 1}, 0xFFFF8000},
        {"grey text is the disabled text", COLOR_GRAYTEXT, 0x808080, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1},
         0xFF808080},
        {"tooltip background", COLOR_INFOBK, 0xE1FFFF, {1, 1, 225 / 255.0f, 1}, 0xFFFFFFE1},
        {"an index Windows does not know", 25, 0, {0, 0, 0, 1}, 0xFF000000},
        {"a negative index", -1, 0, {0, 0, 0, 1}, 0xFF000000},
    };
    // Indexes outside the known ones must give opaque black in all three forms.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(GetSysColor(c.index), c.bgr);
        const ColorF color = GetSysColorF(c.index);
        EXPECT_FLOAT_EQ(color.r, c.color.r);
        EXPECT_FLOAT_EQ(color.g, c.color.g);
        EXPECT_FLOAT_EQ(color.b, c.color.b);
        EXPECT_EQ(color.a, 1.0f);
        EXPECT_EQ(GetSysColorArgb(c.index), c.argb);
    }
}

} // namespace
