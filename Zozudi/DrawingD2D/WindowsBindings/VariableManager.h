#pragma once

#include <cstdint>
#include <map>

#include "DrawingD2D/IoServer/IVariableAccessor.h"
#include "DrawingD2D/MT.h"
#include "DrawingD2D/WindowsBindings/IVariableManager.h"
#include "DrawingD2D/WindowsBindings/PollerThread.h"
#include "DrawingLib/Event.h"

namespace Drawing::Windows {

// Keeps the variables that registered bindings want, each with the manager's own variable object, reads
// them on a thread of its own every 250 ms (the full record once, then the value) and gives the values to
// those objects on the GUI thread, raising AfterWriteToVariableEvent for each variable whose value changed.
// A local variable takes its value once and is then only written here. The worker stores only raw value
// texts and flags; the variable objects are made, subscribed and given their values on the GUI thread. The
// server is called outside the lock. The editor's variable manager derives from it and supplies the
// variable collection.
class VariableManager : public IVariableManager {
public:
    // The accessor is not owned and is not called after the destructor returned.
    explicit VariableManager(IVariableAccessor& accessor);
    ~VariableManager() override;
    VariableManager(const VariableManager&) = delete;
    VariableManager& operator=(const VariableManager&) = delete;

    void WriteVariable(const RefCountedPtr<IVariable>& variable, const StringBuffer& value) override;
    void WriteVariableByKey(const StringBuffer& key, const StringBuffer& value) override;
    RefCountedPtr<IVariable> GetVariable(const StringBuffer& key) override;
    RefCountedPtr<IVariable> GetOrCreateVariable(const StringBuffer& key, uint32_t valueType, bool isLocal,
                                                 bool isRetain) override;
    void RegisterBinding(Object* source, IVariableBinding* binding) override;
    void UnregisterBinding(Object* source, IVariableBinding* binding) override;

    // For tests: the entry of a key, when there is one.
    struct EntryState {
        uint32_t useCount;
        uint32_t readState;
    };
    bool GetEntryState(const StringBuffer& key, EntryState& out);
    // For tests: the worker's cycles skipped while two deliveries were pending.
    uint32_t GetSkippedCycleCount() const noexcept { return _poller.GetSkippedCycleCount(); }

private:
    // readState 1: the full record is read next; 0: the value is polled; 2: a local variable that took its
    // value and is no longer read.
    struct VariableEntry {
        uint32_t useCount = 1;
        uint32_t readState = 1;
        // Written by the worker under the lock; the record's flags wait for the next delivery.
        StringBuffer valueText;
        bool hasRecordFlags = false;
        bool recordLocal = false;
        bool recordRetain = false;
        // GUI thread only.
        RefCountedPtr<IVariable> variable;
    };

    bool ReadCycle();
    void HelperWindowProc();
    void AddUse(IVariable* variable);
    void RemoveUse(IVariable* variable);
    void WriteChecked(const StringBuffer& key, const StringBuffer& shownName, const StringBuffer& value);
    void SetLocalValue(const StringBuffer& key, const RefCountedPtr<IVariable>& variable, const StringBuffer& value);
    static IVariable* GetBindingVariable(IVariableBinding* binding);
    static void OnVariableChanging(void* context, Object* sender, const EventArgs& args);
    static void OnVariableChanged(void* context, Object* sender, const EventArgs& args);
    static void OnValueChanged(void* context, Object* sender, const EventArgs& args);

    // Guards _bindingVariables and the entries' raw values.
    CriticalSection _lock;
    std::map<StringBuffer, VariableEntry> _bindingVariables;
    IVariableAccessor& _accessor;
    // Last, so that it stops before the table goes.
    PollerThread _poller;
};

// A new variable of the first registered variable class of the value type, with the given identity; null
// when no class fits.
RefCountedPtr<IVariable> CreateVariable(const StringBuffer& name, uint32_t valueType, bool isLocal, bool isRetain,
                                        uint32_t groupNumber);

} // namespace Drawing::Windows
