#pragma once

#include "DrawingD2D/WindowsBindings/StringPropertyCollectionObject.h"
#include "DrawingLib/Bindings/IFormulaBinding.h"
#include "DrawingLib/Bindings/TypedBinding.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"

namespace Drawing::Windows {

// A text joined from a list of sub-strings, in order and without separators; each sub-string may carry a
// binding of its own. Started, it writes the text at once and again whenever a sub-string changes.
class StringInterpolateBinding : public TypedBinding<StringPDTraits>, public IFormulaBinding {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    StringInterpolateBinding();
    // A copy owns a copy of the sub-strings with their bindings, and is not started.
    StringInterpolateBinding(const StringInterpolateBinding& other);
    ~StringInterpolateBinding() override;
    StringInterpolateBinding* Clone() const override { return new StringInterpolateBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;

    void AttachDataProvider(IDataProvider* newDP) override;
    void DetachDataProvider(IDataProvider* oldDP) override;

    void Start() override;
    void Stop() override;

    IPropertyCollectionObject* GetSubStringList() const noexcept { return _subStrings.Get(); }
    void SetSubStringList(IPropertyCollectionObject* list);

private:
    static void OnSubStringChanged(void* context, Object* sender, const EventArgs& args);
    void Recompute();

    RefCountedPtr<StringPropertyCollectionObject> _subStrings;
    // The collection Recompute listens to while started.
    StringPropertyCollectionObject* _subscribed = nullptr;
};

} // namespace Drawing::Windows
