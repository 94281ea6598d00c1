#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "DrawingD2D/IoServer/IChannelReader.h"
#include "DrawingD2D/MT.h"
#include "DrawingD2D/WindowsBindings/IBindingToIoServerChannel.h"
#include "DrawingD2D/WindowsBindings/IChannelValueHistory.h"
#include "DrawingD2D/WindowsBindings/ICollectedChannelCollection.h"
#include "DrawingD2D/WindowsBindings/PollerThread.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {
class Object;
}

namespace Drawing::Windows {

// Keeps the alarm-system channels that the playing drawings need, reads their records on a thread of its
// own every 250 ms and writes them into the registered bindings on the GUI thread. Built and destroyed on
// the GUI thread; every operation but the reading is GUI thread only. The lock is recursive: a binding that
// writes a channel number during a delivery re-enters AddChannel and RemoveChannel.
class ChannelCollector : public ICollectedChannelCollection {
public:
    // Raised with the collector as source around the writing of each delivery.
    struct BeforeWriteToIoServerBindingsEvent {
        using Sender = ChannelCollector;
        using Argument = NoEventArgument;
    };
    struct AfterWriteToIoServerBindingsEvent {
        using Sender = ChannelCollector;
        using Argument = NoEventArgument;
    };

    // The reader is not owned and is not called after the destructor returned.
    explicit ChannelCollector(IChannelReader& channelReader);
    ~ChannelCollector();
    ChannelCollector(const ChannelCollector&) = delete;
    ChannelCollector& operator=(const ChannelCollector&) = delete;

    const _CHANUPDATERECORD* GetUpdateRecord(uint32_t channel) override;
    const _CHANTEXTRECORD* GetTextRecord(uint32_t channel) override;
    const _CHANNELRDTEXT* GetRDText(uint32_t channel) override;

    // The binding once as object and once as its channel interface; it keeps one use of its channel while
    // registered, also across edits of its channel number.
    void RegisterBinding(Object* bindingObject, IBindingToIoServerChannel* channelBinding);
    void UnregisterBinding(Object* bindingObject, IBindingToIoServerChannel* channelBinding);

    // The shared value history of a channel, made on first request; it keeps the channel collected until the
    // collector goes. A longer span than the history's extends it.
    RefCountedPtr<IChannelValueHistory> GetValueHistory(uint32_t channel, uint64_t spanMs);

    // Named lists of channel numbers, kept until the collector goes; names compare exactly.
    std::vector<uint32_t> GetChannelListByName(const StringBuffer& name) const;
    void SetChannelListByName(const StringBuffer& name, std::vector<uint32_t> channels);

    // One use more or less of a channel; numbers the channel-number rules reject are ignored.
    void AddChannel(uint32_t channel);
    void RemoveChannel(uint32_t channel);

    // For tests: the use count of a channel, 0 when it is not collected.
    uint32_t GetUseCount(uint32_t channel);

private:
    struct ChannelEntry {
        uint32_t useCount = 1;
        _CHANTEXTRECORD textRecord{};
        _CHANUPDATERECORD updateRecord{};
        _CHANNELRDTEXT rdText{};
        // Whether the stored record came from a good read: until then the channel has no such record.
        bool hasTextRecord = false;
        bool hasUpdateRecord = false;
        bool hasRDText = false;
        bool textRecordNeeded = true;
    };

public:
    class ChannelValueHistory;

private:

    bool ReadCycle();
    void HelperWindowProc();
    ChannelEntry* FindEntry(uint32_t channel);
    static void OnChannelNumberChanging(void* context, Object* sender, const EventArgs& args);
    static void OnChannelNumberChanged(void* context, Object* sender, const EventArgs& args);

    // GUI thread only: the registered bindings with their objects.
    std::unordered_map<IBindingToIoServerChannel*, Object*> _registeredBindings;
    // Counts the bindings let go of, so that a delivery's walk looks a binding up only after one was.
    uint64_t _unregistrations = 0;
    // Guards _channels, the stored records and the reading flags.
    CriticalSection _lock;
    std::map<uint32_t, ChannelEntry> _channels;
    bool _readAllTexts = true;
    bool _rdTextWanted = false;
    // GUI thread only, like the bindings.
    std::unordered_map<uint32_t, RefCountedPtr<ChannelValueHistory>> _valueHistories;
    std::unordered_map<std::u16string, std::vector<uint32_t>> _namedChannelLists;
    IChannelReader& _channelReader;
    std::thread::id _mainThreadId;
    // Last, so that it stops before the tables go.
    PollerThread _poller;
};

} // namespace Drawing::Windows
