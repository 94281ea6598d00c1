#pragma once

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <vector>

#include "DrawingLib/Assert.h"
#include "DrawingLib/NetChangeWatch.h"
#include "DrawingLib/Bindings/IBindingToExportedPD.h"
#include "DrawingLib/ConvertParams/ConvertParams.h"
#include "DrawingLib/ConvertParams/ITypedSourceConvertParams.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/DoublePDTraits.h"
#include "DrawingLib/PropertyDescriptors/DynamicValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/IExportedPD.h"
#include "DrawingLib/PropertyDescriptors/NumericPDConversions.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {


// Defined with the bindings; declared here because this header is reached from the descriptor headers
// that the binding headers include.
template <typename T>
void WriteToBindingTarget(const IBinding& binding, const typename T::ValueType& value);
template <typename T>
void ReadFromBindingTarget(const IBinding& binding, typename T::ValueType& value);

inline constexpr char16_t ExportedPropertyHelpText[] = u"Property exported by the mimic placed inside the frame.";
inline constexpr char16_t ExportedPropertyCategory[] = u"EXPORTED";

// A property that the drawing shown in a frame exports: the frame owns one per exported name; it holds the
// current value and writes each new value into the inner drawing's frame bindings of that name.
template <typename T>
class ExportedValuePropertyDescriptorBase : public DynamicValuePropertyDescriptor<T>, public IExportedPD {
public:
    using ValueType = typename T::ValueType;

    ExportedValuePropertyDescriptorBase(std::u16string_view name, Object* owner)
        : DynamicValuePropertyDescriptor<T>(name, ExportedPropertyHelpText, ExportedPropertyCategory, true, true),
          _owner(owner),
          _value()
    {
    }

    ~ExportedValuePropertyDescriptorBase() override
    {
        DRAWING_ASSERT(_innerBindings.empty(), u"_innerBindings.empty()");
    }

    ValueType GetValue(const Object* object) const override { return Resolve(object)->_value; }

    void SetValue(Object* object, const ValueType& value) const override
    {
        NetChangeWatch::NoteValueSet(object, *this);
        ExportedValuePropertyDescriptorBase* r = Resolve(object);
        if (T::Equals(r->_value, value))
            return;
        this->RaiseValueChanging(object);
        r->_value = value;
        // A copy: a write into a binding may reach a handler that changes the frame's bindings.
        const std::vector<IBindingToExportedPD*> bindings = r->_innerBindings;
        for (IBindingToExportedPD* binding : bindings)
            WriteToBindingTarget<T>(*binding, r->_value);
        this->RaiseValueChanged(object);
    }

    const std::vector<IBindingToExportedPD*>& GetInnerBindings() const override { return _innerBindings; }

    bool IsCompatibleTarget(const PropertyDescriptor* target) const override
    {
        if constexpr (std::is_same_v<T, BoolPDTraits>)
            return IsBoolCompatiblePD(target);
        else if constexpr (std::is_same_v<T, UInt32PDTraits>)
            return IsUInt32CompatiblePD(target);
        else if constexpr (std::is_same_v<T, FloatPDTraits>)
            return IsFloatCompatiblePD(target);
        else if constexpr (std::is_same_v<T, DoublePDTraits>)
            return IsDoubleCompatiblePD(target);
        else
            return dynamic_cast<const TypedValuePropertyDescriptor<T>*>(target) != nullptr;
    }

    bool IsCompatibleConverter(const ConvertParams* convertParams) const override
    {
        return dynamic_cast<const ITypedSourceConvertParams<T>*>(convertParams) != nullptr;
    }

    void AddInnerBinding(IBindingToExportedPD* binding) override
    {
        auto existing = std::find(_innerBindings.begin(), _innerBindings.end(), binding);
        DRAWING_ASSERT(existing == _innerBindings.end(), u"existing == _innerBindings.end()");
        if (existing != _innerBindings.end())
            return;
        _innerBindings.push_back(binding);
        binding->SetParentExportedPD(this);
        // The first binding gives the exported property the value the inner drawing has; later ones follow it.
        if (_innerBindings.size() > 1)
            WriteToBindingTarget<T>(*binding, _value);
        else
            ReadFromBindingTarget<T>(*binding, _value);
    }

    void RemoveInnerBinding(IBindingToExportedPD* binding) override
    {
        auto existing = std::find(_innerBindings.begin(), _innerBindings.end(), binding);
        DRAWING_ASSERT(existing != _innerBindings.end(), u"existing != _innerBindings.end()");
        if (existing == _innerBindings.end())
            return;
        binding->ClearParentExportedPD(this);
        _innerBindings.erase(existing);
    }

    Object* GetOwner() const noexcept { return _owner; }

protected:
    static constexpr const char16_t* kDrawingAssertSource = u"PropertyDescriptors\\ExportedValuePropertyDescriptor";

    // The descriptor that holds the value for the object: this one for its owner, otherwise the object's own
    // exported descriptor of the same name (another frame showing the same drawing).
    ExportedValuePropertyDescriptorBase* Resolve(const Object* object) const
    {
        auto* self = const_cast<ExportedValuePropertyDescriptorBase*>(this);
        if (object == _owner || object == nullptr)
            return self;
        PropertyDescriptor* found = FindFrameExportedPropertyDescriptor(object, self);
        auto* resolved = dynamic_cast<ExportedValuePropertyDescriptorBase*>(found);
        return resolved != nullptr ? resolved : self;
    }

    Object* _owner;
    std::vector<IBindingToExportedPD*> _innerBindings;
    ValueType _value;
};

template <typename T>
class ExportedValuePropertyDescriptor : public ExportedValuePropertyDescriptorBase<T> {
public:
    using ExportedValuePropertyDescriptorBase<T>::ExportedValuePropertyDescriptorBase;
};

// An exported path offers the file dialog of the property it feeds.
template <>
class ExportedValuePropertyDescriptor<PathPDTraits> : public ExportedValuePropertyDescriptorBase<PathPDTraits> {
public:
    using ExportedValuePropertyDescriptorBase<PathPDTraits>::ExportedValuePropertyDescriptorBase;

    void GetFileFilter(FileFilter& filter) const override
    {
        filter = FileFilter();
        if (_innerBindings.empty())
            return;
        const PropertyDescriptor* target = _innerBindings.front()->GetTargetPropertyDescriptor();
        auto* iPathPD = dynamic_cast<const TypedValuePropertyDescriptor<PathPDTraits>*>(target);
        DRAWING_ASSERT(iPathPD != nullptr, u"iPathPD != nullptr");
        if (iPathPD != nullptr)
            iPathPD->GetFileFilter(filter);
    }
};

template <typename T>
ValuePropertyDescriptor* TypedValuePropertyDescriptorBase<T>::CreateExportedDescriptor(std::u16string_view name,
                                                                                      Object* owner) const
{
    return new ExportedValuePropertyDescriptor<T>(name, owner);
}

} // namespace Drawing

// The definitions of the two binding templates declared above.
#include "DrawingLib/Bindings/BindingTargetValue.h"
