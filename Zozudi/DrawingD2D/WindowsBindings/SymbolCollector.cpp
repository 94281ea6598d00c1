/*
 * Polls the values of all symbol names in use and passes them on to bindings. RegisterBinding and
 * the name-change handlers keep a use count per name in _bindingSymbols; ReadCycle, on the worker,
 * stores raw values there, and HelperWindowProc, on the GUI thread, turns them into symbol objects
 * and sets their values. A changed symbol value comes back through OnSymbolChanged, which raises
 * AfterWriteToSymbolEvent for the bindings. The table is shared by both threads under _lock, while
 * symbol objects are touched on the GUI thread only.
 */
#include "DrawingD2D/WindowsBindings/SymbolCollector.h"

#include <set>
#include <vector>

#include "DrawingD2D/WindowsBindings/ISymbolBinding.h"
#include "DrawingLib/Assert.h"
#include "DrawingLib/Symbols/Symbol.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsBindings\\SymbolCollector");

namespace {

// The no-value text: a double symbol turns it into NaN.
constexpr char16_t noValueText[] = u"----";

} // namespace

RefCountedPtr<ISymbol> CreateSymbol(const StringBuffer& name, int32_t valueKind)
{
    std::vector<const Type*> creatable;
    Symbol::StaticType.GetCreatableTypes(creatable);
    for (const Type* type : creatable) {
        // adoptRef takes over the factory's reference, so an instance that does not fit is freed
        // at the end of its turn. The fitting one is returned with a reference of its own, taken
        // before this one is dropped.
        RefCountedPtr<Object> instance(type->factory(), adoptRef);
        auto* symbol = dynamic_cast<Symbol*>(instance.Get());
        if (symbol == nullptr || symbol->GetValueType() != valueKind)
            continue;
        symbol->SetName(name);
        return RefCountedPtr<ISymbol>(symbol, addRef);
    }
    return {};
}

SymbolCollector::SymbolCollector(ISymbolAccessor& accessor)
    : _accessor(accessor),
      _poller([this] { return ReadCycle(); }, [this] { HelperWindowProc(); },
              u"symbolCollector->_guiThreadInvokeCount > 0", u"SymbolCollector")
{
    // Started in the body, when the table, the lock and the accessor reference that ReadCycle uses
    // are all set up.
    _poller.Start();
}

SymbolCollector::~SymbolCollector()
{
    // The worker must stop before the table is taken apart. Symbols are reference-counted and may
    // outlive the collector, so each subscription is ended as well; a later change would otherwise
    // call back with a dead context.
    _poller.Stop();
    for (auto& [name, entry] : _bindingSymbols) {
        if (entry.symbol)
            UnsubscribeEvent<PropertyChangedEvent>(entry.symbol.Get(), &OnSymbolChanged, this);
    }
    _bindingSymbols.clear();
}

// The names are copied under the lock, read outside it and stored under it again; names removed meanwhile
// are skipped, so a read never brings back an entry that no binding wants.
bool SymbolCollector::ReadCycle()
{
    std::set<StringBuffer> names;
    {
        const CriticalSectionLock lock(_lock);
        for (const auto& [name, entry] : _bindingSymbols)
            names.insert(name);
    }
    std::vector<std::pair<StringBuffer, _SYMBOLVALUE>> values;
    _accessor.ReadSymbolValues(names, _poller.KeepReading(),
                               [&values](int32_t result, StringBuffer& name, const _SYMBOLVALUE* value) {
                                   // A name whose read fails is not collected, so its entry keeps
                                   // the text, status and type of the last successful read.
                                   if (result == 0 && value != nullptr)
                                       values.emplace_back(name, *value);
                               });
    const CriticalSectionLock lock(_lock);
    // Polling may have been stopped during the read; the values are then dropped.
    if (!_poller.KeepReading())
        return false;
    for (const auto& [name, value] : values) {
        const auto it = _bindingSymbols.find(name);
        if (it == _bindingSymbols.end())
            continue;
        it->second.valueText = value.valueText();
        it->second.hasValidValue = value.status() == _SYMBOLVALUE::ValidStatus;
        it->second.dataType = value.dataType();
    }
    return true;
}

void SymbolCollector::HelperWindowProc()
{
    // Held while the symbols raise their events, and a handler may come back into AddUse or
    // RemoveUse, so the lock has to admit the thread that already owns it.
    const CriticalSectionLock lock(_lock);
    // A binding written may unregister names, so the symbols are walked from a copy and each is looked up
    // again before its value is set.
    std::vector<std::pair<StringBuffer, RefCountedPtr<ISymbol>>> symbols;
    for (auto& [name, entry] : _bindingSymbols) {
        // An entry has no type until its first successful read. If no symbol class fits, the
        // symbol stays null and the next delivery tries again.
        if (!entry.symbol && entry.dataType)
            MakeSymbol(name, entry);
        if (entry.symbol)
            symbols.emplace_back(name, entry.symbol);
    }
    for (const auto& [name, symbol] : symbols) {
        const auto it = _bindingSymbols.find(name);
        // A name dropped and taken again during this loop has a new entry with another symbol or
        // none, so finding the name is not enough.
        if (it == _bindingSymbols.end() || it->second.symbol != symbol)
            continue;
        // An entry that last read "12.5" but has no valid status now shows "----", not the stale
        // number.
        const StringBuffer text = it->second.hasValidValue ? it->second.valueText : StringBuffer(noValueText);
        symbol->SetValueFromText(text.View());
    }
}

void SymbolCollector::MakeSymbol(const StringBuffer& name, SymbolEntry& entry)
{
    entry.symbol = CreateSymbol(name, GetSymbolValueKind(*entry.dataType));
    // Subscribed before the first value is set, so that this value is announced to the bindings
    // too.
    if (entry.symbol)
        SubscribeEvent<PropertyChangedEvent>(entry.symbol.Get(), &OnSymbolChanged, this);
}

void SymbolCollector::OnSymbolChanged(void* context, Object* sender, const EventArgs& args)
{
    if (args.descriptor == nullptr || args.descriptor->GetName() != u"Value")
        return;
    // The context was stored as a SymbolCollector pointer and must be cast back to exactly that;
    // the conversion to the interface may adjust the address.
    ISymbolCollector* collector = static_cast<SymbolCollector*>(context);
    RaiseEvent<AfterWriteToSymbolEvent>(collector, collector, static_cast<ISymbol*>(sender));
}

// The server is called on a pool thread without the lock, so the worker is not held up meanwhile; the
// symbol is built here, on the GUI thread.
RefCountedPtr<ISymbol> SymbolCollector::GetSymbol(const StringBuffer& name)
{
    {
        const CriticalSectionLock lock(_lock);
        const auto it = _bindingSymbols.find(name);
        // A name in the table is answered from its entry, with null while no delivery has made its
        // symbol. Only other names cost a server call.
        if (it != _bindingSymbols.end())
            return it->second.symbol;
    }
    std::optional<_SYMBOLVALUE> record;
    // The lambda writes to record by reference, which works because the call waits for it to
    // finish.
    RunOnThreadPoolAndWait([&] {
        const std::atomic<bool> keepReading{true};
        _accessor.ReadSymbolValues({name}, keepReading, [&record](int32_t result, StringBuffer&, const _SYMBOLVALUE* value) {
            if (result == 0 && value != nullptr)
                record = *value;
        });
    });
    if (!record)
        return {};
    RefCountedPtr<ISymbol> symbol = CreateSymbol(name, GetSymbolValueKind(record->dataType()));
    if (symbol) {
        const bool valid = record->status() == _SYMBOLVALUE::ValidStatus;
        symbol->SetValueFromText(valid ? record->valueText().View() : std::u16string_view(noValueText));
    }
    // The symbol is neither put in the table nor subscribed, so it carries this one value and the
    // collector does not update it.
    return symbol;
}

// Read from the binding's own object: the source registered with it need not be the binding.
StringBuffer SymbolCollector::GetBindingName(ISymbolBinding* binding)
{
    return binding->GetNamePropertyDescriptor()->GetValue(dynamic_cast<Object*>(binding));
}

// Counts the present name and then follows renames through the source's events. With a null source
// later renames go unnoticed. UnregisterBinding needs the same source, and releases the name the
// binding has at that time.
void SymbolCollector::RegisterBinding(Object* source, ISymbolBinding* binding)
{
    AddUse(GetBindingName(binding));
    if (source != nullptr) {
        SubscribeEvent<PropertyChangingEvent>(source, &OnNameChanging, this);
        SubscribeEvent<PropertyChangedEvent>(source, &OnNameChanged, this);
    }
}

void SymbolCollector::UnregisterBinding(Object* source, ISymbolBinding* binding)
{
    if (source != nullptr) {
        UnsubscribeEvent<PropertyChangingEvent>(source, &OnNameChanging, this);
        UnsubscribeEvent<PropertyChangedEvent>(source, &OnNameChanged, this);
    }
    RemoveUse(GetBindingName(binding));
}

// Runs while the binding still has its old name, and OnNameChanged once it has the new one:
// renaming A to B gives RemoveUse(A), then AddUse(B).
void SymbolCollector::OnNameChanging(void* context, Object* sender, const EventArgs& args)
{
    auto* binding = dynamic_cast<ISymbolBinding*>(sender);
    DRAWING_ASSERT(binding != nullptr, u"Not implemented.");
    if (binding != nullptr && args.descriptor == binding->GetNamePropertyDescriptor())
        static_cast<SymbolCollector*>(context)->RemoveUse(GetBindingName(binding));
}

void SymbolCollector::OnNameChanged(void* context, Object* sender, const EventArgs& args)
{
    auto* binding = dynamic_cast<ISymbolBinding*>(sender);
    DRAWING_ASSERT(binding != nullptr, u"Not implemented.");
    if (binding != nullptr && args.descriptor == binding->GetNamePropertyDescriptor())
        static_cast<SymbolCollector*>(context)->AddUse(GetBindingName(binding));
}

void SymbolCollector::AddUse(const StringBuffer& name)
{
    if (name.IsBlank())
        return;
    const CriticalSectionLock lock(_lock);
    // A new entry starts with a use count of 1, so only a name already present is counted up.
    // Blank names are skipped here and in RemoveUse alike, which keeps the counts balanced.
    const auto [it, inserted] = _bindingSymbols.try_emplace(name);
    if (!inserted)
        ++it->second.useCount;
}

void SymbolCollector::RemoveUse(const StringBuffer& name)
{
    if (name.IsBlank())
        return;
    const CriticalSectionLock lock(_lock);
    const auto it = _bindingSymbols.find(name);
    DRAWING_ASSERT(it != _bindingSymbols.end(), u"it != _bindingSymbols.end()");
    if (it == _bindingSymbols.end() || --it->second.useCount > 0)
        return;
    // The last user leaves: the symbol's bindings see no value, then the entry and its symbol go.
    if (const RefCountedPtr<ISymbol> symbol = it->second.symbol)
        symbol->SetValueFromText(noValueText);
    // A binding told of the change may have taken the name again meanwhile.
    const auto again = _bindingSymbols.find(name);
    // The count was 0 when the symbol was cleared. A handler that took the name again made it 1,
    // and the entry stays; one that took and released it has already erased the entry.
    if (again == _bindingSymbols.end() || again->second.useCount > 0)
        return;
    if (again->second.symbol)
        UnsubscribeEvent<PropertyChangedEvent>(again->second.symbol.Get(), &OnSymbolChanged, this);
    _bindingSymbols.erase(again);
}

uint32_t SymbolCollector::GetUseCount(const StringBuffer& name)
{
    const CriticalSectionLock lock(_lock);
    const auto it = _bindingSymbols.find(name);
    return it == _bindingSymbols.end() ? 0 : it->second.useCount;
}

} // namespace Drawing::Windows
