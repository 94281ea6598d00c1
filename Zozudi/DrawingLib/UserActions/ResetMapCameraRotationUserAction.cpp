#include "DrawingLib/UserActions/ResetMapCameraRotationUserAction.h"

namespace Drawing {

namespace {

PropertyDescriptor* const table[] = {&MapUserAction::GetMapIdentifierPD()};

} // namespace

const Type ResetMapCameraRotationUserAction::StaticType(
    u"ResetMapCameraRotationUserAction", u"Reset Map Camera Rotation", &UserAction::StaticType,
    [] { return static_cast<Object*>(new ResetMapCameraRotationUserAction()); }, table, std::size(table));

void ResetMapCameraRotationUserAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    ThrowNotImplemented();
}

} // namespace Drawing
