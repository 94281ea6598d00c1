#pragma once

#include "DrawingLib/Bindings/IFormulaBinding.h"
#include "DrawingLib/Bindings/TypedBinding.h"

namespace Drawing {

// A typed binding whose value is computed from input properties of the binding itself, which may be
// constants or bound in turn. While started it writes at once and again after every change of an input.
template <typename T>
class FormulaBinding : public TypedBinding<T>, public IFormulaBinding {
public:
    using ValueType = typename T::ValueType;

    void Start() override
    {
        _active = true;
        this->SetValue(Compute());
    }

    void Stop() override { _active = false; }

    bool IsStarted() const noexcept { return _active; }

    void OnPropertyChanged(const EventArgs& args) override
    {
        TypedBinding<T>::OnPropertyChanged(args);
        if (_active && args.descriptor != nullptr && IsInputProperty(args.descriptor))
            this->SetValue(Compute());
    }

    virtual ValueType Compute() const = 0;
    virtual bool IsInputProperty(const PropertyDescriptor* descriptor) const = 0;

protected:
    FormulaBinding() = default;
    // A copy starts inactive.
    FormulaBinding(const FormulaBinding& other) : TypedBinding<T>(other), IFormulaBinding(other) {}

private:
    bool _active = false;
};

} // namespace Drawing
