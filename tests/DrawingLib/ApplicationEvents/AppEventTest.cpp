/*
 * Feeds numbers to the two value-driven application events and counts how often each raises its
 * TriggeredEvent. Most tests attach an event to a test project, write values inside batches
 * through the fixture, and compare the tally of a subscribed counter with an expected number. The
 * parameterised suites hold one list of batches per case; the single tests cover rounding, change
 * notification, detachment and type records. An event has to be attached before its batches run,
 * since a detached one is expected to stay silent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "DrawingLib/ApplicationEvents/ValueChangedEvent.h"
#include "DrawingLib/ApplicationEvents/ValueCompareEvent.h"
#include "DrawingLib/BindingWriteBatch.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"
#include "support/TestProject.h"

using namespace Drawing;

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Counts the TriggeredEvent of one application event.
struct TriggerCounter {
    explicit TriggerCounter(TypedAppEvent<>* event) : event(event)
    {
        // The subscription keeps the address of this counter as its context, so a counter must
        // stay where it was built. The destructor passes the same handler and context again to end
        // it. The event is held by raw pointer and must outlive the counter; the tests ensure this
        // by declaring the event first.
        SubscribeEvent<TypedAppEvent<>::TriggeredEvent>(event, &OnTriggered, this);
    }
    ~TriggerCounter() { UnsubscribeEvent<TypedAppEvent<>::TriggeredEvent>(event, &OnTriggered, this); }
    static void OnTriggered(void* context, TypedAppEvent<>*, const NoEventArgument&)
    {
        ++static_cast<TriggerCounter*>(context)->count;
    }

    TypedAppEvent<>* event;
    int count = 0;
};

class AppEventTest : public testing::Test {
protected:
    // One delivery of live values, framed by the project's write events.
    template <typename F>
    void Batch(F write)
    {
        // The batch lasts as long as this object and ends in its destructor, after write() has
        // returned. Callers therefore read a trigger count only once Batch() is back.
        BindingWriteBatch batch(&project);
        write();
    }

    TestSupport::TestProject project;
};

struct ChangedCase {
    const char* name;
    std::vector<float> batches; // one value written per batch
    bool roundToInteger;
    int expectedTriggers;
};

class ValueChangedTriggerTest : public AppEventTest, public testing::WithParamInterface<ChangedCase> {};

TEST_P(ValueChangedTriggerTest, FiresOncePerBatchThatChangedTheNumber)
{
    const ChangedCase& c = GetParam();
    RefCountedPtr<ValueChangedEvent> event = MakeRefCounted<ValueChangedEvent>();
    event->SetRoundToInteger(c.roundToInteger);
    event->AttachDataProvider(&project);
    // Subscribed before the first batch, so a wrong trigger on the step from NaN to a number would
    // be counted too.
    TriggerCounter counter(event.Get());
    for (float value : c.batches)
        Batch([&] { event->SetValue(value); });
    EXPECT_EQ(counter.count, c.expectedTriggers);
    event->DetachDataProvider(&project);
}

// An event starts at NaN, so the first value never fires, and neither does a step back to NaN.
// With rounding, 2.4 is stored as 2 and 2.6 as 3, which is a change; 2.6 and 3.0 are both stored
// as 3, which is none. Without rounding the same 2.6 and 3.0 differ and fire once.
INSTANTIATE_TEST_SUITE_P(
    Batches, ValueChangedTriggerTest,
    testing::Values(ChangedCase{"FromNaNDoesNotFire", {3}, true, 0},
                    ChangedCase{"ThreeToFourFiresOnce", {3, 4}, true, 1},
                    ChangedCase{"FourToFourDoesNotFire", {3, 4, 4}, true, 1},
                    ChangedCase{"ToNaNDoesNotFire", {3, nan}, true, 0},
                    ChangedCase{"RoundingSeparates2point4And2point6", {2.4f, 2.6f}, true, 1},
                    ChangedCase{"RoundingMerges2point6And3", {2.6f, 3.0f}, true, 0},
                    ChangedCase{"WithoutRoundingFractionsFire", {2.6f, 3.0f}, false, 1}),
    [](const testing::TestParamInfo<ChangedCase>& info) { return std::string(info.param.name); });

struct CompareCase {
    const char* name;
    Comparators comparator;
    std::vector<std::pair<float, float>> batches; // value, comperand
    int expectedTriggers;
};

class ValueCompareTriggerTest : public AppEventTest, public testing::WithParamInterface<CompareCase> {};

TEST_P(ValueCompareTriggerTest, FiresWhenAChangedNumberSatisfiesTheComparison)
{
    const CompareCase& c = GetParam();
    RefCountedPtr<ValueCompareEvent> event = MakeRefCounted<ValueCompareEvent>();
    event->SetComparator(c.comparator);
    event->AttachDataProvider(&project);
    TriggerCounter counter(event.Get());
    // Value and comperand are written in one batch, so a case is judged on the finished pair and
    // not on the state between the two writes.
    for (const auto& [value, comperand] : c.batches)
        Batch([&] {
            event->SetValue(value);
            event->SetComperand(comperand);
        });
    EXPECT_EQ(counter.count, c.expectedTriggers);
    event->DetachDataProvider(&project);
}

// A trigger needs both a change and a true comparison. For GreaterThan, 11 and 12 against 10 fire,
// while the repeated 12 does not, giving 2. Moving only the comperand from 5 to 3 under a value of
// 4 also fires. For LessThan, 4 and 3 fire and 7 does not. A comparison with NaN is false, so that
// case stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Batches, ValueCompareTriggerTest,
    testing::Values(
        // The first batch only sets the numbers from NaN.
        CompareCase{
            "GreaterThanFiresOnEachChange", Comparators::GreaterThan, {{0, 10}, {11, 10}, {12, 10}, {12, 10}}, 2},
        CompareCase{"ComperandChangeFires", Comparators::GreaterThan, {{4, 5}, {4, 3}}, 1},
        CompareCase{"EqualsTo", Comparators::EqualsTo, {{1, 5}, {5, 5}, {6, 5}}, 1},
        CompareCase{"LessThan", Comparators::LessThan, {{9, 5}, {4, 5}, {3, 5}, {7, 5}}, 2},
        CompareCase{"NaNComperandNeverFires", Comparators::GreaterThan, {{1, nan}, {2, nan}, {3, nan}}, 0}),
    [](const testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.name); });

TEST_F(AppEventTest, RoundToIntegerRoundsHalvesAwayFromZero)
{
    RefCountedPtr<ValueChangedEvent> event = MakeRefCounted<ValueChangedEvent>();
    // Rounding is never switched on here, so the test also relies on it being the default. For
    // -0.4 a result of negative zero passes as well, because it compares equal to 0.
    const std::pair<float, float> cases[] = {{2.4f, 2}, {2.6f, 3}, {2.5f, 3}, {-2.5f, -3}, {-0.4f, 0}};
    for (const auto& [written, stored] : cases) {
        event->SetValue(written);
        EXPECT_EQ(event->GetValue(), stored) << written;
    }
    event->SetValue(nan);
    // NaN is not equal to itself, so EXPECT_EQ could not check that it comes through the rounding
    // unchanged.
    EXPECT_TRUE(std::isnan(event->GetValue()));
}

TEST_F(AppEventTest, ComperandWriteNotifiesOnceWithTheRoundedValue)
{
    RefCountedPtr<ValueCompareEvent> event = MakeRefCounted<ValueCompareEvent>();
    int changing = 0;
    int changed = 0;
    // One handler serves both events; the context pointer decides which of the two counters goes
    // up.
    auto onChanging = [](void* c, Object*, const EventArgs&) { ++*static_cast<int*>(c); };
    SubscribeEvent<PropertyChangingEvent>(event.Get(), onChanging, &changing);
    SubscribeEvent<PropertyChangedEvent>(event.Get(), onChanging, &changed);
    event->SetComperand(2.7f);
    event->SetComperand(3.2f); // rounds to the stored 3: no change
    // 2.7 is stored as 3, and only that first write may raise the pair of notifications.
    EXPECT_EQ(event->GetComperand(), 3.0f);
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);
    UnsubscribeEvent<PropertyChangingEvent>(event.Get(), onChanging, &changing);
    UnsubscribeEvent<PropertyChangedEvent>(event.Get(), onChanging, &changed);
}

TEST_F(AppEventTest, DetachedEventNeverFires)
{
    RefCountedPtr<ValueChangedEvent> event = MakeRefCounted<ValueChangedEvent>();
    TriggerCounter counter(event.Get());
    // Takes the value off NaN first, so that the 2 in the batch is a change between two numbers,
    // which would fire on an attached event. The 3 further down does the same for an event that
    // was attached and then detached.
    event->SetValue(1);
    Batch([&] { event->SetValue(2); });
    event->AttachDataProvider(&project);
    event->DetachDataProvider(&project);
    Batch([&] { event->SetValue(3); });
    EXPECT_EQ(counter.count, 0);
}

TEST_F(AppEventTest, ValuesWrittenOutsideABatchAreJudgedByTheNextBatch)
{
    RefCountedPtr<ValueChangedEvent> event = MakeRefCounted<ValueChangedEvent>();
    event->AttachDataProvider(&project);
    TriggerCounter counter(event.Get());
    event->SetValue(1);
    event->SetValue(2);
    // The value is already 2 when this empty batch starts and still 2 when it ends.
    Batch([] {});
    EXPECT_EQ(counter.count, 0) << "the batch itself changed nothing";
    event->DetachDataProvider(&project);
}

TEST(AppEventRecords, KindsAreCreatableAndShareANamelessBase)
{
    // Lookup by name depends on the types having been registered, so this comes first.
    RegisterLibraryTypes();
    for (const char16_t* name : {u"ValueChangedEvent", u"ValueCompareEvent"}) {
        const Type* type = Type::FindByName(name);
        ASSERT_NE(type, nullptr);
        EXPECT_NE(type->factory, nullptr);
        EXPECT_EQ(type->base, &TypedAppEvent<>::StaticType);
        EXPECT_EQ(type->base->typeName, nullptr);
    }
    RefCountedPtr<ValueCompareEvent> event = MakeRefCounted<ValueCompareEvent>();
    StringBuffer text;
    auto* comparator = dynamic_cast<ValuePropertyDescriptor*>(event->GetPropertyDescriptor(u"Comparator"));
    ASSERT_NE(comparator, nullptr);
    // Parsing ignores case: the lower-case text is accepted and reads back in the spelling of the
    // enumeration's own name.
    EXPECT_TRUE(comparator->SetValueFromText(event.Get(), u"greater than"));
    comparator->GetValueText(event.Get(), text);
    EXPECT_EQ(text, u"Greater Than");
    EXPECT_EQ(std::u16string_view(comparator->GetDataTypeName()), u"ComparatorType");
}

} // namespace
