/*
 * Drives a Slider through mouse, gesture and property calls and compares its value, its action
 * runs and its drawing with what is expected. The dragging and release actions write into the
 * fixture's log beside the window's permission requests and messages, so one list shows what ran
 * and in which order. Taking the log or the renderer's calls empties them, and several tests do so
 * midway to drop the output of their setup. Geometry follows from the fixture's box of 200 by 30:
 * a new slider's range of 0 to 100 makes one value unit two pixels wide, and the thumb has radius
 * 15.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "ActionElementFixture.h"
#include "DrawingLib/GestureFlags.h"
#include "PaintedCalls.h"
#include "DrawingLib/Elements/Slider.h"
#include "DrawingLib/IPlayWindow.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/UserActions/ISliderUserAction.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// A slider action: logs "<name> runs <the owner's Value>" and, when the owner's visibility changes,
// "<name> sees visibility". Registered as "SliderTestAction" while a slider test runs.
class SliderTestAction : public TestAction, public ISliderUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // For the factory in StaticType, which has no name or log to pass.
    SliderTestAction() : TestAction("made", nullptr) {}
    SliderTestAction(std::string name, std::vector<std::string>* log) : TestAction(std::move(name), log) {}
    SliderTestAction* Clone() const override { return new SliderTestAction(name, log); }

    void Execute(IDrawingApplication*, IPlayWindow*, IProject*) override
    {
        char value[32];
        // %g prints 45 rather than 45.000000, which keeps the expected log lines short. The cast
        // holds because these actions are inserted into sliders alone.
        std::snprintf(value, sizeof value, "%g", static_cast<double>(static_cast<Slider*>(GetOwner())->GetValue()));
        // Logged before the throw, so a failing run still appears in the log.
        log->push_back(name + " runs " + value);
        if (throws)
            throw Exception(StringBuffer(u"failed"));
    }
    void Cancel() override { log->push_back(name + " sees visibility"); }
};

const Type SliderTestAction::StaticType(u"SliderTestAction", nullptr, &TestAction::StaticType,
                                        [] { return static_cast<Object*>(new SliderTestAction()); }, nullptr, 0);

// How a case is hindered: Refused means the window denies permission when asked, Locked means the
// slider's own user actions are locked and the window is not asked.
enum class Access { Granted, Refused, Locked };

class SliderTest : public ActionElementTest {
protected:
    void SetUp() override
    {
        ActionElementTest::SetUp();
        // Reading a document and listing insertable types both look for registered types, so the
        // registration must come before them. TearDown takes it back so that later tests do not
        // find this type.
        Type::Register(SliderTestAction::StaticType);
        Place(slider.Get(), {0, 0, 200, 30});
        project.root->AppendChild(slider.Get());
        slider->InsertDraggingAction(0, drag.Get());
        slider->InsertReleaseAction(0, release.Get());
    }
    void TearDown() override { Type::Unregister(SliderTestAction::StaticType); }

    // The result is the element that captured the pointer, null when the slider did not take the
    // press. The thumb of a new slider is centred at x 40, so Press(40) grabs it and Press(150)
    // hits the bare track.
    RefCountedPtr<Element> Press(float x, float y = 15)
    {
        RefCountedPtr<Element> capture;
        slider->OnMouseButtonDown(&window, true, x, y, capture);
        return capture;
    }
    // Each call starts with an empty capture, so captured tells whether this very step was taken,
    // not whether an earlier one was.
    void Gesture(uint32_t flags, float x, float y = 15)
    {
        RefCountedPtr<Element> capture;
        GestureArgs gesture;
        gesture.flags = flags;
        slider->OnGesture(&window, true, gesture, x, y, capture);
        captured = capture.Get() == slider.Get();
    }
    std::vector<std::string> Draw()
    {
        slider->Draw(&renderer, context);
        return Painted(renderer.TakeCalls());
    }

    RefCountedPtr<Slider> slider = MakeRefCounted<Slider>();
    RefCountedPtr<SliderTestAction> drag = MakeRefCounted<SliderTestAction>("drag", &log);
    RefCountedPtr<SliderTestAction> release = MakeRefCounted<SliderTestAction>("release", &log);
    // Result of the latest Gesture call.
    bool captured = false;
};

TEST_F(SliderTest, ANewSliderShowsItsThumbAtTwentyPercentAndRecordsItsHeightAsThumbSize)
{
    // The factory hands over a reference of its own; adoptRef takes it without counting another.
    const RefCountedPtr<Object> made(Slider::StaticType.factory(), adoptRef);
    auto* fresh = static_cast<Slider*>(made.Get());
    EXPECT_EQ(fresh->GetThumbSize(), 100.0f);
    EXPECT_EQ(WriteObjectDocument(fresh), Document("<Slider ThumbSize=\"100\"/>\r\n"));

    fresh->Draw(&renderer, context);
    const std::vector<std::string> calls = Painted(renderer.TakeCalls());
    ASSERT_EQ(calls.size(), 3u);
    // The default box is 100 wide and high, so the thumb has radius 50 about (20,50), and the
    // track is split there into the active and the inactive colour.
    EXPECT_EQ(calls[0], "DrawLineWithEnds #FF008000 Flat w=2 (0,50) Flat 0 (20,50) Flat 0");
    EXPECT_EQ(calls[1], "DrawLineWithEnds #FF808080 Flat w=2 (20,50) Flat 0 (100,50) Flat 0");
    EXPECT_TRUE(StartsWith(calls[2], "FillGeometry alternate M(70,50) A(-30,50) r(50,50)")) << calls[2];
    EXPECT_NE(calls[2].find("with pattern #FF008000 Solid #00FFFFFF"), std::string::npos) << calls[2];
}

// A refusal stops the actions but not the thumb: the value still reaches 50. A lock stops both,
// and the press is not even captured. Permission is asked once for the whole drag and once more
// for the release, not for each value.
TEST_F(SliderTest, DraggingRunsTheDraggingActionsOnEachChangeAndTheReleaseActionsOnceWhenPermitted)
{
    struct Case {
        Access access;
        float valueAfter;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        {Access::Granted, 50, {"window permission", "drag runs 45", "drag runs 50", "window permission",
                               "release runs 50"}},
        {Access::Refused, 50, {"window permission", "window permission"}},
        {Access::Locked, 20, {}},
    };
    AttachProject(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.access));
        // Puts the thumb back at x 40, where the press below expects it; the log of these
        // preparations is then thrown away.
        slider->SetValue(20);
        window.permission = c.access == Access::Refused ? 0 : 1;
        slider->SetUserActionsLocked(c.access == Access::Locked);
        TakeLog();
        RefCountedPtr<Element> capture = Press(40);
        EXPECT_EQ(capture.Get() != nullptr, c.access != Access::Locked);
        slider->OnMouseMove(&window, true, 86, 15); // 0.43 of the track: the nearest step is 45
        // 43.5 also rounds to 45, so this move changes nothing and adds no run.
        slider->OnMouseMove(&window, true, 87, 15);
        slider->OnMouseMove(&window, true, 100, 15);
        slider->OnMouseButtonUp(&window, true, 100, 15);
        EXPECT_EQ(slider->GetValue(), c.valueAfter);
        EXPECT_EQ(TakeRuns(), c.runs);
        EXPECT_FALSE(slider->IsDragging());
        EXPECT_TRUE(slider->AcceptsValues());
    }
}

// The release compares the value with the one at the press. Both are 20, so no release action runs
// and no second permission is asked, although the dragging actions ran for 60 and for 20.
TEST_F(SliderTest, ADragBackToTheStartRunsNoReleaseActions)
{
    AttachProject(true);
    Press(40);
    slider->OnMouseMove(&window, true, 120, 15);
    slider->OnMouseMove(&window, true, 40, 15);
    slider->OnMouseButtonUp(&window, true, 40, 15);
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"window permission", "drag runs 60", "drag runs 20"}));
}

TEST_F(SliderTest, BeyondTheTrackEveryMoveCountsAsAChange)
{
    AttachProject(true);
    Press(40);
    // 250 and 260 both clamp to 100. The second move leaves the value as it was, yet the dragging
    // action runs again, and the log pins that down.
    slider->OnMouseMove(&window, true, 250, 15);
    slider->OnMouseMove(&window, true, 260, 15);
    EXPECT_EQ(slider->GetValue(), 100.0f);
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"window permission", "drag runs 100", "drag runs 100"}));
}

TEST_F(SliderTest, APressOnTheTrackJumpsAtTheReleaseWithoutFollowingThePointer)
{
    AttachProject(true);
    // The thumb covers x 25 to 55, so this press is taken without starting a drag. Only the
    // release at 161 counts: 80.5 snaps to the step at 80.
    ASSERT_TRUE(Press(150));
    EXPECT_FALSE(slider->IsDragging());
    slider->OnMouseMove(&window, true, 170, 15);
    EXPECT_EQ(slider->GetValue(), 20.0f);
    slider->OnMouseButtonUp(&window, true, 161, 15);
    EXPECT_EQ(slider->GetValue(), 80.0f);
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"window permission", "release runs 80"}));
    // Beside the track and away from the thumb nothing is taken.
    EXPECT_FALSE(Press(150, 28));
}

TEST_F(SliderTest, WhileHeldTheSliderRefusesValuesFromElsewhere)
{
    AttachProject(true);
    // The hold lasts from press to release even if the pointer never moves. Without the refusal, a
    // value arriving from outside would pull the thumb from under the pointer.
    Press(40);
    slider->SetValue(70);
    EXPECT_EQ(slider->GetValue(), 20.0f);
    EXPECT_FALSE(Press(150, 28)); // a press that the slider does not take changes nothing
    slider->SetValue(70);
    EXPECT_EQ(slider->GetValue(), 20.0f);
    slider->OnMouseButtonUp(&window, true, 40, 15);
    slider->SetValue(70);
    EXPECT_EQ(slider->GetValue(), 70.0f);
}

TEST_F(SliderTest, AHoldEndedByALockOrAStopRunsNothingAndTakesValuesAgain)
{
    AttachProject(true);
    Press(40);
    slider->OnMouseMove(&window, true, 120, 15);
    slider->SetUserActionsLocked(true);
    // Drops the dragging run made before the lock, so what remains can come from the release
    // alone.
    TakeLog();
    slider->OnMouseButtonUp(&window, true, 120, 15);
    EXPECT_EQ(TakeRuns(), std::vector<std::string>{});
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_TRUE(slider->AcceptsValues());

    slider->SetUserActionsLocked(false);
    // The thumb stayed at 60, that is x 120, so the second hold has to begin there.
    Press(120);
    // No button-up follows a stop, so this call must end the hold itself; otherwise the slider
    // would go on refusing values.
    slider->OnPlayStopped();
    EXPECT_FALSE(slider->IsDragging());
    slider->SetValue(10);
    EXPECT_EQ(slider->GetValue(), 10.0f);
}

TEST_F(SliderTest, AThrowingActionGivesOneMessageAndTheNextStillRuns)
{
    const RefCountedPtr<SliderTestAction> second = MakeRefCounted<SliderTestAction>("second", &log);
    slider->InsertReleaseAction(1, second.Get());
    // The exception is caught per action: the message is logged between the two runs, and the
    // value stays at 75 for the second.
    release->throws = true;
    AttachProject(true);
    Press(150);
    slider->OnMouseButtonUp(&window, true, 150, 15);
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"window permission", "release runs 75", "window message",
                                                    "second runs 75"}));
    EXPECT_EQ(window.messages, std::vector<std::u16string>{u"failed"});
    EXPECT_TRUE(slider->AcceptsValues());
}

TEST_F(SliderTest, OutsideADrawingNoActionRuns)
{
    // The fixture's pointer keeps the slider alive after removal. It still follows the drag to 60,
    // but it neither asks for permission nor runs an action.
    project.root->RemoveChildElement(slider.Get());
    RefCountedPtr<Element> capture;
    slider->OnMouseButtonDown(&window, true, 40, 15, capture);
    slider->OnMouseMove(&window, true, 120, 15);
    slider->OnMouseButtonUp(&window, true, 120, 15);
    EXPECT_EQ(slider->GetValue(), 60.0f);
    EXPECT_EQ(TakeRuns(), std::vector<std::string>{});
}

TEST_F(SliderTest, PanGesturesDragTheThumbAndEndOnce)
{
    AttachProject(true);
    // Unlike a mouse press, a pan that begins on the bare track is not captured, and no jump
    // follows.
    Gesture(GestureBeginFlag, 150);
    EXPECT_FALSE(captured);
    Gesture(GestureBeginFlag, 40);
    EXPECT_TRUE(captured);
    EXPECT_TRUE(slider->IsDragging());
    Gesture(0, 86);
    EXPECT_EQ(slider->GetValue(), 45.0f);
    // The ending step is still reported as captured, although the drag is over by the time it
    // returns. The late inertia step must not run the release actions a second time.
    Gesture(GestureEndFlag, 86);
    EXPECT_TRUE(captured);
    EXPECT_FALSE(slider->IsDragging());
    Gesture(GestureInertiaFlag, 86); // inertia after the end: the gesture is over
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"window permission", "drag runs 45", "window permission",
                                                    "release runs 45"}));
    EXPECT_TRUE(slider->AcceptsValues());
}

TEST_F(SliderTest, ALockedGestureIsTrackedButChangesNothing)
{
    AttachProject(true);
    slider->SetUserActionsLocked(true);
    // Here a gesture differs from a mouse press, which a locked slider does not capture. The steps
    // are taken, but neither the value nor the log changes, and the end leaves no hold behind.
    Gesture(GestureBeginFlag, 40);
    EXPECT_TRUE(captured);
    Gesture(0, 120);
    Gesture(GestureEndFlag, 120);
    EXPECT_EQ(slider->GetValue(), 20.0f);
    EXPECT_EQ(TakeRuns(), std::vector<std::string>{});
    EXPECT_TRUE(slider->AcceptsValues());
}

TEST_F(SliderTest, TheRangeEndsKeepValueAndStepInside)
{
    LogPropertyNotifications(slider.Get(), "slider");
    // Raising the minimum above the value of 20 pulls the value up with it. The notifications do
    // not nest: MinValue is finished before Value begins.
    slider->SetMinValue(30);
    EXPECT_EQ(slider->GetValue(), 30.0f);
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"slider changing MinValue -1 -1", "slider changed MinValue -1 -1",
                                                    "slider changing Value -1 -1", "slider changed Value -1 -1"}));
    slider->SetMinValue(0);
    slider->SetStep(20);
    // The range shrinks to 0 to 12, and both the step of 20 and the value of 30 are cut to 12.
    slider->SetMaxValue(12);
    EXPECT_EQ(slider->GetStep(), 12.0f);
    EXPECT_EQ(slider->GetValue(), 12.0f);
    TakeRuns();

    // Refused: the property keeps its value and nothing is notified.
    for (const float bad : {NaN, Inf, -Inf, 12.0f, 50.0f}) {
        SCOPED_TRACE(bad);
        slider->SetMinValue(bad);
    }
    for (const float bad : {NaN, Inf, 0.0f, -3.0f}) {
        SCOPED_TRACE(bad);
        slider->SetMaxValue(bad);
    }
    // 13 is wider than the range of 12; a step may be as large as the range but not larger.
    for (const float bad : {NaN, 0.0f, -1.0f, 13.0f}) {
        SCOPED_TRACE(bad);
        slider->SetStep(bad);
    }
    // NaN has no place in the range and is ignored, while the infinities below clamp to the nearer
    // end.
    slider->SetValue(NaN);
    EXPECT_EQ(TakeRuns(), std::vector<std::string>{});
    EXPECT_EQ(slider->GetMinValue(), 0.0f);
    EXPECT_EQ(slider->GetMaxValue(), 12.0f);
    slider->SetValue(Inf);
    EXPECT_EQ(slider->GetValue(), 12.0f);
    slider->SetValue(-Inf);
    EXPECT_EQ(slider->GetValue(), 0.0f);
}

TEST_F(SliderTest, ARangeChangeRepaintsTheThumbItMoves)
{
    AttachProject(false);
    // The value stays 20, but its share of the range falls from 20/100 to 10/90, so the thumb
    // moves without any change of Value to trigger the repaint. The new maximum of 50 moves it
    // again, to 10/40.
    slider->SetMinValue(10);
    EXPECT_EQ(slider->GetValue(), 20.0f);
    EXPECT_TRUE(window.AnyInvalidated());
    window.Clear();
    slider->SetMaxValue(50);
    EXPECT_TRUE(window.AnyInvalidated());
}

TEST_F(SliderTest, WithoutTheLabelADraggedThumbStaysADisc)
{
    AttachProject(true);
    slider->SetShowThumbLabel(false);
    Press(40);
    // Without a label the area is the track widened by the thumb's radius at each end: -15 to 215.
    EXPECT_EQ(slider->GetDrawnArea(), (Rect{-15, 0, 230, 30}));
    const std::vector<std::string> calls = Draw();
    EXPECT_TRUE(CallsStartingWith(calls, "DrawTextLayout").empty());
    EXPECT_TRUE(StartsWith(calls.back(), "FillGeometry alternate M(55,15)")) << calls.back();
}

TEST_F(SliderTest, TheActivePartRunsFromTheBeginValueToTheThumb)
{
    // The begin value of 50 lies at x 100, right of the thumb at 40, so the active part runs from
    // thumb to begin value and the inactive colour takes a piece on either side. A cap is a disc
    // of radius 1, half the line width, so its path starts one pixel right of its centre.
    slider->SetBeginValue(50);
    slider->SetRoundCap(true);
    const std::vector<std::string> calls = Draw();
    ASSERT_EQ(calls.size(), 6u) << testing::PrintToString(calls);
    EXPECT_EQ(calls[0], "DrawLineWithEnds #FF008000 Flat w=2 (40,15) Flat 0 (100,15) Flat 0");
    EXPECT_TRUE(StartsWith(calls[1], "FillGeometry alternate M(101,15)")) << calls[1];
    EXPECT_NE(calls[1].find("pattern #FF008000"), std::string::npos) << calls[1];
    EXPECT_EQ(calls[2], "DrawLineWithEnds #FF808080 Flat w=2 (0,15) Flat 0 (40,15) Flat 0");
    EXPECT_EQ(calls[3], "DrawLineWithEnds #FF808080 Flat w=2 (100,15) Flat 0 (200,15) Flat 0");
    EXPECT_TRUE(StartsWith(calls[4], "FillGeometry alternate M(201,15)")) << calls[4];
    EXPECT_TRUE(StartsWith(calls[5], "FillGeometry alternate M(55,15)")) << calls[5];
}

TEST_F(SliderTest, AtTheMaximumTheInactiveEndCapCoversTheActiveOne)
{
    slider->SetRoundCap(true);
    slider->SetValue(100);
    // At the maximum the active part ends where the track ends, so both caps share the centre
    // (200,15). The later call paints over the earlier one, which makes their order matter.
    const std::vector<std::string> discs = CallsStartingWith(Draw(), "FillGeometry alternate M(201,15)");
    ASSERT_EQ(discs.size(), 2u);
    EXPECT_NE(discs[0].find("#FF008000"), std::string::npos);
    EXPECT_NE(discs[1].find("#FF808080"), std::string::npos);
}

TEST_F(SliderTest, StepMarksStandAtEachStepAndAtTheTrackEnd)
{
    slider->SetShowSteps(true);
    // Marks fall at 0, 30, 60 and 90, which is every 60 pixels. 100 is no multiple of 30, so the
    // track end gets a mark of its own, drawn inwards from 200.
    slider->SetStep(30);
    const std::vector<std::string> marks = CallsStartingWith(Draw(), "DrawLineWithEnds #FF000000");
    const std::vector<std::string> expected = {
        "DrawLineWithEnds #FF000000 Flat w=2 (0,15) Round 2 (2,15) Flat 0",
        "DrawLineWithEnds #FF000000 Flat w=2 (60,15) Round 2 (62,15) Flat 0",
        "DrawLineWithEnds #FF000000 Flat w=2 (120,15) Round 2 (122,15) Flat 0",
        "DrawLineWithEnds #FF000000 Flat w=2 (180,15) Round 2 (182,15) Flat 0",
        "DrawLineWithEnds #FF000000 Flat w=2 (198,15) Flat 0 (200,15) Round 2",
    };
    EXPECT_EQ(marks, expected);

    // Marks closer than a solid line are left out rather than drawn without end.
    slider->SetStep(0.001f);
    EXPECT_TRUE(CallsStartingWith(Draw(), "DrawLineWithEnds #FF000000").empty());
}

TEST_F(SliderTest, WhileDraggingAnUprightPinLabelShowsTheValue)
{
    AttachProject(true);
    slider->SetRotation(90);
    // Pointer positions are in the slider's unrotated coordinates, so x 40 still grabs the thumb
    // after the quarter turn.
    Press(40);
    slider->OnMouseMove(&window, true, 86, 15);
    const std::vector<std::string> calls = Draw();
    ASSERT_GE(calls.size(), 3u);
    // The last three calls are the pin, the label's disc and its text. The pin's tip touches the
    // thumb's top at (90,0). The disc has radius 1.5 × 15 = 22.5, and its centre lies 22.5 × √2 =
    // 31.8198 above the tip, so the pin's 45-degree sides meet it as tangents.
    EXPECT_EQ(calls[calls.size() - 3],
              "FillPolygon #FF008000 Solid #00FFFFFF [(90,0) (105.91,-15.9099) (74.0901,-15.9099) (90,0)]");
    EXPECT_TRUE(StartsWith(calls[calls.size() - 2], "FillGeometry alternate M(112.5,-31.8198)"))
        << calls[calls.size() - 2];
    const std::string& text = calls.back();
    ASSERT_TRUE(StartsWith(text, "DrawTextLayout layout (82,-41.8198) #FFFFFFFF [")) << text;
    // Turned back by a quarter turn about the label's centre: upright on the rotated slider.
    Matrix3x2 m;
    ASSERT_EQ(std::sscanf(text.c_str() + text.find('['), "[%f %f %f %f %f %f]", &m.m11, &m.m12, &m.m21, &m.m22, &m.dx,
                          &m.dy),
              6);
    EXPECT_NEAR(m.m11, 0, 1e-6);
    EXPECT_NEAR(m.m12, -1, 1e-6);
    EXPECT_NEAR(m.m21, 1, 1e-6);
    // A turn about a point leaves that point where it is, so mapping the label's centre onto
    // itself checks the offsets dx and dy.
    const PointF center = m.TransformPoint({90, -31.8198f});
    EXPECT_NEAR(center.x, 90, 1e-3);
    EXPECT_NEAR(center.y, -31.8198f, 1e-3);
    EXPECT_NE(text.find("Center"), std::string::npos);
    EXPECT_EQ(layouts.fontSizes, std::vector<float>{12.0f});

    // The release repaints the label's area and the disc comes back.
    window.Clear();
    slider->OnMouseButtonUp(&window, true, 86, 15);
    ASSERT_FALSE(window.areas.empty());
    EXPECT_TRUE(StartsWith(Draw().back(), "FillGeometry alternate M(105,15)"));
}

TEST_F(SliderTest, TheDrawnAreaCoversTheLabelAndIsWhatIsTested)
{
    EXPECT_EQ(slider->GetDrawnArea(), (Rect{-15, 0, 230, 30}));
    AttachProject(true);
    Press(40);
    const Rect area = slider->GetDrawnArea();
    // Upwards from the track: 15 to the thumb's top, 22.5 × √2 to the label's centre and 22.5 to
    // its upper edge. Sideways the label's radius of 22.5 replaces the thumb's 15.
    EXPECT_NEAR(area.y, 15 - (15 + 22.5f + 22.5f * 1.4142135f), 1e-4);
    EXPECT_EQ(area.x, -22.5f);
    // A repaint of the label's area alone redraws the label.
    renderer.SetDirtyRect({30, -40, 50, -20});
    EXPECT_FALSE(Draw().empty());
}

TEST_F(SliderTest, ThumbSizeIsTheHeight)
{
    LogPropertyNotifications(slider.Get(), "slider");
    slider->SetThumbSize(40);
    EXPECT_EQ(slider->GetHeight(), 40.0f);
    const std::vector<std::string> runs = TakeRuns();
    ASSERT_FALSE(runs.empty());
    // The height changes inside the ThumbSize change, so its own notifications may come between
    // these two; just the first and the last are compared.
    EXPECT_EQ(runs.front(), "slider changing ThumbSize -1 -1");
    EXPECT_EQ(runs.back(), "slider changed ThumbSize -1 -1");
    EXPECT_TRUE(StartsWith(Draw().back(), "FillGeometry alternate M(60,20) A(20,20) r(20,20)"));
}

TEST_F(SliderTest, NoNumberOutsideTheFiniteOnesReachesTheRenderer)
{
    AttachProject(true);
    struct Case {
        const char* what;
        float beginValue;
        float width;
        float thumbTextSize;
    };
    const Case cases[] = {{"begin NaN", NaN, 200, 12},
                          {"begin huge", 3e38f, 200, 12},
                          {"begin infinite", -Inf, 200, 12},
                          {"no width", 0, 0, 12},
                          {"label size NaN", 0, 200, NaN}};
    // Each case draws twice, since a held thumb shows the label and a released one the disc, and
    // the two take different paths to the renderer. 3e38 is finite but overflows a float as soon
    // as it is scaled by the width.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RefCountedPtr<Slider> other = MakeRefCounted<Slider>();
        Place(other.Get(), {0, 0, c.width, 30});
        project.root->AppendChild(other.Get());
        other->SetShowSteps(true);
        other->SetRoundCap(true);
        other->SetBeginValue(c.beginValue);
        other->SetThumbTextSize(c.thumbTextSize);
        RefCountedPtr<Element> capture;
        // Scales the thumb's centre with the width: 40 at 200, and 0 when there is no width.
        other->OnMouseButtonDown(&window, true, 40 * c.width / 200, 15, capture);
        other->OnMouseMove(&window, true, 300, 15);
        other->Draw(&renderer, context);
        other->OnMouseButtonUp(&window, true, 300, 15);
        other->Draw(&renderer, context);
        for (const std::string& call : renderer.TakeCalls()) {
            EXPECT_EQ(call.find("nan"), std::string::npos) << call;
            EXPECT_EQ(call.find("inf"), std::string::npos) << call;
        }
        EXPECT_FALSE(std::isnan(other->GetValue()));
        project.root->RemoveChildElement(other.Get());
    }
}

TEST_F(SliderTest, ActionListsTakeOnlyUnownedSliderActions)
{
    EXPECT_EQ(drag->GetOwner(), slider.Get());
    const RefCountedPtr<TestAction> buttonAction = MakeAction("button");
    // The expected strings are the source text of the checks in Slider and its actions, so
    // rewording such a condition means changing it here too.
    EXPECT_BROKEN_INVARIANT(slider->InsertReleaseAction(0, buttonAction.Get()),
                            u"dynamic_cast<ISliderUserAction*>(asUserAction) != nullptr");
    EXPECT_BROKEN_INVARIANT(slider->InsertDraggingAction(0, project.root.Get()), u"asUserAction != nullptr");
    // This action already has an owner, yet the index is what gets reported: the range check comes
    // before the ownership check.
    EXPECT_BROKEN_INVARIANT(slider->InsertReleaseAction(5, release.Get()),
                            u"index <= slider->_releaseActions.size()");
    EXPECT_BROKEN_INVARIANT(slider->InsertDraggingAction(0, release.Get()), u"_owner == nullptr");
    EXPECT_BROKEN_INVARIANT(slider->RemoveDraggingAction(1), u"index < slider->_draggingActions.size()");

    LogPropertyNotifications(slider.Get(), "slider");
    const RefCountedPtr<SliderTestAction> second = MakeRefCounted<SliderTestAction>("second", &log);
    slider->InsertReleaseAction(1, second.Get());
    slider->RemoveReleaseAction(0);
    EXPECT_EQ(release->GetOwner(), nullptr);
    EXPECT_EQ(TakeRuns(),
              (std::vector<std::string>{"slider changing ReleaseActions 0 1", "slider changed ReleaseActions 0 1",
                                        "slider changing ReleaseActions 1 0", "slider changed ReleaseActions 1 0"}));

    std::vector<const Type*> types;
    // 16 is a position in the descriptor table and has to name an object collection; a property
    // inserted ahead of it shifts the number. The plain TestAction is no slider action and must
    // not be offered.
    ASSERT_TRUE(Slider::StaticType.descriptors[16]->AsObjectCollectionPD()->ListInsertableTypes(slider.Get(), types));
    EXPECT_EQ(types, std::vector<const Type*>{&SliderTestAction::StaticType});
}

TEST_F(SliderTest, ActionsShareTheSlidersDataProviderAndHearOfItsVisibility)
{
    AttachProject(true);
    EXPECT_EQ(drag->GetDataProvider(), &project);
    EXPECT_EQ(release->GetDataProvider(), &project);
    slider->OnVisibleInLayoutChanged();
    // Release actions are told before dragging actions.
    EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"release sees visibility", "drag sees visibility"}));
    // Detaching takes the data provider away from the actions as well, and a visibility change
    // then no longer reaches them.
    project.Detach();
    EXPECT_EQ(drag->GetDataProvider(), nullptr);
    slider->OnVisibleInLayoutChanged();
    EXPECT_EQ(TakeRuns(), std::vector<std::string>{});
}

TEST_F(SliderTest, FileRoundTripKeepsTheActionsAndAnyRange)
{
    // The maximum must go first: a minimum of 150 would be refused while the maximum is still 100.
    // The value comes after both, since raising the minimum moves it to 150.
    slider->SetMaxValue(200);
    slider->SetMinValue(150);
    slider->SetValue(170);
    slider->SetStep(2);
    slider->SetShowThumbLabel(false);
    slider->SetStepColor(Id(u"Red"));
    const std::string written = WriteObjectDocument(slider.Get());
    std::vector<LoadMessage> messages;
    const RefCountedPtr<Object> read = ReadObjectDocument(written, &messages);
    auto* copy = dynamic_cast<Slider*>(read.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(messages.empty());
    // Written minimum first, yet read back although it lies above the new slider's maximum.
    EXPECT_EQ(copy->GetMinValue(), 150.0f);
    EXPECT_EQ(copy->GetMaxValue(), 200.0f);
    EXPECT_EQ(copy->GetValue(), 170.0f);
    EXPECT_EQ(copy->GetStep(), 2.0f);
    EXPECT_EQ(copy->GetDraggingActions().GetCount(), 1u);
    EXPECT_EQ(copy->GetReleaseActions().GetCount(), 1u);
    EXPECT_EQ(WriteObjectDocument(copy), written);

    // A range below the default one, maximum first.
    const RefCountedPtr<Object> negative =
        ReadObjectDocument(Document("<Slider Value=\"-30\" MaxValue=\"-10\" MinValue=\"-50\"/>\r\n"));
    auto* low = static_cast<Slider*>(negative.Get());
    EXPECT_EQ(low->GetMinValue(), -50.0f);
    EXPECT_EQ(low->GetMaxValue(), -10.0f);
    EXPECT_EQ(low->GetValue(), -30.0f);
}

TEST_F(SliderTest, AFileCannotPutAForeignActionIntoAList)
{
    std::vector<LoadMessage> messages;
    const RefCountedPtr<Object> read = ReadObjectDocument(
        Document("<Slider>\r\n\t<ReleaseActions>\r\n\t\t<NavigateBackwardUserAction/>\r\n\t</ReleaseActions>\r\n"
                 "</Slider>\r\n"),
        &messages);
    // The unsuitable action is dropped with one message, and the slider around it still loads.
    EXPECT_EQ(static_cast<Slider*>(read.Get())->GetReleaseActions().GetCount(), 0u);
    EXPECT_EQ(messages.size(), 1u);
}

} // namespace
