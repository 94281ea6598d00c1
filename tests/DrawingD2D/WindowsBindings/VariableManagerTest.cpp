/*
 * Runs the variable manager against an in-process accessor that plays the server and records the
 * calls made to it. A test serves records, binds gauge properties to variables and attaches the
 * gauge, which registers the bindings under their keys. The manager's worker then reads values and
 * hands them over as events, so a polled value reaches a property once PumpUntil handles events on
 * the test's thread. The worker shares the accessor with the test, which is why records, settings
 * and recorded calls are touched through Edit and Read. The gauge has to be detached while the
 * manager is still alive.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <thread>

#include "DrawingD2D/FatalErrorReporter.h"
#include "DrawingD2D/WindowsBindings/LiveGaugeTest.h"
#include "DrawingD2D/WindowsBindings/VariableBinding.h"
#include "DrawingD2D/WindowsBindings/VariableManager.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/Variables/MimicVariable.h"
#include "support/FatalErrors.h"
#include "support/RecordingVariableAccessor.h"

namespace Drawing::Windows {
namespace {

using VariableAccessor = TestSupport::RecordingVariableAccessor;
using TestSupport::TestGauge;

constexpr uint32_t BoolType = 0;
constexpr uint32_t FloatType = 1;
constexpr uint32_t StringType = 2;
constexpr uint32_t SystemType = 3;

// The editor's variable collection is not needed here.
class TestVariableManager : public VariableManager {
public:
    using VariableManager::VariableManager;
    IVariable* FindVariableByName(const StringBuffer&) override { return nullptr; }
    // Emptied rather than left alone, so a caller that reuses its vector finds no old entries in
    // it.
    void GetVariablesForBinding(std::vector<RefCountedPtr<IVariable>>& out, Binding*) override { out.clear(); }
};

// A variable as a drawing holds it.
RefCountedPtr<IVariable> Variable(const char16_t* name, uint32_t type, bool local = false, bool retain = false,
                                  uint32_t group = 1)
{
    // The manager's key is the two-digit group, a dot and the name: group 1 and Pump give 01.Pump,
    // group 2 gives 02.Pump. The keys given to Serve and Entry have to match this form.
    return CreateVariable(StringBuffer(name), type, local, retain, group);
}

std::u16string ValueText(const RefCountedPtr<IVariable>& variable)
{
    StringBuffer text;
    variable->GetValueText(text);
    return std::u16string(text.View());
}

std::u16string Units(size_t count)
{
    return std::u16string(count, u'x');
}

class VariableManagerTest : public TestSupport::LiveGaugeTest {
protected:
    // The member initialisers have run by now, so the manager exists. The host gets a plain
    // pointer, which the destructor takes back.
    VariableManagerTest() { host.variableManager = manager.get(); }
    ~VariableManagerTest() override
    {
        // Detaching comes first because it unregisters the gauge's bindings, and the manager is
        // destroyed only after this body has ended.
        Detach();
        host.variableManager = nullptr;
    }

    // Puts a variable on the server.
    void Serve(const char16_t* key, uint32_t type, const char16_t* value, bool local = false, bool retain = false)
    {
        accessor.Edit([&](VariableAccessor& a) {
            // Replaces the whole record, so serving a key again is how a test changes a value at
            // the server.
            a.records[StringBuffer(key)] = VariableAccessor::Record(key, type, value, local, retain);
        });
    }
    VariableBinding* BindTo(TestGauge& target, const char16_t* property, const RefCountedPtr<IVariable>& variable)
    {
        auto* binding = TestSupport::Bind<VariableBinding>(&target, property);
        binding->SetVariable(variable.Get());
        return binding;
    }
    // {use count, read state}, or {0, 9} without an entry.
    std::pair<uint32_t, uint32_t> Entry(const char16_t* key)
    {
        // GetEntryState leaves this untouched when the key has no entry, so a 9 in the result
        // means that none was found.
        VariableManager::EntryState state{0, 9};
        manager->GetEntryState(StringBuffer(key), state);
        return {state.useCount, state.readState};
    }
    size_t HostWritesTo(const char16_t* key)
    {
        return accessor.Read([&](VariableAccessor& a) {
            return std::count_if(a.writes.begin(), a.writes.end(), [&](const auto& w) { return w.key == key; });
        });
    }

    // Declared before the manager, which holds on to it: members are destroyed in reverse order,
    // so the worker has ended before the accessor goes.
    VariableAccessor accessor;
    std::unique_ptr<TestVariableManager> manager = std::make_unique<TestVariableManager>(accessor);
};

// Two bindings to Pump in group 1 share one entry and count 2, while Pump in group 2 has an entry
// of its own. Detaching drops the shared and the retained entries and leaves the purely local one.
TEST_F(VariableManagerTest, UseCountsAreKeptPerKeyAndLocalEntriesOutliveTheirBindings)
{
    BindTo(*gauge, u"Level", Variable(u"Pump", FloatType));
    BindTo(*gauge, u"Width", Variable(u"Pump", FloatType));
    BindTo(*gauge, u"Count", Variable(u"Pump", FloatType, false, false, 2));
    BindTo(*gauge, u"Alarm", Variable(u"Light", BoolType, true));
    BindTo(*gauge, u"Text", Variable(u"Mode", StringType, true, true));
    TestSupport::Bind<VariableBinding>(gauge.Get(), u"Limit"); // no variable: nothing to register
    Attach();
    EXPECT_EQ(Entry(u"01.Pump").first, 2u);
    EXPECT_EQ(Entry(u"02.Pump").first, 1u);
    EXPECT_EQ(Entry(u"01.Light").first, 1u);

    Detach();
    EXPECT_EQ(Entry(u"01.Pump"), std::make_pair(0u, 9u));
    EXPECT_EQ(Entry(u"02.Pump"), std::make_pair(0u, 9u));
    EXPECT_EQ(Entry(u"01.Mode"), std::make_pair(0u, 9u)); // retained: the server keeps it
    // The entry stays with no users because its value has no other home. Light was not served
    // here, so the read state is still 1, as it is right after registering.
    EXPECT_EQ(Entry(u"01.Light"), std::make_pair(0u, 1u));
}

// Follows the read state: 1 after registering, then 0 for a shared variable, which goes on being
// polled, and 2 for a local one, whose value is taken once.
TEST_F(VariableManagerTest, TheRecordIsReadOnceThenTheValueAndALocalValueOnlyOnce)
{
    Serve(u"01.Pump", FloatType, u"1.5");
    Serve(u"01.Light", BoolType, u"False", true); // a Bool variable starts True
    // Set to the opposite of the served value, so that the wait below ends only when False has
    // really been delivered.
    gauge->alarm = true;
    BindTo(*gauge, u"Level", Variable(u"Pump", FloatType));
    BindTo(*gauge, u"Alarm", Variable(u"Light", BoolType, true));
    Attach();
    EXPECT_EQ(Entry(u"01.Pump").second, 1u);
    PumpUntil([&] { return gauge->level == 1.5f && !gauge->alarm; });
    EXPECT_EQ(Entry(u"01.Pump").second, 0u);
    EXPECT_EQ(Entry(u"01.Light").second, 2u);

    Serve(u"01.Light", BoolType, u"True", true);
    // Waiting for three value reads gives the changed local value time to arrive, if it were still
    // being polled.
    PumpUntil([&] { return accessor.Read([](VariableAccessor& a) { return a.valueReads.size(); }) >= 3; });
    accessor.Read([](VariableAccessor& a) {
        EXPECT_EQ(a.recordReads.size(), 1u);
        // One call fetched both records. The keys come in sorted order, although Pump was bound
        // first.
        EXPECT_EQ(a.recordReads[0], (VariableAccessor::Keys{StringBuffer(u"01.Light"), StringBuffer(u"01.Pump")}));
        for (const auto& keys : a.valueReads)
            EXPECT_EQ(keys, VariableAccessor::Keys{StringBuffer(u"01.Pump")});
        return 0;
    });
    EXPECT_FALSE(gauge->alarm);
}

// A write goes to the server unless the variable is local without retain, and a local variable
// changes its bindings at once. A local retained variable does both.
TEST_F(VariableManagerTest, WritesGoToTheServerOrStayLocalByTheFlags)
{
    struct Case {
        const char* label;
        bool local;
        bool retain;
        bool atServer;
        bool atOnce; // the bound value changes before any poll
    } const cases[] = {
        {"shared", false, false, true, false},
        {"shared retained", false, true, true, false},
        {"local", true, false, false, true},
        {"local retained", true, true, true, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new name for each case gives a new key, 01.Case0 and so on, so entries and writes of
        // earlier cases are not counted.
        const StringBuffer name = StringBuffer::Formatted(u"Case%d", index++);
        const StringBuffer key = StringBuffer::Formatted(u"01.%s", name);
        gauge = MakeRefCounted<TestGauge>();
        Serve(key.GetText(), FloatType, u"1", c.local, c.retain);
        BindTo(*gauge, u"Level", Variable(name.GetText(), FloatType, c.local, c.retain));
        Attach();
        // The first value has to be in before the write, or the 1 could arrive late and be
        // mistaken for the result.
        PumpUntil([&] { return gauge->level == 1; });

        manager->WriteVariableByKey(key, StringBuffer(u"4"));
        EXPECT_EQ(HostWritesTo(key.GetText()), c.atServer ? 1u : 0u);
        // No events are handled between the write and this check, so a shared binding still shows
        // 1. A local one already shows 4, since its value does not travel through a delivery.
        EXPECT_EQ(gauge->level, c.atOnce ? 4 : 1);
        if (c.atServer)
            PumpUntil([&] { return gauge->level == 4; }); // shared values come back by polling
        // The next case replaces the gauge, so this one has to let go of its registration first.
        Detach();
    }
}

// The manager checks existence, type and length before it calls the server, and the message of a
// refusal reaches the caller in an exception.
TEST_F(VariableManagerTest, WritesAreCheckedWithTheSystemsMessages)
{
    Serve(u"01.Text", StringType, u"");
    Serve(u"01.Level", FloatType, u"0");
    Serve(u"01.Sys", SystemType, u"");
    struct Case {
        const char* label;
        const char16_t* key;
        std::u16string value;
        int32_t serverResult;
        std::u16string message; // empty: written
    } const cases[] = {
        {"49 units", u"01.Text", Units(49), 0, u""},
        {"50 units", u"01.Text", Units(50), 0, u"Could not write to (Text) variable. The value length exceeded !"},
        {"system value of 60 units", u"01.Sys", Units(60), 0, u""},
        {"text into a Float", u"01.Level", u"abc", 0, u"Could not write (abc) to Float variable."},
        {"unknown key", u"09.Nobody", u"1", 0, u"(09.Nobody) variable is not existed."},
        {"server refuses", u"01.Level", u"2", int32_t(0x8007139F), u"text of 0x8007139F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        accessor.Edit([&](VariableAccessor& a) { a.writeResult = c.serverResult; });
        // Taken per case, as the list of writes keeps growing through the loop.
        const size_t writes = accessor.Read([](VariableAccessor& a) { return a.writes.size(); });
        std::u16string message;
        try {
            manager->WriteVariableByKey(StringBuffer(c.key), StringBuffer(c.value));
        } catch (const Exception& e) {
            message = e.GetMessage().View();
        }
        EXPECT_EQ(message, c.message);
        // A refusal by the server still counts as a write, since the call was made. For example,
        // abc into a Float adds no write, while 2 with a negative result adds one and throws as
        // well.
        const bool reachedServer = c.message.empty() || c.serverResult < 0;
        EXPECT_EQ(accessor.Read([](VariableAccessor& a) { return a.writes.size(); }), writes + (reachedServer ? 1 : 0));
    }
    // A variable object is named by its group and name.
    RefCountedPtr<IVariable> nobody = Variable(u"Nobody", FloatType);
    // With a group name set, the message shows Engine instead of the group number, unlike the
    // write by key above.
    static_cast<MimicVariable*>(nobody.Get())->SetGroupName(StringBuffer(u"Engine"));
    try {
        manager->WriteVariable(nobody, StringBuffer(u"1"));
        ADD_FAILURE() << "written";
    } catch (const Exception& e) {
        EXPECT_EQ(std::u16string(e.GetMessage().View()), u"(Engine.Nobody) variable is not existed.");
    }
}

// Both variables are named Pump and differ only by group, so a match by name alone would mix their
// values.
TEST_F(VariableManagerTest, BindingsTakeOnlyTheValuesOfTheirOwnKey)
{
    Serve(u"01.Pump", FloatType, u"1");
    Serve(u"02.Pump", FloatType, u"2");
    BindTo(*gauge, u"Level", Variable(u"Pump", FloatType, false, false, 1));
    BindTo(*gauge, u"Width", Variable(u"Pump", FloatType, false, false, 2));
    Attach();
    PumpUntil([&] { return gauge->level == 1 && gauge->width == 2; });
    Serve(u"02.Pump", FloatType, u"5");
    // Once the 5 has arrived, a delivery has been applied after the change, which gives the check
    // of the other property its meaning.
    PumpUntil([&] { return gauge->width == 5; });
    EXPECT_EQ(gauge->level, 1);
}

// The write creates an entry with no users and read state 2, meaning that the local value is
// settled. A later binding therefore gets True and not the False held by the server.
TEST_F(VariableManagerTest, ALocalWriteWithoutBindingsIsKeptForTheNextBinding)
{
    Serve(u"01.Light", BoolType, u"False", true);
    manager->WriteVariableByKey(StringBuffer(u"01.Light"), StringBuffer(u"True"));
    EXPECT_EQ(HostWritesTo(u"01.Light"), 0u);
    EXPECT_EQ(Entry(u"01.Light"), std::make_pair(0u, 2u));
    EXPECT_EQ(ValueText(manager->GetVariable(StringBuffer(u"01.Light"))), u"True");

    VariableBinding* binding = BindTo(*gauge, u"Alarm", Variable(u"Light", BoolType, true));
    Attach();
    binding->Start(); // as the project does when it starts playing
    // No events were handled since attaching, so this value comes from the kept entry and not from
    // a poll.
    EXPECT_TRUE(gauge->alarm);
    EXPECT_EQ(Entry(u"01.Light"), std::make_pair(1u, 2u));
}

TEST_F(VariableManagerTest, VariablesReadOnDemandTakeTheNameTheGroupAndTheFullSystemValue)
{
    Serve(u"03.Pump", FloatType, u"2.5");
    Serve(u"01.Sys", SystemType, u"short");
    // The record carries a short text and the long value is held apart, so the 70 units expected
    // below show that the full value was asked for.
    accessor.Edit([](VariableAccessor& a) { a.systemValues[StringBuffer(u"01.Sys")] = StringBuffer(Units(70)); });
    const RefCountedPtr<IVariable> pump = manager->GetVariable(StringBuffer(u"03.Pump"));
    ASSERT_TRUE(pump);
    EXPECT_EQ(std::u16string(pump->GetName().View()), u"Pump");
    EXPECT_EQ(pump->GetGroupNumber(), 3u);
    EXPECT_EQ(ValueText(pump), u"2.5");
    EXPECT_EQ(pump->GetRefCount(), 1u); // the caller's only
    EXPECT_EQ(Entry(u"03.Pump").second, 9u); // not kept
    EXPECT_EQ(ValueText(manager->GetVariable(StringBuffer(u"01.Sys"))), Units(70));
    EXPECT_FALSE(manager->GetVariable(StringBuffer(u"01.Nothing")));
}

TEST_F(VariableManagerTest, OnlySystemVariablesAreCreated)
{
    try {
        manager->GetOrCreateVariable(StringBuffer(u"01.New"), FloatType, false, false);
        ADD_FAILURE() << "created";
    } catch (const Exception& e) {
        EXPECT_EQ(std::u16string(e.GetMessage().View()),
                  u"Could not create (01.New) variable. Only system variables can be created.");
    }
    // The refusal comes from the manager itself: no creation was sent to the server.
    EXPECT_TRUE(accessor.Read([](VariableAccessor& a) { return a.creations.empty(); }));
    const RefCountedPtr<IVariable> created =
        manager->GetOrCreateVariable(StringBuffer(u"01.New"), SystemType, false, false);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->GetValueType(), int32_t(SystemType));
    // Known variables are returned as they are.
    EXPECT_TRUE(manager->GetOrCreateVariable(StringBuffer(u"01.New"), FloatType, false, false));
    // The last call asked for a Float, but the key was already known, so its type was ignored and
    // nothing more was created.
    EXPECT_EQ(accessor.Read([](VariableAccessor& a) { return a.creations.size(); }), 1u);
}

// At most two deliveries may wait for the GUI thread. Beyond that the worker skips its reads, so a
// busy GUI does not pile up events.
TEST_F(VariableManagerTest, NothingIsReadWhileTwoDeliveriesArePending)
{
    Serve(u"01.Pump", FloatType, u"1");
    BindTo(*gauge, u"Level", Variable(u"Pump", FloatType));
    Attach();
    accessor.WaitForCycleReads(2); // no events handled: both deliveries are pending
    // Two skipped cycles prove that the worker kept running and chose not to read. Without this
    // wait, a count of 2 could merely mean that it was slow.
    while (manager->GetSkippedCycleCount() < 2)
        std::this_thread::yield();
    EXPECT_EQ(accessor.CycleReadCount(), 2u);
    // Handling events lowers the number of pending deliveries, and reading resumes.
    PumpUntil([&] { return accessor.CycleReadCount() > 2; });
}

TEST_F(VariableManagerTest, DeliveriesAreCountedDownButNotAppliedWhileTheFatalReportShows)
{
    Serve(u"01.Pump", FloatType, u"3");
    BindTo(*gauge, u"Level", Variable(u"Pump", FloatType));
    Attach();
    fatalErrorReportInProgress = true;
    // Since two pending deliveries stop the reading, four reads are possible only if deliveries
    // are still counted down while the report shows.
    PumpUntil([&] { return accessor.CycleReadCount() >= 4; });
    fatalErrorReportInProgress = false;
    EXPECT_EQ(gauge->level, 0);
    // The served value has not changed in the meantime, yet a later delivery still brings it to
    // the property.
    PumpUntil([&] { return gauge->level == 3; });
}

TEST_F(VariableManagerTest, BindingNamesItsVariable)
{
    const auto binding = MakeRefCounted<VariableBinding>();
    StringBuffer text;
    binding->GetDisplayName(text);
    EXPECT_EQ(std::u16string(text.View()), u"No Variable");
    EXPECT_EQ(std::u16string(binding->GetValueTypeName()), u"Unknow");
    manager->UnregisterBinding(nullptr, binding.Get()); // no variable: nothing to remove
    binding->SetVariable(Variable(u"Pump", FloatType).Get());
    binding->GetDisplayName(text);
    EXPECT_EQ(std::u16string(text.View()), u"Variable: Pump");
    EXPECT_EQ(std::u16string(binding->GetValueTypeName()), u"Float");
    EXPECT_TRUE(binding->GetPropertyDescriptor(u"Variable")->IsSerializable());
    // The binding now has a variable but was never registered, so removing it breaks an invariant.
    // Without a variable, the same call above does nothing.
    EXPECT_BROKEN_INVARIANT(manager->UnregisterBinding(nullptr, binding.Get()), u"it != _bindingVariables.end()");
}

// Run under ThreadSanitizer: the worker stores while the GUI thread registers, writes and unregisters.
TEST_F(VariableManagerTest, ValuesChangingEveryCycleWhileBindingsComeAndGo)
{
    for (const char16_t* key : {u"01.A", u"01.B", u"01.C"})
        Serve(key, FloatType, u"0");
    // The worker's callback holds a reference to this local, so the worker has to be stopped
    // before the test body ends.
    int cycle = 0;
    accessor.Edit([&](VariableAccessor& a) {
        a.onValueRead = [&cycle](VariableAccessor& self) {
            ++cycle;
            // Changing the records at each value read gives the worker something new to store in
            // each cycle.
            for (auto& [key, record] : self.records)
                record.SetValueText(StringBuffer::Formatted(u"%d", cycle).View());
        };
    });
    BindTo(*gauge, u"Level", Variable(u"A", FloatType));
    Attach();
    for (int round = 0; round < 12; ++round) {
        const auto other = MakeRefCounted<TestGauge>();
        // Even rounds bind B and odd rounds C, so their entries are created and removed again and
        // again while A stays in use.
        BindTo(*other, u"Level", Variable(round % 2 == 0 ? u"B" : u"C", FloatType));
        VariableBinding* changed = BindTo(*other, u"Width", Variable(u"A", FloatType));
        other->AttachDataProvider(&provider);
        const float before = gauge->level;
        // A change here proves that a delivery was applied while the second gauge was registered.
        PumpUntil([&] { return gauge->level != before; });
        // Changes the variable of an attached binding, which has to move its use from A to C. In
        // odd rounds the second gauge then uses C twice.
        changed->SetVariable(Variable(u"C", FloatType).Get());
        manager->WriteVariableByKey(StringBuffer(u"01.B"), StringBuffer(u"7"));
        QCoreApplication::processEvents();
        other->DetachDataProvider(&provider);
    }
    // After twelve rounds only the first gauge's binding is left, so a use count that was missed
    // or taken twice would show here.
    EXPECT_EQ(Entry(u"01.A").first, 1u);
    EXPECT_EQ(Entry(u"01.B").first, 0u);
    EXPECT_EQ(Entry(u"01.C").first, 0u);
    Detach();
    // Done here and not left to the fixture, because the callback uses the local counter, which is
    // gone once the body returns.
    manager.reset(); // joins the worker while values still change
}

} // namespace
} // namespace Drawing::Windows
