// The play area's drawing pass, its play state, the unresolved-channels box and the screenshot names.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QImage>

#include "DrawingD2D/WindowsBindings/ElementAreaIndex.h"
#include "DrawingD2D/WindowsBindings/NameLookupBinding.h"
#include "DrawingLib/Elements/Panel.h"
#include "DrawingLib/Exception.h"
#include "PlayAreaFixture.h"
#include "support/AddElement.h"
#include "support/DifferingPixels.h"
#include "support/FatalErrors.h"

using namespace Drawing;
using Drawing::Windows::NameLookupBinding;
using Drawing::Windows::PlayArea;
using Drawing::Windows::UnresolvedChannelKind;
using Drawing::Windows::UnresolvedNamedChannel;
using TestSupport::PlayAreaFixture;

namespace {

// Checks the play area by what it paints: the drawing log, pixels of the back buffer and the dirty
// rectangles of the last paint, along with the texts and paths it builds. A test builds or loads
// the drawing first, opens the window over it, and has Paint run a drawing pass whose results it
// reads. Where a test needs a second window on the fixture's pointer, it releases the first and
// clears the pointer, because the fixture's destructor releases whatever is left there. The index
// that finds children by area is tested last, without any window.
class PlayAreaTest : public PlayAreaFixture {};

TEST_F(PlayAreaTest, HiddenElementsAndTheirChildrenAreNotDrawn)
{
    auto panel = Drawing::MakeRefCounted<TestSupport::TestPanel>("panel", &log);
    project.root->AppendChild(panel.Get());
    AddRectangle("child", {0, 0, 10, 10}, panel.Get());
    AddRectangle("shown", {20, 0, 10, 10});
    // Only the panel is hidden; the child's own visibility is left alone, so the child can be
    // missing only on account of its container.
    panel->SetVisible(false);
    OpenAndPlay();
    // Building and opening may log lines too; clearing here leaves just those of the paint below.
    log.clear();

    Paint();
    EXPECT_EQ(LogLines("panel draw").size() + LogLines("child draw").size(), 0u);
    EXPECT_EQ(LogLines("shown draw").size(), 1u);
}

// A 100 × 100 panel at (100, 100) whose red child reaches 100 beyond its right edge.
std::string ClippingDrawing(bool clip)
{
    // The child's position counts from the panel's corner, so in the drawing it covers x 150 to
    // 300 and y 120 to 170, while the panel ends at x 200. Both borders are 0, so the probed
    // pixels meet fill and no outline.
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"1000\" Height=\"800\">\r\n"
                       "<Children>\r\n<Panel X=\"100\" Y=\"100\" Width=\"100\" Height=\"100\" BorderWidth=\"0\" "
                       "ClipToBounds=\"") +
           (clip ? "True" : "False") +
           "\">\r\n<Children>\r\n<Rectangle X=\"50\" Y=\"20\" Width=\"150\" Height=\"50\" BorderWidth=\"0\" "
           "FillColor=\"Red\"/>\r\n</Children>\r\n</Panel>\r\n</Children>\r\n</RootElement>\r\n";
}

TEST_F(PlayAreaTest, ContainersThatClipToTheirBoundsClipTheirChildren)
{
    for (const bool clip : {true, false}) {
        project.Load(ClippingDrawing(clip), StringBuffer(u"C:\\Mimics\\Clip.dorv"));
        OpenAndPlay();
        Paint();
        const QImage& image = area->GetBackBuffer();
        // At zoom 1 the point lies in both the panel and the child, so it is red whether or not
        // the panel clips.
        EXPECT_EQ(image.pixelColor(175, 145), QColor(Qt::red)) << "inside, clip " << clip;
        // x 250 is past the panel's edge at 200 but still in the child, which ends at 300. Red is
        // expected here just when clipping is off.
        EXPECT_EQ(image.pixelColor(250, 145) == QColor(Qt::red), !clip) << "outside, clip " << clip;
        project.StopPlaying();
        // The next round opens a new window into the same pointer, and after the last round the
        // fixture's destructor must find null or it would release the window twice.
        area->Release();
        area = nullptr;
    }
}

TEST_F(PlayAreaTest, FlashPhasesFollowTheLowTwoBitsOfTheFlashCounter)
{
    struct Case {
        uint32_t counter;
        bool slow, fast;
    };
    // A phase is on while its bit is clear: bit 1 drives the slow phase and bit 0 the fast one.
    // Counter 2 is binary 10, so slow is off and fast is on. Counter 6 is binary 110 and gives the
    // same, which shows that bit 2 has no effect.
    const Case cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {3, false, false}, {6, false, true}};
    // The window is opened without playing, since the phases come from the host's counter alone.
    Open();
    for (const Case& c : cases) {
        host.library.flashCounter = c.counter;
        const DrawContext context = area->GetDrawContext(nullptr);
        EXPECT_EQ(context.flashPhase, c.slow) << c.counter;
        EXPECT_EQ(context.fastFlashPhase, c.fast) << c.counter;
        EXPECT_EQ(context.playWindow, static_cast<IPlayWindow*>(area)) << c.counter;
    }
}

class UnresolvedChannelsTest : public PlayAreaFixture {
protected:
    // Makes entries named CH1, CH2 and so on, missing at even positions and duplicate at odd ones,
    // so Entries(2) gives CH1 missing and CH2 duplicate. The numbering starts again at 1 with each
    // call.
    std::vector<UnresolvedNamedChannel> Entries(size_t count)
    {
        std::vector<UnresolvedNamedChannel> entries;
        for (size_t i = 0; i < count; ++i) {
            auto binding = Drawing::MakeRefCounted<NameLookupBinding>();
            binding->SetName(StringBuffer::FromUtf8("CH" + std::to_string(i + 1)));
            // The entry below is filled from a plain pointer, so this reference keeps the binding
            // alive after the local one goes.
            bindings.push_back(binding);
            entries.push_back({binding.Get(), i % 2 == 0 ? UnresolvedChannelKind::Missing
                                                         : UnresolvedChannelKind::Duplicate});
        }
        return entries;
    }

    // Grows with each call to Entries, so position 0 matches the first entry only after the first
    // call or after a clear.
    std::vector<Drawing::RefCountedPtr<NameLookupBinding>> bindings;
};

TEST_F(UnresolvedChannelsTest, TheBoxListsFiveBindingsThenCountsTheOthers)
{
    // Seven entries give five lines and a count of 7 - 5 = 2.
    EXPECT_EQ(PlayArea::FormatUnresolvedChannels(Entries(7)).View(),
              u"Some bindings to named channels\r\ncould not be resolved:\r\n"
              u"CH1 - missing\r\nCH2 - duplicate\r\nCH3 - missing\r\nCH4 - duplicate\r\nCH5 - missing\r\n"
              u"... (2 others)");
    bindings.clear();
    // Exactly five is the edge: no count follows, and the text ends without a line break.
    EXPECT_EQ(PlayArea::FormatUnresolvedChannels(Entries(5)).View(),
              u"Some bindings to named channels\r\ncould not be resolved:\r\n"
              u"CH1 - missing\r\nCH2 - duplicate\r\nCH3 - missing\r\nCH4 - duplicate\r\nCH5 - missing");
}

TEST_F(UnresolvedChannelsTest, TheDrawingFileIsNamedOnlyWhenTheProviderHasAPath)
{
    std::vector<UnresolvedNamedChannel> entries = Entries(1);
    // The project is the binding's provider but has no path yet, so the line ends after the kind.
    bindings[0]->AttachDataProvider(&project);
    EXPECT_EQ(PlayArea::FormatUnresolvedChannels(entries).View(),
              u"Some bindings to named channels\r\ncould not be resolved:\r\nCH1 - missing");

    // The same entries are formatted again, so the path is read when the text is made. Just its
    // last part, Engine.dorv, appears.
    project.filePath = StringBuffer(u"C:\\Mimics\\Engine.dorv");
    EXPECT_EQ(PlayArea::FormatUnresolvedChannels(entries).View(),
              u"Some bindings to named channels\r\ncould not be resolved:\r\nCH1 - missing - Engine.dorv");
    bindings[0]->DetachDataProvider(&project);
}

TEST_F(UnresolvedChannelsTest, TheBoxIsDrawnAtTheWindowsTopLeftWhateverTheZoom)
{
    project.unresolved = Entries(1);
    // The box's white over the grey background of the Dawn theme.
    host.library.selectedTheme = 2;
    Open();
    // Zoom and origin move the drawing far from where it was; a box drawn in drawing coordinates
    // would leave the corner probed below.
    area->SetZoomAndOrigin(false, 2, -300, -300);
    Paint();
    const QImage& image = area->GetBackBuffer();
    // Lightness runs from 0 to 255. Pixel (5, 5) is already in the white box, while (1, 1) still
    // shows the darker background, so the box starts a few pixels in from the corner.
    EXPECT_GT(image.pixelColor(5, 5).lightness(), 200);
    EXPECT_LT(image.pixelColor(1, 1).lightness(), 200);
}

// One screenshot name: the folder to write to, the mimic's file path, and the full path expected
// from both at the fixed time.
struct ScreenshotCase {
    const char* name;
    const char16_t* folder;
    const char16_t* mimic;
    const char16_t* expected;
};

TEST(PlayAreaScreenshot, NamesJoinFolderStemAndUtcTimeWithOneSeparator)
{
    // Trailing separators collapse to one, and the mimic loses its folder and its last extension
    // only: Deck.A.dorv becomes Deck.A, and the dot in the folder v1.2 plays no part.
    const ScreenshotCase cases[] = {
        {"plain folder", u"C:\\Snapshots", u"C:\\Mimics\\Engine.dorv", u"C:\\Snapshots\\Engine-2024-03-01-14-05-09.png"},
        {"one trailing separator", u"C:\\Snapshots\\", u"Engine.dorv", u"C:\\Snapshots\\Engine-2024-03-01-14-05-09.png"},
        {"several trailing separators", u"C:\\Snapshots\\\\\\", u"C:\\Mimics\\Engine.dorv",
         u"C:\\Snapshots\\Engine-2024-03-01-14-05-09.png"},
        {"dots in folders", u"D:\\Snap", u"C:\\v1.2\\Deck.A.dorv", u"D:\\Snap\\Deck.A-2024-03-01-14-05-09.png"},
    };
    // A fixed instant allows an exact comparison, and formatting it as UTC keeps the result the
    // same in every time zone.
    const std::time_t when = 1709301909; // 2024-03-01 14:05:09 UTC
    for (const ScreenshotCase& c : cases)
        EXPECT_EQ(PlayArea::MakeScreenshotPath(StringBuffer(c.folder), StringBuffer(c.mimic), when).View(),
                  std::u16string_view(c.expected))
            << c.name;
}

TEST_F(PlayAreaTest, ScreenshotWithoutAMimicFileIsRefused)
{
    Open();
    try {
        // A folder is given, so the refusal can come only from the mimic name.
        area->SaveScreenshot(StringBuffer(u"C:\\Snapshots"));
        FAIL() << "no exception";
    } catch (const Exception& refusal) {
        EXPECT_EQ(refusal.GetMessage().View(), u"No current mimic filename.");
    }
}

TEST_F(PlayAreaTest, PlayStateExistsOnlyWhilePlayingAndGoesWithTheWindow)
{
    auto element = AddRectangle("r", {0, 0, 10, 10});
    Open();
    EXPECT_EQ(area->GetKeyboardInput(), nullptr);
    // Asking for the frames before playing breaks an invariant of the window, whereas asking for
    // the keyboard input above just gives null.
    EXPECT_BROKEN_INVARIANT(area->GetFloatingFrames(), u"_project->IsPlaying()");

    project.StartPlaying();
    EXPECT_NE(area->GetKeyboardInput(), nullptr);
    EXPECT_NE(area->GetFloatingFrameList(), nullptr);
    // One reference is the project's own and the other is held by the window; releasing the window
    // brings the count back to 1.
    EXPECT_EQ(project.refCount, 2);

    // The project is still playing here, so the release itself has to end the play state and take
    // the elements out of the window.
    area->Release();
    area = nullptr;
    EXPECT_EQ(project.refCount, 1);
    EXPECT_EQ(LogLines("r removing from window").size(), 1u);
}

TEST_F(PlayAreaTest, MessageBoxesAreTitledWithTheProductName)
{
    Open();
    area->ShowMessageBox(StringBuffer(u"Value out of range"));
    // Asserted, not just expected, because the lines below index the first box.
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    EXPECT_EQ(dialogs.MessageBoxes()[0].text, u"Value out of range");
    EXPECT_EQ(dialogs.MessageBoxes()[0].caption, u"KOVA");
}

TEST_F(PlayAreaTest, InvalidatePolygonRepaintsTheMarginedBoxOrTheWholeWindow)
{
    Open();
    Paint();
    area->SetZoomAndOrigin(false, 2, 10, 20);
    // Paints away the repaint that the new zoom asked for, so the next dirty rectangle comes from
    // InvalidateArea alone.
    Paint();
    const PointF points[] = {{10, 10}, {30, 20}};
    // The points span (10, 10) to (30, 20) and the margin 5 makes that (5, 5) to (35, 25). Zoom 2
    // and origin (10, 20) turn it into (20, 30) to (80, 70), and one more pixel on each side gives
    // the rectangle expected below.
    area->InvalidateArea(points, 2, 5);
    Paint();
    ASSERT_EQ(area->GetDirtyRects().size(), 1u);
    // The box grown by the margin, then by the DIP that thin strokes smooth past their geometry.
    EXPECT_EQ(area->GetDirtyRects()[0], (Drawing::PixelRect{19, 29, 81, 71}));

    // No points means no box to work out, so the whole client area is repainted.
    area->InvalidateArea(nullptr, 0, 0);
    Paint();
    EXPECT_EQ(area->GetDirtyRects()[0], area->GetClientRect());
}

// An element's repaint asks for the area its smoothing reaches at the pixel ratio the window last painted at. A
// window moved to a screen of another ratio since then shows at its next paint what a whole repaint there shows,
// its pixels reaching as far as that ratio's smoothing, whichever way the ratio changed.
TEST_F(PlayAreaTest, AMoveAfterThePixelRatioChangedShowsWhatAWholeRepaintShows)
{
    using Window = TestSupport::AtPixelRatio<TestSupport::TestPlayArea>;
    // The fractional position and height put edges between pixels, where smoothing shows.
    auto panel = TestSupport::AddElement<Panel>(project.root.Get(), Rect{20.3f, 30.6f, 10, 17.6f});
    const struct Case {
        const char* name;
        qreal before, after;
    } cases[] = {{"to a lower ratio", 2, 1}, {"to a higher ratio", 1, 2}, {"to a fractional ratio", 2, 1.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the panel at its moved place, so each case puts it back first.
        panel->SetLocation(true, 20.3f, 30.6f);
        auto* moved = new Window(TestSupport::SharedGraphics(), &host, &project);
        moved->resize(120, 90);
        moved->SetPixelRatio(c.before);
        (void)moved->grab();
        // The order matters: the ratio changes before the move, with no paint between, so the
        // move's repaint is asked for while the last paint was still at the old ratio.
        moved->SetPixelRatio(c.after);
        panel->SetLocation(true, 41.7f, 30.6f);
        (void)moved->grab();
        EXPECT_EQ(moved->GetDirtyRects(), std::vector<PixelRect>{moved->GetClientRect()});

        // The reference is a fresh window that paints just once, at the new ratio and with the
        // panel already moved.
        auto* whole = new Window(TestSupport::SharedGraphics(), &host, &project);
        whole->resize(120, 90);
        whole->SetPixelRatio(c.after);
        (void)whole->grab();
        // Makes sure that the buffer really has the new ratio before the pixels are compared.
        ASSERT_EQ(moved->GetBackBuffer().devicePixelRatio(), c.after);
        EXPECT_EQ(TestSupport::CountDifferingPixels(whole->GetBackBuffer(), moved->GetBackBuffer()), 0);
        // Both windows are local to the case, so the fixture does not release them.
        whole->Release();
        moved->Release();
    }
}

// Thousands of live values move as many elements between two paints: what each repaint asks for is worked out
// without asking the screen, at every pixel ratio.
TEST_F(PlayAreaTest, RepaintsOfMovedElementsDoNotAskTheScreenForItsPixelRatio)
{
    std::vector<RefCountedPtr<Panel>> panels;
    // Lays 400 panels out in 20 columns 40 apart and 20 rows 30 apart: panel 21 stands in column
    // 1, row 1, at (42.3, 31.7). All of them lie within the 1000 × 800 window.
    for (int i = 0; i < 400; ++i)
        panels.push_back(TestSupport::AddElement<Panel>(
            project.root.Get(), Rect{float(i % 20) * 40 + 2.3f, float(i / 20) * 30 + 1.7f, 10, 17.6f}));
    for (const qreal ratio : TestSupport::TestedPixelRatios) {
        SCOPED_TRACE(testing::Message() << "pixel ratio " << ratio);
        auto* window = new TestSupport::AtPixelRatio<TestSupport::TestPlayArea>(TestSupport::SharedGraphics(), &host,
                                                                                &project);
        window->resize(1000, 800);
        window->SetPixelRatio(ratio);
        window->show();
        (void)window->grab();
        // Opening and painting may ask for the ratio; counting starts afterwards, and no paint
        // follows, so the count covers the moves alone.
        window->ResetPixelRatioQueries();
        for (const RefCountedPtr<Panel>& panel : panels)
            panel->SetLocation(true, panel->GetX() + 1.3f, panel->GetY());
        EXPECT_EQ(window->GetPixelRatioQueries(), 0);
        window->Release();
    }
}

// The index a repaint of part of the window finds the root's children through: every child whose area meets the
// part, in the drawing's order, wherever it moved since, however often.
TEST(ElementAreaIndexTest, FindsEveryChildWhoseAreaMeetsThePartInOrder)
{
    using Drawing::Windows::ElementAreaIndex;
    // The index is told each area by position, so null stands in for the elements here.
    std::vector<Element*> children(1000, nullptr);
    ElementAreaIndex index;
    index.Reset(children);
    for (uint32_t i = 0; i < 1000; ++i) {
        // Squares of 20 stand 25 apart in rows of 40, which leaves gaps of 5. Child 41 is in
        // column 1, row 1, and covers (25, 25) to (45, 45).
        const float x = float(i % 40) * 25, y = float(i / 40) * 25;
        index.SetArea(i, {x, y, x + 20, y + 20});
    }
    index.SetArea(7, ElementAreaIndex::UnboundedArea());
    index.SetArea(8, ElementAreaIndex::EmptyArea());
    std::vector<uint32_t> found;
    // The part lies wholly inside child 41. Child 7 is unbounded and so meets any part, and it
    // comes first because results follow the drawing's order.
    index.Find({{26, 26, 44, 44}}, found);
    EXPECT_EQ(found, (std::vector<uint32_t>{7, 41}));
    // Moved far and back many times: found where it is, not where it was; the grid is laid out again on the way.
    for (int round = 0; round < 200; ++round)
        for (uint32_t i = 100; i < 140; ++i)
            index.SetArea(i, {5000.0f + float(round), 10, 5010.0f + float(round), 20});
    // The last round left children 100 to 139 at x 5199 to 5209, inside the second part. Each is
    // listed once, and the results of both parts are merged in order.
    index.Find({{26, 26, 44, 44}, {5150, 0, 5300, 30}}, found);
    std::vector<uint32_t> expected{7, 41};
    for (uint32_t i = 100; i < 140; ++i)
        expected.push_back(i);
    EXPECT_EQ(found, expected);
    index.SetArea(41, {600, 600, 610, 610});
    index.Find({{26, 26, 44, 44}}, found);
    EXPECT_EQ(found, (std::vector<uint32_t>{7}));
    index.Find({{605, 605, 606, 606}}, found);
    // Looks for 41 alone, because others meet this part as well: the unbounded 7, and child 984,
    // which covers (600, 600) to (620, 620).
    EXPECT_NE(std::find(found.begin(), found.end(), 41u), found.end());
}

} // namespace
