#include "DrawingLib/UserActions/ResetMapCameraUserAction.h"

namespace Drawing {

namespace {

PropertyDescriptor* const table[] = {&MapUserAction::GetMapIdentifierPD()};

} // namespace

const Type ResetMapCameraUserAction::StaticType(
    u"ResetMapCameraUserAction", u"Reset Map Camera Position", &UserAction::StaticType,
    [] { return static_cast<Object*>(new ResetMapCameraUserAction()); }, table, std::size(table));

void ResetMapCameraUserAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    ThrowNotImplemented();
}

} // namespace Drawing
