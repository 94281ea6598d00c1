#include "DrawingLib/UserActions/ResetMapCameraRotationUserAction.h"

namespace Drawing {

namespace {

struct ResetMapCameraRotationUserActionDescriptors {
    static inline PropertyDescriptor* const table[] = {&MapUserAction::GetMapIdentifierPD()};
};

using D = ResetMapCameraRotationUserActionDescriptors;

} // namespace

const Type ResetMapCameraRotationUserAction::StaticType(
    u"ResetMapCameraRotationUserAction", u"Reset Map Camera Rotation", &UserAction::StaticType,
    [] { return static_cast<Object*>(new ResetMapCameraRotationUserAction()); }, D::table, std::size(D::table));

void ResetMapCameraRotationUserAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    ThrowNotImplemented();
}

} // namespace Drawing
