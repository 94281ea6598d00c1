#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "DrawingD2D/WindowsBindings/IChannelValueHistory.h"
#include "DrawingLib/IDrawingApplication.h"

namespace Drawing::Windows {

// The channels this workstation has locked itself, keyed by channel number; the entry's content is the
// host's. A channel may have several entries.
using LocalLockTable = std::unordered_multimap<uint32_t, uint32_t>;

// The host operations shared by the editor and the runtime application: what the play runtime asks of the
// application object beyond the drawing library's needs. GUI thread only. The runtime reaches it by casting
// the process's application object; operations keep the host's table order.
class IEditorKEPClientApplication : public Drawing::IDrawingApplication {
public:
    // The product's name, the title of the editor's dialogs: "KOVA".
    virtual StringBuffer GetProductName() const = 0;
    // The application's per-user registry key, "SOFTWARE\Dorvik\KOVA\": every per-user value of the
    // application lives under it.
    virtual StringBuffer GetRegistryRoot() const = 0;
    // Minutes added to the monotonic clock by the channel value histories.
    virtual int32_t GetClockOffsetMinutes() const = 0;
    // The channels locked by this workstation.
    virtual const LocalLockTable& GetLocalLockTable() const = 0;
    // The channel collector's value histories and named channel lists; there must be a collector (a
    // connection was made).
    virtual RefCountedPtr<IChannelValueHistory> GetValueHistory(uint32_t channel, uint64_t spanMs) = 0;
    virtual std::vector<uint32_t> GetChannelListByName(const StringBuffer& name) = 0;
    virtual void SetChannelListByName(const StringBuffer& name, std::vector<uint32_t> channels) = 0;
};

// The process's application object as the runtime sees it; null while none is installed.
inline IEditorKEPClientApplication* GetEditorKEPClientApplication() noexcept
{
    return dynamic_cast<IEditorKEPClientApplication*>(Drawing::GetDrawingApplication());
}

} // namespace Drawing::Windows
