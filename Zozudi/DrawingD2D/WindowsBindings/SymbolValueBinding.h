#pragma once

#include <vector>

#include "DrawingD2D/WindowsBindings/ISymbolBinding.h"
#include "DrawingD2D/WindowsBindings/ISymbolCollector.h"
#include "DrawingLib/Bindings/IFormulaBinding.h"
#include "DrawingLib/Bindings/NonFrameBinding.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing::Windows {

// Shows a processor symbol's live value in its target property. The binding names the symbol ("Name", the
// only saved property) and holds the symbol found for that name ("Symbol"); while attached it is registered
// with the application's symbol collector and writes each value that collector delivers for its symbol.
class SymbolValueBinding : public NonFrameBinding, public ISymbolBinding, public IFormulaBinding {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SymbolValueBinding();
    // A copy shares the symbol and the collector.
    SymbolValueBinding(const SymbolValueBinding&) = default;
    SymbolValueBinding* Clone() const override { return new SymbolValueBinding(*this); }

    void GetDisplayName(StringBuffer& out) const override;
    void AttachDataProvider(IDataProvider* newDP) override;
    void DetachDataProvider(IDataProvider* oldDP) override;
    void SetTargetObject(Object* object) override;
    const char16_t* GetValueTypeName() const override;
    const char16_t* GetDescription() const override;
    void GetSuitableConvertParamsTypes(std::vector<const Type*>& out,
                                       const PropertyDescriptor* descriptor) const override;
    bool IsActive() const override;

    const TypedValuePropertyDescriptor<StringPDTraits>* GetNamePropertyDescriptor() const override;

    // Writes the bound symbol's present value.
    void Start() override;
    void Stop() override {}

    // The binding's checks: the symbol's own, or without one whether any symbol class would pass.
    bool AcceptsConvertParams(ConvertParams* convertParams) const;
    bool CanWriteDirectly(const PropertyDescriptor* descriptor) const;

    ISymbol* GetSymbol() const noexcept { return _symbol.Get(); }
    // Also renames the binding to the symbol's name and fits the converter to it.
    void SetSymbol(ISymbol* symbol);
    const StringBuffer& GetName() const noexcept { return _name; }
    // Also looks the symbol of the new name up.
    void SetName(const StringBuffer& name);

private:
    static void AfterSymbolWritten(void* context, ISymbolCollector* sender, ISymbol* const& symbol);

    RefCountedPtr<ISymbol> _symbol;
    ISymbolCollector* _collector; // the application's; none outside a runtime host
    StringBuffer _name;
};

} // namespace Drawing::Windows
