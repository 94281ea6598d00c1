#include "DrawingLib/UserActions/UserAction.h"

#include "DrawingLib/Exception.h"

namespace Drawing {

const Type UserAction::StaticType(nullptr, nullptr, &BindableObject::StaticType, nullptr, nullptr, 0);

bool UserAction::IsRunning(IPlayWindow*, IProject*) const
{
    return false;
}

void UserAction::OnOwnerVisibilityChanged()
{
}

void UserAction::ThrowNotImplemented() const
{
    const std::u16string_view name = GetType().GetDisplayName();
    throw NotImplementedException(StringBuffer::Formatted(
        u"%s Not implemented in KOVA", StringBuffer(name.data(), static_cast<uint32_t>(name.size()))));
}

} // namespace Drawing
