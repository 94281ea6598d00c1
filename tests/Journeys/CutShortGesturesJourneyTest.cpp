// Every gesture the canvas runs, cut short in every way a user meets: Escape with the button still held or
// after its release, a message box opening, a box a key opens, the window losing the focus, the window
// closing. The drawing, its saved bytes and its history stay as they were before the gesture, and the canvas
// shows what a repaint of all of it shows; what was typed is kept as one step, but by Escape.
#include "Journeys/JourneyFixture.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QWidget>

#include "Dialogs/DialogService.h"
#include "DrawingD2D/TextEditor.h"
#include "DrawingLib/Elements/Element.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "EditArea.h"
#include "HintManager.h"
#include "ProjectWindow.h"
#include "Ribbon/QtRibbon.h"
#include "RibbonCommandIds.h"
#include "ViewStates/EditTextVS.h"

namespace Journeys {
namespace {

using namespace Drawing::Windows::RibbonCommandIds;

constexpr int32_t AnswerCancel = 2;

// A rectangle whose top edge and size are no sums of halves, a line with such ends, a text box and a button
// that opens a pop-up frame.
const std::string drawing =
    "\t\t<Rectangle Width=\"60.1\" Height=\"40.9\" X=\"40.7\" Y=\"3.3\" FillColor=\"Red\"/>\r\n"
    "\t\t<Line Width=\"3\" X0=\"150.3\" Y0=\"20.7\" X1=\"220.1\" Y1=\"80.9\"/>\r\n"
    "\t\t<TextBox Width=\"90\" Height=\"30\" X=\"40.2\" Y=\"120.6\" FillColor=\"White\" Text=\"Pump\"/>\r\n"
    "\t\t<Button Width=\"40\" Height=\"20\" X=\"250\" Y=\"150\">\r\n\t\t\t<ClickActions>\r\n"
    "\t\t\t\t<OpenFrameUserAction XOffset=\"10.1\" YOffset=\"-5.3\">\r\n\t\t\t\t\t<Frame>\r\n"
    "\t\t\t\t\t\t<FloatingFrame Width=\"30\" Height=\"16\"/>\r\n\t\t\t\t\t</Frame>\r\n"
    "\t\t\t\t</OpenFrameUserAction>\r\n\t\t\t</ClickActions>\r\n\t\t</Button>\r\n";

enum class Cut { Escape, MessageBox, FocusLost, WindowClosed };

const char* CutName(Cut cut)
{
    switch (cut) {
    case Cut::Escape:
        return "Escape";
    case Cut::MessageBox:
        return "a message box opening";
    case Cut::FocusLost:
        return "the window losing the focus";
    case Cut::WindowClosed:
        return "the window closing";
    }
    return "";
}

class CutShortGesturesJourneyTest : public JourneyFixture {
protected:
    void OpenSmallDrawing() { OpenDrawingText("gestures.dorv", drawing, QSize(1000, 700)); }

    Drawing::Element* Rectangle() const { return TopLevelElements()[0]; }
    Drawing::Element* Line() const { return TopLevelElements()[1]; }
    Drawing::Element* Text() const { return TopLevelElements()[2]; }
    Drawing::Element* Button() const { return TopLevelElements()[3]; }

    QPoint HandlePixel(Drawing::Element* element, uint32_t handle) const
    {
        const Drawing::PointF p = element->GetGrabHandlePosition(handle);
        return PixelOf(p.x, p.y);
    }

    // The pointer moved with the left button held, in steps, each handled before the next.
    void MoveHeld(QPoint from, QPoint to, int steps = 4)
    {
        QWidget* canvas = CanvasWidget();
        for (int step = 1; step <= steps; ++step) {
            const QPoint at = from + (to - from) * step / steps;
            QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(canvas, &move);
            Wait(0);
        }
        _held = to;
    }
    void MoveFree(QPoint to)
    {
        QTest::mouseMove(CanvasWidget(), to);
        Wait(0);
    }
    void Press(QPoint at)
    {
        QTest::mousePress(CanvasWidget(), Qt::LeftButton, {}, at);
        Wait(0);
        _held = at;
    }
    // A press, then a drag with the button still held.
    void PressAndDrag(QPoint from, QPoint to)
    {
        MoveFree(from);
        Press(from);
        MoveHeld(from, to);
    }

    // Until the canvas stops changing: hints slide in and out.
    void WaitUntilStill()
    {
        QImage before = Canvas().GetBackBuffer().copy();
        for (int round = 0; round < 100; ++round) {
            Wait(60);
            const QImage now = Canvas().GetBackBuffer().copy();
            if (now == before)
                return;
            before = now;
        }
    }

    // The pixels where what the canvas shows differs from a repaint of the whole canvas.
    int PixelsUnlikeWholeRepaint()
    {
        WaitUntilStill();
        const QImage shown = Canvas().GetBackBuffer().copy();
        Canvas().InvalidateRect(nullptr);
        Wait(0);
        return DifferingPixels(shown, Canvas().GetBackBuffer());
    }

    void Reactivate()
    {
        QWidget* window = Window().GetHWnd();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return CanvasWidget()->isActiveWindow(); }, 5000)) << "active again";
        CanvasWidget()->setFocus(Qt::ActiveWindowFocusReason);
        Wait(0);
    }

    // Cuts the gesture under way short, then lets the button go where the pointer is.
    void CutShort(Cut cut)
    {
        QWidget* canvas = CanvasWidget();
        switch (cut) {
        case Cut::Escape:
            QTest::keyClick(canvas, Qt::Key_Escape);
            Wait(0);
            break;
        case Cut::MessageBox: {
            QMessageBox box(QMessageBox::Information, "KOVA", "The alarm server closed the connection.",
                            QMessageBox::Ok, Window().GetHWnd());
            box.setWindowModality(Qt::ApplicationModal);
            box.show();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !canvas->isActiveWindow(); }, 5000)) << "the box is active";
            QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
            Wait(0);
            Reactivate();
            break;
        }
        case Cut::FocusLost: {
            QWidget other;
            other.setGeometry(50, 50, 200, 100);
            other.show();
            other.activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !canvas->isActiveWindow(); }, 5000)) << "another is active";
            other.hide();
            Reactivate();
            break;
        }
        case Cut::WindowClosed:
            // The drawing was changed before, so the closing asks whether to save it; the user cancels.
            dialogs.AnswerTaskDialog(AnswerCancel);
            dialogs.AnswerMessageBox(AnswerCancel);
            Window().GetHWnd()->close();
            Wait(0);
            break;
        }
    }

    // Lets the button go where the pointer is.
    void Release()
    {
        QTest::mouseRelease(CanvasWidget(), Qt::LeftButton, {}, _held);
        Wait(0);
    }

    // The text the in-place editor holds; empty when none is open.
    QString EditedText() const
    {
        const auto* editing = dynamic_cast<ViewStateEditText*>(Canvas().GetViewState());
        if (editing == nullptr || editing->GetEditor() == nullptr)
            return {};
        const Drawing::StringBuffer& text = editing->GetEditor()->GetText();
        return QString::fromUtf16(text.View().data(), qsizetype(text.View().size()));
    }

    QString TextOf(Drawing::Element* element) const
    {
        Drawing::StringBuffer text;
        element->GetTextPD()->AsValuePD()->GetValueText(element, text);
        return QString::fromUtf16(text.View().data(), qsizetype(text.View().size()));
    }

    // After a press at the point lost its release: the pointer moves with no button held, far past the drag
    // distance, and clicks elsewhere; nothing drags, nothing is recorded.
    void ExpectThePressOver(QPoint at)
    {
        for (int step = 1; step <= 4; ++step)
            MoveFree(at + QPoint(40, 30) * step);
        EXPECT_EQ(Canvas().GetViewState(), nullptr) << "no drag started";
        Click(at + QPoint(160, 120));
        ExpectNoFatalReports("the click after");
        EXPECT_EQ(UndoCount(), 0u) << "nothing moved";
    }

    // The steps recorded before the gesture: for the window's close, one change of its own for the closing to
    // ask about, the text box one grid step right.
    uint32_t StepsBeforeTheGesture(Cut cut)
    {
        if (cut != Cut::WindowClosed)
            return 0;
        Click(CentreOf(Text()));
        PressKey(CanvasWidget(), Qt::Key_Right);
        EXPECT_EQ(UndoCount(), 1u);
        return 1;
    }

    // Opens the drawing and, for each way to cut it short, starts the gesture, cuts it and checks that the
    // saved bytes, the history and the canvas are as before it.
    // As CheckEveryCut, for a gesture that goes on after its release (a line drawn point by point): the
    // button is let go first, then the gesture is cut short.
    void CheckEveryCutAfterTheRelease(const std::function<void()>& startGesture)
    {
        _releaseFirst = true;
        CheckEveryCut(startGesture);
    }

    void CheckEveryCut(const std::function<void()>& startGesture)
    {
        OpenSmallDrawing();
        const QByteArray before = SaveAs("before.dorv");
        for (const Cut cut : {Cut::Escape, Cut::MessageBox, Cut::FocusLost, Cut::WindowClosed}) {
            SCOPED_TRACE(std::string(CutName(cut)) + (_releaseFirst ? ", after the release" : ", the button held"));
            const uint32_t undoSteps = StepsBeforeTheGesture(cut);
            // The user works in the window: it is the active one.
            Reactivate();
            startGesture();
            ExpectNoFatalReports("the gesture");
            ASSERT_NE(Canvas().GetViewState(), nullptr) << "the gesture runs";
            if (_releaseFirst) {
                Release();
                ASSERT_NE(Canvas().GetViewState(), nullptr) << "the gesture goes on after its release";
            }
            // The user sees the gesture before cutting it short.
            WaitUntilStill();
            CutShort(cut);
            ExpectNoFatalReports(CutName(cut));
            ASSERT_TRUE(HasWindow()) << "the window stays";
            EXPECT_EQ(Canvas().GetViewState(), nullptr) << "the gesture ended before the release";
            if (!_releaseFirst)
                Release();
            EXPECT_EQ(UndoCount(), undoSteps) << "nothing recorded";
            EXPECT_EQ(PixelsUnlikeWholeRepaint(), 0) << "the canvas shows what a whole repaint shows";
            if (cut == Cut::WindowClosed)
                PressRibbonButton(UndoCommand);
            EXPECT_EQ(SaveAs("after.dorv").toStdString(), before.toStdString()) << "the saved bytes";
            // Nothing selected for the next gesture's start.
            Click(PixelOf(390, 290));
        }
    }

    QPoint _held;
    bool _releaseFirst = false;
};

struct Gesture {
    const char* name;
    std::function<void(CutShortGesturesJourneyTest&)> start;
};

void PrintTo(const Gesture& gesture, std::ostream* out)
{
    *out << gesture.name;
}

class EveryGesture : public CutShortGesturesJourneyTest, public testing::WithParamInterface<Gesture> {
public:
    // Publicly reachable for the table's starts.
    using CutShortGesturesJourneyTest::PressRibbonButton;
    using CutShortGesturesJourneyTest::RibbonButton;
    using CutShortGesturesJourneyTest::CentreOf;
    using CutShortGesturesJourneyTest::Click;
    using CutShortGesturesJourneyTest::HandlePixel;
    using CutShortGesturesJourneyTest::MoveFree;
    using CutShortGesturesJourneyTest::MoveHeld;
    using CutShortGesturesJourneyTest::PixelOf;
    using CutShortGesturesJourneyTest::Press;
    using CutShortGesturesJourneyTest::PressAndDrag;
    using CutShortGesturesJourneyTest::PressKey;
    using CutShortGesturesJourneyTest::Rectangle;
    using CutShortGesturesJourneyTest::Line;
    using CutShortGesturesJourneyTest::Text;
    using CutShortGesturesJourneyTest::Button;
    using CutShortGesturesJourneyTest::TypeText;
    using CutShortGesturesJourneyTest::CanvasWidget;
};

// A handle of the rectangle, dragged outwards and across.
Gesture RectangleHandle(const char* name, uint32_t handle)
{
    return {name, [handle](CutShortGesturesJourneyTest& t) {
                auto& g = static_cast<EveryGesture&>(t);
                g.Click(g.CentreOf(g.Rectangle()));
                const QPoint from = g.HandlePixel(g.Rectangle(), handle);
                g.PressAndDrag(from, from + QPoint(37, 23));
            }};
}

// A creation tool chosen on the ribbon, then a press and a drag on the canvas.
Gesture CreationTool(const char* name, uint32_t command)
{
    return {name, [command](CutShortGesturesJourneyTest& t) {
                auto& g = static_cast<EveryGesture&>(t);
                g.PressRibbonButton(command);
                g.PressAndDrag(g.PixelOf(300, 220), g.PixelOf(360, 270));
            }};
}

const Gesture gestures[] = {
    {"RubberBand",
     [](CutShortGesturesJourneyTest& t) {
         auto& g = static_cast<EveryGesture&>(t);
         g.PressAndDrag(g.PixelOf(380, 280), g.PixelOf(30, 100));
     }},
    {"Move",
     [](CutShortGesturesJourneyTest& t) {
         auto& g = static_cast<EveryGesture&>(t);
         g.Click(g.CentreOf(g.Rectangle()));
         g.PressAndDrag(g.CentreOf(g.Rectangle()), g.CentreOf(g.Rectangle()) + QPoint(151, 97));
     }},
    RectangleHandle("RectangleTopLeft", 0),
    RectangleHandle("RectangleTop", 1),
    RectangleHandle("RectangleTopRight", 2),
    RectangleHandle("RectangleRight", 3),
    RectangleHandle("RectangleBottomRight", 4),
    RectangleHandle("RectangleBottom", 5),
    RectangleHandle("RectangleBottomLeft", 6),
    RectangleHandle("RectangleLeft", 7),
    {"LineStart",
     [](CutShortGesturesJourneyTest& t) {
         auto& g = static_cast<EveryGesture&>(t);
         g.Click(g.CentreOf(g.Line()));
         g.PressAndDrag(g.HandlePixel(g.Line(), 0), g.HandlePixel(g.Line(), 0) + QPoint(-31, 43));
     }},
    {"LineEnd",
     [](CutShortGesturesJourneyTest& t) {
         auto& g = static_cast<EveryGesture&>(t);
         g.Click(g.CentreOf(g.Line()));
         g.PressAndDrag(g.HandlePixel(g.Line(), 1), g.HandlePixel(g.Line(), 1) + QPoint(29, -17));
     }},
    {"Rotation",
     [](CutShortGesturesJourneyTest& t) {
         auto& g = static_cast<EveryGesture&>(t);
         g.Click(g.CentreOf(g.Rectangle()));
         // No element turns freely, so Free Rotate stays disabled and the drag moves the rectangle.
         QToolButton* freeRotate = g.RibbonButton(FreeRotateCommand);
         ASSERT_NE(freeRotate, nullptr);
         EXPECT_FALSE(freeRotate->isEnabled());
         g.PressAndDrag(g.CentreOf(g.Rectangle()), g.CentreOf(g.Rectangle()) + QPoint(80, 60));
     }},
    {"PopUpFrame",
     [](CutShortGesturesJourneyTest& t) {
         auto& g = static_cast<EveryGesture&>(t);
         g.Click(g.CentreOf(g.Button()));
         // The frame is centred on the button's centre shifted by its offsets.
         g.PressAndDrag(g.PixelOf(280.1f, 154.7f), g.PixelOf(330, 190));
     }},
    CreationTool("CreateLine", LineCommand),
    CreationTool("CreateRectangle", RectangleCommand),
    CreationTool("CreateEllipse", EllipseCommand),
    CreationTool("CreateArc", ArcCommand),
    CreationTool("CreatePolyline", PolylineCommand),
    CreationTool("CreateBezier", BezierCommand),
    CreationTool("CreateTextBox", TextBoxCommand),
    CreationTool("CreateButton", ButtonCommand),
    CreationTool("CreatePanel", PanelCommand),
    CreationTool("PlaceCheckBox", CheckBoxCommand),
    {"PastePlacement",
     [](CutShortGesturesJourneyTest& t) {
         auto& g = static_cast<EveryGesture&>(t);
         g.Click(g.CentreOf(g.Rectangle()));
         g.PressKey(g.CanvasWidget(), Qt::Key_C, Qt::ControlModifier);
         g.PressKey(g.CanvasWidget(), Qt::Key_V, Qt::ControlModifier);
         g.MoveFree(g.PixelOf(250, 230));
         g.MoveFree(g.PixelOf(300, 240));
         g.Press(g.PixelOf(300, 240));
         g.MoveHeld(g.PixelOf(300, 240), g.PixelOf(310, 250));
     }},
};

// Shift held shows every element without its fill. Wherever its release goes (a message box that opened,
// another window, a gesture under way), the fills come back with it.
TEST_F(CutShortGesturesJourneyTest, TheShiftLookGoesWhereverShiftIsReleased)
{
    OpenSmallDrawing();
    enum class Release { IntoAMessageBox, IntoAnotherWindow, DuringARubberBand };
    for (const Release release : {Release::IntoAMessageBox, Release::IntoAnotherWindow, Release::DuringARubberBand}) {
        SCOPED_TRACE(int(release));
        QWidget* canvas = CanvasWidget();
        Reactivate();
        Click(CentreOf(Rectangle()));
        WaitUntilStill();
        const QPoint inside = CentreOf(Rectangle()) + QPoint(0, 5);
        const QColor filled = Canvas().GetBackBuffer().pixelColor(inside);
        QTest::keyPress(canvas, Qt::Key_Shift, Qt::ShiftModifier);
        WaitUntilStill();
        ASSERT_NE(Canvas().GetBackBuffer().pixelColor(inside), filled) << "drawn without its fill";
        switch (release) {
        case Release::IntoAMessageBox: {
            // Shift+Right asks for sizing, which shows a message; the release goes to the box.
            dialogs.AnswerMessageBox(Platform::IDOK);
            dialogs.WhileShown([&] {
                QMessageBox box(QMessageBox::Information, "KOVA", "Sizing", QMessageBox::Ok, Window().GetHWnd());
                box.setWindowModality(Qt::ApplicationModal);
                box.show();
                EXPECT_TRUE(QTest::qWaitFor([&] { return !canvas->isActiveWindow(); }, 5000));
                QTest::keyRelease(&box, Qt::Key_Shift);
                QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
            });
            const size_t shown = dialogs.MessageBoxes().size();
            QTest::keyPress(canvas, Qt::Key_Right, Qt::ShiftModifier);
            Wait(0);
            dialogs.WhileShown(nullptr);
            ASSERT_EQ(dialogs.MessageBoxes().size(), shown + 1) << "the sizing message";
            Reactivate();
            break;
        }
        case Release::IntoAnotherWindow: {
            QWidget other;
            other.setGeometry(50, 50, 200, 100);
            other.show();
            other.activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !canvas->isActiveWindow(); }, 5000));
            QTest::keyRelease(&other, Qt::Key_Shift);
            other.hide();
            Reactivate();
            break;
        }
        case Release::DuringARubberBand:
            MoveFree(PixelOf(390, 290));
            QTest::mousePress(canvas, Qt::LeftButton, Qt::ShiftModifier, PixelOf(390, 290));
            MoveHeld(PixelOf(390, 290), PixelOf(330, 250));
            ASSERT_NE(Canvas().GetViewState(), nullptr) << "the band runs";
            QTest::keyRelease(canvas, Qt::Key_Shift);
            QTest::mouseRelease(canvas, Qt::LeftButton, {}, PixelOf(330, 250));
            Wait(0);
            break;
        }
        ExpectNoFatalReports("the release of Shift");
        WaitUntilStill();
        EXPECT_EQ(Canvas().GetBackBuffer().pixelColor(inside), filled) << "the fill is back";
        EXPECT_EQ(PixelsUnlikeWholeRepaint(), 0);
        EXPECT_EQ(UndoCount(), 0u);
    }
}

// Overlapping elements of several kinds over a drawing larger than the window.
std::string ManyOverlapping(int count)
{
    std::string children;
    uint32_t seed = 12345;
    const auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(range));
    };
    for (int i = 0; i < count; ++i) {
        const int x = next(1100) + 20, y = next(700) + 20, w = next(90) + 20, h = next(60) + 15;
        const std::string at = "X=\"" + std::to_string(x) + ".4\" Y=\"" + std::to_string(y) + ".6\"";
        const std::string size = "Width=\"" + std::to_string(w) + "\" Height=\"" + std::to_string(h) + "\"";
        switch (i % 4) {
        case 0:
            children += "\t\t<Rectangle " + size + " " + at + " FillColor=\"" + (i % 8 == 0 ? "Red" : "Gray") +
                        "\" BorderWidth=\"2\"/>\r\n";
            break;
        case 1:
            children += "\t\t<Ellipse CenterX=\"" + std::to_string(x) + "\" CenterY=\"" + std::to_string(y) +
                        "\" RadiusX=\"" + std::to_string(w / 2) + "\" RadiusY=\"" + std::to_string(h / 2) +
                        "\" FillColor=\"Yellow\"/>\r\n";
            break;
        case 2:
            children += "\t\t<Line Width=\"3\" X0=\"" + std::to_string(x) + "\" Y0=\"" + std::to_string(y) +
                        "\" X1=\"" + std::to_string(x + w) + "\" Y1=\"" + std::to_string(y + h) + "\"/>\r\n";
            break;
        default:
            children += "\t\t<TextBox " + size + " " + at + " FillColor=\"White\" Text=\"Valve " +
                        std::to_string(i) + "\"/>\r\n";
            break;
        }
    }
    return children;
}

// A move at one and a half times the size, in steps 30 ms apart and a release 100 ms after the last: its
// caption and the container's outline go with the release, whatever paints came between the steps.
TEST_F(CutShortGesturesJourneyTest, AMoveAtAZoomLeavesNoCaptionOrOutlineBehind)
{
    OpenDrawingText("many.dorv", ManyOverlapping(600), QSize(1500, 950));
    QWidget* canvas = CanvasWidget();
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    QWheelEvent wheel(centre, canvas->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    WaitUntilStill();
    // Rectangles among the topmost elements, each where the move stays inside the window.
    std::vector<Drawing::Element*> moved;
    const std::vector<Drawing::Element*> elements = TopLevelElements();
    const QRect inside = canvas->rect().adjusted(80, 200, -250, -80);
    for (size_t i = elements.size(); i-- > 0 && moved.size() < 3;)
        if (i % 4 == 0 && inside.contains(CentreOf(elements[i])))
            moved.push_back(elements[i]);
    ASSERT_EQ(moved.size(), 3u);
    for (int replay = 0; replay < 3; ++replay) {
        SCOPED_TRACE(replay);
        const QPoint from = CentreOf(moved[size_t(replay)]);
        Click(from);
        ASSERT_EQ(Selected(), std::vector<Drawing::Element*>{moved[size_t(replay)]});
        const uint32_t steps = UndoCount();
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 8; ++step) {
            const QPoint at = from + QPoint(150, -92) * step / 8;
            QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(canvas, &move);
            Wait(30);
        }
        Wait(100);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(150, -92));
        Wait(0);
        ExpectNoFatalReports("the move");
        EXPECT_EQ(UndoCount(), steps + 1) << "one move";
        EXPECT_EQ(PixelsUnlikeWholeRepaint(), 0) << "no caption or outline stays";
    }
}

// The hints a drag shows slide in over the canvas. A drag that goes on over them follows the pointer there,
// and a release over them ends it as anywhere else: with its step recorded and its caption and outline gone.
TEST_F(CutShortGesturesJourneyTest, ADragReleasedOverAHintEndsThere)
{
    OpenSmallDrawing();
    struct Drag {
        const char* name;
        std::function<QPoint()> select;
        uint32_t steps;
    };
    const Drag drags[] = {
        {"move", [this] { Click(CentreOf(Rectangle())); return CentreOf(Rectangle()); }, 1},
        {"handle", [this] { Click(CentreOf(Rectangle())); return HandlePixel(Rectangle(), 4); }, 1},
        {"rubber band", [this] { return PixelOf(380, 280); }, 0},
    };
    uint32_t recorded = 0;
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.name);
        const QPoint from = drag.select();
        PressAndDrag(from, from + QPoint(20, 20));
        ASSERT_NE(Canvas().GetViewState(), nullptr);
        WaitUntilStill();
        // A point on a hint the drag shows.
        std::optional<QPoint> onHint;
        QWidget* canvas = CanvasWidget();
        for (int y = 2; y < canvas->height() && !onHint; y += 6)
            for (int x = 2; x < canvas->width() && !onHint; x += 6) {
                const Drawing::PointF dip = Canvas().PixelsToDips(x, y);
                if (Canvas().GetHintManager()->HitTest(Canvas(), dip.x, dip.y) ==
                    Drawing::Windows::IHintManager::HitHint)
                    onHint = QPoint(x, y);
            }
        ASSERT_TRUE(onHint.has_value()) << "a hint shows";
        MoveHeld(from + QPoint(20, 20), *onHint);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, *onHint);
        Wait(0);
        ExpectNoFatalReports("the release over a hint");
        EXPECT_EQ(Canvas().GetViewState(), nullptr) << "the drag ended";
        recorded += drag.steps;
        EXPECT_EQ(UndoCount(), recorded);
        EXPECT_EQ(PixelsUnlikeWholeRepaint(), 0);
        if (drag.steps > 0)
            PressRibbonButton(UndoCommand);
        recorded = UndoCount();
        Click(PixelOf(390, 290));
    }
}

// What was typed on the canvas only Escape throws away. Another window or a box leaves the editor open, with
// the keys for it again once the user is back; the window's close commits it before asking about the save.
// Either way the typing lands as one step, whatever selection drag was under way.
TEST_F(CutShortGesturesJourneyTest, TypingIsKeptThroughEveryCutButEscape)
{
    OpenSmallDrawing();
    const QByteArray before = SaveAs("before.dorv");
    const QString original = TextOf(Text());
    for (const bool releaseFirst : {false, true}) {
        for (const Cut cut : {Cut::Escape, Cut::MessageBox, Cut::FocusLost, Cut::WindowClosed}) {
            SCOPED_TRACE(std::string(CutName(cut)) + (releaseFirst ? ", after the release" : ", the button held"));
            const uint32_t undoSteps = StepsBeforeTheGesture(cut);
            Reactivate();
            Click(CentreOf(Text()));
            Click(CentreOf(Text()));
            TypeText("xy");
            PressAndDrag(CentreOf(Text()), CentreOf(Text()) + QPoint(-12, 0));
            if (releaseFirst)
                Release();
            const QString typed = EditedText();
            ASSERT_TRUE(typed.contains("xy")) << typed.toStdString();
            WaitUntilStill();
            CutShort(cut);
            ExpectNoFatalReports(CutName(cut));
            ASSERT_TRUE(HasWindow());
            const bool staysOpen = cut == Cut::MessageBox || cut == Cut::FocusLost;
            EXPECT_EQ(Canvas().GetViewState() != nullptr, staysOpen) << "the editor open";
            if (!releaseFirst)
                Release();
            QString expected = typed;
            if (staysOpen) {
                EXPECT_EQ(EditedText(), typed);
                EXPECT_EQ(UndoCount(), undoSteps) << "nothing recorded before the commit";
                // The keys go to the editor, not to the canvas's commands (R would turn the text box).
                TypeText("rz");
                expected = EditedText();
                EXPECT_TRUE(expected.contains("rz")) << expected.toStdString();
                PressKey(CanvasWidget(), Qt::Key_Return);
            }
            ExpectNoFatalReports("the commit");
            EXPECT_EQ(Canvas().GetViewState(), nullptr);
            if (cut == Cut::Escape) {
                EXPECT_EQ(UndoCount(), undoSteps) << "nothing recorded";
                EXPECT_EQ(TextOf(Text()), original);
            } else {
                EXPECT_EQ(UndoCount(), undoSteps + 1) << "the typing as one step";
                EXPECT_EQ(TextOf(Text()).toStdString(), expected.toStdString());
            }
            EXPECT_EQ(PixelsUnlikeWholeRepaint(), 0);
            while (UndoCount() > 0)
                PressRibbonButton(UndoCommand);
            EXPECT_EQ(TextOf(Text()), original) << "undone";
            EXPECT_EQ(SaveAs("after.dorv").toStdString(), before.toStdString()) << "the saved bytes";
            Click(PixelOf(390, 290));
        }
    }
}

// A command that ends the typing keeps it as one step and works on the drawing with it: Save As writes it, and
// Start plays it and Stop leaves it, as the drawing's own text and not a value of the play.
TEST_F(CutShortGesturesJourneyTest, TypingEndedByACommandIsInWhatTheCommandDoes)
{
    OpenSmallDrawing();
    const QString original = TextOf(Text());
    struct Command {
        const char* name;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"Save As", [this] { EXPECT_TRUE(SaveAs("typed.dorv").contains("Text=\"xy")) << "the typing is saved"; }},
        {"Start and Stop",
         [this] {
             Start();
             Stop();
         }},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        Reactivate();
        Click(CentreOf(Text()));
        Click(CentreOf(Text()));
        TypeText("xy");
        const QString typed = EditedText();
        command.run();
        ExpectNoFatalReports(command.name);
        EXPECT_EQ(Canvas().GetViewState(), nullptr);
        EXPECT_EQ(UndoCount(), 1u) << "the typing as one step";
        EXPECT_EQ(TextOf(Text()).toStdString(), typed.toStdString());
        PressRibbonButton(UndoCommand);
        EXPECT_EQ(TextOf(Text()), original);
        Click(PixelOf(390, 290));
    }
}

// A box that a key opens under a held press takes the press's release. The press is then over: moving the
// pointer with no button held drags nothing, and the next click records nothing.
TEST_F(CutShortGesturesJourneyTest, ABoxAKeyOpensUnderAHeldPressEndsThePress)
{
    OpenSmallDrawing();
    const QByteArray before = SaveAs("before.dorv");
    struct KeyBox {
        const char* name;
        // Where the held press goes: on the selected rectangle, or on the drawing's empty inside, which
        // selects the root, which no arrow key moves.
        bool onRectangle;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // How many boxes of each kind the key shows.
        size_t messageBoxes, taskDialogs, fileDialogs, fileSaveDialogs;
    };
    const KeyBox keys[] = {
        {"Shift+Right asks for sizing", true, Qt::Key_Right, Qt::ShiftModifier, 1, 0, 0, 0},
        {"Right on the drawing itself is refused", false, Qt::Key_Right, {}, 0, 1, 0, 0},
        {"Ctrl+O asks for a drawing", true, Qt::Key_O, Qt::ControlModifier, 0, 0, 1, 0},
        {"Ctrl+Shift+S asks for a path", true, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, 0, 0, 0, 1},
    };
    for (const KeyBox& k : keys) {
        SCOPED_TRACE(k.name);
        QWidget* canvas = CanvasWidget();
        Reactivate();
        const QPoint at = k.onRectangle ? CentreOf(Rectangle()) : PixelOf(380, 280);
        Click(at);
        ASSERT_EQ(Selected().size(), 1u);
        MoveFree(at);
        Press(at);
        const size_t messageBoxes = dialogs.MessageBoxes().size(), taskDialogs = dialogs.TaskDialogs().size(),
                     fileDialogs = dialogs.FileDialogs().size(), fileSaveDialogs = dialogs.FileSaveDialogs().size();
        // The box is on screen, modal, and takes the release.
        dialogs.AnswerMessageBox(Platform::IDOK);
        dialogs.AnswerTaskDialog(Platform::IDCANCEL);
        dialogs.WhileShown([&] {
            QMessageBox box(QMessageBox::Information, "KOVA", k.name, QMessageBox::Ok, Window().GetHWnd());
            box.setWindowModality(Qt::ApplicationModal);
            box.show();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !canvas->isActiveWindow(); }, 5000)) << "the box is active";
            QTest::mouseRelease(&box, Qt::LeftButton);
            QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
        });
        QTest::keyPress(canvas, k.key, k.modifiers);
        Wait(0);
        dialogs.WhileShown(nullptr);
        QTest::keyRelease(canvas, k.key, k.modifiers);
        Wait(0);
        EXPECT_EQ(dialogs.MessageBoxes().size() - messageBoxes, k.messageBoxes);
        EXPECT_EQ(dialogs.TaskDialogs().size() - taskDialogs, k.taskDialogs);
        EXPECT_EQ(dialogs.FileDialogs().size() - fileDialogs, k.fileDialogs);
        EXPECT_EQ(dialogs.FileSaveDialogs().size() - fileSaveDialogs, k.fileSaveDialogs);
        ExpectNoFatalReports(k.name);
        ASSERT_TRUE(HasWindow());
        Reactivate();
        ExpectThePressOver(at);
        EXPECT_EQ(PixelsUnlikeWholeRepaint(), 0);
        EXPECT_EQ(SaveAs("after.dorv").toStdString(), before.toStdString()) << "the saved bytes";
        // The next key starts from the drawing as it was, whatever this one did.
        while (UndoCount() > 0)
            PressRibbonButton(UndoCommand);
        Click(PixelOf(390, 290));
    }
}

// The menu key opens the context menu, a pop-up that takes the pointer: the release of a press held under it
// goes to the menu, and the press is over as under a box.
TEST_F(CutShortGesturesJourneyTest, TheMenuKeyUnderAHeldPressEndsThePress)
{
    OpenSmallDrawing();
    QWidget* canvas = CanvasWidget();
    const QPoint at = CentreOf(Rectangle());
    Click(at);
    MoveFree(at);
    Press(at);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, at, canvas->mapToGlobal(at));
    QApplication::sendEvent(canvas, &menuKey);
    Wait(0);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr) << "the menu shows";
    QTest::mouseRelease(menu, Qt::LeftButton, {}, QPoint(-5, -5));
    QTest::keyClick(menu, Qt::Key_Escape);
    Wait(0);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    ExpectThePressOver(at);
}

TEST_P(EveryGesture, CutShortLeavesTheDrawingItsHistoryAndTheCanvasAsBefore)
{
    CheckEveryCut([this] { GetParam().start(*this); });
}

using EveryGestureAfterItsRelease = EveryGesture;

TEST_P(EveryGestureAfterItsRelease, CutShortLeavesTheDrawingItsHistoryAndTheCanvasAsBefore)
{
    CheckEveryCutAfterTheRelease([this] { GetParam().start(*this); });
}

// The creations that take more points than one press and its release give.
const Gesture gesturesOutlivingTheirRelease[] = {
    CreationTool("CreatePolyline", PolylineCommand),
    CreationTool("CreateBezier", BezierCommand),
    CreationTool("CreateArc", ArcCommand),
};

INSTANTIATE_TEST_SUITE_P(Gestures, EveryGestureAfterItsRelease, testing::ValuesIn(gesturesOutlivingTheirRelease),
                         [](const testing::TestParamInfo<Gesture>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Gestures, EveryGesture, testing::ValuesIn(gestures),
                         [](const testing::TestParamInfo<Gesture>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Journeys
