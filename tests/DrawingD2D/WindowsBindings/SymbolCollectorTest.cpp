/*
 * Follows symbol values from a recording accessor through the collector to the gauge properties
 * bound to them. A worker thread reads the registered names in cycles, and its results wait as
 * deliveries until the GUI thread handles events, so a gauge changes only while a test pumps.
 * Registration, renaming and unregistration on the GUI thread keep a use count per name. The tests
 * check those counts, the turning of records into symbols, the limit on pending deliveries and the
 * shutdown while values still change.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cmath>
#include <thread>

#include "DrawingD2D/FatalErrorReporter.h"
#include "DrawingD2D/WindowsBindings/LiveGaugeTest.h"
#include "DrawingD2D/WindowsBindings/SymbolCollector.h"
#include "DrawingD2D/WindowsBindings/SymbolValueBinding.h"
#include "DrawingLib/Symbols/TypedSymbol.h"
#include "support/FatalErrors.h"
#include "support/RecordingSymbolAccessor.h"

namespace Drawing::Windows {
namespace {

using Accessor = TestSupport::RecordingSymbolAccessor;

// The editor's symbol data stands in as: every name is a known double symbol.
class TestSymbolCollector : public SymbolCollector {
public:
    using SymbolCollector::SymbolCollector;
    RefCountedPtr<ISymbol> LookUpSymbol(const StringBuffer& name) override { return CreateSymbol(name, 4); }
    void GetSymbolsForBinding(std::vector<RefCountedPtr<ISymbol>>& out, Binding*) override { out.clear(); }
};

// The cast is unchecked, so the symbol must be non-null and a double symbol.
double ValueOf(const RefCountedPtr<ISymbol>& symbol)
{
    return static_cast<const DoubleSymbol*>(symbol.Get())->GetValue();
}

class SymbolCollectorTest : public TestSupport::LiveGaugeTest {
protected:
    // Members are built before this body runs, so the collector already exists when the host gets
    // its address.
    SymbolCollectorTest() { host.symbolManager = collector.get(); }
    ~SymbolCollectorTest() override
    {
        // Detaching unregisters the bindings, which needs a live collector. The members are
        // destroyed only after this body, so the host's pointer is cleared while it is still
        // valid.
        Detach();
        host.symbolManager = nullptr;
    }

    // Binds the target of a gauge to the named symbol; bindings register when the gauge is attached.
    SymbolValueBinding* BindTo(TestSupport::TestGauge& target, const char16_t* property, const char16_t* name)
    {
        auto* binding = TestSupport::Bind<SymbolValueBinding>(&target, property);
        binding->SetName(StringBuffer(name));
        return binding;
    }
    uint32_t UseCount(const char16_t* name) { return collector->GetUseCount(StringBuffer(name)); }

    // Declared ahead of the collector, which works on it from another thread. Members go in
    // reverse order, so the collector and its worker end before the accessor does.
    Accessor accessor;
    std::unique_ptr<TestSymbolCollector> collector = std::make_unique<TestSymbolCollector>(accessor);
};

TEST_F(SymbolCollectorTest, UseCountsFollowRegistrationsAndRenames)
{
    // Two bindings share a name and count twice. The empty name and the one made of blanks are
    // never counted, although their bindings are registered too.
    BindTo(*gauge, u"Level", u"Pump");
    SymbolValueBinding* second = BindTo(*gauge, u"Width", u"Pump");
    BindTo(*gauge, u"Count", u"");
    BindTo(*gauge, u"Limit", u"   ");
    Attach();
    EXPECT_EQ(UseCount(u"Pump"), 2u);
    EXPECT_EQ(UseCount(u""), 0u);
    EXPECT_EQ(UseCount(u"   "), 0u);

    // Renaming a registered binding moves its use from the old name to the new one: Pump drops
    // from 2 to 1 and Valve rises to 1. Naming it back must remove Valve again.
    second->SetName(StringBuffer(u"Valve"));
    EXPECT_EQ(UseCount(u"Pump"), 1u);
    EXPECT_EQ(UseCount(u"Valve"), 1u);
    second->SetName(StringBuffer(u"Pump"));
    EXPECT_EQ(UseCount(u"Pump"), 2u);
    EXPECT_EQ(UseCount(u"Valve"), 0u);

    Detach();
    EXPECT_EQ(UseCount(u"Pump"), 0u);
    second->SetName(StringBuffer(u"Other")); // no longer followed
    EXPECT_EQ(UseCount(u"Other"), 0u);
}

TEST_F(SymbolCollectorTest, RecordsBecomeSymbolValuesByStatusAndTypeCode)
{
    const double NaN = std::nan("");
    // Status and type code fail differently. A status of 0 or 2 still makes a symbol, but one
    // without a value, so Level shows NaN. A type code without a symbol class makes no symbol, so
    // nothing is written and Level stays at -1.
    struct Case {
        const char* label;
        _SYMBOLVALUE record;
        bool makesSymbol;
        double level; // what the bound Level shows; the gauge starts at -1
    } const cases[] = {
        {"valid", Accessor::Value(u"12.5", 4), true, 12.5},
        {"status 0 gives no value", Accessor::Value(u"12.5", 4, 0), true, NaN},
        {"status 2 gives no value", Accessor::Value(u"12.5", 4, 2), true, NaN},
        {"type 1", Accessor::Value(u"1", 1), true, 1},
        {"type 14", Accessor::Value(u"14", 14), true, 14},
        {"type 16", Accessor::Value(u"16", 16), true, 16},
        {"type 20", Accessor::Value(u"20", 20), true, 20},
        {"type 0", Accessor::Value(u"3", 0), false, -1},
        {"type 15", Accessor::Value(u"3", 15), false, -1},
        {"type 21", Accessor::Value(u"3", 21), false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new gauge for each case drops the bindings and the level left by the case before.
        gauge = MakeRefCounted<TestSupport::TestGauge>();
        gauge->level = -1;
        BindTo(*gauge, u"Level", u"Case");
        BindTo(*gauge, u"Width", u"Probe"); // read in the same cycles as the case
        accessor.Edit([&](Accessor& a) {
            a.values.clear();
            a.values[StringBuffer(u"Case")] = c.record;
            a.values[StringBuffer(u"Probe")] = Accessor::Value(u"7");
        });
        Attach();
        // In the cases without a symbol Level never changes, so it cannot tell when a cycle has
        // arrived. Width reaching 7 tells it for all cases.
        PumpUntil([&] { return gauge->width == 7; });
        const RefCountedPtr<ISymbol> symbol = collector->GetSymbol(StringBuffer(u"Case"));
        EXPECT_EQ(symbol != nullptr, c.makesSymbol);
        // NaN compares unequal even to itself, so an equality check could not succeed for these
        // cases.
        if (std::isnan(c.level))
            EXPECT_TRUE(std::isnan(gauge->level)) << gauge->level;
        else
            EXPECT_EQ(gauge->level, c.level);
        Detach();
    }
}

TEST_F(SymbolCollectorTest, LastUnregistrationLeavesTheSymbolWithoutValueAndDropsTheName)
{
    accessor.Edit([](Accessor& a) { a.values[StringBuffer(u"Pump")] = Accessor::Value(u"3"); });
    BindTo(*gauge, u"Level", u"Pump");
    Attach();
    PumpUntil([&] { return gauge->level == 3; });
    // This reference keeps the symbol alive after the collector has dropped the name, so that its
    // final state can be looked at.
    const RefCountedPtr<ISymbol> symbol = collector->GetSymbol(StringBuffer(u"Pump"));
    ASSERT_TRUE(symbol);
    EXPECT_EQ(collector->GetSymbol(StringBuffer(u"Pump")).Get(), symbol.Get()); // the table's, not a new read
    // The binding has unsubscribed first, so its target keeps the last value.
    Detach();
    EXPECT_TRUE(std::isnan(ValueOf(symbol)));
    EXPECT_EQ(gauge->level, 3);
    EXPECT_EQ(UseCount(u"Pump"), 0u);
}

TEST_F(SymbolCollectorTest, GetSymbolOfAnotherNameReadsOnceWithoutKeepingIt)
{
    accessor.Edit([](Accessor& a) {
        a.values[StringBuffer(u"Valve")] = Accessor::Value(u"2.5");
        a.values[StringBuffer(u"Text")] = Accessor::Value(u"x", 15);
    });
    // No binding uses the name, so the collector has no entry to return and asks the accessor
    // directly.
    const RefCountedPtr<ISymbol> valve = collector->GetSymbol(StringBuffer(u"Valve"));
    ASSERT_TRUE(valve);
    EXPECT_EQ(std::u16string(valve->GetName().View()), u"Valve");
    EXPECT_EQ(ValueOf(valve), 2.5);
    EXPECT_EQ(valve->GetRefCount(), 1u); // the caller's only
    EXPECT_EQ(UseCount(u"Valve"), 0u);
    EXPECT_FALSE(collector->GetSymbol(StringBuffer(u"Text"))); // no symbol class for type 15
    EXPECT_FALSE(collector->GetSymbol(StringBuffer(u"Unknown"))); // the read fails
    // Counts the reads whose list of names is exactly "Valve". One such read shows that the name
    // did not join the worker's cycles.
    EXPECT_TRUE(accessor.Read([](Accessor& a) {
        return std::count(a.reads.begin(), a.reads.end(), Accessor::Names{StringBuffer(u"Valve")}) == 1;
    }));
}

TEST_F(SymbolCollectorTest, NothingIsReadWhileTwoDeliveriesArePending)
{
    BindTo(*gauge, u"Level", u"Pump");
    Attach();
    accessor.WaitForReads(2); // no events handled: both deliveries are pending
    // Two skipped cycles prove that the worker kept running and chose not to read; a mere pause
    // would prove nothing. Handling events then frees the deliveries, and reading goes on.
    while (collector->GetSkippedCycleCount() < 2)
        std::this_thread::yield();
    EXPECT_EQ(accessor.ReadCount(), 2u);
    PumpUntil([&] { return accessor.ReadCount() > 2; });
}

TEST_F(SymbolCollectorTest, DeliveriesAreCountedDownButNotAppliedWhileTheFatalReportShows)
{
    accessor.Edit([](Accessor& a) { a.values[StringBuffer(u"Pump")] = Accessor::Value(u"3"); });
    BindTo(*gauge, u"Level", u"Pump");
    Attach();
    fatalErrorReportInProgress = true;
    // More reads than two pending deliveries allow: the dropped ones were counted down.
    PumpUntil([&] { return accessor.ReadCount() >= 4; });
    fatalErrorReportInProgress = false;
    // Pump has been 3 all along, so a level of 0 shows that the deliveries were dropped. Once the
    // flag is cleared, a later cycle brings the value.
    EXPECT_EQ(gauge->level, 0);
    PumpUntil([&] { return gauge->level == 3; });
}

TEST_F(SymbolCollectorTest, BrokenInvariantsAreReported)
{
    const auto binding = MakeRefCounted<SymbolValueBinding>();
    binding->SetName(StringBuffer(u"Pump"));
    // This binding was never registered, so the collector finds no entry for it.
    EXPECT_BROKEN_INVARIANT(collector->UnregisterBinding(nullptr, binding.Get()), u"it != _bindingSymbols.end()");
    // A registered source that is no symbol binding.
    const auto other = MakeRefCounted<TestSupport::TestGauge>();
    // The gauge is registered as a source by hand, so that a change of its Level reaches the
    // collector from an object it cannot handle.
    collector->RegisterBinding(other.Get(), binding.Get());
    auto* level = static_cast<ValuePropertyDescriptor*>(other->GetPropertyDescriptor(u"Level"));
    EXPECT_BROKEN_INVARIANT(level->SetValueFromText(other.Get(), u"1"), u"Not implemented.");
    // The registration was made by hand, so the fixture's Detach would not undo it.
    collector->UnregisterBinding(other.Get(), binding.Get());
}

TEST_F(SymbolCollectorTest, BindingSavesOnlyItsNameAndFollowsItsSymbol)
{
    const auto binding = MakeRefCounted<SymbolValueBinding>();
    StringBuffer text;
    binding->GetDisplayName(text);
    EXPECT_EQ(std::u16string(text.View()), u"Symbol Value");
    EXPECT_EQ(std::u16string(binding->GetValueTypeName()), u"Unknow");
    const PropertyDescriptor* name = binding->GetPropertyDescriptor(u"Name");
    EXPECT_FALSE(static_cast<const ValuePropertyDescriptor*>(name)->IsNonDefault(binding.Get()));
    // The symbol is left out of files because the name is enough to look it up again.
    EXPECT_FALSE(binding->GetPropertyDescriptor(u"Symbol")->IsSerializable());

    // Naming looks the symbol up; a symbol of another name renames the binding.
    binding->SetName(StringBuffer(u"Pump"));
    ASSERT_NE(binding->GetSymbol(), nullptr);
    EXPECT_EQ(std::u16string(binding->GetValueTypeName()), u"Double");
    // A separate object, not the one a lookup would give. The binding has to keep this very object
    // when it takes over the name, without replacing it by a lookup of "Valve".
    const RefCountedPtr<ISymbol> valve = CreateSymbol(StringBuffer(u"Valve"), 4);
    binding->SetSymbol(valve.Get());
    EXPECT_EQ(std::u16string(binding->GetName().View()), u"Valve");
    EXPECT_EQ(binding->GetSymbol(), valve.Get());
}

TEST_F(SymbolCollectorTest, BindingsTakeOnlyTheValuesOfTheirOwnSymbol)
{
    accessor.Edit([](Accessor& a) {
        a.values[StringBuffer(u"Pump")] = Accessor::Value(u"1");
        a.values[StringBuffer(u"Valve")] = Accessor::Value(u"2");
    });
    BindTo(*gauge, u"Level", u"Pump");
    BindTo(*gauge, u"Width", u"Valve");
    Attach();
    PumpUntil([&] { return gauge->level == 1 && gauge->width == 2; });
    // Only Valve changes. Width reaching 5 shows that a newer cycle has arrived, and Level must
    // still be 1 after it.
    accessor.Edit([](Accessor& a) { a.values[StringBuffer(u"Valve")] = Accessor::Value(u"5"); });
    PumpUntil([&] { return gauge->width == 5; });
    EXPECT_EQ(gauge->level, 1);
}

// Run under ThreadSanitizer: the worker stores while the GUI thread registers, renames and unregisters.
TEST_F(SymbolCollectorTest, ValuesChangingEveryCycleWhileBindingsComeAndGo)
{
    // The read callback increments this local on the worker thread, so the worker has to be joined
    // before the test returns.
    int cycle = 0;
    accessor.Edit([&](Accessor& a) {
        // Each read stores a new number under all three names, so each cycle carries changed
        // values.
        a.onRead = [&cycle](Accessor& self) {
            ++cycle;
            for (const char16_t* name : {u"A", u"B", u"C"})
                self.values[StringBuffer(name)] = Accessor::Value(StringBuffer::Formatted(u"%d", cycle).GetText());
        };
    });
    BindTo(*gauge, u"Level", u"A");
    Attach();
    for (int round = 0; round < 12; ++round) {
        const auto other = MakeRefCounted<TestSupport::TestGauge>();
        // Even rounds use B and odd rounds C, so names keep entering and leaving the collector. In
        // odd rounds the rename below makes C used twice.
        BindTo(*other, u"Level", round % 2 == 0 ? u"B" : u"C");
        SymbolValueBinding* renamed = BindTo(*other, u"Width", u"A");
        other->AttachDataProvider(&provider);
        const float before = gauge->level;
        // Waiting for a change makes sure that at least one delivery is applied while the second
        // gauge is registered.
        PumpUntil([&] { return gauge->level != before; });
        renamed->SetName(StringBuffer(u"C"));
        QCoreApplication::processEvents();
        // The second gauge is released at the end of the round, so its bindings must be
        // unregistered before that.
        other->DetachDataProvider(&provider);
    }
    // Only the first gauge's Level is still registered. A higher count would mean that a rename or
    // a detach had left a use behind.
    EXPECT_EQ(UseCount(u"A"), 1u);
    EXPECT_EQ(UseCount(u"B"), 0u);
    EXPECT_EQ(UseCount(u"C"), 0u);
    Detach();
    collector.reset(); // joins the worker while values still change
}

} // namespace
} // namespace Drawing::Windows
