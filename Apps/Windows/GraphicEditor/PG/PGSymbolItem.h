#pragma once

#include "PG/PGObjectItem.h"

namespace PG {

// The row of a property that refers to a processor symbol: the value is chosen in the symbol selection
// dialog, never typed; expanded, it shows the symbol's own properties.
class SymbolItem : public ObjectItemFromPD {
public:
    using ObjectItemFromPD::ObjectItemFromPD;

    void OnValueClick(int32_t button, const Rect& rowRect, const Rect& zoneRect, int32_t x, int32_t y) override;
    bool IsReadOnly() override { return true; }
};

} // namespace PG
