/*
 * Checks how play-mode runs are kept, saved and removed, and how a symbol run turns its name into
 * a symbol. The fixture puts a table-driven symbol collector into the host, so a run that is given
 * a name asks that table and leaves a trace in its log. The collection is tested both directly and
 * through its property descriptor, which treat an index out of range differently. Documents are
 * written and read back in memory to see what is saved and what is found anew.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DrawingD2D/WindowsBindings/ISymbolCollector.h"
#include "DrawingD2D/WindowsBindings/SymbolCollector.h"
#include "DrawingD2D/WindowsElements/TrendChartRun.h"
#include "DrawingD2D/WindowsElements/TrendChartRunCollection.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ObjectPropertyDescriptor.h"
#include "support/FatalErrors.h"
#include "support/ObjectXml.h"
#include "support/RecordingHost.h"

using Drawing::MakeRefCounted;
using Drawing::RefCountedPtr;
using Drawing::StringBuffer;
using Drawing::Windows::TrendChartChannelRun;
using Drawing::Windows::TrendChartRunCollection;
using Drawing::Windows::TrendChartSymbolRun;

namespace {

// Answers the loaded symbol data's lookups from a table and logs every name asked for.
class LookUpSymbols : public Drawing::Windows::ISymbolCollector {
public:
    // Gives nothing, so a run that resolved its name here instead of through LookUpSymbol would
    // stay without a symbol and fail the tests.
    RefCountedPtr<Drawing::ISymbol> GetSymbol(const StringBuffer&) override { return {}; }
    void RegisterBinding(Drawing::Object*, Drawing::Windows::ISymbolBinding*) override {}
    void UnregisterBinding(Drawing::Object*, Drawing::Windows::ISymbolBinding*) override {}
    RefCountedPtr<Drawing::ISymbol> LookUpSymbol(const StringBuffer& name) override
    {
        // Logged before the table is searched, so names that are not found are noted too.
        asked.push_back(std::u16string(name.View()));
        const auto it = symbols.find(std::u16string(name.View()));
        return it != symbols.end() ? it->second : RefCountedPtr<Drawing::ISymbol>();
    }
    void GetSymbolsForBinding(std::vector<RefCountedPtr<Drawing::ISymbol>>&, Drawing::Binding*) override {}

    std::map<std::u16string, RefCountedPtr<Drawing::ISymbol>> symbols;
    std::vector<std::u16string> asked;
};

class TrendChartRunCollectionTest : public ::testing::Test {
protected:
    // Runs reach the table through the host, so it has to be in place before a test names a
    // symbol.
    TrendChartRunCollectionTest() { host.symbolManager = &symbols; }

    RefCountedPtr<TrendChartChannelRun> ChannelRun(uint32_t channel, const char16_t* title)
    {
        auto run = MakeRefCounted<TrendChartChannelRun>();
        run->SetChannelNumber(channel);
        run->SetTitle(StringBuffer(title));
        return run;
    }

    TestSupport::RecordingHost host;
    LookUpSymbols symbols;
};

TEST_F(TrendChartRunCollectionTest, PlayModeRunsAreSavedAndReadBackInOrder)
{
    auto collection = MakeRefCounted<TrendChartRunCollection>();
    // Inserting at 0 twice pushes channel 12 to index 1, and index 2 then equals the count and
    // appends: the order becomes 11, 12, 13.
    collection->InsertPlayModeRun(0, ChannelRun(12, u"Pump 2").Get());
    collection->InsertPlayModeRun(0, ChannelRun(11, u"Pump 1").Get());
    collection->InsertPlayModeRun(2, ChannelRun(13, u"Pump 3").Get());

    const std::string bytes = TestSupport::WriteObjectDocument(collection.Get());
    // The document's own pointer is a temporary that lives to the end of this statement; addRef
    // takes a further reference before it goes.
    auto read = Drawing::RefCountedPtr<TrendChartRunCollection>(
        dynamic_cast<TrendChartRunCollection*>(TestSupport::ReadObjectDocument(bytes).Get()), Drawing::addRef);
    ASSERT_NE(read, nullptr) << bytes;
    ASSERT_EQ(read->GetPlayModeRunCount(), 3u) << bytes;
    const uint32_t channels[] = {11, 12, 13};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read->GetPlayModeRun(i)->GetChannelNumber(), channels[i]);
        // Being in the collection does not make it the parent of a run.
        EXPECT_EQ(read->GetPlayModeRun(i)->GetParent(), nullptr);
    }
    // Writing the read copy again must give the same bytes, which also covers properties not
    // compared one by one.
    EXPECT_EQ(TestSupport::WriteObjectDocument(read.Get()), bytes);
}

TEST_F(TrendChartRunCollectionTest, DescriptorTakesOnlyChannelRunsAndRemovesWithinRange)
{
    auto collection = MakeRefCounted<TrendChartRunCollection>();
    Drawing::PropertyDescriptor* pd = collection->GetPropertyDescriptor(u"PlayModeRuns");
    ASSERT_NE(pd, nullptr);
    EXPECT_FALSE(pd->IsBrowsable(collection.Get()));
    auto* runs = pd->AsObjectCollectionPD();
    ASSERT_NE(runs, nullptr);
    auto symbolRun = MakeRefCounted<TrendChartSymbolRun>();
    EXPECT_FALSE(runs->AcceptsItem(collection.Get(), symbolRun.Get()));
    auto run = ChannelRun(7, u"Tank");
    EXPECT_TRUE(runs->AcceptsItem(collection.Get(), run.Get()));
    runs->Insert(collection.Get(), 0, run.Get());
    EXPECT_EQ(runs->GetCount(collection.Get()), 1u);
    EXPECT_EQ(runs->GetItem(collection.Get(), 0), run.Get());
    // Index 1 equals the count and is refused with false, leaving the run in place.
    EXPECT_FALSE(runs->RemoveAt(collection.Get(), 1));
    EXPECT_TRUE(runs->RemoveAt(collection.Get(), 0));
    EXPECT_EQ(collection->GetPlayModeRunCount(), 0u);
    // Only the local pointer still counts, so the collection gave its reference back on removal.
    EXPECT_EQ(run->GetRefCount(), 1u);
}

TEST_F(TrendChartRunCollectionTest, RemovingBeyondTheEndReportsTheBrokenInvariant)
{
    auto collection = MakeRefCounted<TrendChartRunCollection>();
    // Unlike the descriptor, the direct call takes a bad index as a broken invariant. On an empty
    // collection even 0 fails, and the expected text has to match the checked condition exactly.
    EXPECT_BROKEN_INVARIANT(collection->RemovePlayModeRun(0), u"index < _playModeRuns.size() && index >= 0");
}

TEST_F(TrendChartRunCollectionTest, SymbolNameLooksTheSymbolUpAndTheSymbolIsNotSaved)
{
    const RefCountedPtr<Drawing::ISymbol> level = Drawing::Windows::CreateSymbol(StringBuffer(u"Level"), 4);
    ASSERT_NE(level, nullptr);
    symbols.symbols[u"Level"] = level;
    auto run = MakeRefCounted<TrendChartSymbolRun>();
    EXPECT_EQ(run->GetSymbol(), nullptr);

    run->SetSymbolName(StringBuffer(u"Level"));
    EXPECT_EQ(run->GetSymbol(), level.Get());
    // The same name again causes no new lookup, hence a single "Level" in the log; the unknown
    // name after it is looked up and clears the symbol.
    run->SetSymbolName(StringBuffer(u"Level"));
    run->SetSymbolName(StringBuffer(u"Unknown"));
    EXPECT_EQ(run->GetSymbol(), nullptr);
    EXPECT_EQ(symbols.asked, (std::vector<std::u16string>{u"Level", u"Unknown"}));

    Drawing::PropertyDescriptor* pd = run->GetPropertyDescriptor(u"Symbol");
    ASSERT_NE(pd, nullptr);
    EXPECT_TRUE(pd->IsBrowsable(run.Get()));
    EXPECT_FALSE(pd->IsSerializable());
    // Back to a name that resolves, so that the saved document is written while a symbol is set.
    run->SetSymbolName(StringBuffer(u"Level"));
    const std::string bytes = TestSupport::WriteObjectDocument(run.Get());
    // This prefix would also match an element called SymbolName, so the name, which is read back
    // below, is saved in some other form.
    EXPECT_EQ(bytes.find("<Symbol"), std::string::npos) << bytes;

    // Reading the name back finds the symbol again.
    symbols.asked.clear();
    auto read = TestSupport::ReadObjectDocument(bytes);
    auto* readRun = dynamic_cast<TrendChartSymbolRun*>(read.Get());
    ASSERT_NE(readRun, nullptr);
    EXPECT_EQ(readRun->GetSymbol(), level.Get());
    EXPECT_EQ(symbols.asked, (std::vector<std::u16string>{u"Level"}));
}

TEST_F(TrendChartRunCollectionTest, SymbolNameWithoutASymbolManagerOnlyStoresTheName)
{
    // Taken away before the run exists, so no lookup can have happened earlier.
    host.symbolManager = nullptr;
    auto run = MakeRefCounted<TrendChartSymbolRun>();
    run->SetSymbolName(StringBuffer(u"Level"));
    EXPECT_EQ(std::u16string(run->GetSymbolName().View()), u"Level");
    EXPECT_EQ(run->GetSymbol(), nullptr);
}

} // namespace
