#pragma once

#include <cstdint>

#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

class RetainValue;

// Which stored retain value changed: its name and its type (0 Bool, 1 Float, 2 String).
struct RetainValueKey {
    StringBuffer name;
    uint32_t type;
};

// The application's local retain values: named values of the operator station that live in memory while
// the process runs, one per name and type. GUI thread only; the values are owned by the service.
class ILocalRetainService {
public:
    virtual ~ILocalRetainService() = default;

    // The stored value of the name (matched exactly, case included) and type, or null.
    virtual RetainValue* FindRetainValue(const StringBuffer& name, uint32_t type) = 0;
    // The stored value, created with its kind's defaults on first use; null only for a type that no
    // retain value kind has.
    virtual RetainValue* GetRetainValue(const StringBuffer& name, uint32_t type) = 0;

    // Raised with the service as sender whenever a stored value changed, inside the value's change.
    struct AfterWriteToRetainValueBindingEvent {
        using Sender = ILocalRetainService;
        using Argument = RetainValueKey;
    };
};

} // namespace Drawing::Windows
