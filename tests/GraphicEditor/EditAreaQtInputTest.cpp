#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <QRegion>
#include <QTest>

#include "DrawingLib/Elements/Button.h"
#include "DrawingLib/Elements/DrawingHelpers.h"
#include "DrawingLib/Elements/FloatingFrame.h"
#include "DrawingLib/Elements/Frame.h"
#include "DrawingLib/Elements/Rectangle.h"
#include "DrawingLib/UserActions/OpenFrameUserAction.h"
#include "EditAreaPointerFixture.h"
#include "FrameDesignMode.h"
#include "UndoRedo.h"
#include "WebBrowser/PlaceholderWebBrowser.h"
#include "support/FatalErrors.h"

using namespace Drawing;

namespace {

// The canvas driven with real Qt mouse events at the pixels of drawing points; broken invariants are recorded,
// so that a report in the middle of Qt's event delivery fails the test instead of unwinding through Qt.
class EditAreaQtInputTest : public TestSupport::EditAreaPointerFixture {
protected:
    void QtPress(PointF at) { QTest::mousePress(&Area(), Qt::LeftButton, Qt::NoModifier, Pixel(at.x, at.y)); }
    void QtMove(PointF to) { QTest::mouseMove(&Area(), Pixel(to.x, to.y)); }
    void QtRelease(PointF at) { QTest::mouseRelease(&Area(), Qt::LeftButton, Qt::NoModifier, Pixel(at.x, at.y)); }
    void QtClick(PointF at)
    {
        QtPress(at);
        QtRelease(at);
    }
    // A press, moves in steps of 10 pixels past the drag distance, and the release at the end.
    void QtDrag(PointF from, PointF to)
    {
        QtPress(from);
        for (int step = 1; step <= 4; ++step)
            QtMove({from.x + (to.x - from.x) * float(step) / 4, from.y + (to.y - from.y) * float(step) / 4});
        QtRelease(to);
    }

    TestSupport::RecordFatalErrors fatalErrors;
};

} // namespace

TEST_F(EditAreaQtInputTest, AnEditModePressOnADrawingWithAnyListKindRaisesNoAssertion)
{
    // The lists close their row menu on presses outside them; the design-time press carries no button.
    const char* kinds[] = {"AlarmList", "AlarmHistoryList", "ChannelList", "GroupList", "OperatorLogList",
                           "ChatMessageList"};
    std::string children;
    float y = 10;
    for (const char* kind : kinds) {
        children += std::string("\t\t<") + kind + " Width=\"300\" Height=\"40\" X=\"10\" Y=\"" +
                    std::to_string(int(y)) + "\"/>\r\n";
        y += 45;
    }
    Open(DrawingOf(400, 300, children));
    for (uint32_t i = 0; i < std::size(kinds); ++i) {
        SCOPED_TRACE(kinds[i]);
        QtClick({160, 30 + 45.0f * float(i)});
        EXPECT_EQ(Selected(), std::vector<Element*>{Child(i)});
        QTest::mouseDClick(&Area(), Qt::LeftButton, Qt::NoModifier, Pixel(160, 30 + 45.0f * float(i)));
    }
    QtClick({390, 290});
    EXPECT_TRUE(fatalErrors.Expressions().empty()) << StringBuffer(fatalErrors.Expressions().front()).ToUtf8();
}

TEST_F(EditAreaQtInputTest, ClosingACanvasThatShowsAWebBrowserRaisesNoAssertion)
{
    // The browser's control is a child widget of the canvas: it leaves while the canvas is destroyed.
    Open(DrawingOf(400, 300, "\t\t<WebBrowser Width=\"300\" Height=\"200\" X=\"20\" Y=\"20\"/>\r\n"));
    Area().show();
    QtClick({100, 100});
    area.reset();
    EXPECT_TRUE(fatalErrors.Expressions().empty()) << StringBuffer(fatalErrors.Expressions().front()).ToUtf8();
}

// The canvas's own boxes (here a hint) are pop-ups over the drawing too: the browser's control, which stays above
// everything painted, leaves out the part a box covers, and shows whole once the box has gone.
TEST_F(EditAreaQtInputTest, AHintOverAWebBrowserShowsAndTheControlLeavesItsPartOut)
{
    Open(DrawingOf(400, 300, "\t\t<WebBrowser Width=\"300\" Height=\"200\" X=\"20\" Y=\"20\"/>\r\n"));
    const auto panels = Area().findChildren<Platform::WebBrowser::PlaceholderPanel*>();
    ASSERT_EQ(panels.size(), 1);
    const QRect control = panels[0]->geometry();
    ASSERT_GT(control.width(), 100);
    ASSERT_GT(control.height(), 50);
    EXPECT_TRUE(panels[0]->mask().isEmpty());

    const float left = float(control.left() + 10), top = float(control.top() + 10);
    hints->boxes = {RectF{left, top, left + 60, top + 28}};
    (void)Area().grab();
    const QRegion shown = panels[0]->mask();
    ASSERT_FALSE(shown.isEmpty()) << "the control leaves the hint's box out";
    EXPECT_FALSE(shown.contains(QPoint(15, 15))) << "under the hint";
    EXPECT_TRUE(shown.contains(QPoint(control.width() - 2, control.height() - 2))) << "beside the hint";

    // Closed, as a hint's close repaints the canvas.
    hints->boxes.clear();
    Area().InvalidateDrawingRect(nullptr);
    (void)Area().grab();
    EXPECT_TRUE(panels[0]->mask().isEmpty()) << "shown whole again";
}

namespace {

// A button of 40 x 20 at (100, 50), centre (120, 60), opening a frame of 30 x 16 shifted by (10.1, -5.3).
const std::string buttonWithFrame =
    "\t\t<Button Width=\"40\" Height=\"20\" X=\"100\" Y=\"50\">\r\n\t\t\t<ClickActions>\r\n"
    "\t\t\t\t<OpenFrameUserAction XOffset=\"10.1\" YOffset=\"-5.3\">\r\n\t\t\t\t\t<Frame>\r\n"
    "\t\t\t\t\t\t<FloatingFrame Width=\"30\" Height=\"16\"/>\r\n\t\t\t\t\t</Frame>\r\n"
    "\t\t\t\t</OpenFrameUserAction>\r\n\t\t\t</ClickActions>\r\n\t\t</Button>\r\n";

OpenFrameUserAction* FirstOpenFrameAction(Element* button)
{
    OpenFrameUserAction* found = nullptr;
    FrameDesignMode::ForEachOpenFrameAction(dynamic_cast<Button*>(button), [&](OpenFrameUserAction* action,
                                                                               FloatingFrame*) {
        if (found == nullptr)
            found = action;
    });
    return found;
}

} // namespace

TEST_F(EditAreaQtInputTest, ShowingAButtonsFloatingFramesChangesNoSavedValue)
{
    Open(DrawingOf(400, 300, buttonWithFrame));
    const std::string before = Snapshot();
    QtClick({120, 60});
    ASSERT_EQ(Selected(), std::vector<Element*>{Child(0)});
    QtClick({390, 290});
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(EditAreaQtInputTest, AShownFloatingFrameIsDraggedAndItsNewOffsetIsOneUndoableStep)
{
    Open(DrawingOf(400, 300, buttonWithFrame));
    const std::string before = Snapshot();
    QtClick({120, 60});
    // The frame's centre stands at (130.1, 54.7).
    const PointF frameCentre{130, 55};
    QtDrag(frameCentre, {frameCentre.x + 40, frameCentre.y + 20});
    ASSERT_FALSE(history->IsEmpty()) << "the press started a rubber band";
    EXPECT_EQ(history->Last()->GetDisplayName(), StringBuffer(u"Move floating frame"));
    OpenFrameUserAction* action = FirstOpenFrameAction(Child(0));
    ASSERT_NE(action, nullptr);
    EXPECT_NEAR(action->GetXOffset(), 50.1f, 0.51f);
    EXPECT_NEAR(action->GetYOffset(), 14.7f, 0.51f);
    // Leaving the mode keeps the recorded offsets, and one undo gives back the drawing as it was.
    QtClick({390, 290});
    const float x = action->GetXOffset();
    EXPECT_NEAR(x, 50.1f, 0.51f);
    history->Undo();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(fatalErrors.Expressions().empty());
}

TEST_F(EditAreaQtInputTest, UndoOfAResizeByAnyHandleGivesBackTheStoredValues)
{
    // Values that a float cannot hold exactly; handles numbered clockwise from the top-left corner.
    Open(DrawingOf(400, 300, "\t\t<Rectangle Width=\"60.3\" Height=\"40.1\" X=\"100.7\" Y=\"3.3\"/>\r\n"));
    const std::string before = Snapshot();
    for (uint32_t handle = 0; handle < 8; ++handle) {
        SCOPED_TRACE(handle);
        auto* rectangle = dynamic_cast<RectangularElement*>(Child(0));
        ASSERT_NE(rectangle, nullptr);
        selection->SetElement(rectangle);
        const PointF from = rectangle->GetGrabHandlePosition(handle);
        QtDrag(from, {from.x + 20, from.y + 30});
        ASSERT_TRUE(history->CanUndo());
        EXPECT_EQ(history->Last()->GetDisplayName(), StringBuffer(u"Resize Elements"));
        history->Undo();
        EXPECT_EQ(Snapshot(), before);
        history->Redo();
        history->Undo();
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(EditAreaQtInputTest, AClickBesideAGrabHandleChangesNothing)
{
    // Edges off the grid, so that a handle snapped to it would move.
    Open(DrawingOf(400, 300, "\t\t<Rectangle Width=\"60.3\" Height=\"41\" X=\"100.7\" Y=\"3.3\"/>\r\n"));
    const std::string before = Snapshot();
    auto* rectangle = dynamic_cast<RectangularElement*>(Child(0));
    ASSERT_NE(rectangle, nullptr);
    for (uint32_t handle = 0; handle < 8; ++handle) {
        SCOPED_TRACE(handle);
        selection->SetElement(rectangle);
        const PointF at = rectangle->GetGrabHandlePosition(handle);
        QtClick({at.x + 1.5f, at.y + 1.5f});
        EXPECT_EQ(Snapshot(), before);
    }
    EXPECT_TRUE(history->IsEmpty());
}

TEST_F(EditAreaQtInputTest, AnElementWhoseSizeIsNoNumberIsHitNowhere)
{
    Open(DrawingOf(400, 300,
                   "\t\t<Rectangle Width=\"60\" Height=\"40\" X=\"200\" Y=\"100\"/>\r\n"));
    auto* rectangle = dynamic_cast<MovableSizableRectangularElement*>(Child(0));
    ASSERT_NE(rectangle, nullptr);
    // What an unavailable Float channel writes into a bound Width.
    rectangle->SetSize(true, std::numeric_limits<float>::quiet_NaN(), 40);
    for (const PointF at : {PointF{20, 120}, PointF{199, 120}, PointF{230, 120}, PointF{390, 120}}) {
        SCOPED_TRACE(at.x);
        QtClick(at);
        // Only the drawing itself lies under the point.
        EXPECT_EQ(Selected(), std::vector<Element*>{Root()});
    }
    const Rect bounds = GetBoundsInRoot(rectangle);
    EXPECT_EQ(bounds.width, 0.0f);
    EXPECT_EQ(bounds.height, 0.0f);
    const PointF nanCorners[4] = {{200, 100}, {std::nanf(""), 100}, {std::nanf(""), 140}, {200, 140}};
    EXPECT_FALSE(IsPointInPolygon(nanCorners, 4, 20, 120));
}
