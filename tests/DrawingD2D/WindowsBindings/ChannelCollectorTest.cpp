/*
 * Checks how ChannelCollector counts the uses of channel numbers, reads their records through a
 * reader and hands them to the bindings registered with it. A probe binding stands at the
 * receiving end: it asks each collection it is offered for its own channel and keeps the answers
 * as flags. The recording reader sits at the other end, where tests set records with Edit and look
 * up the logged reads with Read. Deliveries arrive while the GUI thread handles events, so a test
 * that expects one has to pump the event queue first. Tests unregister the bindings they
 * registered before their collector goes out of scope.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <thread>

#include "DrawingD2D/FatalErrorReporter.h"
#include "DrawingD2D/QtTestApplication.h"
#include "DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/RefCountedPtr.h"
#include "support/FatalErrors.h"
#include "support/RecordingChannelReader.h"

namespace Drawing::Windows {
namespace {

// A channel binding that notes what each delivery offered it.
class ProbeBinding : public Object, public IBindingToIoServerChannel {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    const TypedValuePropertyDescriptor<ChannelNumberPDTraits>* GetChannelNumberDescriptor() const override;
    // Each delivery overwrites the flags, so they tell of the latest one alone, while the counter
    // adds up over the probe's life.
    void OnCollected(ICollectedChannelCollection& collection) override
    {
        ++deliveries;
        hadUpdateRecord = collection.GetUpdateRecord(channelNumber) != nullptr;
        hadTextRecord = collection.GetTextRecord(channelNumber) != nullptr;
        // Asking for the remote data text is itself the request that makes the collector read it,
        // so the probe must not ask unless a test wants those reads.
        if (wantsRDText)
            hadRDText = collection.GetRDText(channelNumber) != nullptr;
        // Runs last because the callback may unregister bindings or change this probe's channel;
        // by then the counter and flags of this delivery are settled.
        if (onCollected)
            onCollected();
    }
    // Goes through the descriptor, so a collector that has the probe registered learns of the
    // edit. Tests assign the field directly only before they register the probe.
    void SetChannelNumber(uint32_t channel);

    uint32_t channelNumber = 0;
    int deliveries = 0;
    bool hadUpdateRecord = false;
    bool hadTextRecord = false;
    bool hadRDText = false;
    bool wantsRDText = false;
    std::function<void()> onCollected;
};

// The descriptor, the table and the type stand in this order because each refers to the one before
// it.
StaticValuePropertyDescriptor<ChannelNumberPDTraits> probeChannelNumberPD(u"ChannelNumber", nullptr, nullptr, true,
                                                                          true, 0u, {&ProbeBinding::channelNumber});
PropertyDescriptor* const probeTable[] = {&probeChannelNumberPD};
const Type ProbeBinding::StaticType(u"ProbeBinding", u"Probe", &Object::StaticType, nullptr, probeTable,
                                    std::size(probeTable));

const TypedValuePropertyDescriptor<ChannelNumberPDTraits>* ProbeBinding::GetChannelNumberDescriptor() const
{
    return &probeChannelNumberPD;
}

void ProbeBinding::SetChannelNumber(uint32_t channel)
{
    probeChannelNumberPD.SetValue(this, channel);
}

// Byte 103 is the flag that makes the collector read the channel's text record again; valueByte
// merely makes one record differ from another.
_CHANUPDATERECORD UpdateRecord(uint8_t valueByte, bool textChanged = false)
{
    _CHANUPDATERECORD record;
    record.bytes[0] = valueByte;
    record.bytes[103] = textChanged ? 1 : 0;
    return record;
}

class ChannelCollectorTest : public testing::Test {
protected:
    // The Qt application has to exist before events can be handled, and the fixture's constructor
    // runs before the test body creates its collector.
    ChannelCollectorTest() { TestSupport::EnsureQtApplication(); }

    // Handles the GUI thread's events until the binding had the given number of deliveries in all.
    static void PumpUntilDelivered(const ProbeBinding& binding, int deliveries)
    {
        // The count is a total since the probe was made, so a caller that wants three more passes
        // deliveries + 3. The wait has no time limit: the binding must be registered and
        // deliveries must not be held back.
        while (binding.deliveries < deliveries)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // Bindings are reference counted; the fixture keeps them beyond each test's collector.
    ProbeBinding& NewProbe() { return *_probes.emplace_back(MakeRefCounted<ProbeBinding>()); }

    // Belongs to the fixture so that it outlives the collectors, which are locals of the test
    // bodies and work on a reference to it.
    TestSupport::RecordingChannelReader reader;

private:
    // Growing the vector moves the pointers but not the probes, so references handed out by
    // NewProbe stay valid.
    std::vector<RefCountedPtr<ProbeBinding>> _probes;
};

TEST_F(ChannelCollectorTest, UseCountsFollowRegistrationsAndChannelNumberEdits)
{
    ChannelCollector collector(reader);
    ProbeBinding& first = NewProbe();
    ProbeBinding& second = NewProbe();
    ProbeBinding& zero = NewProbe();
    ProbeBinding& rejected = NewProbe();
    first.channelNumber = second.channelNumber = 1001;
    rejected.channelNumber = 1900; // module 9
    for (ProbeBinding* b : {&first, &second, &zero, &rejected})
        collector.RegisterBinding(b, b);
    // Two probes on 1001 make two uses. Channel 0 and the rejected 1900 count nothing, although
    // their probes are registered and have to be unregistered like the others.
    EXPECT_EQ(collector.GetUseCount(1001), 2u);
    EXPECT_EQ(collector.GetUseCount(0), 0u);
    EXPECT_EQ(collector.GetUseCount(1900), 0u);

    // An edit moves one use: 1001 goes from 2 to 1 and 1002 from 0 to 1.
    second.SetChannelNumber(1002);
    EXPECT_EQ(collector.GetUseCount(1001), 1u);
    EXPECT_EQ(collector.GetUseCount(1002), 1u);

    collector.UnregisterBinding(&first, &first);
    EXPECT_EQ(collector.GetUseCount(1001), 0u);
    for (ProbeBinding* b : {&second, &zero, &rejected})
        collector.UnregisterBinding(b, b);
    EXPECT_EQ(collector.GetUseCount(1002), 0u);
    second.SetChannelNumber(1003); // no longer followed
    EXPECT_EQ(collector.GetUseCount(1003), 0u);
}

TEST_F(ChannelCollectorTest, ChannelsHaveNoRecordsUntilAGoodRead)
{
    reader.Edit([](auto& r) { r.updateRecords[1001] = UpdateRecord(1); r.textRecords[1001] = {}; });
    ChannelCollector collector(reader);
    ProbeBinding& read = NewProbe();
    ProbeBinding& failing = NewProbe();
    ProbeBinding& zero = NewProbe();
    read.channelNumber = 1001;
    failing.channelNumber = 1002; // the reader fails it
    for (ProbeBinding* b : {&read, &failing, &zero})
        collector.RegisterBinding(b, b);
    PumpUntilDelivered(read, 1);
    EXPECT_TRUE(read.hadUpdateRecord);
    EXPECT_TRUE(read.hadTextRecord);
    EXPECT_FALSE(failing.hadUpdateRecord);
    EXPECT_FALSE(failing.hadTextRecord);
    EXPECT_FALSE(zero.hadUpdateRecord);

    // A channel whose reads start failing loses its records.
    reader.Edit([](auto& r) { r.updateRecords.erase(1001); });
    // Taken after the edit, so waiting for one more read means waiting for one that was logged
    // later. Of the three further deliveries below, up to two may still carry old records and the
    // third carries new ones.
    const size_t reads = reader.Read([](auto& r) { return r.updateReads.size(); });
    reader.WaitForUpdateReads(reads + 1);
    PumpUntilDelivered(read, read.deliveries + 3); // two batches may be pending from before
    EXPECT_FALSE(read.hadUpdateRecord);
    for (ProbeBinding* b : {&read, &failing, &zero})
        collector.UnregisterBinding(b, b);
}

TEST_F(ChannelCollectorTest, TextRecordIsReadOnTheFirstCycleAndAfterAFlaggedChange)
{
    reader.Edit([](auto& r) { r.updateRecords[1001] = UpdateRecord(1); r.textRecords[1001] = {}; });
    ChannelCollector collector(reader);
    ProbeBinding& binding = NewProbe();
    binding.channelNumber = 1001;
    collector.RegisterBinding(&binding, &binding);
    // Three deliveries take in cycles after the first, so a single text read shows that unflagged
    // cycles leave the text record alone.
    PumpUntilDelivered(binding, 3);
    // The reader logs one set of channel numbers per text read; this counts the sets that contain
    // 1001.
    auto textReadsOf1001 = [&] {
        return reader.Read([](auto& r) {
            size_t count = 0;
            for (const auto& set : r.textReads)
                count += set.count(1001);
            return count;
        });
    };
    EXPECT_EQ(textReadsOf1001(), 1u);

    reader.Edit([](auto& r) { r.updateRecords[1001] = UpdateRecord(2, true); });
    const size_t reads = reader.Read([](auto& r) { return r.updateReads.size(); });
    reader.WaitForUpdateReads(reads + 1);
    PumpUntilDelivered(binding, binding.deliveries + 3); // two batches may be pending from before
    EXPECT_EQ(textReadsOf1001(), 2u);
    collector.UnregisterBinding(&binding, &binding);
}

TEST_F(ChannelCollectorTest, RemoteDataTextsAreReadOnlyAfterARequest)
{
    reader.Edit([](auto& r) { r.rdTexts[1001] = {}; });
    ChannelCollector collector(reader);
    ProbeBinding& binding = NewProbe();
    binding.channelNumber = 1001;
    collector.RegisterBinding(&binding, &binding);
    PumpUntilDelivered(binding, 2);
    EXPECT_EQ(reader.Read([](auto& r) { return r.rdReads.size(); }), 0u);

    binding.wantsRDText = true;
    // The first of these deliveries only places the request. The text can be offered no earlier
    // than in a batch read after that, so one delivery would not be enough.
    PumpUntilDelivered(binding, binding.deliveries + 3);
    EXPECT_TRUE(binding.hadRDText);
    EXPECT_GE(reader.Read([](auto& r) { return r.rdReads.size(); }), 1u);
    collector.UnregisterBinding(&binding, &binding);
}

TEST_F(ChannelCollectorTest, DeliveryWalksACopyAndSkipsBindingsUnregisteredMeanwhile)
{
    ChannelCollector collector(reader);
    ProbeBinding& first = NewProbe();
    ProbeBinding& second = NewProbe();
    first.channelNumber = second.channelNumber = 1001;
    collector.RegisterBinding(&first, &first);
    collector.RegisterBinding(&second, &second);
    // Whichever comes first unregisters the other and edits its own channel, re-entering the collector.
    bool unregistered = false;
    // The guard lets this happen once: the remaining binding may be delivered to again, and a
    // second run would unregister a binding that is already gone, which is a broken invariant.
    auto dropOther = [&](ProbeBinding& self, ProbeBinding& other) {
        if (unregistered)
            return;
        unregistered = true;
        collector.UnregisterBinding(&other, &other);
        self.SetChannelNumber(1002);
    };
    first.onCollected = [&] { dropOther(first, second); };
    second.onCollected = [&] { dropOther(second, first); };
    while (first.deliveries + second.deliveries < 1)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(first.deliveries == 0 || second.deliveries == 0);
    // Channel 1001 began with two uses: one ended with the unregistration and the other moved to
    // 1002, which leaves 0 and 1.
    EXPECT_EQ(collector.GetUseCount(1001), 0u);
    EXPECT_EQ(collector.GetUseCount(1002), 1u);
    ProbeBinding* const remaining = first.deliveries > 0 ? &first : &second;
    collector.UnregisterBinding(remaining, remaining);
}

TEST_F(ChannelCollectorTest, BatchesAreCountedDownButNotDeliveredWhileTheFatalReportShows)
{
    ChannelCollector collector(reader);
    ProbeBinding& binding = NewProbe();
    binding.channelNumber = 1001;
    collector.RegisterBinding(&binding, &binding);
    fatalErrorReportInProgress = true;
    // More reads than two pending notifications allow: the dropped batches were counted down.
    for (size_t reads = 1; reads <= 4; ++reads) {
        // If dropped batches stayed counted as pending, reading would stop once two were
        // outstanding and this loop would never see the third read.
        while (reader.Read([](auto& r) { return r.updateReads.size(); }) < reads)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The flag is global, so it has to be cleared here or the delivery awaited below, and those of
    // later tests, would be held back too.
    fatalErrorReportInProgress = false;
    EXPECT_EQ(binding.deliveries, 0);
    PumpUntilDelivered(binding, 1);
    collector.UnregisterBinding(&binding, &binding);
}

TEST_F(ChannelCollectorTest, RegistrationMisuseIsABrokenInvariant)
{
    ChannelCollector collector(reader);
    ProbeBinding& binding = NewProbe();
    binding.channelNumber = 1001;
    EXPECT_BROKEN_INVARIANT(collector.UnregisterBinding(&binding, &binding), u"it != _registeredBindings.end()");
    collector.RegisterBinding(&binding, &binding);
    EXPECT_BROKEN_INVARIANT(collector.RegisterBinding(&binding, &binding), u"it == _registeredBindings.end()");
    ProbeBinding& other = NewProbe();
    std::u16string reported;
    // The exception is caught inside the thread because one that leaves a thread's function ends
    // the process. The text is read only after join, so the two threads do not touch it at once.
    std::thread([&] {
        try {
            collector.RegisterBinding(&other, &other);
        } catch (const TestSupport::BrokenInvariant& e) {
            reported = e.expression;
        }
    }).join();
    EXPECT_EQ(reported, u"GetCurrentThreadId() == _mainThreadId");
    collector.UnregisterBinding(&binding, &binding);
}

TEST_F(ChannelCollectorTest, ValueHistoriesAreSharedGrowAndKeepTheirChannelCollected)
{
    // Held by pointer so that the test can destroy the collector while it still holds references
    // to the history.
    auto collector = std::make_unique<ChannelCollector>(reader);
    const RefCountedPtr<IChannelValueHistory> first = collector->GetValueHistory(1001, 5000);
    const RefCountedPtr<IChannelValueHistory> second = collector->GetValueHistory(1001, 60000);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first->GetSpan(), 60000u);
    // A shorter request does not shrink the span: it grew from 5000 to 60000 and stays there. All
    // three requests together count as one use of the channel.
    collector->GetValueHistory(1001, 5000);
    EXPECT_EQ(first->GetSpan(), 60000u);
    EXPECT_EQ(collector->GetUseCount(1001), 1u);
    collector.reset(); // drops the history's use; the callers keep their references
    EXPECT_EQ(first->GetSpan(), 60000u);
}

// A name that differs only in case is a different name, and an unknown name gives an empty list.
TEST_F(ChannelCollectorTest, NamedChannelListsAreKeptByExactName)
{
    ChannelCollector collector(reader);
    collector.SetChannelListByName(StringBuffer(u"Engine"), {1001, 1002});
    EXPECT_EQ(collector.GetChannelListByName(StringBuffer(u"Engine")), (std::vector<uint32_t>{1001, 1002}));
    EXPECT_TRUE(collector.GetChannelListByName(StringBuffer(u"engine")).empty());
}

} // namespace
} // namespace Drawing::Windows
