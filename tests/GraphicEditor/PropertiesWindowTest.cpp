/*
 * Checks the properties pane in two ways. Its layout and painting are run without a window,
 * against a renderer that records calls as text, at two screen densities. The fixture then creates
 * a real pane inside a plain widget, sends it mouse events and collects its visibility and
 * rectangle events in lists. Rectangle changes are reported at once, visibility changes through a
 * posted notice, so tests of the latter must run the event loop first. The stored width goes to a
 * temporary folder set before the pane is made.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include "ApplicationKey.h"
#include "DrawingD2D/AppGraphicObjects.h"
#include "DrawingD2D/QtTestApplication.h"
#include "DrawingD2D/SysColors.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/RefCountedImpl.h"
#include "PropertiesWindow.h"
#include "support/FixedTextLayout.h"
#include "support/RecordingHost.h"
#include "support/RecordingRenderer.h"

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// Builds the line RecordingRenderer is expected to write for a plain filled box. The colour
// appears twice in that line, so both places are filled from the same system colour.
std::string Fill(int32_t sysColor, const char* box)
{
    const std::string color = TestSupport::ColorText(GetSysColorArgb(sysColor));
    return "FillRectangle " + color + " None 0 Solid " + color + " " + box + " r=0";
}

TEST(PropertiesWindowLayout, SizesScaleWithTheScreensDotsPerInch)
{
    TestSupport::EnsureQtApplication();
    TestSupport::RecordingHost host;
    // Replaces real text measuring, so the title's position does not depend on the fonts
    // installed.
    host.textLayouts = [](const char16_t* text, int32_t, const Font& font, float, bool) {
        return RefCountedPtr<ITextLayout>(new TestSupport::FixedTextLayout(text, font), adoptRef);
    };
    // At 96 the caption is 20 high and the strip 4 wide, leaving a grid of 296 by 580 in 300 by
    // 600. At 144 these grow by half to 30 and 6, leaving 294 by 570. The button grows from 16 to
    // 24 but keeps its distance of 3 from the right edge (281 + 16 = 273 + 24 = 297). The title
    // moves down by 5, half of the caption's extra 10.
    const struct {
        int32_t dpi;
        QRect closeButton;
        const char* caption;
        const char* strip;
        const char* grid;
        const char* title;
    } cases[] = {
        {96, QRect(281, 3, 16, 16), "{0,0 300x20}", "{296,20 4x580}", "{0,20 296x580}", "(5,0)"},
        {144, QRect(273, 3, 24, 24), "{0,0 300x30}", "{294,30 6x570}", "{0,30 294x570}", "(5,5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        const PropertiesWindowLayout layout{c.dpi, c.dpi, 300, 600};
        EXPECT_EQ(layout.CloseButton(), c.closeButton);
        TestSupport::RecordingRenderer renderer;
        PaintPropertiesWindow(renderer, layout, StringBuffer(u"Properties"), false, false);
        // The checks below index from both ends of the list, so a short list must stop the test
        // here.
        ASSERT_GE(renderer.calls.size(), 4u);
        // The caption is painted first and the strip and grid last. The title is searched for
        // anywhere in the list, since its exact turn does not matter.
        EXPECT_EQ(renderer.calls.front(), Fill(COLOR_ACTIVECAPTION, c.caption));
        EXPECT_EQ(renderer.calls[renderer.calls.size() - 2], Fill(COLOR_BTNFACE, c.strip));
        EXPECT_EQ(renderer.calls.back(), Fill(COLOR_WINDOW, c.grid));
        EXPECT_NE(std::find(renderer.calls.begin(), renderer.calls.end(),
                            "DrawTextLayout layout " + std::string(c.title) + " " +
                                TestSupport::ColorText(GetSysColorArgb(COLOR_CAPTIONTEXT)) +
                                " [1 0 0 1 0 0] clip=null Left"),
                  renderer.calls.end());
    }
}

// A grid that can refuse to commit, and tells where it was put.
class FakePropertiesGrid : public RefCountedImpl<PG::IPropertyGrid> {
public:
    explicit FakePropertiesGrid(QWidget* parent) : widget(new QWidget(parent)) {}
    QWidget* GetHWnd() override { return widget; }
    bool Commit() override { return commits; }
    void SetReadOnly(bool) override {}

    // Deleted by its Qt parent, not by this object.
    QWidget* widget;
    bool commits = true;
};

// A project window's client area with a pane on its left; the user's registry lives in a temporary folder.
class PropertiesWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs an application object before the first widget is made, so this comes ahead of
        // the project window.
        TestSupport::EnsureQtApplication();
        ASSERT_TRUE(_dir.isValid());
        setenv("XDG_CONFIG_HOME", _dir.path().toUtf8().constData(), 1);
        _projectWindow = std::make_unique<QWidget>();
        _projectWindow->resize(800, 600);
        _projectWindow->show();
    }

    void TearDown() override
    {
        // A test that failed before Create() has no pane. Unsubscribing uses the same functions
        // and context as Create().
        if (_pane) {
            UnsubscribeEvent<PropertiesWindowVisibleChangedEvent>(_pane->GetVisibleChangedEventSource(), OnVisible, this);
            UnsubscribeEvent<PropertiesWindowRectChangedEvent>(_pane->GetRectChangedEventSource(), OnRect, this);
        }
    }

    void Create(bool withGrid = false)
    {
        PropertyGridFactory factory;
        if (withGrid)
            factory = [this](const QRect&, QWidget* parent) {
                // The reference is handed to the pane and _grid is only a plain pointer, so it may
                // be used while the pane holds the grid.
                _grid = new FakePropertiesGrid(parent);
                return RefCountedPtr<PG::IPropertyGrid>(_grid, adoptRef);
            };
        _pane = CreatePropertiesWindow(_host, Graphics(), QRect(0, 0, 300, 600), _projectWindow.get(), factory);
        SubscribeEvent<PropertiesWindowVisibleChangedEvent>(_pane->GetVisibleChangedEventSource(), OnVisible, this);
        SubscribeEvent<PropertiesWindowRectChangedEvent>(_pane->GetRectChangedEventSource(), OnRect, this);
        // Runs the notices caused by creating the pane and then empties both lists, so a test sees
        // only the changes it makes itself.
        QCoreApplication::processEvents();
        _visibleChanges.clear();
        _rects.clear();
    }

    static const AppGraphicObjects& Graphics()
    {
        static const AppGraphicObjects graphics;
        return graphics;
    }

    // Worked out afresh from the pane's current size, so it has to be called again after the pane
    // is resized.
    PropertiesWindowLayout Layout()
    {
        QWidget* pane = _pane->GetHwnd();
        return {pane->logicalDpiX(), pane->logicalDpiY(), pane->width(), pane->height()};
    }

    // Delivers the event before returning. On release the held buttons are already empty, as Qt
    // reports them. Moves are sent with NoButton, so the pane must remember the press itself for a
    // drag to work.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* pane = _pane->GetHwnd();
        QMouseEvent event(type, QPointF(at), QPointF(pane->mapToGlobal(at)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        QCoreApplication::sendEvent(pane, &event);
    }

    static void OnVisible(void* context, IPropertiesWindow*, const bool& visible)
    {
        static_cast<PropertiesWindowTest*>(context)->_visibleChanges.push_back(visible);
    }
    static void OnRect(void* context, IPropertiesWindow*, const QRect& rect)
    {
        static_cast<PropertiesWindowTest*>(context)->_rects.push_back(rect);
    }

    QTemporaryDir _dir;
    TestSupport::RecordingHost _host;
    std::unique_ptr<QWidget> _projectWindow; // made once there is an application object
    RefCountedPtr<IPropertiesWindow> _pane;
    FakePropertiesGrid* _grid = nullptr;
    std::vector<bool> _visibleChanges;
    std::vector<QRect> _rects;
};

// In the first round the pointer leaves the button and comes back before the release, and the pane
// stays: leaving cancels the press. The second round presses and releases in place and hides it.
TEST_F(PropertiesWindowTest, TheCloseButtonHidesThePaneOnlyWhenReleasedOnIt)
{
    Create();
    const QPoint button = Layout().CloseButton().center();
    Mouse(QEvent::MouseButtonPress, button);
    Mouse(QEvent::MouseMove, QPoint(20, 100), Qt::NoButton);
    Mouse(QEvent::MouseMove, button, Qt::NoButton);
    Mouse(QEvent::MouseButtonRelease, button);
    EXPECT_TRUE(_pane->GetHwnd()->isVisible());

    Mouse(QEvent::MouseButtonPress, button);
    Mouse(QEvent::MouseButtonRelease, button);
    EXPECT_FALSE(_pane->GetHwnd()->isVisible());
    // Announced once the posted notice arrives.
    EXPECT_TRUE(_visibleChanges.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(_visibleChanges, std::vector<bool>{false});
    _pane->GetHwnd()->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(_visibleChanges, (std::vector<bool>{false, true}));
}

TEST_F(PropertiesWindowTest, DraggingTheStripNearTheLeftEdgeCollapsesThePaneAndTheWidthIsRemembered)
{
    Create();
    const PropertiesWindowLayout layout = Layout();
    // The press is one pixel inside the right edge of 300, and the drag keeps that distance:
    // moving to 200 gives a width of 200 - 1 = 199.
    const QPoint strip(layout.width - 1, 100);
    Mouse(QEvent::MouseButtonPress, strip);
    Mouse(QEvent::MouseMove, QPoint(200, 100), Qt::NoButton);
    EXPECT_EQ(_pane->GetRect(), QRect(0, 0, 199, 600));
    EXPECT_EQ(_rects.back(), QRect(0, 0, 199, 600));
    Mouse(QEvent::MouseMove, QPoint(30, 100), Qt::NoButton);
    // Within 50 of the left edge: about 10 wide (the press was one pixel left of the right edge).
    EXPECT_EQ(_pane->GetRect(), QRect(0, 0, 9, 600));
    Mouse(QEvent::MouseButtonRelease, QPoint(30, 100));

    QByteArray stored;
    ASSERT_TRUE(Config::Windows::ReadApplicationValue(u"PropertiesWindowWidth", stored));
    // The width 9 is stored as four little-endian bytes. The next pane asks for 300 but takes the
    // stored 9 instead.
    EXPECT_EQ(stored.toHex(), QByteArray("09000000"));
    RefCountedPtr<IPropertiesWindow> next =
        CreatePropertiesWindow(_host, Graphics(), QRect(0, 0, 300, 600), _projectWindow.get(), nullptr);
    EXPECT_EQ(next->GetRect(), QRect(0, 0, 9, 600));
}

// Two bytes are stored where four are expected. Read leniently they would give 9, so a width of
// 300 shows that the size is checked.
TEST_F(PropertiesWindowTest, AStoredWidthOfAnotherSizeIsIgnored)
{
    ASSERT_TRUE(Config::Windows::WriteApplicationValue(u"PropertiesWindowWidth", Platform::Registry::ValueType::Binary,
                                                       QByteArray::fromHex("0900")));
    Create();
    EXPECT_EQ(_pane->GetRect(), QRect(0, 0, 300, 600));
}

TEST_F(PropertiesWindowTest, TheGridFillsThePlaceBelowTheCaptionAndAnEditItCannotCommitBlocksPresses)
{
    Create(true);
    ASSERT_NE(_grid, nullptr);
    EXPECT_EQ(_pane->GetPropertyGrid(), _grid);
    EXPECT_EQ(_grid->widget->geometry(), Layout().Grid());
    _pane->SetRect(0, 0, 250, 500);
    EXPECT_EQ(_rects.back(), QRect(0, 0, 250, 500));
    EXPECT_EQ(_grid->widget->geometry(), Layout().Grid());

    // With the edit refused, the press on the close button is not taken, so the release that
    // follows has nothing to complete and the pane stays visible.
    _grid->commits = false;
    const QPoint button = Layout().CloseButton().center();
    Mouse(QEvent::MouseButtonPress, button);
    Mouse(QEvent::MouseButtonRelease, button);
    EXPECT_TRUE(_pane->GetHwnd()->isVisible());
}

TEST_F(PropertiesWindowTest, TheObjectOutlivesItsWindow)
{
    Create();
    EXPECT_NE(_pane->GetHwnd(), nullptr);
    // Deletes the widget behind the object's back; the object must then report null, and
    // TearDown() still uses it to unsubscribe.
    delete _pane->GetHwnd();
    EXPECT_EQ(_pane->GetHwnd(), nullptr);
}

} // namespace
