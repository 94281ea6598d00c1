/*
 * Tests a map element: a container whose camera decides which part of its own coordinate space is
 * shown, and which records and draws the trails its children leave. Each test gets a fresh map
 * holding one small rectangle, drives it through setters, pointer events or hand-made trail
 * points, and then reads what the fake application, window, renderer and scheduler recorded. Pans
 * and zooms run as sessions: camera setters are ignored until the session ends, and the end writes
 * changed values to the bound channels. A zoom ends when its timer fires, so tests must fire the
 * scheduler before they look for its writes or set the camera again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "DrawingLib/Bindings/RangeFormulaBinding.h"
#include "DrawingLib/Bindings/TypedBinding.h"
#include "DrawingLib/Elements/Map.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "ShapeTestFixture.h"
#include "support/FatalErrors.h"
#include "support/ManualScheduler.h"
#include "support/ObjectXml.h"
#include "DrawingLib/Xml/UTF8Encoder.h"
#include "DrawingLib/Xml/WriteBuffer.h"
#include "DrawingLib/Xml/XmlProjectReader.h"
#include "DrawingLib/Xml/XmlProjectWriter.h"

using namespace Drawing;
using namespace TestSupport;

namespace {

// Stands in for the runtime's binding of a property to a channel value: the map finds it by its type name
// and reads its channel number.
class TestChannelValueBinding : public TypedBinding<FloatPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    TestChannelValueBinding* Clone() const override { return new TestChannelValueBinding(*this); }
    const char16_t* GetDescription() const override { return u"Channel value."; }

    uint32_t channel = 0;
};

// The descriptor reaches the binding's channel through a member pointer, and the table hands it to
// the type object defined below, so the number can be looked up by property name without knowing
// the C++ class.
struct TestChannelValueBindingDescriptors {
    static inline StaticValuePropertyDescriptor<ChannelNumberPDTraits> channelNumberPD{
        u"ChannelNumber", nullptr, nullptr, true, true, 0u, {&TestChannelValueBinding::channel}};
    static inline PropertyDescriptor* const table[] = {&channelNumberPD};
};

using D = TestChannelValueBindingDescriptors;
// The map recognises the binding by the name given here, so the name must stay the one the map
// looks for. The parent is given as Binding, not as the TypedBinding template the C++ class
// derives from.
const Type TestChannelValueBinding::StaticType(
    u"ChannelValueBinding", nullptr, &Binding::StaticType,
    [] { return static_cast<Object*>(new TestChannelValueBinding()); }, D::table,
    std::size(D::table));

constexpr float Nan = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// The map measures 100 by 100 and its camera shows 1000 units across, so the scale is 0.1. Moving
// the pointer by 10 therefore equals 100 map units, and the map point (0, 0) appears at (50, 50).
// Most expected numbers below follow from this.
class MapTest : public ShapeTest {
protected:
    // The type has to be registered before a test adds a channel binding, and the application gets
    // the manual scheduler before the map exists, so that zoom timers run only when a test fires
    // them.
    void SetUp() override
    {
        ShapeTest::SetUp();
        Type::Register(TestChannelValueBinding::StaticType);
        application.scheduler = &scheduler;
        map = MakeRefCounted<Map>();
        child = MakeRectangle("c", {-5, -5, 10, 10}); // its origin is the map point (0, 0)
        map->AppendChild(child.Get());
        project.root->AppendChild(map.Get());
    }
    void TearDown() override
    {
        // A test may already have detached the project itself, as the one about stopping play
        // does, so this detaches only when the root still belongs to a project.
        if (project.root->GetProjectOrFrame() != nullptr)
            project.Detach();
        // The scheduler is a member of this fixture and is destroyed before the base class part,
        // so the application must not keep pointing at it.
        application.scheduler = nullptr;
        Type::Unregister(TestChannelValueBinding::StaticType);
        ShapeTest::TearDown();
    }

    // Attaches the project, playing or not, and records the map's property notifications under the
    // prefix "m". The log is cleared last, so a test sees only what it causes itself.
    void Start(bool playing)
    {
        AttachProject(playing);
        LogPropertyNotifications(map.Get(), "m");
        log.clear();
    }

    // Adds a channel binding for the named property at the end of the map's list. The local
    // reference ends on return, so the raw pointer is good only while the map holds the binding.
    TestChannelValueBinding* BindChannel(const char16_t* property, uint32_t channel)
    {
        auto binding = MakeRefCounted<TestChannelValueBinding>();
        binding->SetTargetPropertyName(StringBuffer(property));
        binding->channel = channel;
        map->InsertBinding(map->GetBindingCount(), binding.Get());
        return binding.Get();
    }

    // Returns the channel writes as (channel, value) pairs in the order they were made and empties
    // the record, so each call reports only what happened since the previous one.
    std::vector<std::pair<uint32_t, float>> Writes()
    {
        std::vector<std::pair<uint32_t, float>> writes;
        for (const auto& w : application.channelWrites)
            writes.emplace_back(w.channel, w.value);
        application.channelWrites.clear();
        return writes;
    }

    PointF ToElement(float x, float y) const { return map->GetTransform().TransformPoint({x, y}); }
    // Inverts the current transform, so the result depends on the camera at the moment of the
    // call. Take the map point before a pan or zoom if it is to be compared afterwards.
    PointF ToMap(float x, float y) const { return Matrix3x2::Invert(map->GetTransform()).TransformPoint({x, y}); }

    // History entries of the child as "(x,y)@time", oldest first.
    std::vector<std::string> History()
    {
        std::vector<std::string> out;
        // Coordinates are cut to whole numbers, so this suits samples placed on whole map units;
        // 0.9 would read as 0.
        for (const TrailSample& s : child->GetHistory())
            out.push_back("(" + std::to_string(int(s.x)) + "," + std::to_string(int(s.y)) + ")@" +
                          std::to_string(s.timeMs));
        return out;
    }

    // Sets the clock, moves the child and then reports the move to the map by hand. The rectangle
    // is 10 by 10 with its origin in the middle, so its corner goes 5 units up and left: Sample(t,
    // 100, 0) places it at (95, -5) and records (100, 0).
    void Sample(uint64_t time, float x, float y)
    {
        application.animationTime = time;
        ElementTest::Place(child.Get(), {x - 5, y - 5, 10, 10});
        map->OnChildTrailChanged(child.Get());
    }

    // Replaces the history directly, without telling the map, so no repaint or expiry is
    // triggered. Points are given oldest first and get the times 0, 1, 2 and so on.
    void SetHistory(std::initializer_list<PointF> points)
    {
        child->GetHistory().clear();
        uint64_t t = 0;
        for (PointF p : points)
            child->GetHistory().push_back({t++, p.x, p.y, 0});
    }

    // Draws the trails the way a play window does, in map coordinates: the drawing calls below the children,
    // a marker line, then those above them.
    Lines DrawTrails()
    {
        // The transform is copied to a local because the renderer is given its address. The
        // identity set at the end keeps later drawing in a test from inheriting map coordinates,
        // and the last TakeCalls drops the records of that cleanup.
        const Matrix3x2 transform = map->GetTransform();
        renderer.SetTransform(&transform);
        map->DrawUnderChildren(&renderer, context);
        Lines calls = DrawingCalls();
        calls.push_back("-- children --");
        map->DrawOverChildren(&renderer, context);
        for (std::string& call : DrawingCalls())
            calls.push_back(std::move(call));
        const Matrix3x2 identity;
        renderer.SetTransform(&identity);
        renderer.TakeCalls();
        return calls;
    }

    // Keeps the calls whose names start with Draw or Fill and throws the rest away. It empties the
    // renderer's record, which is how DrawTrails separates the calls below the children from those
    // above them.
    Lines DrawingCalls()
    {
        Lines calls;
        for (std::string& call : renderer.TakeCalls()) {
            if (call.rfind("Draw", 0) == 0 || call.rfind("Fill", 0) == 0)
                calls.push_back(std::move(call));
        }
        return calls;
    }

    // Declared before the map and child, so it is destroyed after the references to them are
    // released.
    ManualScheduler scheduler;
    RefCountedPtr<Map> map;
    RefCountedPtr<TestRectangle> child;
};

// ---- Camera ----

TEST_F(MapTest, ANewMapShowsAThousandUnitsAcrossWithTheCameraPointInTheMiddle)
{
    EXPECT_EQ(map->GetCameraViewWidth(), 1000);
    EXPECT_EQ(ToElement(0, 0).x, 50);
    EXPECT_EQ(ToElement(0, 0).y, 50);
    // One unit off the camera keeps the numbers small: (210, -100) lies 10 map units right of the
    // camera, which is 1 on screen. A quarter turn moves that offset from (1, 0) to (0, 1), giving
    // (50, 51).
    EXPECT_FLOAT_EQ(ToElement(100, 0).x, 60) << "scale 0.1";

    map->SetCameraX(200);
    map->SetCameraY(-100);
    EXPECT_FLOAT_EQ(ToElement(200, -100).x, 50);
    EXPECT_FLOAT_EQ(ToElement(200, -100).y, 50);

    map->SetCameraRotation(90);
    const PointF right = ToElement(210, -100);
    EXPECT_NEAR(right.x, 50, 1e-4) << "turned clockwise on screen";
    EXPECT_NEAR(right.y, 51, 1e-4);
}

TEST_F(MapTest, CameraSettersNotifyAndRepaintTheMapAndRefuseValuesWithoutMeaning)
{
    Start(false);
    map->SetCameraX(5);
    // The order matters here: the changing notice comes before the changed notice, and the repaint
    // follows both.
    EXPECT_EQ(TakeLog(), (Lines{"m changing CameraX -1 -1", "m changed CameraX -1 -1", "window invalidate"}));
    ASSERT_FALSE(window.areas.empty());
    EXPECT_EQ(window.areas.back().Bounds(), (Rect{0, 0, 100, 100}));

    // Position and rotation must be finite; the view width must also be above zero, since it
    // divides the map's width to give the scale. A refused value leaves the old one and sends no
    // notification, so the log stays empty and X keeps the 5 set above.
    const struct {
        void (Map::*set)(float);
        float value;
    } refused[] = {{&Map::SetCameraX, Nan},          {&Map::SetCameraY, Inf},          {&Map::SetCameraRotation, -Inf},
                   {&Map::SetCameraViewWidth, 0},    {&Map::SetCameraViewWidth, -10},  {&Map::SetCameraViewWidth, Nan},
                   {&Map::SetCameraViewWidth, Inf}};
    for (const auto& r : refused)
        (map.Get()->*r.set)(r.value);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(map->GetCameraX(), 5);
    EXPECT_EQ(map->GetCameraY(), 0);
    EXPECT_EQ(map->GetCameraRotation(), 0);
    EXPECT_EQ(map->GetCameraViewWidth(), 1000);
}

TEST_F(MapTest, LockedCameraValuesStayWhereTheyAre)
{
    // The locks are set through their property descriptors from text, the route a file or an
    // editor field would take. The value 1 used afterwards is valid for all four setters, so the
    // lock alone can be what stops it.
    for (const char16_t* lock : {u"CameraLockX", u"CameraLockY", u"CameraLockRotation", u"CameraLockViewWidth"})
        ASSERT_TRUE(map->GetPropertyDescriptor(lock)->AsValuePD()->SetValueFromText(map.Get(), u"True"));
    map->SetCameraX(1);
    map->SetCameraY(1);
    map->SetCameraRotation(1);
    map->SetCameraViewWidth(1);
    EXPECT_EQ(map->GetCameraX(), 0);
    EXPECT_EQ(map->GetCameraY(), 0);
    EXPECT_EQ(map->GetCameraRotation(), 0);
    EXPECT_EQ(map->GetCameraViewWidth(), 1000);
}

TEST_F(MapTest, TheClientRectangleLeavesOutTheBorderAndTheMapAlwaysClips)
{
    // The border takes its width off both sides: 100 - 2 * 3 leaves 94. A NaN width counts as no
    // border instead of spreading into the rectangle.
    map->SetBorderWidth(3);
    EXPECT_EQ(map->GetClientRect(), (Rect{3, 3, 94, 94}));
    map->SetBorderWidth(0);
    EXPECT_EQ(map->GetClientRect(), (Rect{0, 0, 100, 100}));
    map->SetBorderWidth(Nan);
    EXPECT_EQ(map->GetClientRect(), (Rect{0, 0, 100, 100}));
    EXPECT_TRUE(map->GetClipToBounds());
}

TEST_F(MapTest, ResizingTheMapRepaintsEveryChild)
{
    Start(false);
    const int before = child->invalidations;
    // Only the width changes, from 100 to 200, yet the child is invalidated twice, so the test
    // counts from the value before the call.
    map->SetSize(true, 200, 100);
    EXPECT_EQ(child->invalidations, before + 2);
}

// ---- Drawing and hit testing ----

TEST_F(MapTest, DrawsItsBackgroundThenItsBorderWhenDirty)
{
    map->Draw(&renderer, context);
    // The fill is inset by 1.93 on each side, so 100 - 2 * 1.93 = 96.14 remains. That is a little
    // less than the border width of 2, which leaves the fill reaching slightly under the border
    // drawn after it.
    EXPECT_EQ(DrawCalls(), (Lines{"FillRectangle #FFFFFFFF None 0 Solid #FF000000 {1.93,1.93 96.14x96.14} r=0",
                                  "DrawRectangle #FF000000 Flat w=2 {0,0 100x100} r=0"}));
    // This dirty rectangle lies wholly beyond the 100 by 100 map, so drawing must stop before the
    // first call.
    renderer.SetDirtyRect({300, 300, 305, 305});
    map->Draw(&renderer, context);
    EXPECT_TRUE(DrawCalls().empty());
}

TEST_F(MapTest, HitsTheBorderThenTheInside)
{
    // The default border is 2 wide, so x = 0.5 falls on it. The middle counts as inside although
    // the child sits there, and 150 is beyond the right edge.
    ExpectHits(*map, {{1, {0.5f, 50}, Element::HitOutline},
                      {1, {50, 50}, Element::HitInside},
                      {1, {150, 50}, Element::HitNothing}});
    EXPECT_EQ(map->GetLineColorPD(), nullptr);
    EXPECT_EQ(map->GetFillColorPD(), nullptr);
}

// ---- Pointer input ----

TEST_F(MapTest, APressNeverReachesTheChildrenWhetherOrNotItStartsAPan)
{
    // The child would capture a press if it got one, so a capture by the map, or none when not
    // playing, shows that the press was kept from it. The -1 in lastPress is the value of a child
    // that saw no press.
    child->capturesPress = true;
    for (bool playing : {false, true}) {
        RefCountedPtr<Element> capture;
        const PointF onChild = ToElement(0, 0);
        project.root->OnMouseButtonDown(&window, playing, onChild.x, onChild.y, capture);
        EXPECT_EQ(child->lastPress.x, -1) << playing;
        EXPECT_EQ(capture.Get(), playing ? map.Get() : nullptr) << playing;
        EXPECT_EQ(map->IsPanning(), playing);
        map->OnMouseButtonUp(&window, playing, onChild.x, onChild.y);
    }
    // The map's area includes its left edge but not its right one: with a width of 100, x = 100 is
    // already outside and starts no pan.
    RefCountedPtr<Element> capture;
    map->OnMouseButtonDown(&window, true, 100, 50, capture);
    EXPECT_FALSE(capture) << "the right edge is outside";
}

TEST_F(MapTest, TouchPansStillReachTheChildrenInMapCoordinates)
{
    // Gestures take the opposite way from presses: the same capturing child at the same point must
    // receive this one and become the capture.
    child->capturesPress = true;
    const PointF onChild = ToElement(0, 0);
    TakeLog();
    RefCountedPtr<Element> capture;
    map->OnGesture(&window, true, GestureArgs{}, onChild.x, onChild.y, capture);
    EXPECT_EQ(capture.Get(), child.Get());
    const Lines logged = TakeLog();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("c gesture (", 0), 0u) << logged[0];
}

// The map point grabbed at (40, 40) must end up under the pointer at (60, 30), whatever the angle.
// The move in between checks that steps add up without drift, and the release is needed because
// the rotation setter of the next round belongs outside a pan.
TEST_F(MapTest, DraggingMovesTheContentWithThePointerAtAnyRotation)
{
    for (float rotation : {0.0f, 90.0f, 30.0f, -135.0f}) {
        map->SetCameraRotation(rotation);
        const PointF grabbed = ToMap(40, 40);
        RefCountedPtr<Element> capture;
        map->OnMouseButtonDown(&window, true, 40, 40, capture);
        map->OnMouseMove(&window, true, 55, 47);
        map->OnMouseMove(&window, true, 60, 30);
        const PointF now = ToElement(grabbed.x, grabbed.y);
        EXPECT_NEAR(now.x, 60, 1e-3) << rotation;
        EXPECT_NEAR(now.y, 30, 1e-3) << rotation;
        map->OnMouseButtonUp(&window, true, 60, 30);
    }
}

TEST_F(MapTest, ALockedAxisStaysWhileDraggingAndZooming)
{
    ASSERT_TRUE(map->GetPropertyDescriptor(u"CameraLockX")->AsValuePD()->SetValueFromText(map.Get(), u"True"));
    RefCountedPtr<Element> capture;
    map->OnMouseButtonDown(&window, true, 50, 50, capture);
    // The pointer moves by (10, 10), which would shift the camera by -100 on both axes. The lock
    // holds X at 0 while Y still follows.
    map->OnMouseMove(&window, true, 60, 60);
    EXPECT_EQ(map->GetCameraX(), 0);
    EXPECT_FLOAT_EQ(map->GetCameraY(), -100);
    map->OnMouseButtonUp(&window, true, 60, 60);

    // Zooming away from the centre normally shifts the camera on both axes to keep the pointed
    // place still, so this wheel step tests the lock on X a second way.
    map->OnMouseWheel(&window, true, 90, 90, 120);
    EXPECT_EQ(map->GetCameraX(), 0);
    EXPECT_NE(map->GetCameraY(), -100);
}

TEST_F(MapTest, ValuesDeliveredDuringADragAreIgnoredAndTheReleaseWritesBothAxesBack)
{
    Start(true);
    BindChannel(u"CameraX", 7);
    BindChannel(u"CameraY", 8);
    // A binding of another type has no channel to write to. The writes expected below name
    // channels 7 and 8 only, so the map must pass over this one without failing.
    auto formula = MakeRefCounted<RangeFormulaBinding>();
    formula->SetTargetPropertyName(StringBuffer(u"CameraViewWidth"));
    map->InsertBinding(map->GetBindingCount(), formula.Get());
    RefCountedPtr<Element> capture;
    map->OnMouseButtonDown(&window, true, 50, 50, capture);
    // The press alone already starts the pan, so these values are dropped even though the pointer
    // has not moved yet. Otherwise a bound value arriving mid-drag would pull the view from under
    // the pointer.
    map->SetCameraX(5);
    map->SetCameraY(5);
    EXPECT_EQ(map->GetCameraX(), 0);
    map->OnMouseButtonUp(&window, true, 50, 50);
    EXPECT_TRUE(Writes().empty()) << "a press that moved nothing writes nothing";

    map->OnMouseButtonDown(&window, true, 50, 50, capture);
    map->OnMouseMove(&window, true, 60, 40);
    map->OnMouseButtonUp(&window, true, 60, 40);
    // The pointer went by (10, -10); divided by the scale of 0.1 and reversed, that makes the
    // camera (-100, 100). X is written before Y.
    EXPECT_EQ(Writes(), (std::vector<std::pair<uint32_t, float>>{{7, -100.0f}, {8, 100.0f}}));
    map->SetCameraX(5);
    EXPECT_EQ(map->GetCameraX(), 5) << "bindings reach the camera again";
}

// Each case performs two steps, so one question per case shows that the answer is kept for the
// whole session. The pan goes 20 to the right, giving X = -200 and leaving Y alone, hence a single
// write. Two wheel steps out over the centre multiply the width by 1.5 twice, 1000 to 2250, and
// leave X and Y unchanged.
TEST_F(MapTest, PansAndZoomsAskOnceAndWriteOnlyTheChangedValuesWhenPermitted)
{
    enum class Gesture { Pan, Wheel };
    enum class Access { Granted, Refused, Locked };
    const struct {
        const char* label;
        Gesture gesture;
        Access access;
        uint32_t questions;
        std::vector<std::pair<uint32_t, float>> writes;
    } cases[] = {
        {"pan, granted", Gesture::Pan, Access::Granted, 1, {{1, -200.0f}}},
        {"pan, refused", Gesture::Pan, Access::Refused, 1, {}},
        {"pan, locked", Gesture::Pan, Access::Locked, 0, {}},
        {"wheel, granted", Gesture::Wheel, Access::Granted, 1, {{3, 1000.0f * 1.5f * 1.5f}}},
        {"wheel, refused", Gesture::Wheel, Access::Refused, 1, {}},
        {"wheel, locked", Gesture::Wheel, Access::Locked, 0, {}},
    };
    Start(true);
    BindChannel(u"CameraViewWidth", 3);
    BindChannel(u"CameraX", 1);
    BindChannel(u"CameraY", 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The reset works only because the previous case has ended its pan or zoom; during a
        // session these setters would be ignored and the case would start from old values.
        map->SetCameraX(0);
        map->SetCameraY(0);
        map->SetCameraViewWidth(1000);
        map->SetUserActionsLocked(c.access == Access::Locked);
        window.permission = c.access == Access::Refused ? 0 : 1;
        window.permissionQuestions = 0;
        if (c.gesture == Gesture::Pan) {
            RefCountedPtr<Element> capture;
            map->OnMouseButtonDown(&window, true, 50, 50, capture);
            EXPECT_EQ(capture.Get() != nullptr, c.access != Access::Locked);
            map->OnMouseMove(&window, true, 60, 50);
            map->OnMouseMove(&window, true, 70, 50);
            map->OnMouseButtonUp(&window, true, 70, 50);
            // A refusal blocks only the write to the channel: the view still moves by -200. Locked
            // user actions block the pan itself, so there is no capture and no question.
            EXPECT_EQ(map->GetCameraX(), c.access == Access::Locked ? 0 : -200) << "the view follows the pointer";
        } else {
            // The wheel counts as handled even when refused or locked. The write waits for the
            // timer, so the scheduler is fired before the writes are compared.
            EXPECT_TRUE(map->OnMouseWheel(&window, true, 50, 50, -120));
            EXPECT_TRUE(map->OnMouseWheel(&window, true, 50, 50, -120));
            scheduler.FireAll();
        }
        EXPECT_EQ(window.permissionQuestions, c.questions);
        EXPECT_EQ(Writes(), c.writes);
    }
}

// With no channel bound there is nothing to write, so there is nothing to ask about. The wheel
// step over the centre leaves X at the -100 reached by the pan.
TEST_F(MapTest, AnUnboundMapPansWithoutAskingForPermission)
{
    Start(true);
    RefCountedPtr<Element> capture;
    map->OnMouseButtonDown(&window, true, 50, 50, capture);
    map->OnMouseMove(&window, true, 60, 50);
    map->OnMouseButtonUp(&window, true, 60, 50);
    map->OnMouseWheel(&window, true, 50, 50, 120);
    scheduler.FireAll();
    EXPECT_EQ(map->GetCameraX(), -100);
    EXPECT_EQ(window.permissionQuestions, 0u);
}

TEST_F(MapTest, AFailedWriteBackIsReportedAndStillEndsThePan)
{
    Start(true);
    BindChannel(u"CameraX", 7);
    // Makes channel writes fail with this error code. The message must name the value, the channel
    // and the error, and the pan must already be over when the exception leaves the release;
    // otherwise the map would go on ignoring camera values.
    application.channelWriteResult = int32_t(0x80070005);
    RefCountedPtr<Element> capture;
    map->OnMouseButtonDown(&window, true, 50, 50, capture);
    map->OnMouseMove(&window, true, 60, 50);
    try {
        map->OnMouseButtonUp(&window, true, 60, 50);
        FAIL() << "no exception";
    } catch (const Drawing::Exception& e) {
        EXPECT_EQ(e.GetMessage(), u"Could not write -100 to channel 7 (text of 0x80070005).");
    }
    EXPECT_FALSE(map->IsPanning());
}

TEST_F(MapTest, TheWheelZoomsAboutThePointerAndIsAlwaysHandled)
{
    // Only the sign of the delta counts: -1 zooms out by the same 1.5 as -120. A positive delta
    // divides by 1.5, from 1000 to about 666.7. The off-centre cases move the camera as well, to
    // keep the map point under the pointer in place.
    const struct {
        PointF at;
        int32_t delta;
        float width;
    } cases[] = {{{50, 50}, 120, 1000.0f * 2 / 3}, {{50, 50}, -120, 1500}, {{80, 30}, 120, 1000.0f * 2 / 3},
                 {{10, 95}, -1, 1500}};
    for (const auto& c : cases) {
        map->SetCameraViewWidth(1000);
        map->SetCameraX(0);
        map->SetCameraY(0);
        const PointF before = ToMap(c.at.x, c.at.y);
        EXPECT_TRUE(map->OnMouseWheel(&window, true, c.at.x, c.at.y, c.delta));
        EXPECT_FLOAT_EQ(map->GetCameraViewWidth(), c.width);
        const PointF after = ToElement(before.x, before.y);
        EXPECT_NEAR(after.x, c.at.x, 1e-3) << "the point under the pointer stays";
        EXPECT_NEAR(after.y, c.at.y, 1e-3);
        if (c.at.x == 50 && c.at.y == 50) {
            EXPECT_EQ(map->GetCameraX(), 0) << "over the centre the camera stays, exactly";
            EXPECT_EQ(map->GetCameraY(), 0);
        }
        // Ends the zoom, so that the setters at the top of the next round are accepted again.
        scheduler.FireAll();
    }
}

TEST_F(MapTest, TheWheelChangesNothingWhileNotPlayingOrWithTheWidthLocked)
{
    // The wheel is reported as handled in both situations, but no zoom session may begin, so no
    // timer is left running. The pointer is off centre, where a zoom that slipped through would
    // show in X too.
    EXPECT_TRUE(map->OnMouseWheel(&window, false, 80, 80, 120));
    ASSERT_TRUE(
        map->GetPropertyDescriptor(u"CameraLockViewWidth")->AsValuePD()->SetValueFromText(map.Get(), u"True"));
    EXPECT_TRUE(map->OnMouseWheel(&window, true, 80, 80, 120));
    EXPECT_EQ(map->GetCameraViewWidth(), 1000);
    EXPECT_EQ(map->GetCameraX(), 0);
    EXPECT_FALSE(map->IsZooming());
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(MapTest, AZoomEndsHalfASecondAfterTheLastStepAndWritesTheCameraBack)
{
    Start(true);
    BindChannel(u"CameraViewWidth", 3);
    BindChannel(u"CameraX", 1);
    BindChannel(u"CameraY", 2);
    map->OnMouseWheel(&window, true, 50, 50, 120);
    // Two steps in take the width from 1000 to 1000 * 4 / 9, about 444.4. The second step must
    // replace the first timer: two running timers would end the zoom too early and write twice.
    map->OnMouseWheel(&window, true, 50, 50, 120);
    EXPECT_EQ(scheduler.RunningCount(), 1u) << "each step replaces the timer";
    EXPECT_EQ(scheduler.timers.back()->intervalMs, 500u);
    EXPECT_TRUE(map->IsZooming());
    // The zoom holds off incoming values until its timer fires, just as a pan does, so neither
    // setter has an effect here.
    map->SetCameraViewWidth(10);
    map->SetCameraX(10);
    EXPECT_FLOAT_EQ(map->GetCameraViewWidth(), 1000.0f * 4 / 9);
    EXPECT_EQ(map->GetCameraX(), 0);

    scheduler.FireAll();
    EXPECT_FALSE(map->IsZooming());
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u) << "over the centre only the width changed";
    EXPECT_EQ(writes[0].first, 3u);
    EXPECT_FLOAT_EQ(writes[0].second, 1000.0f * 4 / 9);

    // Away from the centre the step changes all three camera values. They are written with the
    // width first, then X, then Y.
    map->OnMouseWheel(&window, true, 80, 20, -120);
    scheduler.FireAll();
    const auto offCentre = Writes();
    ASSERT_EQ(offCentre.size(), 3u);
    EXPECT_EQ(offCentre[0].first, 3u);
    EXPECT_EQ(offCentre[1].first, 1u);
    EXPECT_EQ(offCentre[2].first, 2u);
}

TEST_F(MapTest, AFailedZoomWriteEndsTheZoomInsteadOfRetrying)
{
    Start(true);
    BindChannel(u"CameraViewWidth", 3);
    application.channelWriteResult = int32_t(0x80004005);
    map->OnMouseWheel(&window, true, 50, 50, 120);
    // The session has to be closed although the write throws. If the timer stayed alive, the same
    // failing write would come back each time it fired.
    EXPECT_THROW(scheduler.FireAll(), Drawing::Exception);
    EXPECT_FALSE(map->IsZooming());
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(MapTest, StoppingPlayEndsADragAndAZoomCutShort)
{
    Start(true);
    RefCountedPtr<Element> capture;
    // Starts a pan and a zoom together, so that one detach has to end both. The setter afterwards
    // proves that neither session still blocks the camera.
    map->OnMouseButtonDown(&window, true, 50, 50, capture);
    map->OnMouseWheel(&window, true, 50, 50, 120);
    project.Detach();
    EXPECT_FALSE(map->IsPanning());
    EXPECT_FALSE(map->IsZooming());
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    map->SetCameraX(3);
    EXPECT_EQ(map->GetCameraX(), 3);
}

TEST_F(MapTest, AZeroWidthMapNeverTakesAnInfiniteCamera)
{
    // A width of 0 makes the scale 0 / 1000 = 0, so turning a pointer distance into map units
    // would divide by zero. The gestures may do nothing useful, but the camera must stay finite.
    map->SetSize(false, 0, 100);
    RefCountedPtr<Element> capture;
    map->OnMouseButtonDown(&window, true, 0, 50, capture);
    map->OnMouseMove(&window, true, 10, 60);
    map->OnMouseButtonUp(&window, true, 10, 60);
    map->OnMouseWheel(&window, true, 0, 50, 120);
    EXPECT_TRUE(std::isfinite(map->GetCameraX()));
    EXPECT_TRUE(std::isfinite(map->GetCameraY()));
    EXPECT_TRUE(std::isfinite(map->GetCameraViewWidth()));
}

// ---- Snail trails ----

TEST_F(MapTest, TrailsRecordMovesKeepOneRefreshedPointStandingStillAndExpire)
{
    Start(true);
    child->SetTrailPeriod(1);
    child->SetTrailLength(30);
    Sample(1000, 0, 0);
    EXPECT_FALSE(window.AnyInvalidated()) << "a first point draws nothing";
    // The segment from (0, 0) to (100, 0) runs from (50, 50) to (60, 50) in the element. Its box
    // is 0.15 larger on each side, which is 1.5 map units at scale 0.1, so it starts at 49.85 and
    // measures 10 + 0.3 by 0.3.
    Sample(2000, 100, 0);
    ASSERT_EQ(window.areas.size(), 1u);
    const Rect box = window.areas[0].Bounds();
    EXPECT_FLOAT_EQ(box.x, 49.85f);
    EXPECT_FLOAT_EQ(box.width, 10.3f);
    EXPECT_NEAR(box.height, 0.3f, 1e-5);
    // A child that has not moved adds no point; the newest one just takes the new time.
    Sample(3000, 100, 0);
    EXPECT_EQ(History(), (Lines{"(0,0)@1000", "(100,0)@3000"}));

    window.Clear();
    // The trail lasts 30 seconds, so at 31500 anything before 1500 is dropped, here the point from
    // 1000. The standing child keeps its one point however long it waits, as the sample at 100000
    // shows.
    Sample(31500, 100, 0);
    EXPECT_EQ(History(), (Lines{"(100,0)@31500"}));
    EXPECT_EQ(window.areas.size(), 1u) << "the expired segment";
    Sample(100000, 100, 0);
    EXPECT_EQ(History(), (Lines{"(100,0)@100000"}));
    // Times are unsigned, and 30 seconds before 500 lies below zero. The age check has to cope
    // with that, or a clock that restarts would wipe the trail.
    Sample(500, 0, 0);
    EXPECT_EQ(History(), (Lines{"(100,0)@100000", "(0,0)@500"})) << "a clock going back drops nothing";
}

TEST_F(MapTest, QuietTrailsRecordWithoutRepaintingAndPlacesWithoutValueAreSkipped)
{
    // Repainting and recording are decided apart. Points are recorded in all three states tried
    // here: not playing, hidden, and processing in the background. Only the last one repaints.
    Start(false);
    Sample(1000, 0, 0);
    Sample(2000, 100, 0);
    EXPECT_FALSE(window.AnyInvalidated()) << "not playing";
    EXPECT_EQ(History().size(), 2u);

    map->SetBackgroundProcessing(true);
    child->SetTrailHidden(true);
    window.Clear();
    Sample(3000, 200, 0);
    EXPECT_FALSE(window.AnyInvalidated()) << "hidden";
    EXPECT_EQ(History().size(), 3u);

    child->SetTrailHidden(false);
    window.Clear();
    Sample(4000, 300, 0);
    EXPECT_TRUE(window.AnyInvalidated()) << "processing in the background";

    // A NaN or infinite position is no place on the map. Neither sample is kept, so the count
    // stays at the four points recorded before.
    Sample(5000, Nan, 0);
    Sample(6000, 0, Inf);
    EXPECT_EQ(History().size(), 4u);
}

TEST_F(MapTest, SegmentsOutsideTheMapRepaintNothing)
{
    Start(true);
    // At scale 0.1 these points land at (550, 550) and (650, 550), far outside the 100 by 100 map.
    Sample(1000, 5000, 5000);
    Sample(2000, 6000, 5000);
    EXPECT_FALSE(window.AnyInvalidated());
}

TEST_F(MapTest, AChildMovingWhileTheDrawingPlaysLeavesATrail)
{
    child->SetTrailPeriod(1);
    Start(true);
    for (uint64_t step = 1; step <= 3; ++step) {
        application.animationTime = step * 100;
        // X and Y bound separately make one step per position.
        child->SetLocation(true, float(step * 10) - 5, -5);
        // The call before this one leaves the child at a half-way place, such as (20, 20) at time
        // 200. The second call at the same time replaces that point, so each time keeps one entry
        // with the final position. The 5 is taken off because SetLocation places the corner, not
        // the origin.
        child->SetLocation(true, float(step * 10) - 5, float(step * 20) - 5);
    }
    EXPECT_EQ(History(), (Lines{"(10,20)@100", "(20,40)@200", "(30,60)@300"}));
}

TEST_F(MapTest, ATrailWithoutAChildIsABrokenInvariant)
{
    // A missing child is a programming error in the caller, so it is reported as a broken
    // invariant that names the argument instead of being quietly skipped.
    EXPECT_BROKEN_INVARIANT(map->OnChildTrailChanged(nullptr), u"child");
}

TEST_F(MapTest, AFullPassDrawsEachTrailAsOnePolylineAndOneGroupOfDots)
{
    child->SetTrailPeriod(1);
    SetHistory({{0, 0}, {100, 0}, {100, 100}});
    map->Invalidate();
    const Lines calls = DrawTrails();
    ASSERT_EQ(calls.size(), 3u) << ::testing::PrintToString(calls);
    EXPECT_EQ(calls[0], "-- children --");
    // Points run from newest to oldest. The line is 10 map units wide, which is 1 on screen at
    // scale 0.1. Each dot is a 3 by 3 square centred on its point, so (100, 100) gives 98.5 to
    // 101.5, and all of them go into a single fill.
    EXPECT_EQ(calls[1], "DrawPolyline #FFFF0000 Flat w=10 [(100,100) (100,0) (0,0)] open Flat 0 Flat 0");
    EXPECT_EQ(calls[2], "FillGeometry winding M(98.5,98.5) L(101.5,98.5) L(101.5,101.5) L(98.5,101.5) Z "
                        "M(98.5,-1.5) L(101.5,-1.5) L(101.5,1.5) L(98.5,1.5) Z "
                        "M(-1.5,-1.5) L(1.5,-1.5) L(1.5,1.5) L(-1.5,1.5) Z with pattern #FFFF0000 Solid #00000000");
}

TEST_F(MapTest, AfterTwoFullPassesOnlyDirtySegmentsAreDrawn)
{
    child->SetTrailPeriod(1);
    SetHistory({{0, 0}, {100, 0}, {100, 100}});
    // The pass after Invalidate draws the trail in full and its calls are thrown away. Later
    // passes look at the dirty rectangle and draw single segments instead of the polyline.
    map->Invalidate();
    DrawTrails();
    // Only the segment from (100, 0) to (100, 100) lies in the dirty rectangle (element coordinates).
    renderer.SetDirtyRect({59, 55, 61, 57});
    // The newer segment runs from (60, 60) to (60, 50) on screen and crosses the rectangle. The
    // older one stays at y = 50, above the rectangle's top at 55, so its line and the dot of the
    // oldest point at (0, 0) are left out.
    const Lines calls = DrawTrails();
    ASSERT_EQ(calls.size(), 3u) << ::testing::PrintToString(calls);
    EXPECT_EQ(calls[1], "DrawLine #FFFF0000 (100,100)-(100,0) w=10");
    EXPECT_EQ(calls[2].rfind("FillGeometry winding M(98.5,98.5) ", 0), 0u) << "the newest point first";
    EXPECT_NE(calls[2].find("M(98.5,-1.5)"), std::string::npos) << "the older end of the dirty segment";
    EXPECT_EQ(calls[2].find("M(-1.5,-1.5)"), std::string::npos);

    child->SetTrailType(TrailType::Lines);
    EXPECT_EQ(DrawTrails(), (Lines{"-- children --", "DrawLine #FFFF0000 (100,100)-(100,0) w=10"}));
}

TEST_F(MapTest, TrailsAreDrawnBelowOrAboveTheChildrenAndOnlyWhenThereIsSomethingToShow)
{
    child->SetTrailPeriod(1);
    SetHistory({{0, 0}, {100, 0}});
    child->SetTrailType(TrailType::Lines);
    child->SetTrailOnTop(false);
    map->Invalidate();
    EXPECT_EQ(DrawTrails().front().rfind("DrawPolyline", 0), 0u);

    // Each row switches off one thing a trail needs. In the last row, removing the newest point
    // leaves one, and a line needs two.
    const struct {
        const char* why;
        void (*arrange)(TestRectangle&);
    } nothing[] = {
        {"type None", [](TestRectangle& c) { c.SetTrailType(TrailType::None); }},
        {"transparent colour",
         [](TestRectangle& c) { c.SetTrailColor(Element::GetPredefinedColorId(u"Transparent")); }},
        {"hidden", [](TestRectangle& c) { c.SetTrailHidden(true); }},
        {"invisible", [](TestRectangle& c) { c.SetVisible(false); }},
        {"period 0", [](TestRectangle& c) { c.SetTrailPeriod(0); }},
        {"one point", [](TestRectangle& c) { c.GetHistory().pop_back(); }},
    };
    for (const auto& n : nothing) {
        // All rows share one child, so everything a row may have switched off is put back first;
        // otherwise a row could pass because of the one before it.
        child->SetTrailPeriod(1);
        child->SetTrailHidden(false);
        child->SetVisible(true);
        child->SetTrailType(TrailType::Lines);
        child->SetTrailColor(Element::GetPredefinedColorId(u"Red"));
        SetHistory({{0, 0}, {100, 0}});
        n.arrange(*child);
        map->Invalidate();
        EXPECT_EQ(DrawTrails(), (Lines{"-- children --"})) << n.why;
    }
}

TEST_F(MapTest, ClearingTrailsEmptiesEveryHistoryAndRedrawsTheMapInFull)
{
    Start(true);
    SetHistory({{0, 0}, {100, 0}});
    child->SetTrailPeriod(1);
    // Uses up the full drawing that a fresh map is due, so the polyline expected at the end can
    // only come from ClearTrails asking for a full pass again.
    DrawTrails();
    DrawTrails();
    window.Clear();
    map->ClearTrails();
    EXPECT_TRUE(child->GetHistory().empty());
    ASSERT_FALSE(window.areas.empty());
    EXPECT_EQ(window.areas.back().Bounds(), (Rect{0, 0, 100, 100}));
    SetHistory({{0, 0}, {100, 0}});
    EXPECT_EQ(DrawTrails()[1].rfind("DrawPolyline", 0), 0u) << "a full pass";
}

// ---- Identifier, files ----

TEST_F(MapTest, TwoMapsProcessingInTheBackgroundCannotShareAnIdentifier)
{
    auto other = MakeRefCounted<Map>();
    project.root->AppendChild(other.Get());
    Start(false);
    application.notices.clear();
    // Both maps start with the identifier 0. The first may process in the background; the second
    // is refused with a warning and its setting stays off.
    map->SetBackgroundProcessing(true);
    other->SetBackgroundProcessing(true);
    EXPECT_FALSE(other->GetBackgroundProcessing());
    const std::u16string warning = u"warning Duplicate Identifier!|To enable background processing set an unique "
                                   u"Identifier for this container within this Mimic.";
    EXPECT_EQ(application.notices, (std::vector<std::u16string>{warning}));

    other->SetIdentifier(1);
    other->SetBackgroundProcessing(true);
    EXPECT_TRUE(other->GetBackgroundProcessing());
    // While both maps process in the background, taking the other's identifier is refused and 1
    // stays. This adds the second notice; setting each map's own value again adds none.
    other->SetIdentifier(0);
    EXPECT_EQ(other->GetIdentifier(), 1u);
    other->SetIdentifier(1);
    map->SetIdentifier(0);
    EXPECT_EQ(application.notices.size(), 2u) << "its own value is no duplicate";

    // Once the first map stops processing in the background, its identifier is free and the second
    // may take 0.
    map->SetBackgroundProcessing(false);
    other->SetIdentifier(0);
    EXPECT_EQ(other->GetIdentifier(), 0u);
}

TEST_F(MapTest, FilesKeepTheProjectionAndReadTheOlderBorderNames)
{
    project.root->RemoveChildElement(map.Get());
    // The Outline attributes are older names for the border properties. They are understood when
    // reading, while writing uses the Border names alone.
    const std::string file = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                             "<Map Identifier=\"4\" CameraX=\"12.5\" CameraViewWidth=\"250\" CameraLockY=\"True\" "
                             "ProjectionType=\"Perspective\" OutlineWidth=\"3\" OutlineStyle=\"Dashed\" "
                             "OutlineColor=\"Red\"/>\r\n";
    const RefCountedPtr<Object> read = ReadObjectDocument(file);
    auto* copy = dynamic_cast<Map*>(read.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetIdentifier(), 4u);
    EXPECT_EQ(copy->GetCameraX(), 12.5f);
    EXPECT_EQ(copy->GetCameraViewWidth(), 250);
    EXPECT_TRUE(copy->GetCameraLockY());
    EXPECT_EQ(copy->GetProjectionType(), ProjectionType::Perspective);
    EXPECT_EQ(copy->GetBorderWidth(), 3);
    EXPECT_EQ(copy->GetBorderStyle(), LineStyle::Dashed);
    EXPECT_EQ(copy->GetBorderColor(), Element::GetPredefinedColorId(u"Red"));

    const std::string written = WriteObjectDocument(copy);
    EXPECT_EQ(written.find("Outline"), std::string::npos) << written;
    EXPECT_NE(written.find("ProjectionType=\"Perspective\""), std::string::npos) << written;
    EXPECT_NE(written.find("BorderWidth=\"3\""), std::string::npos) << written;
    // Reading the written text and writing it again must give the same text, so saving repeatedly
    // does not alter a file. The check after it shows that a map with default values writes no
    // attributes at all.
    EXPECT_EQ(WriteObjectDocument(ReadObjectDocument(written).Get()), written);
    EXPECT_EQ(WriteObjectDocument(MakeRefCounted<Map>().Get()),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Map/>\r\n");
}

TEST_F(MapTest, ADrawingWithAMapReadsBackItsChildrenTrailsAndOlderFillName)
{
    // FillStyle is the older name of FillPattern. The child's trail settings sit on the child's
    // own element, although it is the map that draws the trail.
    const std::string file = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                             "<RootElement>\r\n\t<Children>\r\n"
                             "\t\t<Map Width=\"200\" X=\"10\" CameraRotation=\"45\" FillStyle=\"SmallWaves\">\r\n"
                             "\t\t\t<Children>\r\n"
                             "\t\t\t\t<TestRectangle TrailPeriod=\"2\" TrailType=\"Dots\"/>\r\n"
                             "\t\t\t</Children>\r\n\t\t</Map>\r\n\t</Children>\r\n</RootElement>\r\n";
    auto root = MakeRefCounted<ProjectRootElement>();
    XmlProjectReader reader(file, StringBuffer(u"C:\\Zozudi\\Deck.dorv"), root.Get(), 0);
    reader.Read();
    ASSERT_EQ(root->GetChildCount(), 1u);
    auto* read = dynamic_cast<Map*>(root->GetChild(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetFillPattern(), FillPattern::SmallWaves);
    EXPECT_EQ(read->GetCameraRotation(), 45);
    ASSERT_EQ(read->GetChildCount(), 1u);
    auto* trailed = dynamic_cast<TestRectangle*>(read->GetChild(0));
    ASSERT_NE(trailed, nullptr);
    EXPECT_EQ(trailed->GetTrailPeriod(), 2u);
    EXPECT_EQ(trailed->GetTrailType(), TrailType::Dots);

    RefCountedPtr<WriteBuffer> buffer(CreateWriteBuffer(), adoptRef);
    RefCountedPtr<UTF8Encoder> encoder(CreateUTF8Encoder(*buffer), adoptRef);
    XmlProjectWriter writer(*encoder, StringBuffer(u"C:\\Zozudi\\Deck.dorv"));
    writer.Write(root.Get());
    // The buffer's size is passed along, so the text need not end with a zero byte.
    const std::string written(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetSize());
    EXPECT_NE(written.find("FillPattern=\"SmallWaves\""), std::string::npos) << written;
    EXPECT_NE(written.find("TrailPeriod=\"2\""), std::string::npos) << written;
    EXPECT_EQ(written.find("FillStyle"), std::string::npos) << written;
}

TEST_F(MapTest, ANaNCameraValueInAFileKeepsTheDefault)
{
    project.root->RemoveChildElement(map.Get());
    // Values from a file must meet the same conditions as those given to the setters. Neither the
    // dashes nor a width of 0 is usable, so both properties keep their defaults and the map still
    // loads.
    const RefCountedPtr<Object> read = ReadObjectDocument(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Map CameraX=\"----\" CameraViewWidth=\"0\"/>\r\n");
    auto* copy = dynamic_cast<Map*>(read.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetCameraX(), 0);
    EXPECT_EQ(copy->GetCameraViewWidth(), 1000);
}

} // namespace
