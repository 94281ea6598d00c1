/*
 * Tests the bindings that copy host state, such as alarm counts, button and timer status, login
 * data and screen size, into a property of a gauge. The gauge tests share one pattern: a test
 * fills the fields of the recording host, binds to the gauge, calls Start, raises a tick on the
 * drawing application, and then reads both the host's call log and the gauge. Host, session and
 * gauge belong to the fixture, so whatever one step sets stays in force for the next until it is
 * overwritten. The type tests need no gauge: they build objects through the type factories and
 * compare names, property defaults and enum texts with tables.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DrawingD2D/WindowsBindings/AlarmCountBinding.h"
#include "DrawingD2D/WindowsBindings/AllowanceCheckBinding.h"
#include "DrawingD2D/WindowsBindings/ChatMessageNumberBinding.h"
#include "DrawingD2D/WindowsBindings/DimmingValueBinding.h"
#include "DrawingD2D/WindowsBindings/EASButtonStatusBinding.h"
#include "DrawingD2D/WindowsBindings/EASCabinDescriptionBinding.h"
#include "DrawingD2D/WindowsBindings/GEADeadManDescriptionBinding.h"
#include "DrawingD2D/WindowsBindings/GEADeadManStatusBinding.h"
#include "DrawingD2D/WindowsBindings/KEPClientAppNumberBinding.h"
#include "DrawingD2D/WindowsBindings/KEPClientStringBinding.h"
#include "DrawingD2D/WindowsBindings/LoginSessionIdleTimeBinding.h"
#include "DrawingD2D/WindowsBindings/LoginUserBinding.h"
#include "DrawingD2D/WindowsBindings/MiscellaneousStringBinding.h"
#include "DrawingD2D/WindowsBindings/PatrolTimerStatusBinding.h"
#include "DrawingD2D/WindowsBindings/PatrolTimerValueBinding.h"
#include "DrawingD2D/WindowsBindings/RoleNotAvailableBinding.h"
#include "DrawingD2D/WindowsBindings/ScreenResolutionBinding.h"
#include "DrawingD2D/WindowsBindings/TOPButtonDescriptionBinding.h"
#include "DrawingD2D/WindowsBindings/TOPButtonStatusBinding.h"
#include "DrawingD2D/WindowsUserActions/LoginLevelBinding.h"
#include "DrawingLib/Bindings/BindingTestObjects.h"
#include "DrawingLib/ConvertParams/PatrolTimerStatusToStringConvertParams.h"
#include "support/FakeLoginSession.h"
#include "support/FatalErrors.h"
#include "support/PropertyChecks.h"
#include "support/RecordingHost.h"

namespace Drawing::Windows {
namespace {

using TestSupport::TestGauge;

// Copies the name into a string of its own, because the view would point into the local buffer
// that ends with this function.
std::u16string DisplayText(const Binding& binding)
{
    StringBuffer text;
    binding.GetDisplayName(text);
    return std::u16string(text.View());
}

// Raises the event on the drawing application, the object whose handler list the tests query with
// HasHandlers. The tests look at the calls and the gauge straight afterwards, so they rely on the
// handlers having run before this returns.
void RaiseFormulaTick()
{
    RaiseEvent<FormulaBindingEvent>(GetDrawingApplication(), nullptr, NoEventArgument{});
}

// Counterpart of RaiseFormulaTick. Tests often raise both, one to show that a binding reacts and
// the other to show that it does not.
void RaiseOneSecondTick()
{
    RaiseEvent<OneSecondTickEvent>(GetDrawingApplication(), nullptr, NoEventArgument{});
}

// Adds the host and the login session to the gauge fixture. Tests change their fields directly, so
// an answer can differ from one tick to the next without rebinding.
class HostStateBindingsTest : public TestSupport::GaugeTest {
public:
    // Public so that the lambdas returned by On, which are not members of the fixture, can bind
    // through it.
    template <typename B> B* BindToGauge(const char16_t* target) { return Bind<B>(target); }
    // The host's calls since the last take.
    std::vector<std::string> TakeCalls() { return std::exchange(host.hostCalls, {}); }

    // Logs a call as text, the method name followed by its arguments, as in "GetAlarmCount 5 0 2".
    // Comparing the whole log therefore checks the number of calls and their arguments at once.
    TestSupport::RecordingHost host;
    // Has no effect until a test stores its address in host.loginSession; the tests use that step
    // to switch between having a session and having none.
    TestSupport::FakeLoginSession session;
};

// What a binding wrote into the gauge; the gauge is primed with other values first.
struct Written {
    // The factories below set one of these four fields and leave the others empty. An empty field
    // means that the case makes no statement about that gauge property.
    std::optional<bool> alarm;
    std::optional<uint32_t> limit;
    std::optional<float> level;
    std::optional<std::u16string> text;

    // The initializers are positional, so the factories depend on the field order alarm, limit,
    // level, text.
    static Written Alarm(bool value) { return Written{value, std::nullopt, std::nullopt, std::nullopt}; }
    static Written Limit(uint32_t value) { return Written{std::nullopt, value, std::nullopt, std::nullopt}; }
    static Written Level(float value) { return Written{std::nullopt, std::nullopt, value, std::nullopt}; }
    static Written Text(std::u16string value) { return Written{std::nullopt, std::nullopt, std::nullopt, value}; }

    // Puts the expected property at a value other than the expected one, so that a binding which
    // writes nothing fails in Check. Limit(7) primes the limit with 8, Alarm(true) primes the
    // alarm with false, and an expected limit of 0 starts from 1. Properties without an
    // expectation get a plain start value.
    void Prime(TestGauge& g) const
    {
        g.alarm = alarm ? !*alarm : false;
        g.limit = limit ? *limit + 1 : 0;
        g.level = level ? *level + 1 : 0;
        g.text = StringBuffer(u"before");
    }
    // Compares only the property that has an expectation. It has to follow a Prime and a Start or
    // tick, otherwise it sees values left from an earlier step.
    void Check(const TestGauge& g) const
    {
        // Tests whether an expectation exists, not its value: an expected false would still be
        // compared.
        if (alarm) {
            EXPECT_EQ(g.alarm, *alarm);
        }
        if (limit) {
            EXPECT_EQ(g.limit, *limit);
        }
        if (level) {
            // The aspect ratio 1920 / 1080 has no exact float form, so this comparison allows for
            // rounding in the last digits.
            EXPECT_FLOAT_EQ(g.level, *level);
        }
        if (text) {
            EXPECT_EQ(std::u16string(g.text.View()), *text);
        }
    }
};

using BindCase = std::function<Binding*(HostStateBindingsTest&)>;

// Binds a B to the gauge's target property and sets it up.
template <typename B> BindCase On(const char16_t* target, std::function<void(B&)> setUp = {})
{
    // Nothing is bound yet when the table is built. The returned lambda binds when it is called,
    // to the gauge the fixture holds at that moment. It keeps its own copy of setUp but only the
    // pointer to the target name, which must outlive it; the string literals passed here do.
    return [target, setUp](HostStateBindingsTest& test) {
        B* binding = test.BindToGauge<B>(target);
        // The default argument is an empty function, and calling one would throw
        // std::bad_function_call.
        if (setUp)
            setUp(*binding);
        return binding;
    };
}

// Runs every table entry through the same life cycle: set the answer, bind, compare the texts,
// start, tick, stop. A new binding that follows one of the two ticks needs only a further entry in
// the table.
TEST_F(HostStateBindingsTest, EachMemberAsksTheHostWritesTheAnswerAndRefreshesOnItsTick)
{
    // Attached for the whole table, since the login cases have an empty answer function and take
    // their values from the session. The host logs just "GetLoginSession" for them; what is then
    // read from the session is not part of the expected calls.
    host.loginSession = &session;
    session.secondsUntilExpiry = 90;
    session.userName = u"Operator";
    session.level = 3;
    // The role case asks for role 8 while the session holds only 7, so the binding has to write
    // true.
    session.roles = {7};
    // The three screen cases read this one rectangle and yield 1920, 1080 and 1920 / 1080, about
    // 1.78.
    host.desktopWindowRect = PixelRect{0, 0, 1920, 1080};

    // The status binding targets a text property, so it needs parameters that turn the status into
    // words: status 2 becomes "Warning" and a refused read becomes "Off".
    auto statusTexts = [](PatrolTimerStatusBinding& b) {
        b.SetConvertParams(MakeRefCounted<PatrolTimerStatusToStringConvertParams>().Get());
    };
    // Entries are filled by position, so a new field belongs at the end with a default value, as
    // everySecond has; otherwise every row has to change.
    struct Case {
        const char* label;
        BindCase bind;
        // Sets the fields from which the host will answer. It runs before Start, which already
        // reads them.
        std::function<void(TestSupport::RecordingHost&)> answer;
        // The complete log expected after Start and again after the matching tick: one call, no
        // more.
        const char* call;
        Written written;
        const char16_t* displayText;
        const char16_t* description;
        // True for a binding that refreshes on the one-second tick. Entries that leave it out are
        // expected to follow the formula tick.
        bool everySecond = false;
    };
    // The numbers in the call texts are the arguments as the host receives them. Group -1, the
    // default of the alarm count, arrives as an unsigned 32-bit value and so reads 4294967295.
    // Where the gauge value differs from the host's answer, the entry shows a conversion made by
    // the binding, such as inversion, a status turned into text, or a refusal replaced by a
    // fallback.
    const Case cases[] = {
        {"alarm count of all groups", On<AlarmCountBinding>(u"Limit", [](AlarmCountBinding&) {}),
         [](auto& h) { h.alarmCount = 7; }, "GetAlarmCount 4294967295 0 0", Written::Limit(7),
         u"AlarmCount AllAlarms AllAlarms",
         u"Binds the property to the number of alarms belonging to the assigned alarm type and group."},
        {"alarm count of one group",
         On<AlarmCountBinding>(u"Limit",
                               [](AlarmCountBinding& b) {
                                   // A group and the acknowledge filter may be combined: the call
                                   // carries 5 as its first number and 2 as its last, and the
                                   // display text names both.
                                   b.SetAlarmAcknowledgedFilter(AlarmAckFilter::UnAcknowledgedAlarms);
                                   b.SetAlarmGroup(5);
                               }),
         [](auto& h) { h.alarmCount = 4; }, "GetAlarmCount 5 0 2", Written::Limit(4),
         u"AlarmCount (Only Group5 UnAcknowledgedAlarms)",
         u"Binds the property to the number of alarms belonging to the assigned alarm type and group."},
        {"allowance",
         On<AllowanceCheckBinding>(
             u"Alarm", [](AllowanceCheckBinding& b) { b.SetAllowWhat(_ENUM_ALLOW_WHAT::MouseMenuAllowed); }),
         [](auto& h) { h.allowance = true; }, "CheckAllowance 2", Written::Alarm(true),
         u"Allowance Check: Mouse Menu Allowed", u"Binds the property to Allowance Check"},
        {"application number",
         On<KEPClientApplicationNumberBinding>(u"Limit", [](KEPClientApplicationNumberBinding&) {}),
         [](auto& h) { h.kepClientApplicationNumber = 3; }, "GetKEPClientApplicationNumber", Written::Limit(3),
         u"KEPClient App Number", u"Binds the property to the KEPClient Application Number"},
        {"application text", On<KEPClientStringBinding>(u"Text", [](KEPClientStringBinding&) {}),
         [](auto& h) { h.kepClientString = u"English"; }, "GetKEPClientString 0", Written::Text(u"English"),
         u"String Type: ActiveLanguage", u"Binds the property to the KEPClient String Type"},
        {"dimming value", On<DimmingValueBinding>(u"Limit", [](DimmingValueBinding&) {}),
         [](auto& h) { h.dimmingValue = 80; }, "GetDimmingValue", Written::Limit(80), u"DimmingValue",
         u"Binds the property to the dimming value received from KEPClient", true},
        {"EAS button inverted",
         On<EASButtonStatusBinding>(u"Alarm",
                                    [](EASButtonStatusBinding& b) {
                                        // The cabin number counts from zero in the call but from
                                        // one in the text, so 2 is passed to the host and shown as
                                        // "Cabin 3".
                                        b.SetCabinPanelNumber(2);
                                        b.SetButtonType(_ENUM_EAS_BUTTON_ID::Call);
                                        // The host answers false and the gauge must receive true.
                                        // The inversion also puts the mark in front of "Button" in
                                        // the display text.
                                        b.SetInvertCondition(true);
                                    }),
         [](auto& h) { h.easButtonStatus = false; }, "GetEASButtonStatus 2 3", Written::Alarm(true),
         u"EAS Cabin 3 !Button Call", u"Binds the property to the status of the selected EAS button"},
        {"EAS button of no cabin",
         On<EASButtonStatusBinding>(u"Alarm",
                                    [](EASButtonStatusBinding& b) {
                                        // CallAll belongs to no single cabin, so the display text
                                        // leaves the cabin out, yet the number 2 is still passed
                                        // to the host.
                                        b.SetCabinPanelNumber(2);
                                        b.SetButtonType(_ENUM_EAS_BUTTON_ID::CallAll);
                                    }),
         [](auto& h) { h.easButtonStatus = true; }, "GetEASButtonStatus 2 6", Written::Alarm(true),
         u"EAS Button CallAll", u"Binds the property to the status of the selected EAS button"},
        {"EAS cabin", On<EASCabinDescriptionBinding>(u"Text", [](EASCabinDescriptionBinding&) {}),
         [](auto& h) { h.easCabinDescription = StringBuffer(u"Cabin Panel 1"); }, "GetEASCabinDescription 0",
         Written::Text(u"Cabin Panel 1"), u"EAS Cabin 1 Description",
         u"Binds the property to the description of the input panel number"},
        {"GEA text", On<GEADeadManDescriptionBinding>(u"Text", [](GEADeadManDescriptionBinding&) {}),
         [](auto& h) { h.geaDeadManDescription = StringBuffer(u"GEA DeadMan"); }, "GetGEADeadManDescription",
         Written::Text(u"GEA DeadMan"), u"GEA DeadMan Description",
         u"Binds the property to the description of the GEA or DeadMan Status"},
        {"GEA status", On<GEADeadManStatusBinding>(u"Alarm", [](GEADeadManStatusBinding&) {}),
         [](auto& h) { h.geaDeadManStatus = true; }, "GetGEADeadManStatus", Written::Alarm(true), u"GEA DeadMan Status",
         u"Binds the property to the status of the GEA DeadMan"},
        {"session expiry", On<LoginSessionIdleTimeBinding>(u"Limit", [](LoginSessionIdleTimeBinding&) {}), [](auto&) {},
         "GetLoginSession", Written::Limit(90), u"LoginSessionIdleTimeBinding",
         u"Binds the property to the number seconds that the session should be expired"},
        {"login user", On<LoginUserBinding>(u"Text", [](LoginUserBinding&) {}), [](auto&) {}, "GetLoginSession",
         Written::Text(u"Operator"), u"LoginUserBinding", u"Binds the property to the logged in user."},
        {"login level", On<LoginLevelBinding>(u"Level", [](LoginLevelBinding&) {}), [](auto&) {}, "GetLoginSession",
         Written::Level(3), u"LoginLevelBinding", u"Binds the property to the Login level of the login session"},
        {"role missing", On<RoleNotAvailableBinding>(u"Alarm", [](RoleNotAvailableBinding& b) { b.SetRoleID(8); }),
         [](auto&) {}, "GetLoginSession", Written::Alarm(true), u"Role(ID: 8) Not Available",
         u"Binds the property to the unavailability of the role"},
        {"miscellaneous text",
         On<MiscellaneousStringBinding>(u"Text",
                                        [](MiscellaneousStringBinding& b) {
                                            // Both settings reach the host: 1 stands for the
                                            // string type and 4 for the item index.
                                            b.SetStringType(_ENUM_MISC_STRING_BINDING::KCDateTime);
                                            b.SetItemIndex(4);
                                        }),
         [](auto& h) { h.miscellaneousString = StringBuffer(u"12:00"); }, "GetMiscellaneousString 1 4",
         Written::Text(u"12:00"), u"String Type: KCDateTime", u"Binds the property to the String Type"},
        {"patrol timer value",
         On<PatrolTimerValueBinding>(
             u"Limit", [](PatrolTimerValueBinding& b) { b.SetTimerValueType(_ENUM_PATROLTIMERVALUE::WarningLimit); }),
         [](auto& h) { h.patrolTimerValue = 120; }, "GetPatrolTimerValue 1", Written::Limit(120),
         u"Patrol Timer Value: WarningLimit", u"Binds the property to the Patrol Timer Value"},
        {"patrol timer value refused", On<PatrolTimerValueBinding>(u"Limit", [](PatrolTimerValueBinding&) {}),
         [](auto& h) {
             // The value 120 is there to be ignored: once the host refuses, the binding must write
             // 0. Since the limit is primed with 1, leaving the old value in place would fail too.
             h.patrolTimerValue = 120;
             h.patrolTimerRefused = true;
         },
         "GetPatrolTimerValue 0", Written::Limit(0), u"Patrol Timer Value: TimerValue",
         u"Binds the property to the Patrol Timer Value"},
        {"patrol timer status", On<PatrolTimerStatusBinding>(u"Text", statusTexts),
         [](auto& h) { h.patrolTimerStatus = 2; }, "GetPatrolTimerStatus", Written::Text(u"Warning"),
         u"Patrol Timer Status", u"Binds the property to the status of the Patrol Timer"},
        {"patrol timer status refused", On<PatrolTimerStatusBinding>(u"Text", statusTexts),
         [](auto& h) {
             // Without the refusal, status 2 would read "Warning", as in the entry above; the
             // expected "Off" shows that the refused value is not used.
             h.patrolTimerStatus = 2;
             h.patrolTimerRefused = true;
         },
         "GetPatrolTimerStatus", Written::Text(u"Off"), u"Patrol Timer Status",
         u"Binds the property to the status of the Patrol Timer"},
        {"screen width", On<ScreenResolutionBinding>(u"Level", [](ScreenResolutionBinding&) {}), [](auto&) {},
         "GetDesktopWindowRect", Written::Level(1920), u"Return: X Resolution",
         u"Binds the property to the screen resolution"},
        {"screen height",
         On<ScreenResolutionBinding>(
             u"Level", [](ScreenResolutionBinding& b) { b.SetReturnType(ENUM_SCREEN_RES_BINDING::YResolution); }),
         [](auto&) {}, "GetDesktopWindowRect", Written::Level(1080), u"Return: Y Resolution",
         u"Binds the property to the screen resolution"},
        {"screen aspect ratio",
         On<ScreenResolutionBinding>(
             u"Level", [](ScreenResolutionBinding& b) { b.SetReturnType(ENUM_SCREEN_RES_BINDING::AspectRatio); }),
         [](auto&) {}, "GetDesktopWindowRect", Written::Level(1920.0f / 1080.0f), u"Return: Aspect Ratio",
         u"Binds the property to the screen resolution"},
        {"TOP button text",
         On<TOPButtonDescriptionBinding>(u"Text", [](TOPButtonDescriptionBinding& b) { b.SetTOPButtonNumber(14); }),
         [](auto& h) { h.topButtonDescription = StringBuffer(u"Top button 14"); }, "GetTOPButtonDescription 14",
         Written::Text(u"Top button 14"), u"TOP Button 14",
         u"Binds the property to the description of the TOP Button number"},
        {"TOP button status",
         On<TOPButtonStatusBinding>(u"Alarm",
                                    [](TOPButtonStatusBinding& b) {
                                        // The status binding takes number 15, while the TOP button
                                        // description binding ignores 15 and keeps its former
                                        // number.
                                        b.SetTOPButtonNumber(15);
                                        b.SetButtonType(_ENUM_TOPBUTTON_STATUS_ID::NewAlarmStatus);
                                    }),
         [](auto& h) { h.topButtonStatus = true; }, "GetTOPButtonStatus 15 1", Written::Alarm(true),
         u"TOP Button 15 Type New Alarm Status", u"Binds the property to the status of the selected TOP button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh gauge per case lets several entries bind to the same property, which can hold
        // only one binding, and drops the previous case's binding along with the old gauge.
        gauge = MakeRefCounted<TestGauge>();
        // The host outlives the cases and the refused entries set this flag. Left on after "patrol
        // timer value refused", it would make the next entry, "patrol timer status", read "Off"
        // instead of "Warning". It must be cleared before the answer function runs, which may set
        // it again.
        host.patrolTimerRefused = false;
        c.answer(host);
        Binding* binding = c.bind(*this);
        // Start and Stop are called through this interface, which the plain Binding pointer does
        // not offer. If the cast fails, the assertion leaves the test and the remaining cases do
        // not run.
        auto* formula = dynamic_cast<IFormulaBinding*>(binding);
        ASSERT_NE(formula, nullptr);
        EXPECT_EQ(DisplayText(*binding), c.displayText);
        EXPECT_EQ(std::u16string(binding->GetDescription()), c.description);

        // Discards whatever binding and reading the texts may have logged, so that the next
        // comparison covers Start alone.
        TakeCalls();
        c.written.Prime(*gauge);
        // Start has to fetch and write the value at once; no tick has been raised yet.
        formula->Start();
        EXPECT_EQ(TakeCalls(), std::vector<std::string>{c.call});
        c.written.Check(*gauge);

        // Dimming follows the one-second tick, the others the formula tick.
        c.written.Prime(*gauge);
        // The tick that the binding must ignore goes first, while the log is empty, so a call from
        // a wrong subscription shows up before the right tick could hide it.
        if (c.everySecond)
            RaiseFormulaTick();
        else
            RaiseOneSecondTick();
        EXPECT_TRUE(TakeCalls().empty());
        // Now the matching tick: it must repeat the same single call and replace the primed value
        // again.
        if (c.everySecond)
            RaiseOneSecondTick();
        else
            RaiseFormulaTick();
        EXPECT_EQ(TakeCalls(), std::vector<std::string>{c.call});
        c.written.Check(*gauge);

        // After Stop neither tick may reach the host.
        formula->Stop();
        RaiseFormulaTick();
        RaiseOneSecondTick();
        EXPECT_TRUE(TakeCalls().empty());
        // Asks about the application as a whole, so a handler left behind by any earlier case
        // would show here as well.
        EXPECT_FALSE(EventRegistry::HasHandlers(GetDrawingApplication()));
    }
}

// Covers the rule that Start and Stop must alternate for a binding, with the handler added by one
// and removed by the other, and that a clone does not inherit the started state.
TEST_F(HostStateBindingsTest, StartStopAndCopiesKeepOneSubscriptionAtMost)
{
    auto* dimming = Bind<DimmingValueBinding>(u"Limit");
    dimming->Start();
    dimming->Stop();
    // Starting again after a Stop is allowed; only a second Start without a Stop in between breaks
    // the invariant.
    dimming->Start();
    EXPECT_TRUE(dimming->IsStarted());
    EXPECT_BROKEN_INVARIANT(dimming->Start(), u"!_addedHandler");

    // A copy starts idle; destroying it leaves the original subscribed.
    RefCountedPtr<Binding> copy(dimming->Clone(), adoptRef);
    // The clone has the same dynamic type as the original, so the static cast holds.
    auto* idle = static_cast<DimmingValueBinding*>(copy.Get());
    EXPECT_FALSE(idle->IsStarted());
    // Written out instead of using the macro because the source text of the exception is checked
    // too, not only the failed expression.
    try {
        idle->Stop();
        ADD_FAILURE() << "a copy of a started binding is not started";
    } catch (const TestSupport::BrokenInvariant& e) {
        // The reverse of the condition in Start: Stop demands that a handler was added, and the
        // idle copy never added one.
        EXPECT_EQ(e.expression, u"_addedHandler");
        EXPECT_EQ(e.source, u"WindowsBindings\\DimmingValueBinding");
    }
    // Releases the copy's only reference. If its destructor took the original's handler away, the
    // tick below would no longer bring 12 into the gauge.
    copy = nullptr;
    host.dimmingValue = 12;
    RaiseOneSecondTick();
    EXPECT_EQ(gauge->limit, 12u);
    dimming->Stop();
    EXPECT_FALSE(EventRegistry::HasHandlers(GetDrawingApplication()));
}

// Skips Stop on purpose: the destructors have to remove the handlers, or a later tick would call
// into destroyed objects.
TEST_F(HostStateBindingsTest, ABindingDestroyedWhileStartedLeavesNoHandler)
{
    auto* alarms = Bind<AlarmCountBinding>(u"Limit");
    // One binding for each kind of tick, so both subscriptions are covered. They need different
    // targets because a property holds one binding.
    auto* dimming = Bind<DimmingValueBinding>(u"Count");
    alarms->Start();
    dimming->Start();
    gauge = nullptr; // the gauge's list held the only references
    EXPECT_FALSE(EventRegistry::HasHandlers(GetDrawingApplication()));
    // Drops the calls made by the two Start calls; only calls caused by the ticks below would
    // count.
    TakeCalls();
    RaiseFormulaTick();
    RaiseOneSecondTick();
    EXPECT_TRUE(TakeCalls().empty());
}

// No session is attached to the host here. Both paths that refresh a binding, Start and the tick,
// must then leave the gauge as it was.
TEST_F(HostStateBindingsTest, LoginBindingsWriteNothingWithoutASession)
{
    auto* expiry = Bind<LoginSessionIdleTimeBinding>(u"Limit");
    auto* user = Bind<LoginUserBinding>(u"Text");
    auto* level = Bind<LoginLevelBinding>(u"Level");
    auto* role = Bind<RoleNotAvailableBinding>(u"Alarm");
    const std::vector<IFormulaBinding*> all{expiry, user, level, role};
    // Recognisable values, so that a binding writing zero or an empty text for the missing session
    // would be noticed.
    gauge->limit = 5;
    gauge->text = StringBuffer(u"stored");
    gauge->level = 2.5f;
    for (IFormulaBinding* binding : all)
        binding->Start();
    RaiseFormulaTick();
    for (IFormulaBinding* binding : all)
        binding->Stop();
    EXPECT_EQ(gauge->limit, 5u);
    EXPECT_EQ(std::u16string(gauge->text.View()), u"stored");
    EXPECT_FLOAT_EQ(gauge->level, 2.5f);
    // Having no session is not the same as lacking the role, so the role binding must not set the
    // alarm.
    EXPECT_FALSE(gauge->alarm);
}

// Shows that the bindings ask the host for the session afresh at each tick and do not hold on to
// the one seen at Start.
TEST_F(HostStateBindingsTest, LoginBindingsFollowTheSessionAtEachTick)
{
    host.loginSession = &session;
    session.roles = {7};
    // A negative level has to pass through unchanged and arrive as -1.0.
    session.level = -1;
    auto* role = Bind<RoleNotAvailableBinding>(u"Alarm");
    role->SetRoleID(7);
    EXPECT_EQ(DisplayText(*role), u"Role(ID: 7) Not Available");
    auto* level = Bind<LoginLevelBinding>(u"Level");
    role->Start();
    level->Start();
    // The session holds role 7, which is the role asked for, so "not available" is false.
    EXPECT_FALSE(gauge->alarm);
    EXPECT_FLOAT_EQ(gauge->level, -1.0f);

    // A new role id counts from the next tick; a session gone since leaves the values in place.
    role->SetRoleID(8);
    // The setter alone does not evaluate the role again; the alarm turns true only with the tick
    // that follows.
    EXPECT_FALSE(gauge->alarm);
    RaiseFormulaTick();
    EXPECT_TRUE(gauge->alarm);
    host.loginSession = nullptr;
    // Changed after the session was detached: a binding still reading the old session would write
    // 4 instead of leaving -1.
    session.level = 4;
    RaiseFormulaTick();
    EXPECT_TRUE(gauge->alarm);
    EXPECT_FLOAT_EQ(gauge->level, -1.0f);
    role->Stop();
    level->Stop();
}

// Priority filter and group exclude each other: giving one a value other than its default puts the
// other back to its default. The acknowledge filter is independent of both.
TEST_F(HostStateBindingsTest, AlarmCountSettersAlwaysNotifyAndKeepGroupAndPriorityApart)
{
    auto* count = Bind<AlarmCountBinding>(u"Limit");
    TestSupport::PropertyNotificationLog log(count);
    count->SetAlarmPriorityFilter(_ENUM_ALARM_TYPE::Warning);
    // Four notifications for one call: the pair for the priority filter comes first, then the pair
    // for the group, which is reset and announced even though it already stood at -1.
    EXPECT_EQ(log.Take(),
              (std::vector<std::string>{"changing AlarmPriorityFilter -1 -1", "changed AlarmPriorityFilter -1 -1",
                                        "changing AlarmGroup -1 -1", "changed AlarmGroup -1 -1"}));
    count->SetAlarmGroup(3);
    // Group 3 has pushed the priority filter from Warning back to AllAlarms, again with two pairs
    // of notifications.
    EXPECT_EQ(count->GetAlarmPriorityFilter(), _ENUM_ALARM_TYPE::AllAlarms);
    EXPECT_EQ(log.Take().size(), 4u);
    EXPECT_EQ(DisplayText(*count), u"AlarmCount (Only Group3 AllAlarms)");

    count->SetAlarmPriorityFilter(_ENUM_ALARM_TYPE::Caution);
    // The same reset in the other direction: group 3 gives way to -1 when a priority is chosen.
    EXPECT_EQ(count->GetAlarmGroup(), -1);
    log.Take();
    // Defaults and the acknowledge filter touch nothing else, and an unchanged value still notifies.
    count->SetAlarmGroup(-1);
    count->SetAlarmAcknowledgedFilter(AlarmAckFilter::AllAlarms);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"changing AlarmGroup -1 -1", "changed AlarmGroup -1 -1",
                                                    "changing AlarmAcknowledgedFilter -1 -1",
                                                    "changed AlarmAcknowledgedFilter -1 -1"}));
    // Setting the group to its default of -1 does not count as choosing a group, so Caution
    // survives.
    EXPECT_EQ(count->GetAlarmPriorityFilter(), _ENUM_ALARM_TYPE::Caution);
}

// The number and type setters raise no property notifications, whereas the invert setter does.
// None of the bindings is started, so nothing is written to their targets.
TEST_F(HostStateBindingsTest, ButtonNumbersAndTypesChangeSilently)
{
    auto* topText = Bind<TOPButtonDescriptionBinding>(u"Text");
    EXPECT_EQ(DisplayText(*topText), u"TOP Button 1");
    auto* topStatus = Bind<TOPButtonStatusBinding>(u"Alarm");
    // Other targets: one binding per property.
    auto* easStatus = Bind<EASButtonStatusBinding>(u"Limit");
    auto* easText = Bind<EASCabinDescriptionBinding>(u"Note");
    TestSupport::PropertyNotificationLog topTextLog(topText), topStatusLog(topStatus), easStatusLog(easStatus),
        easTextLog(easText);

    topText->SetTOPButtonNumber(14);
    EXPECT_EQ(topText->GetTOPButtonNumber(), 14u);
    topText->SetTOPButtonNumber(15);
    // The description binding ignores 15 and keeps 14, without an error or a notification. The
    // status binding below accepts the same number.
    EXPECT_EQ(topText->GetTOPButtonNumber(), 14u);
    topStatus->SetTOPButtonNumber(15);
    EXPECT_EQ(topStatus->GetTOPButtonNumber(), 15u);
    topStatus->SetButtonType(_ENUM_TOPBUTTON_STATUS_ID::EASStatus);
    easStatus->SetCabinPanelNumber(9);
    easStatus->SetButtonType(_ENUM_EAS_BUTTON_ID::SetSailing);
    easText->SetCabinPanelNumber(9);
    EXPECT_TRUE(topTextLog.Take().empty());
    EXPECT_TRUE(topStatusLog.Take().empty());
    EXPECT_TRUE(easTextLog.Take().empty());
    // This check also empties the log, so the count after the next setter belongs to
    // InvertCondition alone.
    EXPECT_TRUE(easStatusLog.Take().empty());
    easStatus->SetInvertCondition(true);
    // One "changing" and one "changed" entry.
    EXPECT_EQ(easStatusLog.Take().size(), 2u);

    // The cabin forms show the cabin one-based, with the mark only while inverted.
    easStatus->SetCabinPanelNumber(0);
    easStatus->SetButtonType(_ENUM_EAS_BUTTON_ID::DutySelect);
    EXPECT_EQ(DisplayText(*easStatus), u"EAS Cabin 1 !Button DutySelect");
    easStatus->SetInvertCondition(false);
    EXPECT_EQ(DisplayText(*easStatus), u"EAS Cabin 1 Button DutySelect");
}

// The row order is part of the test: it has to match the order in which the type registry returns
// the bindings, which the last comparison checks. A row added at the wrong place fails there even
// if its names are right.
TEST(HostStateBindingTypesTest, RegisteredInOrderWithTheirNamesAndValueTypes)
{
    struct Row {
        const Type* type;
        const char16_t* typeName;
        const char16_t* displayName;
        const char16_t* valueTypeName;
    } const rows[] = {
        {&AlarmCountBinding::StaticType, u"AlarmCountBinding", u"Alarm Count", u"UInt32"},
        {&AllowanceCheckBinding::StaticType, u"AllowanceCheckBinding", u"Allowance Check Binding", u"Bool"},
        {&KEPClientApplicationNumberBinding::StaticType, u"KEPClientApplicationNumberBinding", u"KEPClient App Number",
         u"UInt32"},
        {&KEPClientStringBinding::StaticType, u"KEPClientStringBinding", u"KEPClient String Binding",
         u"TranslatableString"},
        {&DimmingValueBinding::StaticType, u"DimmingValueBinding", u"KEPClient Dimming Value", u"UInt32"},
        {&EASButtonStatusBinding::StaticType, u"EASButtonStatusBinding", u"EAS Button Status", u"Bool"},
        {&EASCabinDescriptionBinding::StaticType, u"EASCabinDescriptionBinding", u"EAS Cabin Description",
         u"TranslatableString"},
        {&GEADeadManDescriptionBinding::StaticType, u"GEADeadManDescriptionBinding", u"GEA DeadMan Description",
         u"TranslatableString"},
        {&GEADeadManStatusBinding::StaticType, u"GEADeadManStatusBinding", u"Get GEA DeadMan Status", u"Bool"},
        {&LoginSessionIdleTimeBinding::StaticType, u"LoginSessionIdleTimeBinding", u"Login Session Idle Time",
         u"UInt32"},
        {&LoginUserBinding::StaticType, u"LoginUserBinding", u"Login User", u"TranslatableString"},
        {&LoginLevelBinding::StaticType, u"LoginLevelBinding", u"Login Level", u"Float"},
        {&RoleNotAvailableBinding::StaticType, u"RoleNotAvailableBinding", u"Role Not Availble Binding", u"Bool"},
        {&MiscellaneousStringBinding::StaticType, u"MiscellaneousStringBinding", u"Misc String Binding",
         u"TranslatableString"},
        {&ChatMessageNumberBinding::StaticType, u"ChatMessageNumberBinding", u"Chat Message Number", u"UInt32"},
        {&PatrolTimerValueBinding::StaticType, u"PatrolTimerValueBinding", u"Patrol Timer Value", u"UInt32"},
        {&PatrolTimerStatusBinding::StaticType, u"PatrolTimerStatusBinding", u"Patrol Timer Status",
         u"PatrolTimerStatus"},
        {&ScreenResolutionBinding::StaticType, u"ScreenResolutionBinding", u"Screen Resolution", u"Float"},
        {&TOPButtonDescriptionBinding::StaticType, u"TOPButtonDescriptionBinding", u"TOP Button Description",
         u"TranslatableString"},
        {&TOPButtonStatusBinding::StaticType, u"TOPButtonStatusBinding", u"TOP Button Status", u"Bool"},
    };
    std::vector<const Type*> creatable;
    // Collects the creatable types derived from Binding, which may include some that have no row
    // here.
    Binding::StaticType.GetCreatableTypes(creatable);
    std::vector<const Type*> listed;
    for (const Row& row : rows) {
        SCOPED_TRACE(StringBuffer(row.typeName).ToUtf8());
        // Compares addresses, so the name must lead to this very type object and not to another
        // with equal texts.
        EXPECT_EQ(Type::FindByName(row.typeName), row.type);
        EXPECT_EQ(std::u16string(row.type->displayName), row.displayName);
        EXPECT_EQ(row.type->base, &Binding::StaticType);
        // The factory returns a reference that the pointer takes over, so the object is released
        // at the end of each pass.
        RefCountedPtr<Object> made(row.type->factory(), adoptRef);
        auto* binding = dynamic_cast<Binding*>(made.Get());
        ASSERT_NE(binding, nullptr);
        // The instance must report the type whose factory made it; a factory registered under the
        // wrong type would fail here.
        EXPECT_EQ(&binding->GetType(), row.type);
        EXPECT_EQ(std::u16string(binding->GetValueTypeName()), row.valueTypeName);
        listed.push_back(row.type);
    }
    // Removes types that have no row while keeping the order of the rest. From A, AlarmCount, B,
    // AllowanceCheck there remain AlarmCount, AllowanceCheck, which can then be compared directly
    // with the rows. A type from the table that is not creatable also shows as a difference.
    std::erase_if(creatable, [&](const Type* t) { return std::find(listed.begin(), listed.end(), t) == listed.end(); });
    EXPECT_EQ(creatable, listed);
}

// Each row describes one property of a newly made binding: its texts, its data type and the value
// it has before anything is set.
TEST(HostStateBindingTypesTest, OwnPropertiesWithTheirTextsAndDefaults)
{
    struct Row {
        const Type* type;
        const char16_t* name;
        // Null means that the property has no help text, which differs from an empty one.
        const char16_t* helpText;
        const char16_t* dataTypeName;
        const char* defaultText;
        // Asked for a particular object, so the expected value holds for a binding in its default
        // state. ItemIndex is the one row that is hidden there.
        bool browsable;
    } const rows[] = {
        {&AllowanceCheckBinding::StaticType, u"AllowWhat", u"Define What should be allowed.", u"AllowWhat",
         "Channel Config Change", true},
        {&KEPClientStringBinding::StaticType, u"StringType", nullptr, u"GetKCText", "ActiveLanguage", true},
        {&MiscellaneousStringBinding::StaticType, u"StringType", nullptr, u"GetText", "TimeType", true},
        {&MiscellaneousStringBinding::StaticType, u"ItemIndex",
         u"Is Used with Group Description to define the Group Number", u"UInt32", "0", false},
        {&PatrolTimerValueBinding::StaticType, u"TimerValueType", nullptr, u"PatrolTimerValueType", "TimerValue", true},
        {&ScreenResolutionBinding::StaticType, u"ReturnType",
         u"This property will determine what will be returned by the binding. The following three options are "
         u"available: \n- The 'X Resolution' will return the number of horizontal pixels. \n- The 'Y Resolution' "
         u"will return the number of vertical pixels. \n- The 'Aspect Ratio' will return the aspect ratio of the "
         u"screen.",
         u"ReturnType", "X Resolution", true},
        {&AlarmCountBinding::StaticType, u"AlarmPriorityFilter",
         u"All Alarm Report Types is the default value. Non-default values are only available with \"AlarmGroup\": "
         u"\"-1\"",
         u"AlarmPriorityFilter", "AllAlarms", true},
        {&AlarmCountBinding::StaticType, u"AlarmAcknowledgedFilter", u"All Acknowledge Statuses is the default value",
         u"AcknowledgedStatusFilter", "AllAlarms", true},
        {&AlarmCountBinding::StaticType, u"AlarmGroup",
         u"-1 is the default value; this fetches a total alarm count. Alarm groups start at \"0\". Non-default "
         u"values are only available with \"AlarmPriorityFilter\" at default",
         u"Int32", "-1", true},
        {&RoleNotAvailableBinding::StaticType, u"RoleID", u"The ID of Role", u"UInt32", "0", true},
        {&ChatMessageNumberBinding::StaticType, u"ChatMessageTypePD", u"Select message type to count",
         u"ChatMessageType", "Pending", true},
        {&ChatMessageNumberBinding::StaticType, u"ServerIPAddress", u"IP address of messaging server", u"String",
         "localhost", true},
        {&EASButtonStatusBinding::StaticType, u"CabinPanelNumber", nullptr, u"UInt32", "0", true},
        {&EASButtonStatusBinding::StaticType, u"ButtonType", nullptr, u"ButtonID", "DutySelect", true},
        {&EASButtonStatusBinding::StaticType, u"InvertCondition", nullptr, u"Bool", "False", true},
        {&EASCabinDescriptionBinding::StaticType, u"CabinPanelNumber", nullptr, u"UInt32", "0", true},
        {&TOPButtonDescriptionBinding::StaticType, u"TOPButtonNumber", nullptr, u"UInt32", "1", true},
        {&TOPButtonStatusBinding::StaticType, u"TOPButtonNumber", nullptr, u"UInt32", "1", true},
        {&TOPButtonStatusBinding::StaticType, u"ButtonType", nullptr, u"ButtonID", "Alarm Status", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(StringBuffer(row.name).ToUtf8());
        // A new object for each row, so no earlier step can have moved a property from its
        // default.
        RefCountedPtr<Object> made(row.type->factory(), adoptRef);
        PropertyDescriptor* descriptor = made->GetPropertyDescriptor(row.name);
        // The two assertions stop the test before a null descriptor is used below.
        ASSERT_NE(descriptor, nullptr);
        ASSERT_NE(descriptor->AsValuePD(), nullptr);
        // Building a string from a null pointer is undefined, so null is replaced by "(none)" on
        // both sides. A missing help text then matches only a missing one.
        EXPECT_EQ(descriptor->GetHelpText() == nullptr ? std::u16string(u"(none)") : descriptor->GetHelpText(),
                  row.helpText == nullptr ? std::u16string(u"(none)") : row.helpText);
        EXPECT_EQ(descriptor->GetCategory(), nullptr);
        EXPECT_EQ(std::u16string(descriptor->GetDataTypeName()), row.dataTypeName);
        EXPECT_EQ(descriptor->IsBrowsable(made.Get()), row.browsable);
        EXPECT_TRUE(descriptor->IsSerializable());
        EXPECT_TRUE(descriptor->AsValuePD()->HasDefaultValue());
        // The descriptor's own idea of the default must agree with the initial value of the
        // member; the text comparison below then pins down which value that is.
        EXPECT_FALSE(descriptor->AsValuePD()->IsNonDefault(made.Get()));
        EXPECT_EQ(TestSupport::PropertyText(made.Get(), row.name), row.defaultText);
    }
}

// Checks that an enum property exported under another name keeps the traits of its enum, both as
// an exported and as a dynamic descriptor. A descriptor built with other traits would make the
// casts return null.
template <typename Traits> void ExpectExportedAndDynamicForms(const Type& type, const char16_t* property)
{
    RefCountedPtr<Object> made(type.factory(), adoptRef);
    // The created descriptor is owned here. It is declared after the object it was made from and
    // is therefore destroyed before it.
    std::unique_ptr<ValuePropertyDescriptor> exported(
        made->GetPropertyDescriptor(property)->AsValuePD()->CreateExportedDescriptor(u"Exported", made.Get()));
    EXPECT_NE(dynamic_cast<ExportedValuePropertyDescriptor<Traits>*>(exported.get()), nullptr);
    EXPECT_NE(dynamic_cast<DynamicValuePropertyDescriptor<Traits>*>(exported.get()), nullptr);
}

// Text is matched to an enum value without regard to case, and reading back gives the spelling of
// the enum's own table: "aspect RATIO" returns as "Aspect Ratio".
TEST(HostStateBindingTypesTest, EnumsReadBackWithoutRegardToCaseAndExportAsTheirOwnType)
{
    struct Row {
        const Type* type;
        const char16_t* property;
        // The text handed to the descriptor, spelled in a case that differs from readBack.
        const char16_t* written;
        const char* readBack;
    } const rows[] = {
        {&AllowanceCheckBinding::StaticType, u"AllowWhat", u"ACKNOWLEDGE channel", "Acknowledge Channel"},
        {&KEPClientStringBinding::StaticType, u"StringType", u"activelanguage", "ActiveLanguage"},
        {&MiscellaneousStringBinding::StaticType, u"StringType", u"kcdatetime", "KCDateTime"},
        {&PatrolTimerValueBinding::StaticType, u"TimerValueType", u"maxvalue", "MaxValue"},
        {&ScreenResolutionBinding::StaticType, u"ReturnType", u"aspect RATIO", "Aspect Ratio"},
        {&AlarmCountBinding::StaticType, u"AlarmPriorityFilter", u"caution", "Caution"},
        {&AlarmCountBinding::StaticType, u"AlarmAcknowledgedFilter", u"unacknowledgedalarms", "UnAcknowledgedAlarms"},
        {&ChatMessageNumberBinding::StaticType, u"ChatMessageTypePD", u"unread", "UnRead"},
        {&EASButtonStatusBinding::StaticType, u"ButtonType", u"ondutyalarmpending", "OndutyAlarmPending"},
        {&TOPButtonStatusBinding::StaticType, u"ButtonType", u"eas status", "EAS Status"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(StringBuffer(row.written).ToUtf8());
        RefCountedPtr<Object> made(row.type->factory(), adoptRef);
        ValuePropertyDescriptor* descriptor = made->GetPropertyDescriptor(row.property)->AsValuePD();
        EXPECT_TRUE(descriptor->SetValueFromText(made.Get(), row.written));
        EXPECT_EQ(TestSupport::PropertyText(made.Get(), row.property), row.readBack);
        // An unknown text has to be refused by the return value and must leave the value stored
        // just before in place.
        EXPECT_FALSE(descriptor->SetValueFromText(made.Get(), u"No Such Row"));
        EXPECT_EQ(TestSupport::PropertyText(made.Get(), row.property), row.readBack);
    }
    // One call for each enum property in the rows above, naming the traits its descriptor is built
    // on. A new enum property needs both a row and a call here.
    ExpectExportedAndDynamicForms<AllowWhatPDTraits>(AllowanceCheckBinding::StaticType, u"AllowWhat");
    ExpectExportedAndDynamicForms<KEPClientStringPDTraits>(KEPClientStringBinding::StaticType, u"StringType");
    ExpectExportedAndDynamicForms<MiscStringPDTraits>(MiscellaneousStringBinding::StaticType, u"StringType");
    ExpectExportedAndDynamicForms<PatrolTimerValueTypePDTraits>(PatrolTimerValueBinding::StaticType, u"TimerValueType");
    ExpectExportedAndDynamicForms<ScreenResReturnTypePDTraits>(ScreenResolutionBinding::StaticType, u"ReturnType");
    ExpectExportedAndDynamicForms<AlarmPriorityFilterPDTraits>(AlarmCountBinding::StaticType, u"AlarmPriorityFilter");
    ExpectExportedAndDynamicForms<AlarmAckFilterPDTraits>(AlarmCountBinding::StaticType, u"AlarmAcknowledgedFilter");
    ExpectExportedAndDynamicForms<MessageStatusPDTraits>(ChatMessageNumberBinding::StaticType, u"ChatMessageTypePD");
    ExpectExportedAndDynamicForms<EASButtonIDPDTraits>(EASButtonStatusBinding::StaticType, u"ButtonType");
    ExpectExportedAndDynamicForms<TOPButtonIDPDTraits>(TOPButtonStatusBinding::StaticType, u"ButtonType");
}

} // namespace
} // namespace Drawing::Windows
