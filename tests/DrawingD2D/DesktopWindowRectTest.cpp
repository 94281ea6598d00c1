/*
 * Checks the conversion of a Qt rectangle to exclusive edges, and the desktop rectangle against
 * the primary screen.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "DrawingD2D/DesktopWindowRect.h"
#include "QtTestApplication.h"

namespace Drawing {
namespace {

TEST(DesktopWindowRectTest, EdgesAreOnePastTheLastPixelAsOnWindows)
{
    EXPECT_EQ(ToWindowsEdges(QRect(0, 0, 1920, 1080)), (PixelRect{0, 0, 1920, 1080}));
    // Right is -1280 + 1280 = 0 and bottom 200 + 1024 = 1224, whereas QRect::right() would give
    // -1.
    EXPECT_EQ(ToWindowsEdges(QRect(-1280, 200, 1280, 1024)), (PixelRect{-1280, 200, 0, 1224}));
}

TEST(DesktopWindowRectTest, IsThePrimaryScreensGeometry)
{
    TestSupport::EnsureQtApplication();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDesktopWindowRect(), ToWindowsEdges(screen->geometry()));
}

} // namespace
} // namespace Drawing
