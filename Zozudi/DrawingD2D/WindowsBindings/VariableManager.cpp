/*
 * Keeps a table of the variables in use, by key, and carries values between the server accessor,
 * the variable objects and the bindings. ReadCycle reads from the server into the table,
 * HelperWindowProc moves the texts from there into the variable objects, and a changed Value is
 * raised onward as AfterWriteToVariableEvent. Bindings enter and leave the table by use count,
 * following their property events. An entry's readState steers the polling: 1 asks for the whole
 * record, 0 for the value alone, and 2 is not read. Table access from both sides goes through
 * _lock.
 */
#include "DrawingD2D/WindowsBindings/VariableManager.h"

#include <optional>
#include <set>
#include <vector>

#include "DrawingD2D/WindowsBindings/IVariableBinding.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/Variables/MimicVariable.h"
#include "DrawingLib/Variables/VariableValueType.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsBindings\\VariableManager");

namespace {

// The value field of the server's record holds 49 units and the terminator; system values are kept
// elsewhere and have no such limit.
constexpr uint32_t maxValueUnits = 49;

// The name part of a key "%02d.%s".
StringBuffer NameOfKey(const StringBuffer& key)
{
    // The cut is at the first dot, so dots in the name survive: "02.Tank.Level" gives
    // "Tank.Level". A key without a dot comes back whole.
    const std::u16string_view text = key.View();
    const size_t dot = text.find(u'.');
    return dot == std::u16string_view::npos ? key : StringBuffer(text.substr(dot + 1));
}

StringBuffer GetSystemText(int32_t code)
{
    IDrawingApplication* application = GetDrawingApplication();
    StringBuffer text = application != nullptr ? application->GetErrorText(code) : StringBuffer();
    // Without an application or a text for the code, the number itself is shown: -1 becomes
    // 0xFFFFFFFF.
    if (text.IsEmpty())
        text.Format(u"0x%08X", static_cast<uint32_t>(code));
    return text;
}

} // namespace

// Finds the class by trial: each creatable type is instantiated and asked for its value type, so a
// new variable class needs no entry here. The result is empty when no class has the type.
RefCountedPtr<IVariable> CreateVariable(const StringBuffer& name, uint32_t valueType, bool isLocal, bool isRetain,
                                        uint32_t groupNumber)
{
    std::vector<const Type*> creatable;
    MimicVariable::StaticType.GetCreatableTypes(creatable);
    for (const Type* type : creatable) {
        // The factory's reference is taken over, so an instance that does not match is released on
        // the next turn of the loop.
        RefCountedPtr<Object> instance(type->factory(), adoptRef);
        auto* variable = dynamic_cast<MimicVariable*>(instance.Get());
        if (variable == nullptr || variable->GetValueType() != static_cast<int32_t>(valueType))
            continue;
        variable->SetName(name);
        variable->SetIsLocal(isLocal);
        variable->SetIsRetain(isRetain);
        variable->SetGroupNumber(groupNumber);
        // The caller gets a reference of its own, because instance gives up its one on return.
        return RefCountedPtr<IVariable>(variable, addRef);
    }
    return {};
}

VariableManager::VariableManager(IVariableAccessor& accessor)
    : _accessor(accessor),
      _poller([this] { return ReadCycle(); }, [this] { HelperWindowProc(); },
              u"variableManager->_guiThreadInvokeCount > 0", u"VariableManager")
{
    // Started in the body, when all members are built, because the cycle uses the table and the
    // lock.
    _poller.Start();
}

VariableManager::~VariableManager()
{
    // Polling has to end first: the loop below walks the table without the lock.
    _poller.Stop();
    for (auto& [key, entry] : _bindingVariables) {
        // GetVariable hands out references, so a variable may outlive the manager and must not
        // keep a handler that points to it.
        if (entry.variable)
            UnsubscribeEvent<PropertyChangedEvent>(entry.variable.Get(), &OnValueChanged, this);
    }
    _bindingVariables.clear();
}

// The keys are sorted under the lock, read outside it and stored under it again. An entry removed meanwhile,
// or one that moved on (a local write), is skipped.
bool VariableManager::ReadCycle()
{
    // A key goes into one set at most. Entries in state 2 go into neither, which keeps the
    // server's value from replacing a local one.
    std::set<StringBuffer> recordKeys;
    std::set<StringBuffer> valueKeys;
    {
        const CriticalSectionLock lock(_lock);
        for (const auto& [key, entry] : _bindingVariables) {
            if (entry.readState == 1)
                recordKeys.insert(key);
            else if (entry.readState == 0)
                valueKeys.insert(key);
        }
    }
    std::vector<std::pair<StringBuffer, _MIMICVARIABLE>> records;
    std::vector<std::pair<StringBuffer, StringBuffer>> values;
    if (!recordKeys.empty())
        _accessor.ReadVariables(recordKeys, _poller.KeepReading(),
                                [&records](int32_t result, StringBuffer& key, const _MIMICVARIABLE* record) {
                                    // A key that failed is simply left out. Its entry keeps its
                                    // state and is asked for again in the next cycle.
                                    if (result == 0 && record != nullptr)
                                        records.emplace_back(key, *record);
                                });
    if (!valueKeys.empty())
        _accessor.ReadVariableValues(valueKeys, _poller.KeepReading(),
                                     [&values](int32_t result, StringBuffer& key, StringBuffer&& value) {
                                         if (result == 0)
                                             values.emplace_back(key, std::move(value));
                                     });
    const CriticalSectionLock lock(_lock);
    // When a stop was requested during the reads, their results are dropped.
    if (!_poller.KeepReading())
        return false;
    for (const auto& [key, record] : records) {
        const auto it = _bindingVariables.find(key);
        if (it == _bindingVariables.end() || it->second.readState != 1)
            continue;
        VariableEntry& entry = it->second;
        entry.valueText = record.valueText();
        // The flags are only noted here; HelperWindowProc applies them, so that this cycle never
        // touches a variable object.
        entry.hasRecordFlags = true;
        entry.recordLocal = record.local() == 1;
        entry.recordRetain = record.retain() == 1;
        // The entry is now due in HelperWindowProc, and later cycles ask for its value only.
        entry.readState = 0;
    }
    for (const auto& [key, value] : values) {
        const auto it = _bindingVariables.find(key);
        if (it != _bindingVariables.end() && it->second.readState == 0)
            it->second.valueText = value;
    }
    return true;
}

void VariableManager::HelperWindowProc()
{
    // Held while values are set below. Handlers run by that may come back into RemoveUse, which
    // takes the same lock, so the lock has to allow re-entry by its own thread.
    const CriticalSectionLock lock(_lock);
    // A binding written may unregister others, so the variables are walked from a copy and each entry is
    // looked up again before its value is set.
    std::vector<std::pair<StringBuffer, RefCountedPtr<IVariable>>> due;
    for (const auto& [key, entry] : _bindingVariables) {
        if (entry.readState == 0 && entry.variable)
            due.emplace_back(key, entry.variable);
    }
    for (const auto& [key, variable] : due) {
        const auto it = _bindingVariables.find(key);
        // The pointer is compared too, since the key may have been removed and registered again
        // during this loop, with a new object.
        if (it == _bindingVariables.end() || it->second.variable != variable || it->second.readState != 0)
            continue;
        VariableEntry& entry = it->second;
        if (entry.hasRecordFlags) {
            auto* mimicVariable = static_cast<MimicVariable*>(variable.Get());
            mimicVariable->SetIsLocal(entry.recordLocal);
            mimicVariable->SetIsRetain(entry.recordRetain);
            entry.hasRecordFlags = false;
        }
        // Copied, and the state set before the call below, because the handlers it runs may erase
        // this entry. The entry reference must not be used after that call.
        const StringBuffer text = entry.valueText;
        // A local variable takes the server's value once; from then on only local writes change
        // it.
        if (variable->IsLocal())
            entry.readState = 2;
        variable->SetValueFromText(text.View());
    }
}

void VariableManager::OnValueChanged(void* context, Object* sender, const EventArgs& args)
{
    if (args.descriptor == nullptr || args.descriptor->GetName() != u"Value")
        return;
    // The context was stored as a VariableManager pointer and has to be cast back to that first.
    // The event is then raised under the interface pointer, which is the one VariableBinding
    // subscribes with; the two addresses may differ.
    IVariableManager* manager = static_cast<VariableManager*>(context);
    RaiseEvent<AfterWriteToVariableEvent>(manager, manager, static_cast<IVariable*>(sender));
}

// The server is called on a pool thread without the lock, so the worker is not held up meanwhile; the
// variable is built here, on the GUI thread, with the value read.
RefCountedPtr<IVariable> VariableManager::GetVariable(const StringBuffer& key)
{
    {
        const CriticalSectionLock lock(_lock);
        const auto it = _bindingVariables.find(key);
        // A registered key is answered from the table, without a server call. The result is empty
        // if no class could be created for the entry.
        if (it != _bindingVariables.end())
            return it->second.variable;
    }
    std::optional<_MIMICVARIABLE> record;
    std::optional<StringBuffer> systemValue;
    RunOnThreadPoolAndWait([&] {
        // The read takes a flag to go on by; this one stays set, so a stop of the poller does not
        // cut the read short.
        const std::atomic<bool> keepReading{true};
        _accessor.ReadVariables({key}, keepReading, [&record](int32_t result, StringBuffer&, const _MIMICVARIABLE* r) {
            if (result == 0 && r != nullptr)
                record = *r;
        });
        // For other types the record already carries the value, so one read is enough.
        if (!record || record->valueType() != SystemVariableValueType)
            return;
        _accessor.ReadVariableValue(key, SystemVariableValueType,
                                    [&systemValue](int32_t result, StringBuffer&, StringBuffer&& value) {
                                        if (result == 0)
                                            systemValue = std::move(value);
                                    });
    });
    if (!record)
        return {};
    // The record names the variable by its key; the object takes the bare name and the record's group.
    RefCountedPtr<IVariable> variable = CreateVariable(NameOfKey(key), record->valueType(), record->local() == 1,
                                                       record->retain() == 1, record->group());
    if (variable) {
        // If the separate read of a system value failed, the record's text is used instead.
        const StringBuffer value = systemValue ? *systemValue : record->valueText();
        variable->SetValueFromText(value.View());
    }
    // The object is not put into the table: asking again for an unregistered key reads the server
    // again and gives a new object.
    return variable;
}

RefCountedPtr<IVariable> VariableManager::GetOrCreateVariable(const StringBuffer& key, uint32_t valueType,
                                                              bool isLocal, bool isRetain)
{
    // An existing variable is returned as it is, even if its type or flags differ from those asked
    // for.
    if (RefCountedPtr<IVariable> variable = GetVariable(key))
        return variable;
    if (valueType != static_cast<uint32_t>(SystemVariableValueType) || key.IsEmpty())
        throw Exception(StringBuffer::Formatted(u"Could not create (%s) variable. Only system variables can be created.", key));
    _accessor.CreateVariable(key, valueType, isLocal, isRetain);
    // Read back from the server, so the caller gets what is really stored there, or an empty
    // pointer if the creation did not take effect.
    return GetVariable(key);
}

void VariableManager::WriteVariable(const RefCountedPtr<IVariable>& variable, const StringBuffer& value)
{
    if (!variable)
        throw Exception(StringBuffer::Formatted(u"(%s) variable is not existed.", StringBuffer()));
    // The key finds the variable; the name with the group's name is only for the error message.
    WriteChecked(variable->GetNameWithGroupNumber(), variable->GetNameWithGroupName(), value);
}

void VariableManager::WriteVariableByKey(const StringBuffer& key, const StringBuffer& value)
{
    WriteChecked(key, key, value);
}

void VariableManager::WriteChecked(const StringBuffer& key, const StringBuffer& shownName, const StringBuffer& value)
{
    // All checks come before the first write, so a rejected value changes nothing on the server or
    // in the table.
    const RefCountedPtr<IVariable> variable = GetVariable(key);
    if (!variable)
        throw Exception(StringBuffer::Formatted(u"(%s) variable is not existed.", shownName));
    if (!variable->IsValidValueText(value.View()))
        throw Exception(
            StringBuffer::Formatted(u"Could not write (%s) to %s variable.", value, variable->GetValueTypeName()));
    // A text of 49 units passes and one of 50 is refused.
    if (variable->GetValueType() != SystemVariableValueType && value.GetLength() > maxValueUnits)
        throw Exception(StringBuffer::Formatted(u"Could not write to (%s) variable. The value length exceeded !",
                                                variable->GetName()));
    // A variable that is not local goes to the server only, and its bindings see the value through
    // polling. A local retained one goes to the server and the table, a local one without retain
    // to the table alone.
    if (variable->IsRetain() || !variable->IsLocal()) {
        int32_t result = 0;
        RunOnThreadPoolAndWait([&] { result = _accessor.WriteVariable(key, variable->GetValueType(), value); });
        // A refused write (not connected, ...) is the user's error, not a success.
        if (result < 0)
            throw Exception(GetSystemText(result));
    }
    // Done after the server write, so that a refused value does not appear locally.
    if (variable->IsLocal())
        SetLocalValue(key, variable, value);
}

// A local value stands until the next local write: its entry is no longer read. A variable that no
// binding registered gets an entry of its own, so that the value is found again.
void VariableManager::SetLocalValue(const StringBuffer& key, const RefCountedPtr<IVariable>& variable,
                                    const StringBuffer& value)
{
    const CriticalSectionLock lock(_lock);
    const auto [it, inserted] = _bindingVariables.try_emplace(key);
    VariableEntry& entry = it->second;
    if (inserted) {
        // No binding stands behind this entry yet; the first AddUse raises the count to 1.
        entry.useCount = 0;
        entry.variable = variable;
        SubscribeEvent<PropertyChangedEvent>(variable.Get(), &OnValueChanged, this);
    }
    // The state is changed before the value is set, so a read still under way finds the entry
    // moved on and drops its result.
    entry.readState = 2;
    entry.valueText = value;
    // For a changed value this reaches the bindings at once through OnValueChanged, without
    // waiting for a cycle.
    variable->SetValueFromText(value.View());
}

// Read from the binding's own object: the source registered with it need not be the binding.
IVariable* VariableManager::GetBindingVariable(IVariableBinding* binding)
{
    const Object* object = dynamic_cast<const Object*>(binding);
    return dynamic_cast<IVariable*>(binding->GetVariablePropertyDescriptor()->GetObject(object));
}

void VariableManager::RegisterBinding(Object* source, IVariableBinding* binding)
{
    // A binding without a variable adds no use now; OnVariableChanged adds it once one is set.
    AddUse(GetBindingVariable(binding));
    if (source != nullptr) {
        SubscribeEvent<PropertyChangingEvent>(source, &OnVariableChanging, this);
        SubscribeEvent<PropertyChangedEvent>(source, &OnVariableChanged, this);
    }
}

void VariableManager::UnregisterBinding(Object* source, IVariableBinding* binding)
{
    if (source != nullptr) {
        UnsubscribeEvent<PropertyChangingEvent>(source, &OnVariableChanging, this);
        UnsubscribeEvent<PropertyChangedEvent>(source, &OnVariableChanged, this);
    }
    // The key comes from the variable the binding holds at this moment. Each swap since
    // registration must therefore have raised both property events, or the use would be taken from
    // the wrong entry.
    RemoveUse(GetBindingVariable(binding));
}

void VariableManager::OnVariableChanging(void* context, Object* sender, const EventArgs& args)
{
    auto* binding = dynamic_cast<IVariableBinding*>(sender);
    DRAWING_ASSERT(binding != nullptr, u"Not implemented.");
    // The event comes before the swap, so the binding still returns the old variable here. Changes
    // of its other properties do not touch the counts.
    if (binding != nullptr && args.descriptor == binding->GetVariablePropertyDescriptor())
        static_cast<VariableManager*>(context)->RemoveUse(GetBindingVariable(binding));
}

void VariableManager::OnVariableChanged(void* context, Object* sender, const EventArgs& args)
{
    auto* binding = dynamic_cast<IVariableBinding*>(sender);
    DRAWING_ASSERT(binding != nullptr, u"Not implemented.");
    // By now the binding returns the new variable, or null when it was cleared, which AddUse
    // ignores.
    if (binding != nullptr && args.descriptor == binding->GetVariablePropertyDescriptor())
        static_cast<VariableManager*>(context)->AddUse(GetBindingVariable(binding));
}

void VariableManager::AddUse(IVariable* variable)
{
    if (variable == nullptr)
        return;
    const StringBuffer key = variable->GetNameWithGroupNumber();
    const CriticalSectionLock lock(_lock);
    const auto [it, inserted] = _bindingVariables.try_emplace(key);
    // Further bindings on the same key share the entry and its object; the type and flags of the
    // first one stand.
    if (!inserted) {
        ++it->second.useCount;
        return;
    }
    // The manager makes its own object, so polled values do not alter the variable saved with the
    // binding.
    it->second.variable = CreateVariable(variable->GetName(), static_cast<uint32_t>(variable->GetValueType()),
                                         variable->IsLocal(), variable->IsRetain(), variable->GetGroupNumber());
    if (it->second.variable)
        SubscribeEvent<PropertyChangedEvent>(it->second.variable.Get(), &OnValueChanged, this);
}

void VariableManager::RemoveUse(IVariable* variable)
{
    if (variable == nullptr)
        return;
    const StringBuffer key = variable->GetNameWithGroupNumber();
    const CriticalSectionLock lock(_lock);
    const auto it = _bindingVariables.find(key);
    // An entry may stand with a count of 0, kept for its local value. Taking a use from it is a
    // broken invariant, as with an unknown key.
    const bool used = it != _bindingVariables.end() && it->second.useCount > 0;
    DRAWING_ASSERT(used, u"it != _bindingVariables.end()");
    // The count drops only when the entry was in use: 2 becomes 1 and the entry stays, 1 becomes 0
    // and the code goes on.
    if (!used || --it->second.useCount > 0)
        return;
    // A local, not retained variable keeps its value for the next registration.
    const IVariable* own = it->second.variable.Get();
    if (own != nullptr && own->IsLocal() && !own->IsRetain())
        return;
    // Others may still hold the object after the entry is gone, so its handler has to be removed
    // here.
    if (own != nullptr)
        UnsubscribeEvent<PropertyChangedEvent>(own, &OnValueChanged, this);
    _bindingVariables.erase(it);
}

bool VariableManager::GetEntryState(const StringBuffer& key, EntryState& out)
{
    const CriticalSectionLock lock(_lock);
    const auto it = _bindingVariables.find(key);
    if (it == _bindingVariables.end())
        return false;
    // A snapshot taken under the lock; out is left untouched when the key is unknown.
    out = {it->second.useCount, it->second.readState};
    return true;
}

} // namespace Drawing::Windows
