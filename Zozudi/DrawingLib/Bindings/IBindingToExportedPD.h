#pragma once

#include "DrawingLib/Bindings/IBinding.h"

namespace Drawing {

class IExportedPD;

// A binding fed by a property that its drawing exports to a frame.
class IBindingToExportedPD : public IBinding {
public:
    virtual ~IBindingToExportedPD() = default;

    virtual void SetParentExportedPD(IExportedPD* descriptor) = 0;
    virtual void ClearParentExportedPD(IExportedPD* descriptor) = 0;
};

} // namespace Drawing
