/*
 * Ties a target property to a symbol by name and writes the symbol's values to it. SetName looks
 * up the symbol for a new name and SetSymbol takes over the name of a new symbol; each calls the
 * other, and both stop once the two agree. Between AttachDataProvider and DetachDataProvider the
 * binding is registered with the collector, and each delivered value arrives in
 * AfterSymbolWritten. Without a collector there are no lookups and no deliveries, and only Start
 * writes a value.
 */
#include "DrawingD2D/WindowsBindings/SymbolValueBinding.h"

#include "DrawingD2D/IEditorKEPClientApplication.h"
#include "DrawingLib/Bindings/ConvertParamsChoice.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"

namespace Drawing::Windows {

namespace {

struct SymbolValueBindingDescriptors {
    using B = SymbolValueBinding;
    // Not saved: the symbol is found again from the name.
    static inline TypedObjectPropertyDescriptor<ISymbol> symbolPD{
        u"Symbol", u"This property is only used to confirm the validity of symbol", nullptr, true, false, nullptr,
        [](const Object* object) { return static_cast<const B*>(object)->GetSymbol(); },
        [](Object* object, ISymbol* symbol) { static_cast<B*>(object)->SetSymbol(symbol); }};
    static inline StaticValuePropertyDescriptor<StringPDTraits> namePD{
        u"Name", u"The name of symbol, that must be unique", nullptr, true, true, StringBuffer(u"SymbolName"),
        Members<&B::GetName, &B::SetName>{}};

    static inline PropertyDescriptor* const table[] = {&symbolPD, &namePD};
};

using D = SymbolValueBindingDescriptors;

ISymbolCollector* GetApplicationSymbolCollector()
{
    IEditorKEPClientApplication* application = GetEditorKEPClientApplication();
    return application != nullptr ? application->GetSymbolManager() : nullptr;
}

} // namespace

const Type SymbolValueBinding::StaticType(u"SymbolValueBinding", u"Symbol Value Binding", &Binding::StaticType,
                                          [] { return static_cast<Object*>(new SymbolValueBinding()); }, D::table,
                                          std::size(D::table));

// The collector is fetched once, here, and is null when there is no application. The name starts
// as "SymbolName", with no symbol looked up for it yet.
SymbolValueBinding::SymbolValueBinding()
    : _collector(GetApplicationSymbolCollector()), _name(D::namePD.GetDefaultValue())
{
}

void SymbolValueBinding::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer(u"Symbol Value");
}

const char16_t* SymbolValueBinding::GetValueTypeName() const
{
    return _symbol ? _symbol->GetValueTypeName() : u"Unknow";
}

const char16_t* SymbolValueBinding::GetDescription() const
{
    return u"Binds the property to the symbol";
}

const TypedValuePropertyDescriptor<StringPDTraits>* SymbolValueBinding::GetNamePropertyDescriptor() const
{
    return &D::namePD;
}

bool SymbolValueBinding::AcceptsConvertParams(ConvertParams* convertParams) const
{
    return _symbol ? _symbol->AcceptsConvertParams(convertParams) : SymbolTypesAcceptConvertParams(convertParams);
}

bool SymbolValueBinding::CanWriteDirectly(const PropertyDescriptor* descriptor) const
{
    return _symbol ? _symbol->CanWriteDirectly(descriptor) : SymbolTypesAcceptTargetPD(descriptor);
}

bool SymbolValueBinding::IsActive() const
{
    return IsConvertParamsChoiceActive(*this);
}

void SymbolValueBinding::GetSuitableConvertParamsTypes(std::vector<const Type*>& out,
                                                       const PropertyDescriptor* descriptor) const
{
    ListSuitableConvertParamsTypes(*this, out, descriptor);
}

void SymbolValueBinding::SetSymbol(ISymbol* symbol)
{
    // Compares objects, not names: another symbol object of the same name counts as a change.
    if (symbol == _symbol.Get())
        return;
    const EventArgs args{&D::symbolPD, -1, -1};
    OnPropertyChanging(args);
    _symbol = RefCountedPtr<ISymbol>(symbol, addRef);
    OnPropertyChanged(args);
    // Losing the symbol also drops the converter, but the name stays, so a name that finds no
    // symbol is kept as entered.
    if (!_symbol) {
        if (GetConvertParams() != nullptr)
            SetConvertParams(nullptr);
        return;
    }
    // Must follow the store of _symbol, since AcceptsConvertParams and CanWriteDirectly answer
    // from it.
    FitConvertParamsToSource(*this);
    if (_symbol->GetName() != _name)
        SetName(_symbol->GetName());
}

void SymbolValueBinding::SetName(const StringBuffer& name)
{
    // Goes through namePD because the collector listens for changes of that very descriptor and
    // moves its use count from the old name to the new one.
    if (!D::namePD.SetIfChanged(this, _name, name))
        return;
    // Ends the round trip with SetSymbol: for a symbol B set on a binding named A, SetSymbol
    // stores it and calls SetName(B), which finds the names equal here and does no lookup.
    if (_symbol && _symbol->GetName() == _name)
        return;
    if (_collector != nullptr)
        SetSymbol(_collector->LookUpSymbol(_name).Get());
}

void SymbolValueBinding::SetTargetObject(Object* object)
{
    NonFrameBinding::SetTargetObject(object);
    // A binding leaving its object is offered nothing.
    if (object == nullptr || _symbol || _collector == nullptr)
        return;
    // Keeps the offered symbols alive until SetSymbol has taken its own reference.
    std::vector<RefCountedPtr<ISymbol>> offered;
    _collector->GetSymbolsForBinding(offered, this);
    if (!offered.empty())
        SetSymbol(offered.front().Get());
}

void SymbolValueBinding::AttachDataProvider(IDataProvider* newDP)
{
    NonFrameBinding::AttachDataProvider(newDP);
    if (_collector == nullptr)
        return;
    _collector->RegisterBinding(this, this);
    SubscribeEvent<ISymbolCollector::AfterWriteToSymbolEvent>(_collector, &AfterSymbolWritten, this);
}

void SymbolValueBinding::DetachDataProvider(IDataProvider* oldDP)
{
    NonFrameBinding::DetachDataProvider(oldDP);
    if (_collector == nullptr)
        return;
    // Unsubscribed before unregistering: giving up the last use of a name makes the collector send
    // the no-value text, which must not reach a binding that is leaving.
    UnsubscribeEvent<ISymbolCollector::AfterWriteToSymbolEvent>(_collector, &AfterSymbolWritten, this);
    _collector->UnregisterBinding(this, this);
}

void SymbolValueBinding::AfterSymbolWritten(void* context, ISymbolCollector*, ISymbol* const& symbol)
{
    auto* binding = static_cast<SymbolValueBinding*>(context);
    // Matched by name because the collector may deliver a different object than the one held in
    // _symbol. The value is therefore written from the delivered symbol.
    if (binding->_symbol && binding->_symbol->GetName() == symbol->GetName())
        symbol->WriteToBinding(*binding);
}

void SymbolValueBinding::Start()
{
    if (_symbol)
        _symbol->WriteToBinding(*this);
}

} // namespace Drawing::Windows
