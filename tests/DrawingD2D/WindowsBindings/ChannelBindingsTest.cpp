/*
 * Tests the bindings that carry a channel's data into properties of a gauge. Byte records are
 * built by hand, a fixed collection hands them to a binding through OnCollected, and the test
 * reads the gauge afterwards. The same path runs with records absent, to pin down what each target
 * shows then. Other tests cover the conversions to channel numbers and coordinates, display names,
 * the start and stop of the offset binding, and the registered runtime types.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "DrawingD2D/WindowsBindings/ChannelBindings.h"
#include "DrawingD2D/WindowsBindings/ChannelValueBindings.h"
#include "DrawingD2D/WindowsBindings/NameLookupBinding.h"
#include "DrawingLib/Bindings/BindingTestObjects.h"
#include "support/FatalErrors.h"
#include "support/PropertyChecks.h"
#include "support/RecordingHost.h"

namespace Drawing::Windows {
namespace {

using TestSupport::TestGauge;

// Copies the bytes because a double's place in a byte array need not be aligned and may not be
// written through a cast pointer.
void PutDouble(uint8_t* bytes, size_t offset, double value)
{
    std::memcpy(bytes + offset, &value, sizeof value);
}

// Writes UTF-16 with the low byte first and adds no terminator: the text ends at the zero bytes
// already in the record. "TAG1" at offset 0 fills bytes 0 to 7. The text must therefore be shorter
// than its field, or it runs into the next one.
void PutText(uint8_t* bytes, size_t offset, std::u16string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[offset + 2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        bytes[offset + 2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
}

// A configured channel in alarm, acknowledged, with every field a binding reads filled in.
struct Records {
    // An empty optional stands for a record the collector does not have, and is delivered as a
    // null pointer. That differs from a record that is present but all zeros, which is how an
    // unconfigured channel is made below.
    std::optional<_CHANUPDATERECORD> u;
    std::optional<_CHANTEXTRECORD> t;
    std::optional<_CHANNELRDTEXT> r;

    // The offsets are those the bindings read, so a change to the record layout has to be repeated
    // here. The cases below get them back as limits 10 and 20 (bytes 24 and 32), the range 0 to
    // 100 (616 and 624) and the texts. The parameters vary just the value, the status word and the
    // acknowledge bits; the defaults describe an acknowledged alarm.
    static Records Full(double value = 0.7, uint16_t status = 0x0001, uint8_t ackBits = 0x73)
    {
        // The braces zero each record, so every field not set below reads as 0 or as empty text.
        Records records{_CHANUPDATERECORD{}, _CHANTEXTRECORD{}, _CHANNELRDTEXT{}};
        uint8_t* u = records.u->bytes.data();
        PutDouble(u, 0, value);
        u[8] = 1; // timestamp
        // The status is 16 bits wide, stored low byte first: 0x0040 becomes 0x40 in byte 16 and 0
        // in byte 17.
        u[16] = static_cast<uint8_t>(status & 0xFF);
        u[17] = static_cast<uint8_t>(status >> 8);
        u[18] = ackBits;
        PutDouble(u, 24, 10.0);
        PutDouble(u, 32, 20.0);
        PutText(u, 48, u"N 52");
        uint8_t* t = records.t->bytes.data();
        PutText(t, 0, u"TAG1");
        PutText(t, 22, u"ST");
        PutText(t, 46, u"Boiler");
        PutText(t, 160, u"bar");
        PutDouble(t, 616, 0.0);
        PutDouble(t, 624, 100.0);
        t[634] = 7; // an unknown limit type
        t[635] = 1; // sensor fail enabled
        t[637] = 1;
        t[638] = 2;
        PutText(records.r->bytes.data(), 0, u"remote");
        return records;
    }
};

// The collector's side of a delivery, answering from fixed records for every channel.
class FixedCollection : public ICollectedChannelCollection {
public:
    // Keeps its own copy of the records. The pointers handed out point into that copy and are good
    // only while the collection lives.
    explicit FixedCollection(Records records) : _records(std::move(records)) {}
    const _CHANUPDATERECORD* GetUpdateRecord(uint32_t) override { return _records.u ? &*_records.u : nullptr; }
    const _CHANTEXTRECORD* GetTextRecord(uint32_t) override { return _records.t ? &*_records.t : nullptr; }
    const _CHANNELRDTEXT* GetRDText(uint32_t) override
    {
        rdTextWanted = true;
        return _records.r ? &*_records.r : nullptr;
    }
    bool rdTextWanted = false;

private:
    Records _records;
};

// Stands for "no value" in the expected levels. It never equals itself, so checks against it must
// use isnan.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

class ChannelBindingsTest : public TestSupport::GaugeTest {
public:
    // Binds B to the target, delivers the records once and returns the binding.
    template <typename B>
    B* Deliver(const char16_t* target, const Records& records, std::function<void(B&)> setUp = {})
    {
        // The target is the name of a property of the current gauge, so a test that wants a clean
        // gauge must replace it before calling this.
        B* binding = Bind<B>(target);
        binding->SetChannelNumber(1001);
        // Runs before the delivery, so that options such as an inverted condition already count
        // for it.
        if (setUp)
            setUp(*binding);
        // The collection ends with this function, so the binding's result has to reach the gauge
        // during OnCollected.
        FixedCollection collection(records);
        binding->OnCollected(collection);
        return binding;
    }

    // Its localLockTable supplies the workstation's own locks to the lock test, keyed by channel
    // number.
    TestSupport::RecordingHost host;
};

// One table drives all the bindings: each row says how to deliver, with which records, and how to
// check the gauge. When records are missing, numbers become NaN, texts become "----" and
// conditions stay false.
TEST_F(ChannelBindingsTest, EachBindingWritesItsFieldOrItsFallback)
{
    const Records full = Records::Full();
    const Records none;
    struct Case {
        const char* label;
        std::function<void(ChannelBindingsTest&, const Records&)> deliver;
        // A reference, so the two record sets above must outlive the table.
        const Records& records;
        std::function<void(const TestGauge&)> check;
    };
    // The NaN case needs a branch of its own, since a comparison with NaN fails even when both
    // sides are NaN.
    auto level = [](float expected) {
        return [expected](const TestGauge& g) {
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(g.level));
            else
                EXPECT_FLOAT_EQ(g.level, expected);
        };
    };
    // The expected text is captured by value, because the returned check runs long after this
    // call's parameter is gone.
    auto text = [](std::u16string expected) {
        return [expected](const TestGauge& g) { EXPECT_EQ(std::u16string(g.text.View()), expected); };
    };
    auto alarm = [](bool expected) { return [expected](const TestGauge& g) { EXPECT_EQ(g.alarm, expected); }; };
    // The tag carries no data. It only lets the lambda deduce the binding class B from an ordinary
    // argument, which spares the table a template call in each row.
    auto on = [](const char16_t* target, auto tag) {
        using B = typename decltype(tag)::type;
        return [target](ChannelBindingsTest& test, const Records& records) { test.Deliver<B>(target, records); };
    };
    // The condition is inverted in the setup step, before the delivery. An inverted row beside a
    // plain one shows that the binding wrote its result, as a plain false could also be the
    // gauge's initial state.
    auto inverted = [](auto tag) {
        using B = typename decltype(tag)::type;
        return [](ChannelBindingsTest& test, const Records& records) {
            test.Deliver<B>(u"Alarm", records, [](B& b) { b.SetInvertCondition(true); });
        };
    };
    const Case cases[] = {
        {"first limit", on(u"Level", std::type_identity<ChannelFirstLimitBinding>()), full, level(10)},
        {"first limit missing", on(u"Level", std::type_identity<ChannelFirstLimitBinding>()), none, level(NaN)},
        {"second limit", on(u"Level", std::type_identity<ChannelSecondLimitBinding>()), full, level(20)},
        {"range low", on(u"Level", std::type_identity<ChannelRangeLowBinding>()), full, level(0)},
        {"range high", on(u"Level", std::type_identity<ChannelRangeHighBinding>()), full, level(100)},
        {"range high missing", on(u"Level", std::type_identity<ChannelRangeHighBinding>()), none, level(NaN)},
        {"value", on(u"Level", std::type_identity<ChannelValueBinding>()), full, level(0.7f)},
        {"value missing", on(u"Level", std::type_identity<ChannelValueBinding>()), none, level(NaN)},
        {"description", on(u"Text", std::type_identity<ChannelDescriptionBinding>()), full, text(u"Boiler")},
        {"description missing", on(u"Text", std::type_identity<ChannelDescriptionBinding>()), none, text(u"----")},
        {"remote data text", on(u"Text", std::type_identity<ChannelRDTextValueBinding>()), full, text(u"remote")},
        {"remote data text missing", on(u"Text", std::type_identity<ChannelRDTextValueBinding>()), none, text(u"----")},
        {"units", on(u"Text", std::type_identity<ChannelUnitsBinding>()), full, text(u"bar")},
        {"tag name", on(u"Text", std::type_identity<ChannelTagNameBinding>()), full, text(u"TAG1")},
        {"tag name missing", on(u"Text", std::type_identity<ChannelTagNameBinding>()), none, text(u"----")},
        {"special value", on(u"Text", std::type_identity<ChannelSpecialValueBinding>()), full, text(u"N 52")},
        {"special value missing", on(u"Text", std::type_identity<ChannelSpecialValueBinding>()), none, text(u"----")},
        {"has special value", on(u"Alarm", std::type_identity<ChannelSpecialHasValueBinding>()), full, alarm(true)},
        {"number of decimals", on(u"Limit", std::type_identity<ChannelNrDecimalsBinding>()), full,
         [](const TestGauge& g) { EXPECT_EQ(g.limit, 2u); }},
        {"flash state", on(u"FlashState", std::type_identity<ChannelFlashStateBinding>()), full,
         [](const TestGauge& g) { EXPECT_EQ(g.flashState, FlashState::SteadyOn); }},
        {"lock at 0.7", on(u"Alarm", std::type_identity<ChannelLockBinding>()), full, alarm(true)},
        {"lock missing", on(u"Alarm", std::type_identity<ChannelLockBinding>()), none, alarm(false)},
        {"sensor fail", on(u"Alarm", std::type_identity<ChannelSensFailBinding>()), full, alarm(false)},
        {"sensor fail inverted", inverted(std::type_identity<ChannelSensFailBinding>()), full, alarm(true)},
        {"not available inverted", inverted(std::type_identity<ChannelNotAvailableBinding>()), full, alarm(true)},
        {"current alarm", on(u"Alarm", std::type_identity<ChannelCurrentAlarmBinding>()), full, alarm(true)},
        {"current alarm inverted", inverted(std::type_identity<ChannelCurrentAlarmBinding>()), full, alarm(false)},
        {"alarm or nack", on(u"Alarm", std::type_identity<ChannelAlarmBinding>()), full, alarm(true)},
        {"alarm or nack inverted", inverted(std::type_identity<ChannelAlarmBinding>()), full, alarm(false)},
        {"inhibited", on(u"Alarm", std::type_identity<ChannelInhibitedBinding>()), full, alarm(false)},
        {"inhibited inverted", inverted(std::type_identity<ChannelInhibitedBinding>()), full, alarm(true)},
        {"not acknowledged", on(u"Alarm", std::type_identity<ChannelAlarmNotAckBinding>()), full, alarm(false)},
        // Without the records they read, these write nothing: an inverted condition would show true.
        {"sensor fail inverted missing", inverted(std::type_identity<ChannelSensFailBinding>()), none, alarm(false)},
        {"current alarm inverted missing", inverted(std::type_identity<ChannelCurrentAlarmBinding>()), none,
         alarm(false)},
        {"geographic missing", on(u"Text", std::type_identity<ChannelGeoBinding>()), none, text(u"----")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new gauge for each row keeps the previous row's binding and values out of the check.
        gauge = MakeRefCounted<TestGauge>();
        c.deliver(*this, c.records);
        c.check(*gauge);
    }
}

TEST_F(ChannelBindingsTest, LockCountsRemoteLocksOnlyUnlessLocalOnesAreAllowed)
{
    struct Case {
        const char* label;
        Records records;
        bool localLock;
        bool allowLocal;
        bool expected;
    } const cases[] = {
        {"remote lock", Records::Full(0.7), false, false, true},
        {"local lock", Records::Full(0.7), true, false, false},
        {"local lock allowed", Records::Full(0.7), true, true, true},
        {"below 0.5", Records::Full(0.49), false, false, false},
        {"sensor fail", Records::Full(0.7, 0x0040), false, false, false},
        // Not a number is no lock.
        {"no value", Records::Full(std::nan("")), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gauge = MakeRefCounted<TestGauge>();
        // Starts from the opposite of the expected result, so a binding that writes nothing fails
        // the row.
        gauge->alarm = !c.expected;
        // The host is shared by all rows, so a lock left by an earlier one would change the next.
        host.localLockTable.clear();
        if (c.localLock)
            host.localLockTable.emplace(1001, 60);
        Deliver<ChannelLockBinding>(u"Alarm", c.records,
                                    [&](ChannelLockBinding& b) { b.allowLocalWorkstationLock = c.allowLocal; });
        EXPECT_EQ(gauge->alarm, c.expected);
    }
}

// Halves round up, as 11.5 gives 12 while 11.49 gives 11. NaN, the infinities and values too large
// for 32 bits give 0, and 4294967296, one past the largest uint32_t, is the nearest such case. A
// value of -1 is converted as a signed number and keeps its bits, 0xFFFFFFFF.
TEST_F(ChannelBindingsTest, ValueIntoAChannelNumberIsRoundedAndCheckedConverted)
{
    struct Case {
        float value;
        uint32_t expected;
    } const cases[] = {{11.5f, 12},        {11.49f, 11}, {NaN, 0}, {std::numeric_limits<float>::infinity(), 0},
                       {-std::numeric_limits<float>::infinity(), 0}, {1e30f, 0}, {-1.0f, 0xFFFFFFFF},
                       {4294967296.0f + 1001.0f * 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ValueToChannelNumber(c.value), c.expected) << c.value;
    // The same rounding applies when the binding's target is an unsigned property: 1001.4 arrives
    // as 1001.
    Deliver<ChannelValueBinding>(u"Channel", Records::Full(1001.4));
    EXPECT_EQ(gauge->channel, 1001u);
    // A channel without description or short text has no trusted value.
    Records unconfigured = Records::Full(5.0);
    // The text record is present but zeroed. The value 5 is a good number, so the NaN below can
    // come only from the empty texts.
    unconfigured.t = _CHANTEXTRECORD{};
    Deliver<ChannelValueBinding>(u"Level", unconfigured);
    EXPECT_TRUE(std::isnan(gauge->level));
}

TEST(ChannelGeoBindingTest, TextsOfLatitudesAndLongitudes)
{
    // Degrees times 10000 plus minutes times 100: 520000 + 3050 = 523050, which is 52 degrees and
    // 30.5 minutes.
    const double value = 52 * 10000 + 30.5 * 100;
    // The sign chooses the letter, N or S for latitudes and E or W for longitudes, and the digits
    // come from the magnitude. With no places, 30.5 minutes shows as 30, not 31. In the DMS form
    // the half minute becomes 30 seconds, and 5 places leave three decimals on the seconds. The
    // value 3.0e6 times 1000 is 3,000,000,000, above the signed 32-bit limit of 2,147,483,647, and
    // shows dashes. An unknown type gives an empty text.
    struct Case {
        double value;
        _ENUM_GEO_COORDS_TYPE type;
        uint32_t places;
        std::u16string expected;
    } const cases[] = {
        {value, _ENUM_GEO_COORDS_TYPE::LatitudeDMM, 3, u"52\u00B030.500'N"},
        {-value, _ENUM_GEO_COORDS_TYPE::LatitudeDMM, 3, u"52\u00B030.500'S"},
        {value, _ENUM_GEO_COORDS_TYPE::LatitudeDMM, 0, u"52\u00B030'N"},
        {value, _ENUM_GEO_COORDS_TYPE::LongitudeDMS, 5, u"52\u00B030'30.000\"E"},
        {-value, _ENUM_GEO_COORDS_TYPE::LongitudeDMS, 0, u"52\u00B030'30\"W"},
        // v × 1000 beyond 32 bits.
        {3.0e6, _ENUM_GEO_COORDS_TYPE::LatitudeDMM, 3, u"----"},
        {value, _ENUM_GEO_COORDS_TYPE(9), 3, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::u16string(FormatGeoCoordinate(c.value, c.type, c.places).View()), c.expected) << c.value;
}

TEST(ChannelGeoBindingTest, DecimalPlacesAreClampedToZeroThroughFive)
{
    const auto binding = MakeRefCounted<ChannelGeoBinding>();
    binding->SetDecimalPlaces(9);
    EXPECT_EQ(binding->GetDecimalPlaces(), 5u);
    // As an unsigned number this is 4294967294, yet it has to end at 0 and not at 5, so the lower
    // clamp works on the signed reading.
    binding->SetDecimalPlaces(static_cast<uint32_t>(-2));
    EXPECT_EQ(binding->GetDecimalPlaces(), 0u);
}

// A display name is built from the channel, then "!" if the condition is inverted, then the
// binding's own label.
TEST_F(ChannelBindingsTest, DisplayNamesShowTheChannelOrItsLookedUpName)
{
    StringBuffer name;
    auto* limitType = Bind<ChannelLimitTypeBinding>(u"Level");
    limitType->SetChannelNumber(1001);
    limitType->GetDisplayName(name);
    EXPECT_EQ(std::u16string(name.View()), u"Ch 1001 LowerLim");

    auto* sensFail = Bind<ChannelSensFailBinding>(u"Alarm");
    sensFail->SetInvertCondition(true);
    // Binds to the ChannelNumber property of the other binding, not to the gauge. The display name
    // then shows the looked-up name in braces where "Ch" and the number would stand.
    auto* lookup = TestSupport::Bind<NameLookupBinding>(sensFail, u"ChannelNumber");
    lookup->SetName(StringBuffer(u"Boiler"));
    sensFail->GetDisplayName(name);
    EXPECT_EQ(std::u16string(name.View()), u"{\"Boiler\"} !SensFail");

    auto* geo = Bind<ChannelGeoBinding>(u"Text");
    geo->SetChannelNumber(5);
    geo->GetDisplayName(name);
    EXPECT_EQ(std::u16string(name.View()), u"Ch 5 \"Latitude (DMM)\" Value");
    // The first gauge's Alarm already has the sensor fail binding, so this one gets a gauge of its
    // own. No channel is set on it, which shows as "Ch 0".
    const auto other = MakeRefCounted<TestGauge>();
    auto* alarm = TestSupport::Bind<ChannelAlarmNotAckBinding>(other.Get(), u"Alarm");
    alarm->SetInvertCondition(true);
    alarm->GetDisplayName(name);
    EXPECT_EQ(std::u16string(name.View()), u"Ch 0 !Nack");
}

// Start writes 1000 + 5 = 1005 and subscribes to the application's event. A later change of the
// offset leaves the gauge at 1005 until that event is raised, and then 1000 + 6 arrives.
TEST_F(ChannelBindingsTest, OffsetBindingWritesTheSumAtStartAndAtTheTickAfterAChange)
{
    auto* offset = Bind<ChannelOffSetBinding>(u"Channel");
    offset->SetBaseChannel(1000);
    offset->SetChannelOffset(5);
    offset->Start();
    EXPECT_EQ(gauge->channel, 1005u);
    offset->SetChannelOffset(6);
    EXPECT_EQ(gauge->channel, 1005u);
    RaiseEvent<FormulaBindingEvent>(GetDrawingApplication(), nullptr, NoEventArgument{});
    EXPECT_EQ(gauge->channel, 1006u);
    // Start may not be called again before Stop, as a second subscription would break the pairing
    // of the two.
    EXPECT_BROKEN_INVARIANT(offset->Start(), u"!_addedHandler");

    // A copy is not subscribed: stopping it is a broken invariant, and it goes without unsubscribing.
    RefCountedPtr<Binding> copy(offset->Clone(), adoptRef);
    EXPECT_BROKEN_INVARIANT(static_cast<ChannelOffSetBinding*>(copy.Get())->Stop(), u"_addedHandler");
    // The original still holds its subscription here. After this the application has no handlers
    // left, which also shows that the clone added none.
    offset->Stop();
    EXPECT_FALSE(EventRegistry::HasHandlers(GetDrawingApplication()));
}

TEST_F(ChannelBindingsTest, NameLookupShowsItsNameAndNotifiesOnlyOnChange)
{
    auto* lookup = Bind<NameLookupBinding>(u"Channel");
    StringBuffer name;
    lookup->GetDisplayName(name);
    EXPECT_EQ(std::u16string(name.View()), u"\"\"");
    lookup->SetName(StringBuffer(u"Pump 1"));
    // The log begins after the first change, so it can record only the second SetName, which
    // passes an equal name and must not notify.
    TestSupport::PropertyNotificationLog log(lookup);
    lookup->SetName(StringBuffer(u"Pump 1"));
    EXPECT_TRUE(log.Take().empty());
    // A clone takes the name with it.
    RefCountedPtr<Binding> copy(lookup->Clone(), adoptRef);
    EXPECT_EQ(std::u16string(static_cast<NameLookupBinding*>(copy.Get())->GetName().View()), u"Pump 1");
    // The looked-up number is handed in from outside, and the binding passes it on to its target.
    lookup->SetValue(1001);
    EXPECT_EQ(gauge->channel, 1001u);
}

// Older spellings of a type name must resolve to the very same type object as the present class,
// hence the comparison of addresses.
TEST(RuntimeTypesTest, LegacyNamesReadAsTheirClasses)
{
    EXPECT_EQ(Type::FindByName(u"ChannelLowerLimitBinding"), &ChannelFirstLimitBinding::StaticType);
    EXPECT_EQ(Type::FindByName(u"ChannelHigherLimitBinding"), &ChannelSecondLimitBinding::StaticType);
    EXPECT_EQ(Type::FindByName(u"ChannelOffsetBinding"), &ChannelOffSetBinding::StaticType);
}

// The alarm system's name takes "a": every binding kind that names it says "a ZA Ridoza", never "an".
TEST(RuntimeTypesTest, BindingDescriptionsNameTheAlarmSystemWithA)
{
    int naming = 0;
    for (const Type* type : Type::GetRegisteredTypes()) {
        // A type without a factory cannot be instantiated, so it has no description to ask for.
        if (type->factory == nullptr)
            continue;
        // The factory's result is adopted, so each object is released at the end of its turn.
        const RefCountedPtr<Object> object(type->factory(), adoptRef);
        // The registry also holds types that are not bindings; the cast sorts them out.
        const auto* binding = dynamic_cast<const Binding*>(object.Get());
        if (binding == nullptr)
            continue;
        const std::u16string description = binding->GetDescription();
        SCOPED_TRACE(StringBuffer(type->typeName).ToUtf8());
        EXPECT_EQ(description.find(u"an ZA Ridoza"), std::u16string::npos);
        naming += description.find(u"a ZA Ridoza") != std::u16string::npos ? 1 : 0;
    }
    // The loop alone would pass if no binding were registered or none named the system. This lower
    // bound makes such an empty run fail.
    EXPECT_GE(naming, 10);
}

} // namespace
} // namespace Drawing::Windows
