/*
 * Checks the bindings that are driven by the host's clock: value transitions, filtered values and
 * angles, the animation tick, and date and time. A test binds one to a gauge property, starts it,
 * raises ticks at chosen times and compares what arrives in the gauge. Since time comes only from
 * the raised ticks and the host's current time, results can be worked out exactly and do not
 * depend on the machine's speed. The later tests cover what the kinds share: one subscription
 * between Start and Stop, copies that begin unsubscribed, and settings that survive copying and a
 * file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "DrawingD2D/WindowsBindings/AnimationTickBinding.h"
#include "DrawingD2D/WindowsBindings/DateTimeBinding.h"
#include "DrawingD2D/WindowsBindings/FilteredBindings.h"
#include "DrawingD2D/WindowsBindings/ValueTransitionBinding.h"
#include "DrawingLib/Bindings/BindingTestObjects.h"
#include "DrawingLib/ConvertParams/DateTimeToStringConvertParams.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"
#include "support/PropertyChecks.h"
#include "support/RecordingHost.h"

namespace Drawing::Windows {
namespace {

// Written into the gauge before a tick that must write nothing.
constexpr float untouched = -7.0f;

class ClockBindingsTest : public TestSupport::GaugeTest {
public:
    // Looks at the handlers of the application object as a whole, so it tells of a particular
    // binding only while no other one is subscribed. Tests therefore stop or remove a binding
    // before they check the next.
    bool Ticking() const { return EventRegistry::HasHandlers(GetDrawingApplication()); }

    // The gauge's level after an animation tick at the time.
    float LevelAt(uint64_t animationTime)
    {
        host.RaiseAnimationTick(animationTime);
        return gauge->level;
    }

    TestSupport::RecordingHost host;
};

TEST_F(ClockBindingsTest, ValueTransitionRunsFromTheFarEndOverTheTransitionTimeAndStops)
{
    auto* transition = Bind<ValueTransitionBinding>(u"Level");
    transition->Start();
    EXPECT_FALSE(Ticking()) << "Start follows no tick";
    transition->SetActivate(true);
    ASSERT_TRUE(Ticking());
    // The first tick after the switch sets the starting time, whatever the clock shows. With 1000
    // ms from 0 to 1, 5000 gives 0, 5500 gives 0.5, and 6000 writes exactly 1 and ends the
    // subscription.
    EXPECT_FLOAT_EQ(LevelAt(5000), 0.0f);
    EXPECT_NEAR(LevelAt(5500), 0.5f, 0.001f);
    EXPECT_EQ(LevelAt(6000), 1.0f);
    EXPECT_FALSE(Ticking());

    // Switching back half-way starts again from ActivateValue and falls to DefaultValue.
    transition->SetActivate(false);
    EXPECT_EQ(LevelAt(7000), 1.0f);
    EXPECT_NEAR(LevelAt(7500), 0.5f, 0.001f);
    transition->SetActivate(true);
    // The level was 0.5 when the switch came, yet the new run begins at the far end, 0, and not at
    // the level reached. 250 ms later, at 7780, it is a quarter of the way.
    EXPECT_EQ(LevelAt(7530), 0.0f);
    EXPECT_NEAR(LevelAt(7780), 0.25f, 0.001f);
    transition->SetActivate(false);
    EXPECT_EQ(LevelAt(7810), 1.0f);
    // 1190 ms after the run began at 7810, so the time is past its end and the final value is
    // written without overshooting.
    EXPECT_EQ(LevelAt(9000), 0.0f);
    EXPECT_FALSE(Ticking());
}

TEST_F(ClockBindingsTest, ValueTransitionTicksOnlyWhenPlayingAndTheValueHasSomewhereToGo)
{
    auto* transition = Bind<ValueTransitionBinding>(u"Level");
    transition->SetDefaultValue(2.0f);
    transition->SetActivateValue(2.0f);
    transition->SetActivate(true);
    EXPECT_FALSE(Ticking()) << "not playing";

    transition->Start();
    transition->SetActivate(false);
    // DefaultValue and ActivateValue are both 2 but the gauge still holds 0, so a run is needed to
    // bring it to 2. It lasts the full 1000 ms, from 100 to 1100.
    ASSERT_TRUE(Ticking()) << "the value is still 0";
    EXPECT_EQ(LevelAt(100), 2.0f);
    EXPECT_EQ(LevelAt(1100), 2.0f);
    ASSERT_FALSE(Ticking());
    // Both ends and the value are 2: nothing to move.
    transition->SetActivate(true);
    EXPECT_FALSE(Ticking());

    // A transition of no time ends at its first tick; Stop ends one that runs.
    transition->SetActivateValue(5.0f);
    transition->SetTransitionTime(0);
    transition->SetActivate(false);
    EXPECT_EQ(LevelAt(2000), 2.0f);
    EXPECT_FALSE(Ticking());
    transition->SetTransitionTime(1000);
    transition->SetActivate(true);
    ASSERT_TRUE(Ticking());
    transition->Stop();
    EXPECT_FALSE(Ticking());
    // After Stop, a switch changes the property but follows no tick.
    transition->SetActivate(false);
    EXPECT_FALSE(Ticking());
}

TEST_F(ClockBindingsTest, FilteredValueJumpsToItsFirstValueThenStepsToEachNewOne)
{
    auto* filtered = Bind<FilteredValueBinding>(u"Level");
    filtered->Start();
    // Overwrites the level so that the 0 expected next must have been written by the tick.
    gauge->level = untouched;
    EXPECT_EQ(LevelAt(0), 0.0f) << "the first tick writes the input";

    TestSupport::PropertyNotificationLog log(filtered);
    filtered->SetInputValue(30.0f);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"changing Value -1 -1", "changed Value -1 -1"}));
    std::vector<float> written;
    // Going from 0 to 30 in 30 steps adds 1 per tick. The 31st tick shows that the value rests on
    // its target and does not run past it.
    for (int tick = 1; tick <= 31; ++tick)
        written.push_back(LevelAt(30 * tick));
    std::vector<float> expected;
    for (int step = 1; step <= 30; ++step)
        expected.push_back(static_cast<float>(step));
    expected.push_back(30.0f);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(filtered->GetInputValue(), 30.0f);

    // A change of 0.001 or less is no change.
    filtered->SetInputValue(30.001f);
    EXPECT_TRUE(log.Take().empty());
    // With the target reached and no new one accepted, a tick must write nothing, so the marker
    // has to survive.
    gauge->level = untouched;
    EXPECT_EQ(LevelAt(2000), untouched);
    filtered->Stop();
}

TEST_F(ClockBindingsTest, FilteredValueWritesTheTargetAtOnceWithOneStepOrWhenDisabled)
{
    struct Case {
        const char* label;
        std::function<void(FilteredValueBinding&)> setUp;
    } const cases[] = {
        {"transition time 10", [](FilteredValueBinding& b) { b.SetTransitionTime(10); }},
        {"transition time 0", [](FilteredValueBinding& b) { b.SetTransitionTime(0); }},
        {"disabled", [](FilteredValueBinding& b) { b.SetDisabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new gauge for each case, so that no level or binding is carried over from the case
        // before.
        gauge = MakeRefCounted<TestSupport::TestGauge>();
        auto* filtered = Bind<FilteredValueBinding>(u"Level");
        c.setUp(*filtered);
        filtered->Start();
        // The first tick writes the input directly in any case. It has to be used up before the
        // new value is set, or the jump to 8 would prove nothing about the setting under test.
        LevelAt(0);
        filtered->SetInputValue(8.0f);
        EXPECT_EQ(LevelAt(30), 8.0f);
        filtered->Stop();
    }
}

TEST_F(ClockBindingsTest, FilteredAngleTurnsTheShorterWayThroughZero)
{
    auto* filtered = Bind<FilteredAngleBinding>(u"Level");
    // Set before Start, so the first tick jumps to 350 and the turn begins there. From 350 to 10
    // it is 20 degrees through zero but 340 the other way.
    filtered->SetInputValue(350.0f);
    filtered->Start();
    EXPECT_EQ(LevelAt(0), 350.0f);
    filtered->SetInputValue(10.0f);
    std::vector<float> written;
    for (int tick = 1; tick <= 30; ++tick)
        written.push_back(LevelAt(30 * tick));
    EXPECT_EQ(written.back(), 10.0f);
    bool wrapped = false;
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(written[i] >= 350.0f || written[i] <= 10.0f) << written[i];
        EXPECT_LE(written[i], 360.0f);
        // The angle may fall only once, where it passes from just under 360 to just over 0. 20
        // degrees over 30 ticks are about 0.67 each, so the last angle before the wrap is above
        // 359 and the first one after it below 1. Any other fall means that it turned back.
        if (i > 0 && written[i] < written[i - 1]) {
            EXPECT_FALSE(wrapped) << "turns back";
            wrapped = written[i - 1] > 359.0f && written[i] < 1.0f;
        }
    }
    EXPECT_TRUE(wrapped);
    filtered->Stop();
}

TEST_F(ClockBindingsTest, AnimationTickWritesTheClockModulo36SecondsDividedByDivisor)
{
    struct Case {
        const char* label;
        bool running;
        float divisor;
        uint64_t time;
        float expected;
    } const cases[] = {
        {"divisor 1", true, 1.0f, 35999, 35999.0f},
        {"wraps at 36 seconds", true, 1.0f, 36000, 0.0f},
        {"divisor 2", true, 2.0f, 40000, 2000.0f},
        {"divisor 0.5", true, 0.5f, 1000, 2000.0f},
        {"not running", false, 1.0f, 1234, untouched},
        // No infinity (nor NaN at a whole cycle) reaches the target.
        {"divisor 0", true, 0.0f, 1234, untouched},
        {"divisor 0 at a whole cycle", true, 0.0f, 72000, untouched},
        {"quotient beyond float", true, 1e-40f, 35000, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto* tick = Bind<AnimationTickBinding>(u"Level");
        tick->SetRunning(c.running);
        tick->SetDivisor(c.divisor);
        gauge->level = untouched;
        tick->Start();
        EXPECT_EQ(gauge->level, untouched) << "Start writes nothing";
        EXPECT_EQ(LevelAt(c.time), c.expected);
        tick->Stop();
        // Removed so that the next case's binding is the only one writing to the level.
        gauge->RemoveBinding(tick);
    }
}

TEST_F(ClockBindingsTest, DateTimeWritesTheHostsTimeAtStartAndEverySecond)
{
    auto* dateTime = Bind<DateTimeBinding>(u"Text");
    dateTime->SetConvertParams(MakeRefCounted<DateTimeToStringConvertParams>().Get());
    // Set before Start because Start writes the host's current time without waiting for a tick.
    host.currentTime = 1700000000; // 2023-11-14 22:13:20 UTC
    dateTime->Start();
    EXPECT_EQ(std::u16string(gauge->text.View()), u"22:13:20");
    host.RaiseOneSecondTick(1700000001);
    EXPECT_EQ(std::u16string(gauge->text.View()), u"22:13:21");
    // The animation tick is not its tick.
    host.currentTime = 1700000002;
    // The host's time has moved on by a second, so a binding that followed this tick would show
    // 22:13:22.
    host.RaiseAnimationTick(1);
    EXPECT_EQ(std::u16string(gauge->text.View()), u"22:13:21");
    dateTime->Stop();
    host.RaiseOneSecondTick(1700000003);
    EXPECT_EQ(std::u16string(gauge->text.View()), u"22:13:21");
}

TEST_F(ClockBindingsTest, StartAndStopKeepOneSubscriptionWhichCopiesAndDestructionDoNotLeave)
{
    struct Case {
        const char* label;
        std::function<Binding*(TestSupport::TestGauge*)> bind;
    };
    // The tag carries the binding class as a type, since a lambda call takes its type from an
    // argument. The returned function keeps the target's name and binds to whichever gauge it is
    // given.
    auto on = [](auto tag, const char16_t* target) {
        using B = typename decltype(tag)::type;
        return [target](TestSupport::TestGauge* g) -> Binding* { return TestSupport::Bind<B>(g, target); };
    };
    const Case cases[] = {
        {"date and time", on(std::type_identity<DateTimeBinding>(), u"Text")},
        {"filtered value", on(std::type_identity<FilteredValueBinding>(), u"Level")},
        {"filtered angle", on(std::type_identity<FilteredAngleBinding>(), u"Level")},
        {"animation tick", on(std::type_identity<AnimationTickBinding>(), u"Level")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Binding* binding = c.bind(gauge.Get());
        auto* formula = dynamic_cast<IFormulaBinding*>(binding);
        ASSERT_NE(formula, nullptr);
        // Start and Stop must alternate: Stop without a Start and a second Start both break an
        // invariant. Starting again after a Stop is allowed, as the following lines show.
        EXPECT_BROKEN_INVARIANT(formula->Stop(), u"_addedHandler");
        formula->Start();
        EXPECT_BROKEN_INVARIANT(formula->Start(), u"!_addedHandler");
        formula->Stop();
        EXPECT_FALSE(Ticking());
        formula->Start();
        EXPECT_TRUE(Ticking());

        // A copy of a started binding is not subscribed, and its end leaves the original subscribed.
        {
            RefCountedPtr<Binding> copy(binding->Clone(), adoptRef);
            EXPECT_BROKEN_INVARIANT(dynamic_cast<IFormulaBinding*>(copy.Get())->Stop(), u"_addedHandler");
        }
        EXPECT_TRUE(Ticking());
        // The gauge held the only reference, so this destroys the started binding, whose
        // destructor has to end the subscription.
        gauge->RemoveBinding(binding);
        EXPECT_FALSE(Ticking()) << "destroyed while started";
    }

    // The value transition follows its tick only during a transition, and its copy not at all.
    auto* transition = Bind<ValueTransitionBinding>(u"Level");
    transition->Start();
    transition->SetActivate(true);
    {
        RefCountedPtr<Binding> copy(transition->Clone(), adoptRef);
        // The copy is switched, although it was never started, to show that this and its
        // destruction leave the original's running transition subscribed.
        static_cast<ValueTransitionBinding*>(copy.Get())->SetActivate(false);
    }
    EXPECT_TRUE(Ticking());
    gauge->RemoveBinding(transition);
    EXPECT_FALSE(Ticking());
}

TEST_F(ClockBindingsTest, CopiesKeepThePropertyValues)
{
    auto* transition = Bind<ValueTransitionBinding>(u"Level");
    transition->SetActivate(true);
    transition->SetDefaultValue(3.0f);
    transition->SetActivateValue(4.0f);
    transition->SetTransitionTime(200);
    RefCountedPtr<Binding> transitionCopy(transition->Clone(), adoptRef);
    // Values are compared as text, which lets one loop handle properties of different types.
    for (const char16_t* name : {u"Activate", u"DefaultValue", u"ActivateValue", u"TransitionTime"})
        EXPECT_EQ(TestSupport::PropertyText(transitionCopy.Get(), name), TestSupport::PropertyText(transition, name));

    auto* filtered = Bind<FilteredAngleBinding>(u"Width");
    filtered->SetInputValue(90.0f);
    filtered->SetTransitionTime(300);
    filtered->SetDisabled(true);
    // Run for one tick before copying, so that the copy is made from a binding that has already
    // written its value.
    filtered->Start();
    host.RaiseAnimationTick(0);
    filtered->Stop();
    RefCountedPtr<Binding> filteredCopy(filtered->Clone(), adoptRef);
    for (const char16_t* name : {u"Value", u"TransitionTime", u"Disabled"})
        EXPECT_EQ(TestSupport::PropertyText(filteredCopy.Get(), name), TestSupport::PropertyText(filtered, name));

    auto* tick = Bind<AnimationTickBinding>(u"Count");
    tick->SetRunning(false);
    tick->SetDivisor(4.0f);
    RefCountedPtr<Binding> tickCopy(tick->Clone(), adoptRef);
    for (const char16_t* name : {u"Running", u"Divisor"})
        EXPECT_EQ(TestSupport::PropertyText(tickCopy.Get(), name), TestSupport::PropertyText(tick, name));
}

TEST_F(ClockBindingsTest, AFileKeepsTheKindsAndTheirSettings)
{
    auto* tick = Bind<AnimationTickBinding>(u"Level");
    tick->SetDivisor(2.0f);
    auto* filtered = Bind<FilteredValueBinding>(u"Width");
    filtered->SetTransitionTime(300);
    const std::string bytes = TestSupport::WriteObjectDocument(gauge.Get());
    // AnimationTickBinding is stored under the type name FastTickBinding. Reading finds the class
    // by that name, so renaming the type would keep existing documents from loading it.
    EXPECT_NE(bytes.find("FastTickBinding"), std::string::npos) << bytes;

    const auto read = TestSupport::ReadObjectDocument(bytes);
    auto* readGauge = static_cast<TestSupport::TestGauge*>(read.Get());
    ASSERT_EQ(readGauge->GetBindingCount(), 2u);
    auto* readTick = dynamic_cast<AnimationTickBinding*>(readGauge->GetBinding(0));
    ASSERT_NE(readTick, nullptr);
    EXPECT_EQ(readTick->GetDivisor(), 2.0f);
    EXPECT_TRUE(readTick->GetRunning());
    // TransitionTime read from the file sets the number of steps: 300 ms are 9 ticks.
    auto* readFiltered = dynamic_cast<FilteredValueBinding*>(readGauge->GetBinding(1));
    ASSERT_NE(readFiltered, nullptr);
    readFiltered->Start();
    host.RaiseAnimationTick(0);
    // A target of 9 over 9 steps adds 1 per tick, so the width equals the step number. Another
    // number of steps would show at the first tick.
    readFiltered->SetInputValue(9.0f);
    for (int step = 1; step <= 9; ++step) {
        host.RaiseAnimationTick(30 * step);
        EXPECT_EQ(readGauge->width, static_cast<float>(step));
    }
    readFiltered->Stop();
}

TEST(ClockBindingTypesTest, NamesAndTextsOfEachKind)
{
    struct Case {
        const char16_t* typeName;
        const char16_t* displayName;
        const char16_t* displayText;
        const char16_t* valueType;
    } const cases[] = {
        {u"DateTimeBinding", u"Current Date/Time", u"DateTime", u"DateTime"},
        {u"ValueTransitionBinding", u"Value Transition", u"Value Transition", u"Float"},
        {u"FilteredValueBinding", u"Filtered Value Transition", u"Filtered Value Value", u"Float"},
        {u"FilteredAngleBinding", u"Filtered Angle Transition", u"Filtered Angle", u"Float"},
        {u"FastTickBinding", u"Animation Tick", u"Animation Tick", u"Float"},
    };
    for (const Case& c : cases) {
        // The type is found by its registered name and its factory makes the object, so this also
        // shows that each kind can be created from a name alone. The type's display name and the
        // text an object gives for itself are separate and may differ.
        const Type* type = Type::FindByName(c.typeName);
        ASSERT_NE(type, nullptr) << StringBuffer(c.typeName).ToUtf8();
        EXPECT_EQ(std::u16string(type->displayName), c.displayName);
        RefCountedPtr<Object> object(type->factory(), adoptRef);
        StringBuffer text;
        object->GetDisplayName(text);
        EXPECT_EQ(std::u16string(text.View()), c.displayText);
        EXPECT_EQ(std::u16string(static_cast<Binding*>(object.Get())->GetValueTypeName()), c.valueType);
    }
    EXPECT_EQ(Type::FindByName(u"FastTickBinding"), &AnimationTickBinding::StaticType);
    // The value transition shows the animation tick's description.
    EXPECT_EQ(std::u16string(MakeRefCounted<ValueTransitionBinding>()->GetDescription()),
              std::u16string(MakeRefCounted<AnimationTickBinding>()->GetDescription()));
}

} // namespace
} // namespace Drawing::Windows
