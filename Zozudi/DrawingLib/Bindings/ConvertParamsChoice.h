#pragma once

#include <vector>

#include "DrawingLib/ConvertParams/ConvertParams.h"
#include "DrawingLib/PropertyDescriptors/PropertyDescriptor.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/Type.h"

namespace Drawing {

// How a binding's converter is judged and chosen from the binding's two checks: B answers
// AcceptsConvertParams (whether a converter takes the binding's values) and CanWriteDirectly (whether the
// values go into a descriptor without one).

// Whether the binding writes anything into its target, directly or through its converter.
template <typename B>
bool IsConvertParamsChoiceActive(const B& binding)
{
    const PropertyDescriptor* target = binding.GetTargetPropertyDescriptor();
    ConvertParams* convertParams = binding.GetConvertParams();
    if (convertParams == nullptr)
        return binding.CanWriteDirectly(target);
    return binding.AcceptsConvertParams(convertParams) && convertParams->CanConvertTo(target);
}

// The converters offered for the descriptor, in registration order; a null entry first stands for none.
template <typename B>
void ListSuitableConvertParamsTypes(const B& binding, std::vector<const Type*>& out,
                                    const PropertyDescriptor* descriptor)
{
    out.clear();
    if (binding.CanWriteDirectly(descriptor))
        out.push_back(nullptr);
    AppendConvertParamsTypes(out, descriptor,
                             [&binding](ConvertParams* convertParams) { return binding.AcceptsConvertParams(convertParams); });
}

// After the binding's source changed: no converter when the values go into the target directly; otherwise
// the present converter when it takes them, else a new one of the first suitable kind.
template <typename B>
void FitConvertParamsToSource(B& binding)
{
    if (binding.GetTargetObject() == nullptr)
        return;
    const PropertyDescriptor* target = binding.GetTargetPropertyDescriptor();
    if (binding.CanWriteDirectly(target)) {
        if (binding.GetConvertParams() != nullptr)
            binding.SetConvertParams(nullptr);
        return;
    }
    if (binding.AcceptsConvertParams(binding.GetConvertParams()))
        return;
    std::vector<const Type*> types;
    binding.GetSuitableConvertParamsTypes(types, target);
    if (types.empty() || types.front() == nullptr)
        return;
    RefCountedPtr<Object> instance(types.front()->factory(), adoptRef);
    binding.SetConvertParams(dynamic_cast<ConvertParams*>(instance.Get()));
}

} // namespace Drawing
