/*
 * Reads channel records from the server and hands them to the registered bindings and value
 * histories. _channels holds one use-counted entry per wanted channel; ReadCycle fills the
 * entries, and HelperWindowProc then lets each binding fetch what it needs through the Get
 * methods. _lock guards the entries and the request flags shared by the two. Registration is tied
 * to the thread that built the collector, and property events keep the entries in step with a
 * binding's channel number. Bindings have to be unregistered before the collector is destroyed.
 */
#include "DrawingD2D/WindowsBindings/ChannelCollector.h"

#include <optional>
#include <set>

#include "DrawingD2D/CChannelNum.h"
#include "DrawingD2D/WindowsBindings/ChannelValueHistory.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Object.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsBindings\\ChannelCollector");

namespace {

// A record read outside the lock, to be stored under it.
template <typename Record> struct ReadResult {
    uint32_t channel;
    std::optional<Record> record; // none when the read failed
};

// Gathers the callbacks of one read into a list. Records are copied, so the reader's pointer need
// not outlive the callback. A channel that gets no callback is absent from the list and its entry
// stays unchanged, whereas a failed one is listed without a record.
template <typename Record, typename Reader>
std::vector<ReadResult<Record>> ReadAll(const std::set<uint32_t>& channels, const std::atomic<bool>& keepReading,
                                        Reader read)
{
    std::vector<ReadResult<Record>> results;
    results.reserve(channels.size());
    read(channels, keepReading, [&results](int32_t result, uint32_t channel, const Record* record) {
        if (result < 0 || record == nullptr)
            results.push_back({channel, std::nullopt});
        else
            results.push_back({channel, *record});
    });
    return results;
}

} // namespace

// The constructing thread becomes the only one allowed to register bindings. Polling starts in the
// body, when all members exist, because both callbacks use them.
ChannelCollector::ChannelCollector(IChannelReader& channelReader)
    : _channelReader(channelReader), _mainThreadId(std::this_thread::get_id()),
      _poller([this] { return ReadCycle(); }, [this] { HelperWindowProc(); }, u"collector->_guiThreadInvokeCount > 0",
              u"ChannelCollector")
{
    _poller.Start();
}

ChannelCollector::~ChannelCollector()
{
    // Each history holds one use of its channel. Only the entry in _channels is touched here, so
    // walking _valueHistories stays valid.
    for (const auto& [channel, history] : _valueHistories)
        RemoveChannel(channel);
    _valueHistories.clear();
    {
        const CriticalSectionLock lock(_lock);
        _rdTextWanted = false;
        // Whatever is left now belongs to a binding that was not unregistered.
        DRAWING_ASSERT(_channels.empty(), u"_channels.empty()");
    }
    DRAWING_ASSERT(_registeredBindings.empty(), u"_registeredBindings.empty()");
    // Called after the lock is released, so a cycle still under way can take it and finish.
    _poller.Stop();
}

// The server is never called with the lock held: the GUI thread would wait for the network in every
// delivery and channel edit. The channel set is copied under the lock, read outside, and stored under it
// again; entries removed meanwhile are skipped.
bool ChannelCollector::ReadCycle()
{
    std::set<uint32_t> channels;
    bool readRDTexts = false;
    {
        const CriticalSectionLock lock(_lock);
        for (const auto& [channel, entry] : _channels)
            channels.insert(channel);
        // The request is taken and cleared in one locked step; a GetRDText call made during the
        // reads sets it again for the next cycle.
        readRDTexts = !channels.empty() && _rdTextWanted;
        _rdTextWanted = false;
    }

    // Update records come first because their text flag decides which text records are read later
    // in the cycle.
    const auto updates = ReadAll<_CHANUPDATERECORD>(channels, _poller.KeepReading(),
                                                    [this](const auto& set, const auto& flag, const auto& callback) {
                                                        _channelReader.ReadUpdateRecords(set, flag, callback);
                                                    });
    std::vector<ReadResult<_CHANNELRDTEXT>> rdTexts;
    if (readRDTexts)
        rdTexts = ReadAll<_CHANNELRDTEXT>(channels, _poller.KeepReading(),
                                          [this](const auto& set, const auto& flag, const auto& callback) {
                                              _channelReader.ReadRDTexts(set, flag, callback);
                                          });

    std::set<uint32_t> textChannels;
    {
        const CriticalSectionLock lock(_lock);
        // A stop may have cut the read short, so nothing from it is stored.
        if (!_poller.KeepReading())
            return false;
        for (const auto& [channel, record] : updates) {
            ChannelEntry* entry = FindEntry(channel);
            if (entry == nullptr)
                continue;
            if (!record) {
                // Hides the old record from the getters. It also defeats the equality test below,
                // so the next good read is stored even if it matches the old one.
                entry->hasUpdateRecord = false;
                continue;
            }
            // An unchanged record ends here, so a text flag that stays set in identical records
            // asks for the text once and not in every cycle.
            if (entry->hasUpdateRecord && entry->updateRecord == *record)
                continue;
            // Only ever sets the flag; a need left over from an earlier cycle must survive a
            // record that reports no change.
            if (record->textChanged() != 0)
                entry->textRecordNeeded = true;
            entry->updateRecord = *record;
            entry->hasUpdateRecord = true;
        }
        for (const auto& [channel, record] : rdTexts) {
            ChannelEntry* entry = FindEntry(channel);
            if (entry == nullptr)
                continue;
            // After a failure the old text stays in the entry but is no longer handed out.
            entry->hasRDText = record.has_value();
            if (record)
                entry->rdText = *record;
        }
        // Copied before clearing, so one request covers every channel in this pass.
        const bool readAll = _readAllTexts;
        _readAllTexts = false;
        for (const auto& [channel, entry] : _channels) {
            // With 200 channels and 3 flagged, only 3 text records are read, unless all were asked
            // for.
            if (readAll || entry.textRecordNeeded)
                textChannels.insert(channel);
        }
    }

    std::vector<ReadResult<_CHANTEXTRECORD>> texts;
    if (!textChannels.empty())
        texts = ReadAll<_CHANTEXTRECORD>(textChannels, _poller.KeepReading(),
                                         [this](const auto& set, const auto& flag, const auto& callback) {
                                             _channelReader.ReadTextRecords(set, flag, callback);
                                         });

    const CriticalSectionLock lock(_lock);
    // The update records stored above remain; only the texts are dropped on a stop.
    if (!_poller.KeepReading())
        return false;
    for (const auto& [channel, record] : texts) {
        ChannelEntry* entry = FindEntry(channel);
        if (entry == nullptr)
            continue;
        if (!record) {
            // Kept as needed, so the next cycle asks again.
            entry->hasTextRecord = false;
            continue;
        }
        entry->textRecord = *record;
        entry->hasTextRecord = true;
        entry->textRecordNeeded = false;
    }
    return true;
}

// Holds the lock for the whole delivery, so records do not change between two bindings. The
// getters lock again inside it, which requires a lock the same thread can take repeatedly.
void ChannelCollector::HelperWindowProc()
{
    const CriticalSectionLock lock(_lock);
    RaiseEvent<BeforeWriteToIoServerBindingsEvent>(this, this, NoEventArgument{});
    // A binding may register or unregister others (a frame loading its drawing): walk a copy and skip
    // those that left meanwhile.
    std::vector<IBindingToIoServerChannel*> bindings;
    bindings.reserve(_registeredBindings.size());
    for (const auto& [binding, object] : _registeredBindings)
        bindings.push_back(binding);
    // Only a binding let go of can have left: while none is, the copy holds registered bindings only.
    const uint64_t unregistrations = _unregistrations;
    // If the counter was 5 at the start and a binding unregisters another, it becomes 6 and each
    // later binding is looked up first. Comparing map sizes would miss one leaving while another
    // joins. A binding added during the walk waits for the next delivery.
    for (IBindingToIoServerChannel* binding : bindings) {
        if (_unregistrations == unregistrations || _registeredBindings.count(binding) != 0)
            binding->OnCollected(*this);
    }
    // Runs after the bindings, still under the same lock, so histories see the same records.
    for (const auto& [channel, history] : _valueHistories)
        history->Update(*this);
    RaiseEvent<AfterWriteToIoServerBindingsEvent>(this, this, NoEventArgument{});
}

ChannelCollector::ChannelEntry* ChannelCollector::FindEntry(uint32_t channel)
{
    const auto it = _channels.find(channel);
    return it == _channels.end() ? nullptr : &it->second;
}

// Returns a pointer into the entry, not a copy. It holds only until the entry is rewritten or its
// last use is removed, so callers use it within the delivery.
const _CHANUPDATERECORD* ChannelCollector::GetUpdateRecord(uint32_t channel)
{
    const CriticalSectionLock lock(_lock);
    const ChannelEntry* entry = FindEntry(channel);
    return entry != nullptr && entry->hasUpdateRecord ? &entry->updateRecord : nullptr;
}

const _CHANTEXTRECORD* ChannelCollector::GetTextRecord(uint32_t channel)
{
    const CriticalSectionLock lock(_lock);
    const ChannelEntry* entry = FindEntry(channel);
    return entry != nullptr && entry->hasTextRecord ? &entry->textRecord : nullptr;
}

const _CHANNELRDTEXT* ChannelCollector::GetRDText(uint32_t channel)
{
    const CriticalSectionLock lock(_lock);
    // Set even if the channel has no entry or text yet, since this is how the first read is
    // requested.
    _rdTextWanted = true;
    const ChannelEntry* entry = FindEntry(channel);
    return entry != nullptr && entry->hasRDText ? &entry->rdText : nullptr;
}

// Adds one use for the binding's current number, then follows later changes. The explicit returns
// keep the counts right even if execution continues after an assert.
void ChannelCollector::RegisterBinding(Object* bindingObject, IBindingToIoServerChannel* channelBinding)
{
    const bool onGuiThread = std::this_thread::get_id() == _mainThreadId;
    DRAWING_ASSERT(onGuiThread, u"GetCurrentThreadId() == _mainThreadId");
    if (!onGuiThread)
        return;
    const bool known = _registeredBindings.count(channelBinding) != 0;
    DRAWING_ASSERT(!known, u"it == _registeredBindings.end()");
    if (known)
        return;
    _registeredBindings.emplace(channelBinding, bindingObject);
    AddChannel(channelBinding->GetChannelNumberDescriptor()->GetValue(bindingObject));
    SubscribeEvent<PropertyChangingEvent>(bindingObject, &OnChannelNumberChanging, this);
    SubscribeEvent<PropertyChangedEvent>(bindingObject, &OnChannelNumberChanged, this);
}

void ChannelCollector::UnregisterBinding(Object* bindingObject, IBindingToIoServerChannel* channelBinding)
{
    const bool onGuiThread = std::this_thread::get_id() == _mainThreadId;
    DRAWING_ASSERT(onGuiThread, u"GetCurrentThreadId() == _mainThreadId");
    if (!onGuiThread)
        return;
    const bool known = _registeredBindings.count(channelBinding) != 0;
    DRAWING_ASSERT(known, u"it != _registeredBindings.end()");
    if (!known)
        return;
    UnsubscribeEvent<PropertyChangingEvent>(bindingObject, &OnChannelNumberChanging, this);
    UnsubscribeEvent<PropertyChangedEvent>(bindingObject, &OnChannelNumberChanged, this);
    // Must see the same number that was last added, so the binding has to be still intact here.
    RemoveChannel(channelBinding->GetChannelNumberDescriptor()->GetValue(bindingObject));
    _registeredBindings.erase(channelBinding);
    ++_unregistrations;
}

// Runs while the descriptor still gives the old number. Going from 7 to 9, this releases 7 and
// OnChannelNumberChanged then adds 9.
void ChannelCollector::OnChannelNumberChanging(void* context, Object* sender, const EventArgs& args)
{
    auto* binding = dynamic_cast<IBindingToIoServerChannel*>(sender);
    DRAWING_ASSERT(binding != nullptr, u"Not implemented.");
    // The event is raised for other properties too; without this test they would disturb the use
    // count.
    if (binding != nullptr && args.descriptor == binding->GetChannelNumberDescriptor())
        static_cast<ChannelCollector*>(context)->RemoveChannel(binding->GetChannelNumberDescriptor()->GetValue(sender));
}

void ChannelCollector::OnChannelNumberChanged(void* context, Object* sender, const EventArgs& args)
{
    auto* binding = dynamic_cast<IBindingToIoServerChannel*>(sender);
    DRAWING_ASSERT(binding != nullptr, u"Not implemented.");
    if (binding != nullptr && args.descriptor == binding->GetChannelNumberDescriptor())
        static_cast<ChannelCollector*>(context)->AddChannel(binding->GetChannelNumberDescriptor()->GetValue(sender));
}

void ChannelCollector::AddChannel(uint32_t channel)
{
    // An invalid number gets no entry, so its binding receives null records. RemoveChannel needs
    // no such test, as it finds nothing.
    if (!CChannelNum::Standard().IsValid(channel))
        return;
    const CriticalSectionLock lock(_lock);
    // A new entry must start with a use count of 1, because only further uses are added here.
    const auto [it, inserted] = _channels.try_emplace(channel);
    if (!inserted)
        ++it->second.useCount;
}

void ChannelCollector::RemoveChannel(uint32_t channel)
{
    const CriticalSectionLock lock(_lock);
    const auto it = _channels.find(channel);
    if (it == _channels.end())
        return;
    // Two bindings on one channel share the entry: the first removal leaves 1, the second erases
    // it together with its records.
    if (--it->second.useCount == 0)
        _channels.erase(it);
}

uint32_t ChannelCollector::GetUseCount(uint32_t channel)
{
    const CriticalSectionLock lock(_lock);
    const ChannelEntry* entry = FindEntry(channel);
    return entry != nullptr ? entry->useCount : 0;
}

// Keeps one history per channel. Repeated calls pass their span to the existing one and add no
// further use, so the destructor has just one to return.
RefCountedPtr<IChannelValueHistory> ChannelCollector::GetValueHistory(uint32_t channel, uint64_t spanMs)
{
    // Creates an empty pointer for a new channel, which the test below recognises.
    auto& history = _valueHistories[channel];
    if (history) {
        history->ExtendSpan(spanMs);
    } else {
        history = RefCountedPtr<ChannelValueHistory>(new ChannelValueHistory(channel, spanMs), adoptRef);
        AddChannel(channel);
    }
    // The map keeps its own reference; the caller gets an additional one.
    return RefCountedPtr<IChannelValueHistory>(history.Get(), addRef);
}

// An unknown name and a name stored with no channels both give an empty list.
std::vector<uint32_t> ChannelCollector::GetChannelListByName(const StringBuffer& name) const
{
    const auto it = _namedChannelLists.find(std::u16string(name.View()));
    return it == _namedChannelLists.end() ? std::vector<uint32_t>() : it->second;
}

// Replaces the whole list under that name instead of adding to it.
void ChannelCollector::SetChannelListByName(const StringBuffer& name, std::vector<uint32_t> channels)
{
    _namedChannelLists[std::u16string(name.View())] = std::move(channels);
}

} // namespace Drawing::Windows
