#pragma once

#include <vector>

namespace Drawing {

class ConvertParams;
class IBindingToExportedPD;
class PropertyDescriptor;

// A property that a drawing shown in a frame exports to that frame: the frame bindings of the inner
// drawing that share its name are attached to it.
class IExportedPD {
public:
    virtual ~IExportedPD() = default;

    virtual const std::vector<IBindingToExportedPD*>& GetInnerBindings() const = 0;
    // Whether a binding without converter can feed this target (a typed value descriptor of the same type).
    virtual bool IsCompatibleTarget(const PropertyDescriptor* target) const = 0;
    // Whether the converter takes a source of this descriptor's type.
    virtual bool IsCompatibleConverter(const ConvertParams* convertParams) const = 0;
    virtual void AddInnerBinding(IBindingToExportedPD* binding) = 0;
    virtual void RemoveInnerBinding(IBindingToExportedPD* binding) = 0;
};

} // namespace Drawing
