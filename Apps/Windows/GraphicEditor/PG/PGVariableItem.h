#pragma once

#include "PG/PGObjectItem.h"

namespace PG {

// The row of a property that refers to a mimic variable: the value is chosen in the variable dialog, never
// typed; expanded, it shows the variable's own properties.
class VariableItem : public ObjectItemFromPD {
public:
    using ObjectItemFromPD::ObjectItemFromPD;

    void OnValueClick(int32_t button, const Rect& rowRect, const Rect& zoneRect, int32_t x, int32_t y) override;
    bool IsReadOnly() override { return true; }
};

} // namespace PG
