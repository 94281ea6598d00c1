#include "DrawingLib/UserActions/ResetMapCameraUserAction.h"

namespace Drawing {

namespace {

struct ResetMapCameraUserActionDescriptors {
    static inline PropertyDescriptor* const table[] = {&MapUserAction::GetMapIdentifierPD()};
};

using D = ResetMapCameraUserActionDescriptors;

} // namespace

const Type ResetMapCameraUserAction::StaticType(
    u"ResetMapCameraUserAction", u"Reset Map Camera Position", &UserAction::StaticType,
    [] { return static_cast<Object*>(new ResetMapCameraUserAction()); }, D::table, std::size(D::table));

void ResetMapCameraUserAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    ThrowNotImplemented();
}

} // namespace Drawing
