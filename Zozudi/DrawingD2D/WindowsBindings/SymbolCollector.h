#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "DrawingD2D/IoServer/ISymbolAccessor.h"
#include "DrawingD2D/MT.h"
#include "DrawingD2D/WindowsBindings/ISymbolCollector.h"
#include "DrawingD2D/WindowsBindings/PollerThread.h"
#include "DrawingLib/Event.h"

namespace Drawing::Windows {

// Keeps the symbol names that registered bindings want, reads their values on a thread of its own every
// 250 ms and gives them to the collector's symbol objects on the GUI thread, raising AfterWriteToSymbolEvent
// for each symbol whose value changed. The worker stores only the raw value text, status and type code; the
// symbol objects are made, subscribed and given their values on the GUI thread. The server is called
// outside the lock. The editor's symbol manager derives from it and supplies the symbol data.
class SymbolCollector : public ISymbolCollector {
public:
    // The accessor is not owned and is not called after the destructor returned.
    explicit SymbolCollector(ISymbolAccessor& accessor);
    ~SymbolCollector() override;
    SymbolCollector(const SymbolCollector&) = delete;
    SymbolCollector& operator=(const SymbolCollector&) = delete;

    RefCountedPtr<ISymbol> GetSymbol(const StringBuffer& name) override;
    void RegisterBinding(Object* source, ISymbolBinding* binding) override;
    void UnregisterBinding(Object* source, ISymbolBinding* binding) override;

    // For tests: the use count of a name, 0 when it is not in the table.
    uint32_t GetUseCount(const StringBuffer& name);
    // For tests: the worker's cycles skipped while two deliveries were pending.
    uint32_t GetSkippedCycleCount() const noexcept { return _poller.GetSkippedCycleCount(); }

private:
    struct SymbolEntry {
        uint32_t useCount = 1;
        // Written by the worker under the lock.
        StringBuffer valueText;
        bool hasValidValue = false;
        std::optional<uint8_t> dataType; // known from the first good read
        // GUI thread only: null until a delivery found a symbol class for the type.
        RefCountedPtr<ISymbol> symbol;
    };

    bool ReadCycle();
    void HelperWindowProc();
    void AddUse(const StringBuffer& name);
    void RemoveUse(const StringBuffer& name);
    static StringBuffer GetBindingName(ISymbolBinding* binding);
    void MakeSymbol(const StringBuffer& name, SymbolEntry& entry);
    static void OnNameChanging(void* context, Object* sender, const EventArgs& args);
    static void OnNameChanged(void* context, Object* sender, const EventArgs& args);
    static void OnSymbolChanged(void* context, Object* sender, const EventArgs& args);

    // Guards _bindingSymbols and the entries' raw values.
    CriticalSection _lock;
    std::map<StringBuffer, SymbolEntry> _bindingSymbols;
    ISymbolAccessor& _accessor;
    // Last, so that it stops before the table goes.
    PollerThread _poller;
};

// A new symbol of the first registered symbol class whose value kind is the given one, named; null when none
// fits.
RefCountedPtr<ISymbol> CreateSymbol(const StringBuffer& name, int32_t valueKind);

} // namespace Drawing::Windows
