#pragma once

#include <cstdint>
#include <unordered_map>

#include "DrawingD2D/ILocalRetainService.h"
#include "DrawingD2D/WindowsUserActions/RetainValue.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing::Windows {

// The application's local retain values, in memory only: one value per name and type, kept from its first
// request to the end of the service. Announces every change of a stored value.
class LocalRetainServices : public ILocalRetainService {
public:
    LocalRetainServices() = default;
    LocalRetainServices(const LocalRetainServices&) = delete;
    LocalRetainServices& operator=(const LocalRetainServices&) = delete;
    ~LocalRetainServices() override;

    RetainValue* FindRetainValue(const StringBuffer& name, uint32_t type) override;
    RetainValue* GetRetainValue(const StringBuffer& name, uint32_t type) override;

private:
    static void OnValueChanged(void* context, Object* sender, const EventArgs& args);

    std::unordered_map<StringBuffer, std::unordered_map<uint32_t, RefCountedPtr<RetainValue>>, StringBufferHash> _values;
};

} // namespace Drawing::Windows
